// QvShowModal's dispatch between the test hook and the real window.
#include "platform/ui/form.h"
#include "platform/ui/form_window.h"

namespace {
std::function<QvModalResult(QvForm&)> g_showModalHook;
}  // namespace

void QvSetShowModalHook(std::function<QvModalResult(QvForm&)> hook) { g_showModalHook = std::move(hook); }

QvModalResult QvShowModal(QvForm& form) {
  if (g_showModalHook) return g_showModalHook(form);
  return QvShowFormWindow(form);
}
