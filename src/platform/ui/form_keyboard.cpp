/*
 * Turns a key press into a focus move, a changed control value or the result that closes the form.
 * The constructor picks the first focus, and Press then works on the focused control, changing
 * check boxes and drop-down lists in place so the next drawn frame shows the new value. Any result
 * other than None tells the caller to close the form.
 */
#include "platform/ui/form_keyboard.h"

#include <algorithm>

#include "platform/ui/accelerator.h"

// When ActiveControl cannot take the focus, focused_ is still null here, so Step starts before the
// list and finds the first control that can.
QvFormKeyboard::QvFormKeyboard(QvForm& form) : form_(form) {
  if (form.ActiveControl != nullptr && TakesFocus(*form.ActiveControl)) focused_ = form.ActiveControl;
  else Step(+1);
}

bool QvFormKeyboard::TakesFocus(const QvControl& control) {
  return control.Enabled && (control.Kind == QvControlKind::ComboBox || control.Kind == QvControlKind::CheckBox ||
                             control.Kind == QvControlKind::Button);
}

void QvFormKeyboard::Focus(QvControl* control) {
  if (control != nullptr && TakesFocus(*control)) focused_ = control;
}

// Tries each control at most once, so a form where nothing takes the focus ends the loop and
// leaves focused_ as it was.
void QvFormKeyboard::Step(int direction) {
  const auto& controls = form_.Controls;
  const int count = static_cast<int>(controls.size());
  if (count == 0) return;
  const auto at = std::find(controls.begin(), controls.end(), focused_);
  // With no focus yet, the search starts just outside the list: -1 going forward reaches index 0,
  // count going back reaches the last control.
  int index = at == controls.end() ? (direction > 0 ? -1 : count) : static_cast<int>(at - controls.begin());
  for (int tried = 0; tried < count; ++tried) {
    // The second "+ count" is needed because % keeps the sign in C++: with 4 controls, stepping
    // back from 0 gives (-1 + 4) % 4 = 3.
    index = ((index + direction) % count + count) % count;
    if (TakesFocus(*controls[static_cast<size_t>(index)])) {
      focused_ = controls[static_cast<size_t>(index)];
      return;
    }
  }
}

QvModalResult QvFormKeyboard::Press(QvFormKey key, char letter) {
  switch (key) {
    case QvFormKey::Tab: Step(+1); break;
    case QvFormKey::ShiftTab: Step(-1); break;
    case QvFormKey::Escape: return QvModalResult::Cancel;
    case QvFormKey::Enter:
      if (focused_ != nullptr && focused_->Kind == QvControlKind::Button)
        return static_cast<QvButton*>(focused_)->ModalResult;
      if (form_.ActiveControl != nullptr && form_.ActiveControl->Enabled) return form_.ActiveControl->ModalResult;
      break;
    case QvFormKey::Space:
      if (focused_ == nullptr) break;
      if (focused_->Kind == QvControlKind::Button) return static_cast<QvButton*>(focused_)->ModalResult;
      if (focused_->Kind == QvControlKind::CheckBox) {
        auto* box = static_cast<QvCheckBox*>(focused_);
        box->Checked = !box->Checked;
      }
      break;
    case QvFormKey::Up:
    case QvFormKey::Down:
      if (focused_ != nullptr && focused_->Kind == QvControlKind::ComboBox) {
        auto* combo = static_cast<QvComboBox*>(focused_);
        const int last = static_cast<int>(combo->Items.size()) - 1;
        // The index stops at both ends instead of wrapping. With nothing chosen (-1), Down gives
        // 0, and Up gives -2, clamped to 0. An empty list has last = -1 and is left alone.
        if (last >= 0) combo->ItemIndex = std::clamp(combo->ItemIndex + (key == QvFormKey::Down ? 1 : -1), 0, last);
      }
      break;
    case QvFormKey::AltLetter: {
      const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
      for (QvControl* control : form_.Controls) {
        if (control->Kind != QvControlKind::Button || !control->Enabled) continue;
        auto* button = static_cast<QvButton*>(control);
        if (QvParseAccelerator(button->Caption).Key == upper) {
          focused_ = button;
          return button->ModalResult;
        }
      }
      break;
    }
  }
  return QvModalResult::None;
}
