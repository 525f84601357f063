// The real modal window behind ShowModal: an SDL window with an OpenGL 3.3 context and
// Dear ImGui drawing the form's controls.
#pragma once

#include "platform/ui/form.h"

namespace qvui {

TModalResult ShowFormWindow(TForm& form);

}  // namespace qvui
