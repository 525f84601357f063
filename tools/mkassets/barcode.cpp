/*
 * Turns twelve digits into an EAN-13 symbol: the check digit is worked out, the digits become a
 * row of 95 dark or light modules, and cairo draws these as bars with the digits beneath. The
 * module row is independent of drawing, so its size and position are decided only at the end.
 */
#include "barcode.h"

#include <stdexcept>

#include "canvas.h"
#include "text.h"

namespace art {

namespace {

// Left-hand odd-parity (L) codes; G codes are the R codes reversed, R codes the L codes inverted.
constexpr const char* kLeftOdd[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                      "0110001", "0101111", "0111011", "0110111", "0001011"};
// Which of the six left digits use the even (G) set, chosen by the first digit.
constexpr const char* kParity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                     "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

// The table lookups index with `c - '0'`, so they rely on this check having run first.
void Check(const std::string& twelve) {
  if (twelve.size() != 12) throw std::invalid_argument("an EAN-13 code needs twelve digits");
  for (char c : twelve)
    if (c < '0' || c > '9') throw std::invalid_argument("an EAN-13 code holds digits only");
}

// One table serves all three sets. For 0, L is 0001101, inverting gives R as 1110010, and
// inverting and reversing gives G as 0100111.
void Append(std::vector<bool>& out, const char* bits, bool invert, bool reverse) {
  for (int i = 0; i < 7; ++i) {
    const char bit = bits[reverse ? 6 - i : i];
    out.push_back((bit == '1') != invert);
  }
}

}  // namespace

int Ean13CheckDigit(const std::string& twelve) {
  Check(twelve);
  int sum = 0;
  // For 123456789012 the weighted sum is 92, so the check digit is 8. The outer `% 10` turns 10
  // into 0 when the sum is already a multiple of ten.
  for (int i = 0; i < 12; ++i) sum += (twelve[i] - '0') * (i % 2 == 0 ? 1 : 3);
  return (10 - sum % 10) % 10;
}

std::vector<bool> Ean13Modules(const std::string& twelve) {
  const int check = Ean13CheckDigit(twelve);
  const std::string digits = twelve + static_cast<char>('0' + check);
  // The first digit gets no bars of its own; it shows only in the choice of sets, so a leading 1
  // gives LLGLGG.
  const char* parity = kParity[digits[0] - '0'];
  std::vector<bool> modules = {true, false, true};
  for (int i = 1; i <= 6; ++i) {
    const char* code = kLeftOdd[digits[i] - '0'];
    if (parity[i - 1] == 'L') Append(modules, code, false, false);
    else Append(modules, code, true, true);  // G = R reversed = L inverted and reversed
  }
  for (bool bit : {false, true, false, true, false}) modules.push_back(bit);
  for (int i = 7; i <= 12; ++i) Append(modules, kLeftOdd[digits[i] - '0'], true, false);
  for (bool bit : {true, false, true}) modules.push_back(bit);
  // 3 + 42 + 5 + 42 + 3 modules, 95 in all.
  return modules;
}

void DrawEan13(cairo_t* cr, const std::string& twelve, double x, double y, double w, double h,
               const Rgba& ink) {
  const std::vector<bool> modules = Ean13Modules(twelve);
  const std::string digits = twelve + static_cast<char>('0' + Ean13CheckDigit(twelve));
  // 7 modules of quiet zone for the first digit, 95 of code, 2 to the right.
  const double module = w / 104.0;
  const double left = x + 7 * module;
  const double textHeight = h * 0.2;
  const double barBottom = y + h - textHeight;
  SetColor(cr, ink);
  for (size_t i = 0; i < modules.size(); ++i) {
    if (!modules[i]) continue;
    // The start, middle and end guards, at 0-2, 45-49 and 92-94, reach down between the digits.
    const bool guard = i < 3 || (i >= 45 && i < 50) || i >= 92;
    const double bottom = guard ? barBottom + textHeight * 0.55 : barBottom;
    cairo_rectangle(cr, left + i * module, y, module, bottom - y);
  }
  // Filling also clears the path, so the bars are not drawn again with the text.
  cairo_fill(cr);

  Font font;
  font.family = "DejaVu Sans Mono";
  font.bold = false;
  font.size = textHeight * 1.15;
  const double baseline = y + h;
  auto digit = [&](char c, double cx) {
    TextPath(cr, font, std::string(1, c), cx, baseline, 0.5, 1.0);
  };
  digit(digits[0], x + 3 * module);
  for (int i = 0; i < 6; ++i) digit(digits[1 + i], left + (3 + 7 * i + 3.5) * module);
  // The right half begins at module 50, after 3 + 42 + 5; adding 3.5 centres a digit under its
  // seven modules, the first at 53.5.
  for (int i = 0; i < 6; ++i) digit(digits[7 + i], left + (50 + 7 * i + 3.5) * module);
  cairo_fill(cr);
}

}  // namespace art
