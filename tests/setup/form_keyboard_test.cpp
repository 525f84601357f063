// Keyboard rules of the form library, on a form shaped like the setup dialog.
#include <gtest/gtest.h>

#include "platform/ui/accelerator.h"
#include "platform/ui/form_keyboard.h"

namespace {

using qvui::TKey;
using qvui::TModalResult;

TEST(Accelerator, MarkIsDroppedAndItsLetterUnderlined) {
  const struct {
    const char* caption;
    const char* text;
    int underlined;
    char key;
  } cases[] = {{"&Eat", "Eat", 0, 'E'},          {"&No thanx", "No thanx", 0, 'N'}, {"No &thanx", "No thanx", 3, 'T'},
               {"Fish && Chips", "Fish & Chips", -1, 0}, {"plain", "plain", -1, 0},    {"end&", "end&", -1, 0},
               {"&a&b", "ab", 0, 'A'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    const qvui::TAcceleratedCaption parsed = qvui::ParseAccelerator(c.caption);
    EXPECT_EQ(parsed.Text, c.text);
    EXPECT_EQ(parsed.Underlined, c.underlined);
    EXPECT_EQ(parsed.Key, c.key);
  }
}

class FormKeyboardTest : public testing::Test {
 protected:
  FormKeyboardTest() {
    combo.Items = {"640x480 60Hz", "800x600 60Hz", "1024x768 60Hz"};
    combo.ItemIndex = 1;
    box.Checked = true;
    disabledBox.Enabled = false;
    go.Caption = "&Eat";
    go.ModalResult = TModalResult::Ok;
    exit.Caption = "&No thanx";
    exit.ModalResult = TModalResult::Cancel;
    form.Controls = {&image, &label, &combo, &box, &disabledBox, &go, &exit};
    form.ActiveControl = &go;
  }

  qvui::TForm form;
  qvui::TImage image;
  qvui::TLabel label;
  qvui::TComboBox combo;
  qvui::TCheckBox box, disabledBox;
  qvui::TButton go, exit;
};

TEST_F(FormKeyboardTest, FocusStartsOnTheActiveButtonAndEnterPressesIt) {
  qvui::TFormKeyboard keys(form);
  EXPECT_EQ(keys.Focused(), &go);
  EXPECT_EQ(keys.Press(TKey::Enter), TModalResult::Ok);
}

TEST_F(FormKeyboardTest, TabVisitsEnabledControlsInOrderAndWraps) {
  qvui::TFormKeyboard keys(form);
  const qvui::TControl* expected[] = {&exit, &combo, &box, &go, &exit};
  for (const qvui::TControl* control : expected) {
    EXPECT_EQ(keys.Press(TKey::Tab), TModalResult::None);
    EXPECT_EQ(keys.Focused(), control);
  }
  keys.Press(TKey::ShiftTab);
  EXPECT_EQ(keys.Focused(), &go);
  keys.Press(TKey::ShiftTab);
  EXPECT_EQ(keys.Focused(), &box);
}

TEST_F(FormKeyboardTest, EnterPressesTheFocusedButtonElseTheActiveOne) {
  qvui::TFormKeyboard keys(form);
  keys.Focus(&exit);
  EXPECT_EQ(keys.Press(TKey::Enter), TModalResult::Cancel);
  keys.Focus(&box);
  EXPECT_EQ(keys.Press(TKey::Enter), TModalResult::Ok);
  EXPECT_TRUE(box.Checked);
}

TEST_F(FormKeyboardTest, SpaceTicksTheFocusedBoxOrPressesTheFocusedButton) {
  qvui::TFormKeyboard keys(form);
  keys.Focus(&box);
  EXPECT_EQ(keys.Press(TKey::Space), TModalResult::None);
  EXPECT_FALSE(box.Checked);
  keys.Focus(&disabledBox);  // takes no focus
  EXPECT_EQ(keys.Focused(), &box);
  keys.Focus(&exit);
  EXPECT_EQ(keys.Press(TKey::Space), TModalResult::Cancel);
}

TEST_F(FormKeyboardTest, ArrowsStepThroughTheFocusedListWithinItsEnds) {
  qvui::TFormKeyboard keys(form);
  keys.Press(TKey::Down);  // the focus is on a button: nothing moves
  EXPECT_EQ(combo.ItemIndex, 1);
  keys.Focus(&combo);
  const struct {
    TKey key;
    int index;
  } steps[] = {{TKey::Down, 2}, {TKey::Down, 2}, {TKey::Up, 1}, {TKey::Up, 0}, {TKey::Up, 0}};
  for (const auto& step : steps) {
    keys.Press(step.key);
    EXPECT_EQ(combo.ItemIndex, step.index);
  }
}

TEST_F(FormKeyboardTest, AltLettersEscapeAndDisabledButtons) {
  qvui::TFormKeyboard keys(form);
  EXPECT_EQ(keys.Press(TKey::AltLetter, 'n'), TModalResult::Cancel);
  EXPECT_EQ(keys.Press(TKey::AltLetter, 'E'), TModalResult::Ok);
  EXPECT_EQ(keys.Press(TKey::AltLetter, 'X'), TModalResult::None);
  EXPECT_EQ(keys.Press(TKey::Escape), TModalResult::Cancel);
  go.Enabled = false;
  EXPECT_EQ(keys.Press(TKey::AltLetter, 'E'), TModalResult::None);
}

}  // namespace
