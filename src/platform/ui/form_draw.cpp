/*
 * Draws one frame of a form with Dear ImGui and returns the result of a button clicked in it.
 * Fonts are loaded first into a map keyed by pixel size and style, and the drawing functions look
 * them up there each frame. ImGui's invisible items do the hit testing for check boxes and
 * buttons, while their faces are painted by hand into the window's draw list. The view passed
 * along carries the focused control, the popup flags and the hover timer, so the controls are
 * drawn before the hint is decided.
 */
#include "platform/ui/form_draw.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/ui/accelerator.h"
#include "platform/win32/system_folders.h"
#include "platform/win32/utf8_path.h"

namespace {

constexpr double HintDelay = 0.5;  // seconds the mouse rests before a hint shows

// Moves the bytes from 0xAARRGGBB into ImGui's own packing: 0xFF3A6EA5 becomes red 0x3A, green
// 0x6E, blue 0xA5, alpha 0xFF.
ImU32 Colour(uint32_t argb) {
  return IM_COL32((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

const ImU32 Face = IM_COL32(240, 240, 240, 255), Light = IM_COL32(255, 255, 255, 255),
            Shadow = IM_COL32(160, 160, 160, 255), Dark = IM_COL32(105, 105, 105, 255), Black = IM_COL32(0, 0, 0, 255),
            Grey = IM_COL32(128, 128, 128, 255);

// A negative font height is the character height; DejaVu's ascent + descent is ~1.17 em.
int PixelSize(int fontHeight) {
  // A height of -11 gives 12.87, rounded to 13 pixels; a positive height is already a pixel size
  // and passes unchanged.
  return fontHeight < 0 ? static_cast<int>(std::lround(-fontHeight * 1.17)) : fontHeight;
}

// The two low bits hold the style, so sizes and styles never collide: -11 in bold gives 13 * 4 + 2
// = 54. Heights that round to the same pixel size share one font, as -11 and 13 do.
int FontKey(int fontHeight, bool bold, bool italic) { return PixelSize(fontHeight) * 4 + bold * 2 + italic; }

const char* FontFile(bool bold, bool italic) {
  // The condensed cut is close to the narrow dialog fonts the layout was made for.
  if (bold && italic) return "DejaVuSansCondensed-BoldOblique.ttf";
  if (bold) return "DejaVuSansCondensed-Bold.ttf";
  if (italic) return "DejaVuSansCondensed-Oblique.ttf";
  return "DejaVuSansCondensed.ttf";
}

// Control positions serve both as cursor positions inside the window and as draw list coordinates.
// The two agree because QvDrawForm puts the window at 0,0.
ImVec2 At(const QvControl& c) { return ImVec2(static_cast<float>(c.Left), static_cast<float>(c.Top)); }
ImVec2 End(const QvControl& c) {
  return ImVec2(static_cast<float>(c.Left + c.Width), static_cast<float>(c.Top + c.Height));
}

// The corner b lies just outside the rectangle, so the bottom and right edges are drawn one pixel
// before it. Steps of 2 with dots 1 wide leave every other pixel clear.
void DrawFocusRect(ImDrawList* draw, ImVec2 a, ImVec2 b) {
  // Dotted, as dialog boxes mark the focused control.
  for (float x = a.x; x < b.x; x += 2) {
    draw->AddRectFilled(ImVec2(x, a.y), ImVec2(x + 1, a.y + 1), Black);
    draw->AddRectFilled(ImVec2(x, b.y - 1), ImVec2(x + 1, b.y), Black);
  }
  for (float y = a.y; y < b.y; y += 2) {
    draw->AddRectFilled(ImVec2(a.x, y), ImVec2(a.x + 1, y + 1), Black);
    draw->AddRectFilled(ImVec2(b.x - 1, y), ImVec2(b.x, y + 1), Black);
  }
}

// Text with the accelerator letter underlined; returns the drawn width.
void DrawCaption(ImDrawList* draw, ImFont* font, ImVec2 at, ImU32 colour, const std::string& caption) {
  const QvAcceleratedCaption parsed = QvParseAccelerator(caption);
  draw->AddText(font, font->FontSize, at, colour, parsed.Text.c_str());
  if (parsed.Underlined < 0) return;
  const char* text = parsed.Text.c_str();
  // Measures the text before the letter, then the letter alone, to place the line. For "E&xit"
  // Underlined is 1, so the line starts after the width of "E" and is as long as "x". The wrap
  // width of 0 keeps the text on one line.
  const float before = font->CalcTextSizeA(font->FontSize, 1e9f, 0, text, text + parsed.Underlined).x;
  const float letter =
      font->CalcTextSizeA(font->FontSize, 1e9f, 0, text + parsed.Underlined, text + parsed.Underlined + 1).x;
  // The ascent reaches from the top of the text to its baseline, so the line falls just below the
  // letters. With at.y 20 and an ascent of 12, y is 33.
  const float y = std::floor(at.y + font->Ascent + 1.5f);
  draw->AddLine(ImVec2(at.x + before, y), ImVec2(at.x + before + letter, y), colour);
}

void DrawImage(const QvImageControl& image, const QvFormView& view, ImDrawList* draw) {
  if (view.Background != nullptr) {
    draw->AddImage(view.Background, At(image), End(image));
  } else {
    const ImU32 top = Colour(image.GradientTop), bottom = Colour(image.GradientBottom);
    // The colours go clockwise from the top left corner, which makes the gradient vertical.
    draw->AddRectFilledMultiColor(At(image), End(image), top, top, bottom, bottom);
  }
}

void DrawLabel(const QvLabel& label, const QvFormView& view, ImDrawList* draw) {
  if (!label.Transparent) draw->AddRectFilled(At(label), End(label), Colour(label.Color));
  ImFont* font = view.Fonts->Find(label.FontHeight, label.Bold, label.Italic);
  DrawCaption(draw, font, At(label), Colour(label.FontColor), label.Caption);
}

void DrawComboBox(QvComboBox& combo, QvFormView& view, ImDrawList* draw) {
  ImFont* font = view.Fonts->Find(view.Form->FontHeight, false, false);
  ImGui::PushFont(font);
  // ImGui makes a combo as high as its font plus twice this padding, so the padding is worked out
  // from the wanted height: height 21 with a 13 pixel font gives 4 above and below.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4, (static_cast<float>(combo.Height) - font->FontSize) / 2));
  ImGui::SetCursorPos(At(combo));
  ImGui::SetNextItemWidth(static_cast<float>(combo.Width));
  ImGui::BeginDisabled(!combo.Enabled);
  // An index of -1, or one past the end of the list, shows an empty box instead of reading outside
  // Items.
  const bool valid = combo.ItemIndex >= 0 && combo.ItemIndex < static_cast<int>(combo.Items.size());
  // The address keeps ids distinct between controls, and the ## prefix stops ImGui from showing
  // the id as a label.
  const std::string id = "##combo" + std::to_string(reinterpret_cast<uintptr_t>(&combo));
  const bool open =
      ImGui::BeginCombo(id.c_str(), valid ? combo.Items[static_cast<size_t>(combo.ItemIndex)].c_str() : "");
  if (ImGui::IsItemActivated()) view.Keyboard->Focus(&combo);
  if (open) {
    // Tells UpdateHint, later in the same frame, to hold back hints while the list is down.
    view.PopupOpen = true;
    // The items are still submitted in this frame, since EndCombo must follow each BeginCombo that
    // returned true.
    if (view.ClosePopup) ImGui::CloseCurrentPopup();
    for (size_t i = 0; i < combo.Items.size(); ++i) {
      const bool selected = static_cast<int>(i) == combo.ItemIndex;
      if (ImGui::Selectable(combo.Items[i].c_str(), selected)) combo.ItemIndex = static_cast<int>(i);
      if (selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
  }
  ImGui::EndDisabled();
  ImGui::PopStyleVar();
  ImGui::PopFont();
  // The focus frame is left out while the list is open, and stops 22 pixels short of the right
  // edge to keep off the arrow.
  if (view.Keyboard->Focused() == &combo && !open)
    draw->AddRect(ImVec2(At(combo).x + 2, At(combo).y + 2), ImVec2(End(combo).x - 22, End(combo).y - 2),
                  IM_COL32(0, 120, 215, 255));
}

void DrawCheckBox(QvCheckBox& box, QvFormView& view, ImDrawList* draw) {
  draw->AddRectFilled(At(box), End(box), Colour(box.Color));
  ImFont* font = view.Fonts->Find(view.Form->FontHeight, false, false);
  const float square = 13;
  const ImVec2 squareAt(At(box).x, std::floor(At(box).y + (static_cast<float>(box.Height) - square) / 2));
  ImGui::SetCursorPos(At(box));
  const std::string id = "##check" + std::to_string(reinterpret_cast<uintptr_t>(&box));
  ImGui::BeginDisabled(!box.Enabled);
  // The whole rectangle toggles the box, caption included, not just the small square.
  if (ImGui::InvisibleButton(id.c_str(), ImVec2(static_cast<float>(box.Width), static_cast<float>(box.Height))) &&
      box.Enabled)
    box.Checked = !box.Checked;
  if (ImGui::IsItemActivated()) view.Keyboard->Focus(&box);
  // Item queries refer to the last submitted item, so this is read before anything else is
  // submitted.
  const bool held = ImGui::IsItemActive();
  ImGui::EndDisabled();

  const ImVec2 squareEnd(squareAt.x + square, squareAt.y + square);
  draw->AddRectFilled(squareAt, squareEnd, box.Enabled && !held ? Light : Face);
  draw->AddRect(squareAt, squareEnd, Dark);
  const ImU32 ink = box.Enabled ? Black : Grey;
  if (box.Checked) {
    const ImVec2 points[] = {ImVec2(squareAt.x + 3, squareAt.y + 6.5f), ImVec2(squareAt.x + 5.5f, squareAt.y + 9),
                             ImVec2(squareAt.x + 10, squareAt.y + 3.5f)};
    draw->AddPolyline(points, 3, ink, 0, 2.0f);
  }
  const ImVec2 textAt(squareEnd.x + 4, std::floor(At(box).y + (static_cast<float>(box.Height) - font->FontSize) / 2));
  DrawCaption(draw, font, textAt, ink, box.Caption);
  if (view.Keyboard->Focused() == &box) {
    // Measures the parsed text, because the & marks in the caption take no room on screen.
    const float width = font->CalcTextSizeA(font->FontSize, 1e9f, 0, QvParseAccelerator(box.Caption).Text.c_str()).x;
    DrawFocusRect(draw, ImVec2(textAt.x - 2, textAt.y - 1),
                  ImVec2(textAt.x + width + 2, textAt.y + font->FontSize + 1));
  }
}

QvModalResult DrawButton(QvButton& button, QvFormView& view, ImDrawList* draw) {
  ImGui::SetCursorPos(At(button));
  const std::string id = "##button" + std::to_string(reinterpret_cast<uintptr_t>(&button));
  ImGui::BeginDisabled(!button.Enabled);
  const bool clicked =
      ImGui::InvisibleButton(id.c_str(), ImVec2(static_cast<float>(button.Width), static_cast<float>(button.Height)));
  if (ImGui::IsItemActivated()) view.Keyboard->Focus(&button);
  // Needs the mouse over the button as well, so dragging off it while still pressed draws it
  // raised again.
  const bool held = ImGui::IsItemActive() && ImGui::IsItemHovered();
  ImGui::EndDisabled();

  const bool focused = view.Keyboard->Focused() == &button;
  ImVec2 a = At(button), b = End(button);
  draw->AddRectFilled(a, b, Face);
  // The black outline takes the outermost pixel, and the bevel moves one pixel inwards to stay
  // inside it.
  if (focused) {
    draw->AddRect(a, b, Black);
    a = ImVec2(a.x + 1, a.y + 1);
    b = ImVec2(b.x - 1, b.y - 1);
  }
  if (held) {
    draw->AddRect(a, b, Shadow);
  } else {
    // Light edges at the top and left with dark ones at the bottom and right make the face look
    // raised; the shadow lines lie just inside the dark ones.
    draw->AddLine(a, ImVec2(b.x - 1, a.y), Light);
    draw->AddLine(a, ImVec2(a.x, b.y - 1), Light);
    draw->AddLine(ImVec2(a.x, b.y - 1), ImVec2(b.x, b.y - 1), Dark);
    draw->AddLine(ImVec2(b.x - 1, a.y), ImVec2(b.x - 1, b.y), Dark);
    draw->AddLine(ImVec2(a.x + 1, b.y - 2), ImVec2(b.x - 1, b.y - 2), Shadow);
    draw->AddLine(ImVec2(b.x - 2, a.y + 1), ImVec2(b.x - 2, b.y - 1), Shadow);
  }
  ImFont* font = view.Fonts->Find(view.Form->FontHeight, false, false);
  const std::string text = QvParseAccelerator(button.Caption).Text;
  const ImVec2 size = font->CalcTextSizeA(font->FontSize, 1e9f, 0, text.c_str());
  const float push = held ? 1.0f : 0.0f;
  // Centres the text on whole pixels, then shifts it one pixel right and down while held. Left
  // 100, width 75 and text 30 wide give 122.5, drawn at 122, or at 123 when held.
  const ImVec2 textAt(std::floor((At(button).x + End(button).x - size.x) / 2 + push),
                      std::floor((At(button).y + End(button).y - size.y) / 2 + push));
  DrawCaption(draw, font, textAt, button.Enabled ? Black : Grey, button.Caption);
  if (focused) DrawFocusRect(draw, ImVec2(a.x + 3, a.y + 3), ImVec2(b.x - 3, b.y - 3));
  // A button whose ModalResult is None reports nothing even when clicked, so its click looks the
  // same as no click to the caller.
  return clicked && button.Enabled ? button.ModalResult : QvModalResult::None;
}

void UpdateHint(QvFormView& view) {
  const QvControl* under = nullptr;
  // Tests plain rectangles rather than ImGui items, so labels, pictures and disabled controls can
  // have hints too. Where controls overlap, the one drawn last wins.
  for (const QvControl* control : view.Form->Controls)
    if (!control->Hint.empty() && ImGui::IsMouseHoveringRect(At(*control), End(*control), false)) under = control;
  const double now = ImGui::GetTime();
  // Moving to another control, or off all of them, restarts the wait; a control entered at 10.0
  // seconds shows its hint from 10.5.
  if (under != view.Hovered) {
    view.Hovered = under;
    view.HoveredSince = now;
  }
  if (under != nullptr && !view.PopupOpen && now - view.HoveredSince >= HintDelay) {
    // The form itself has no padding; a hint box keeps a little room around its text.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(4, 2));
    ImGui::PushFont(view.Fonts->Find(view.Form->FontHeight, false, false));
    // Passing the hint as an argument keeps percent signs in it from being read as format codes.
    ImGui::SetTooltip("%s", under->Hint.c_str());
    ImGui::PopFont();
    ImGui::PopStyleVar();
  }
}

}  // namespace

// An unknown size or style falls back to the atlas's first font, so the atlas must hold at least
// one. QvLoadFormFonts sees to that by always adding the form's own font.
ImFont* QvFormFonts::Find(int fontHeight, bool bold, bool italic) const {
  const auto it = Fonts.find(FontKey(fontHeight, bold, italic));
  return it != Fonts.end() ? it->second : ImGui::GetIO().Fonts->Fonts[0];
}

// Needs a current ImGui context. The map only points at the fonts; the atlas owns them, so they
// must not be used after it is gone.
QvFormFonts QvLoadFormFonts(const QvForm& form) {
  QvFormFonts fonts;
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  auto add = [&](int height, bool bold, bool italic) {
    const int key = FontKey(height, bold, italic);
    // Labels often share a font, and each key is loaded into the atlas only once.
    if (fonts.Fonts.count(key) != 0) return;
    ImFont* font = nullptr;
    for (const std::string& folder : QvFontFolders()) {
      const std::string file = folder + "/" + FontFile(bold, italic);
      std::error_code error;
      // The error_code form returns false for a missing or unreadable folder instead of throwing,
      // and the search goes on to the next one.
      if (!std::filesystem::is_regular_file(QvPath(file), error)) continue;
      font = atlas->AddFontFromFileTTF(file.c_str(), static_cast<float>(PixelSize(height)));
      if (font != nullptr) break;
    }
    // With no usable file in any folder, ImGui's built-in font stands in at the same pixel size,
    // so the key still gets an entry.
    if (font == nullptr) {
      ImFontConfig config;
      config.SizePixels = static_cast<float>(PixelSize(height));
      font = atlas->AddFontDefault(&config);
    }
    fonts.Fonts[key] = font;
  };
  add(form.FontHeight, false, false);  // first: the default font
  // Only labels carry a font of their own; the other controls with text use the form's height in
  // the regular style.
  for (const QvControl* control : form.Controls)
    if (control->Kind == QvControlKind::Label) {
      const auto* label = static_cast<const QvLabel*>(control);
      add(label->FontHeight, label->Bold, label->Italic);
    }
  return fonts;
}

// Call between ImGui's NewFrame and Render, with Form, Fonts and Keyboard set in the view. The
// controls are drawn in list order, so later ones cover earlier ones.
QvModalResult QvDrawForm(QvFormView& view) {
  QvForm& form = *view.Form;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(form.ClientWidth), static_cast<float>(form.ClientHeight)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::Begin("form", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoScrollWithMouse);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // Cleared each frame and set again by a combo whose list is open, so it never outlasts the list.
  view.PopupOpen = false;
  QvModalResult result = QvModalResult::None;
  for (QvControl* control : form.Controls) {
    switch (control->Kind) {
      case QvControlKind::Image: DrawImage(*static_cast<QvImageControl*>(control), view, draw); break;
      case QvControlKind::Label: DrawLabel(*static_cast<QvLabel*>(control), view, draw); break;
      case QvControlKind::ComboBox: DrawComboBox(*static_cast<QvComboBox*>(control), view, draw); break;
      case QvControlKind::CheckBox: DrawCheckBox(*static_cast<QvCheckBox*>(control), view, draw); break;
      case QvControlKind::Button: {
        const QvModalResult clicked = DrawButton(*static_cast<QvButton*>(control), view, draw);
        // If several buttons report a result in one frame, the last in drawing order counts.
        if (clicked != QvModalResult::None) result = clicked;
        break;
      }
    }
  }
  // A request to close the list lasts one frame; left set, it would shut the next list as soon as
  // it opened.
  view.ClosePopup = false;
  UpdateHint(view);
  ImGui::End();
  ImGui::PopStyleVar(2);
  return result;
}
