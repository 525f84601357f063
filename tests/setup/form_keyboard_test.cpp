// Keyboard rules of the form library, on a form shaped like the setup dialog.
#include <gtest/gtest.h>

#include "platform/ui/accelerator.h"
#include "platform/ui/form_keyboard.h"

namespace {

// Covers two layers of keyboard support: how a caption's ampersand marks become text, an underline
// position and a key, and how a form answers key presses. The fixture builds a small form of seven
// controls, and the tests wrap it in a key handler, move the focus, press keys and read the modal
// result. None means the form stays open, Ok or Cancel that a button was pressed. Presses also
// change the controls themselves, such as a tick or a list index, so the tests check those too.
TEST(Accelerator, MarkIsDroppedAndItsLetterUnderlined) {
  const struct {
    const char* caption;
    const char* text;
    int underlined;
    char key;
  } cases[] = {{"&Eat", "Eat", 0, 'E'},
               {"&No thanx", "No thanx", 0, 'N'},
               {"No &thanx", "No thanx", 3, 'T'},
               {"Fish && Chips", "Fish & Chips", -1, 0},
               {"plain", "plain", -1, 0},
               {"end&", "end&", -1, 0},
               {"&a&b", "ab", 0, 'A'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    const QvAcceleratedCaption parsed = QvParseAccelerator(c.caption);
    EXPECT_EQ(parsed.Text, c.text);
    EXPECT_EQ(parsed.Underlined, c.underlined);
    EXPECT_EQ(parsed.Key, c.key);
  }
}

// The form holds plain pointers to the controls beside it, so they share the fixture's lifetime.
// GoogleTest builds a new fixture for each test, so a changed tick or index does not reach the
// next one.
class FormKeyboardTest : public testing::Test {
 protected:
  FormKeyboardTest() {
    combo.Items = {"640x480 60Hz", "800x600 60Hz", "1024x768 60Hz"};
    combo.ItemIndex = 1;
    box.Checked = true;
    disabledBox.Enabled = false;
    go.Caption = "&Eat";
    go.ModalResult = QvModalResult::Ok;
    exit.Caption = "&No thanx";
    exit.ModalResult = QvModalResult::Cancel;
    // This order is also the tab order. The image, the label and the disabled box are listed so
    // that Tab has something to skip.
    form.Controls = {&image, &label, &combo, &box, &disabledBox, &go, &exit};
    form.ActiveControl = &go;
  }

  QvForm form;
  QvImageControl image;
  QvLabel label;
  QvComboBox combo;
  QvCheckBox box, disabledBox;
  QvButton go, exit;
};

TEST_F(FormKeyboardTest, FocusStartsOnTheActiveButtonAndEnterPressesIt) {
  QvFormKeyboard keys(form);
  EXPECT_EQ(keys.Focused(), &go);
  EXPECT_EQ(keys.Press(QvFormKey::Enter), QvModalResult::Ok);
}

TEST_F(FormKeyboardTest, TabVisitsEnabledControlsInOrderAndWraps) {
  QvFormKeyboard keys(form);
  // From go the next stop is exit. Then the walk wraps to the front, passes the image and the
  // label to reach combo, goes on to box, and skips disabledBox on the way back to go.
  const QvControl* expected[] = {&exit, &combo, &box, &go, &exit};
  for (const QvControl* control : expected) {
    EXPECT_EQ(keys.Press(QvFormKey::Tab), QvModalResult::None);
    EXPECT_EQ(keys.Focused(), control);
  }
  keys.Press(QvFormKey::ShiftTab);
  EXPECT_EQ(keys.Focused(), &go);
  keys.Press(QvFormKey::ShiftTab);
  EXPECT_EQ(keys.Focused(), &box);
}

TEST_F(FormKeyboardTest, EnterPressesTheFocusedButtonElseTheActiveOne) {
  QvFormKeyboard keys(form);
  keys.Focus(&exit);
  EXPECT_EQ(keys.Press(QvFormKey::Enter), QvModalResult::Cancel);
  // A check box has no result of its own, so Enter falls back to the form's active button, go, and
  // leaves the tick alone.
  keys.Focus(&box);
  EXPECT_EQ(keys.Press(QvFormKey::Enter), QvModalResult::Ok);
  EXPECT_TRUE(box.Checked);
}

TEST_F(FormKeyboardTest, SpaceTicksTheFocusedBoxOrPressesTheFocusedButton) {
  QvFormKeyboard keys(form);
  keys.Focus(&box);
  EXPECT_EQ(keys.Press(QvFormKey::Space), QvModalResult::None);
  EXPECT_FALSE(box.Checked);
  keys.Focus(&disabledBox);  // takes no focus
  EXPECT_EQ(keys.Focused(), &box);
  keys.Focus(&exit);
  EXPECT_EQ(keys.Press(QvFormKey::Space), QvModalResult::Cancel);
}

TEST_F(FormKeyboardTest, ArrowsStepThroughTheFocusedListWithinItsEnds) {
  QvFormKeyboard keys(form);
  keys.Press(QvFormKey::Down);  // the focus is on a button: nothing moves
  EXPECT_EQ(combo.ItemIndex, 1);
  keys.Focus(&combo);
  const struct {
    QvFormKey key;
    int index;
  } steps[] = {{QvFormKey::Down, 2}, {QvFormKey::Down, 2}, {QvFormKey::Up, 1}, {QvFormKey::Up, 0}, {QvFormKey::Up, 0}};
  // The index starts at 1 of three items. Down reaches 2 and a second Down stays there; three Ups
  // then give 1, 0 and 0, so the list does not wrap.
  for (const auto& step : steps) {
    keys.Press(step.key);
    EXPECT_EQ(combo.ItemIndex, step.index);
  }
}

TEST_F(FormKeyboardTest, AltLettersEscapeAndDisabledButtons) {
  QvFormKeyboard keys(form);
  // The lower-case letter still finds the key 'N' taken from "&No thanx", so case does not matter.
  EXPECT_EQ(keys.Press(QvFormKey::AltLetter, 'n'), QvModalResult::Cancel);
  EXPECT_EQ(keys.Press(QvFormKey::AltLetter, 'E'), QvModalResult::Ok);
  EXPECT_EQ(keys.Press(QvFormKey::AltLetter, 'X'), QvModalResult::None);
  EXPECT_EQ(keys.Press(QvFormKey::Escape), QvModalResult::Cancel);
  go.Enabled = false;
  EXPECT_EQ(keys.Press(QvFormKey::AltLetter, 'E'), QvModalResult::None);
}

}  // namespace
