// The real modal window behind QvShowModal: an SDL window with an OpenGL 3.3 context and
// Dear ImGui drawing the form's controls.
#pragma once

#include "platform/ui/form.h"

QvModalResult QvShowFormWindow(QvForm& form);
