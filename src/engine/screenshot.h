// F12: the back buffer as a PNG picture in the viewer's pictures folder, named with the
// demo time, so that pictures of one run sort in the order of the show.
#pragma once

#include <cstdint>
#include <string>

#include "platform/d3d9/device.h"

// $XDG_PICTURES_DIR when it names a folder; else the system's pictures folder (Windows'
// Pictures); else XDG_PICTURES_DIR of the user-dirs.dirs
// file in $XDG_CONFIG_HOME (or ~/.config), "$HOME/..." expanded; else $HOME; else ".".
std::string PicturesFolder();

// "quorvendalix-012345ms.png" for demo time 12345 ms (at least six digits).
std::string ScreenshotFileName(uint32_t demoTime);

// A free path in `folder` for that name: "-2", "-3" ... before ".png" when it is taken
// (a paused demo keeps its time).
std::string FreeScreenshotPath(const std::string& folder, uint32_t demoTime);

// Reads the device's back buffer and writes it to `path` as an RGB PNG. False with the
// reason in `error` when the device cannot give the pixels or the file cannot be written.
bool SaveBackBufferPng(IDirect3DDevice9* device, const std::string& path, std::string* error);
