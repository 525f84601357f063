// ShowModal's dispatch between the test hook and the real window.
#include "platform/ui/form.h"
#include "platform/ui/form_window.h"

namespace qvui {

namespace {
std::function<TModalResult(TForm&)> g_showModalHook;
}  // namespace

void SetShowModalHook(std::function<TModalResult(TForm&)> hook) { g_showModalHook = std::move(hook); }

TModalResult ShowModal(TForm& form) {
  if (g_showModalHook) return g_showModalHook(form);
  return ShowFormWindow(form);
}

}  // namespace qvui
