// Draws a form's controls with Dear ImGui for one frame and reports clicks.
#pragma once

#include <imgui.h>

#include <map>

#include "platform/ui/form.h"
#include "platform/ui/form_keyboard.h"

struct QvFormFonts {
  // Keyed by pixel height * 4 + bold * 2 + italic.
  std::map<int, ImFont*> Fonts;
  ImFont* Find(int fontHeight, bool bold, bool italic) const;
};

// Loads every font the form's controls ask for into the ImGui atlas (DejaVu Sans when
// installed, ImGui's own font otherwise).
QvFormFonts QvLoadFormFonts(const QvForm& form);

struct QvFormView {
  QvForm* Form = nullptr;
  QvFormKeyboard* Keyboard = nullptr;
  QvFormFonts* Fonts = nullptr;
  ImTextureID Background = nullptr;    // picture of the form's image control, or null
  bool PopupOpen = false;              // a drop-down list is open (it takes Escape and the arrows)
  bool ClosePopup = false;             // asked for by Escape
  const QvControl* Hovered = nullptr;  // for hints: the control under the mouse and since when
  double HoveredSince = 0;
};

// Draws one frame of the form; returns the result of a clicked button (None otherwise).
QvModalResult QvDrawForm(QvFormView& view);
