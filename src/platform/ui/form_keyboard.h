// Keyboard handling of a shown form, as dialog boxes do it: Tab moves the focus through the
// enabled controls, Space and Enter press the focused button (Enter presses the form's
// first-focused button when the focus is elsewhere), Space ticks the focused check box, the
// arrows step through the focused drop-down list, Escape cancels, Alt + a letter presses
// the button whose caption marks that letter.
#pragma once

#include "platform/ui/form.h"

enum class QvFormKey { Tab, ShiftTab, Enter, Space, Escape, Up, Down, AltLetter };

class QvFormKeyboard {
 public:
  explicit QvFormKeyboard(QvForm& form);

  QvControl* Focused() const { return focused_; }
  // Focus moves to a control when it is clicked; controls that take no focus are ignored.
  void Focus(QvControl* control);
  // Returns the result the key closes the form with, None when the form stays open.
  QvModalResult Press(QvFormKey key, char letter = 0);

  static bool TakesFocus(const QvControl& control);

 private:
  void Step(int direction);

  QvForm& form_;
  QvControl* focused_ = nullptr;
};
