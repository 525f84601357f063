// EAN-13 barcodes: the module pattern (with the check digit) and a drawing routine.
#pragma once

#include <string>
#include <vector>

#include <cairo.h>

#include "image.h"

namespace art {

// Check digit for the first twelve digits. Throws std::invalid_argument unless `twelve`
// is exactly twelve decimal digits.
int Ean13CheckDigit(const std::string& twelve);

// The 95 modules (true = dark bar) of the code for twelve digits plus their check digit.
std::vector<bool> Ean13Modules(const std::string& twelve);

// Draws the code with its human-readable digits into the box (x, y, w, h): bars in `ink`,
// guard bars longer, digits under the bars; the box's left ninth holds the first digit.
void DrawEan13(cairo_t* cr, const std::string& twelve, double x, double y, double w, double h,
               const Rgba& ink);

}  // namespace art
