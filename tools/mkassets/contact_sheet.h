// One overview picture of all pictures with their names, for the documentation.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "image.h"

namespace art {

struct SheetItem {
  std::string name;
  const Image* image;
};

// Thumbnails in a grid (transparent pictures over a checkerboard), each labelled.
Image MakeContactSheet(const std::vector<SheetItem>& items);

}  // namespace art
