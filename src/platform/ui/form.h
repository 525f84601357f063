// A small form library for modal dialogs: a fixed-size tool window holding a picture,
// labels, drop-down lists, check boxes and buttons at pixel positions. Buttons close the
// form with their modal result. Shown with Dear ImGui on its own SDL window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class QvModalResult { None, Ok, Cancel };

enum class QvControlKind { Image, Label, ComboBox, CheckBox, Button };

struct QvControl {
  explicit QvControl(QvControlKind kind) : Kind(kind) {}
  virtual ~QvControl() = default;

  QvControlKind Kind;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Enabled = true;
  std::string Hint;  // shown while the mouse rests on the control
};

// A picture stretched over its rectangle, from a PNG/BMP/JPEG file; a missing or unreadable
// file shows a plain vertical gradient from GradientTop to GradientBottom instead.
struct QvImageControl : QvControl {
  QvImageControl() : QvControl(QvControlKind::Image) {}
  std::string PicturePath;
  uint32_t GradientTop = 0xFF3A6EA5, GradientBottom = 0xFF0B1F3A;  // 0xAARRGGBB
};

struct QvLabel : QvControl {
  QvLabel() : QvControl(QvControlKind::Label) {}
  std::string Caption;
  uint32_t FontColor = 0xFF000000;  // 0xAARRGGBB
  int FontHeight = -11;             // negative: character height in pixels, as fonts are given
  bool Bold = false, Italic = false;
  bool Transparent = true;
  uint32_t Color = 0xFFF0F0F0;  // background when not transparent
};

struct QvComboBox : QvControl {
  QvComboBox() : QvControl(QvControlKind::ComboBox) {}
  std::vector<std::string> Items;
  int ItemIndex = -1;  // -1: nothing selected
};

struct QvCheckBox : QvControl {
  QvCheckBox() : QvControl(QvControlKind::CheckBox) {}
  std::string Caption;
  bool Checked = false;
  uint32_t Color = 0xFFF0F0F0;  // background
};

// "&" in the caption marks the accelerator: Alt + that letter presses the button, and the
// letter is drawn underlined ("&&" is a plain "&").
struct QvButton : QvControl {
  QvButton() : QvControl(QvControlKind::Button) {}
  std::string Caption;
  QvModalResult ModalResult = QvModalResult::None;
};

class QvForm {
 public:
  virtual ~QvForm() = default;

  std::string Caption;
  int ClientWidth = 0, ClientHeight = 0;
  int FontHeight = -11;
  // In drawing order; the form does not own them (they are usually its own members).
  std::vector<QvControl*> Controls;
  // The button that has the focus when the form opens; Enter presses the focused button
  // (this one while the focus is on a control that is not a button).
  QvButton* ActiveControl = nullptr;
};

// Shows the form modally and returns how it was closed: a button's result, Cancel for
// Escape or the window's close box, Cancel when no window can be opened (the reason goes to
// stderr). Check boxes and drop-down lists hold the viewer's choices afterwards.
QvModalResult QvShowModal(QvForm& form);

// --- Tests and screenshots

// While set, QvShowModal calls the hook instead of opening a window (tests of the dialog's
// logic: the hook reads and changes the controls and returns the result).
void QvSetShowModalHook(std::function<QvModalResult(QvForm&)> hook);

// While set, called once per shown frame (counting from 0) before its input is read; it
// may push SDL events and ask for a screenshot. Used by rendering tests.
void QvSetFrameHook(std::function<void(int frame)> hook);
// Saves the next shown frame as a PNG file.
void QvRequestScreenshot(const std::string& pngPath);
// While set (the program sets it from QV_UI_SCREENSHOT), every dialog saves its sixth frame to
// this PNG file, for documentation pictures, and does not sleep between frames.
void QvSetDialogPicturePath(const std::string& pngPath);
