// A small form library for modal dialogs: a fixed-size tool window holding a picture,
// labels, drop-down lists, check boxes and buttons at pixel positions. Buttons close the
// form with their modal result. Shown with Dear ImGui on its own SDL window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qvui {

enum class TModalResult { None, Ok, Cancel };

enum class TControlKind { Image, Label, ComboBox, CheckBox, Button };

struct TControl {
  explicit TControl(TControlKind kind) : Kind(kind) {}
  virtual ~TControl() = default;

  TControlKind Kind;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Enabled = true;
  std::string Hint;       // shown while the mouse rests on the control
};

// A picture stretched over its rectangle, from a PNG/BMP/JPEG file; a missing or unreadable
// file shows a plain vertical gradient from GradientTop to GradientBottom instead.
struct TImage : TControl {
  TImage() : TControl(TControlKind::Image) {}
  std::string PicturePath;
  uint32_t GradientTop = 0xFF3A6EA5, GradientBottom = 0xFF0B1F3A;  // 0xAARRGGBB
};

struct TLabel : TControl {
  TLabel() : TControl(TControlKind::Label) {}
  std::string Caption;
  uint32_t FontColor = 0xFF000000;  // 0xAARRGGBB
  int FontHeight = -11;             // negative: character height in pixels, as fonts are given
  bool Bold = false, Italic = false;
  bool Transparent = true;
  uint32_t Color = 0xFFF0F0F0;      // background when not transparent
};

struct TComboBox : TControl {
  TComboBox() : TControl(TControlKind::ComboBox) {}
  std::vector<std::string> Items;
  int ItemIndex = -1;  // -1: nothing selected
};

struct TCheckBox : TControl {
  TCheckBox() : TControl(TControlKind::CheckBox) {}
  std::string Caption;
  bool Checked = false;
  uint32_t Color = 0xFFF0F0F0;  // background
};

// "&" in the caption marks the accelerator: Alt + that letter presses the button, and the
// letter is drawn underlined ("&&" is a plain "&").
struct TButton : TControl {
  TButton() : TControl(TControlKind::Button) {}
  std::string Caption;
  TModalResult ModalResult = TModalResult::None;
};

class TForm {
 public:
  virtual ~TForm() = default;

  std::string Caption;
  int ClientWidth = 0, ClientHeight = 0;
  int FontHeight = -11;
  // In drawing order; the form does not own them (they are usually its own members).
  std::vector<TControl*> Controls;
  // The button that has the focus when the form opens; Enter presses the focused button
  // (this one while the focus is on a control that is not a button).
  TButton* ActiveControl = nullptr;
};

// Shows the form modally and returns how it was closed: a button's result, Cancel for
// Escape or the window's close box, Cancel when no window can be opened (the reason goes to
// stderr). Check boxes and drop-down lists hold the viewer's choices afterwards.
TModalResult ShowModal(TForm& form);

// --- Tests and screenshots

// While set, ShowModal calls the hook instead of opening a window (tests of the dialog's
// logic: the hook reads and changes the controls and returns the result).
void SetShowModalHook(std::function<TModalResult(TForm&)> hook);

// While set, called once per shown frame (counting from 0) before its input is read; it
// may push SDL events and ask for a screenshot. Used by rendering tests.
void SetFrameHook(std::function<void(int frame)> hook);
// Saves the next shown frame as a PNG file.
void RequestScreenshot(const std::string& pngPath);

}  // namespace qvui
