// Keyboard handling of a shown form, as dialog boxes do it: Tab moves the focus through the
// enabled controls, Space and Enter press the focused button (Enter presses the form's
// first-focused button when the focus is elsewhere), Space ticks the focused check box, the
// arrows step through the focused drop-down list, Escape cancels, Alt + a letter presses
// the button whose caption marks that letter.
#pragma once

#include "platform/ui/form.h"

namespace qvui {

enum class TKey { Tab, ShiftTab, Enter, Space, Escape, Up, Down, AltLetter };

class TFormKeyboard {
 public:
  explicit TFormKeyboard(TForm& form);

  TControl* Focused() const { return focused_; }
  // Focus moves to a control when it is clicked; controls that take no focus are ignored.
  void Focus(TControl* control);
  // Returns the result the key closes the form with, None when the form stays open.
  TModalResult Press(TKey key, char letter = 0);

  static bool TakesFocus(const TControl& control);

 private:
  void Step(int direction);

  TForm& form_;
  TControl* focused_ = nullptr;
};

}  // namespace qvui
