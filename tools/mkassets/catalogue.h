// The list of pictures the tool makes: archive entry names in archive order (the larger
// drawings of the screen pictures last), then the setup dialog's background (which is not
// packed).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "image.h"

namespace art {

enum class Kind {
  Texture,  // power-of-two texture
  Sprite,   // screen picture at its 800 x 600 size, transparent background
  Cube,     // six square faces side by side
  Dialog,   // the setup dialog's background (not in the archive)
};

struct Entry {
  std::string name;  // archive entry name; the file is name + ".png"
  Kind kind;
  std::function<Image()> make;
  int density = 1;   // a sprite drawn this many times as large (named by VariantName)
};

// The name of a sprite drawn `density` times as large as its 800 x 600 self: "NAME@2x";
// density 1 is the sprite's own name. The demo loads the one that suits the screen.
std::string VariantName(const std::string& name, int density);

const std::vector<Entry>& Catalogue();
const Entry* FindEntry(const std::string& name);

// The name under which the dialog background is written.
constexpr const char* kSetupBackgroundName = "setup-background";

}  // namespace art
