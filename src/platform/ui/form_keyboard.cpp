#include "platform/ui/form_keyboard.h"

#include <algorithm>

#include "platform/ui/accelerator.h"

namespace qvui {

TFormKeyboard::TFormKeyboard(TForm& form) : form_(form) {
  if (form.ActiveControl != nullptr && TakesFocus(*form.ActiveControl)) focused_ = form.ActiveControl;
  else Step(+1);
}

bool TFormKeyboard::TakesFocus(const TControl& control) {
  return control.Enabled && (control.Kind == TControlKind::ComboBox || control.Kind == TControlKind::CheckBox ||
                             control.Kind == TControlKind::Button);
}

void TFormKeyboard::Focus(TControl* control) {
  if (control != nullptr && TakesFocus(*control)) focused_ = control;
}

void TFormKeyboard::Step(int direction) {
  const auto& controls = form_.Controls;
  const int count = static_cast<int>(controls.size());
  if (count == 0) return;
  const auto at = std::find(controls.begin(), controls.end(), focused_);
  int index = at == controls.end() ? (direction > 0 ? -1 : count) : static_cast<int>(at - controls.begin());
  for (int tried = 0; tried < count; ++tried) {
    index = ((index + direction) % count + count) % count;
    if (TakesFocus(*controls[static_cast<size_t>(index)])) {
      focused_ = controls[static_cast<size_t>(index)];
      return;
    }
  }
}

TModalResult TFormKeyboard::Press(TKey key, char letter) {
  switch (key) {
    case TKey::Tab: Step(+1); break;
    case TKey::ShiftTab: Step(-1); break;
    case TKey::Escape: return TModalResult::Cancel;
    case TKey::Enter:
      if (focused_ != nullptr && focused_->Kind == TControlKind::Button)
        return static_cast<TButton*>(focused_)->ModalResult;
      if (form_.ActiveControl != nullptr && form_.ActiveControl->Enabled) return form_.ActiveControl->ModalResult;
      break;
    case TKey::Space:
      if (focused_ == nullptr) break;
      if (focused_->Kind == TControlKind::Button) return static_cast<TButton*>(focused_)->ModalResult;
      if (focused_->Kind == TControlKind::CheckBox) {
        auto* box = static_cast<TCheckBox*>(focused_);
        box->Checked = !box->Checked;
      }
      break;
    case TKey::Up:
    case TKey::Down:
      if (focused_ != nullptr && focused_->Kind == TControlKind::ComboBox) {
        auto* combo = static_cast<TComboBox*>(focused_);
        const int last = static_cast<int>(combo->Items.size()) - 1;
        if (last >= 0) combo->ItemIndex = std::clamp(combo->ItemIndex + (key == TKey::Down ? 1 : -1), 0, last);
      }
      break;
    case TKey::AltLetter: {
      const char upper = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
      for (TControl* control : form_.Controls) {
        if (control->Kind != TControlKind::Button || !control->Enabled) continue;
        auto* button = static_cast<TButton*>(control);
        if (ParseAccelerator(button->Caption).Key == upper) {
          focused_ = button;
          return button->ModalResult;
        }
      }
      break;
    }
  }
  return TModalResult::None;
}

}  // namespace qvui
