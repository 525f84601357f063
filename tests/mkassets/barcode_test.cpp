// EAN-13: check digits of published codes, the code's structure, and decoding the modules
// back with the symbol tables gives the digits.
#include <gtest/gtest.h>

#include <map>

#include "barcode.h"

namespace {

struct Known {
  const char* twelve;
  int check;
};

TEST(Ean13, CheckDigitsOfPublishedCodes) {
  const Known codes[] = {{"400638133393", 1}, {"590123412345", 7}, {"978030640615", 7},
                         {"000000000000", 0}, {"123456789012", 8}};
  for (const Known& k : codes) EXPECT_EQ(art::Ean13CheckDigit(k.twelve), k.check) << k.twelve;
}

TEST(Ean13, RejectsWrongInput) {
  for (const char* bad : {"", "12345678901", "1234567890123", "12345678901a", "-12345678901"})
    EXPECT_THROW(art::Ean13Modules(bad), std::invalid_argument) << bad;
}

// Reads the modules the way a scanner would: guards, then 12 symbols of 7 modules.
std::string Decode(const std::vector<bool>& m) {
  // Symbol tables as bar/space strings (L set; R is L inverted; G is R reversed).
  const std::map<std::string, char> left = {
      {"0001101", '0'}, {"0011001", '1'}, {"0010011", '2'}, {"0111101", '3'}, {"0100011", '4'},
      {"0110001", '5'}, {"0101111", '6'}, {"0111011", '7'}, {"0110111", '8'}, {"0001011", '9'}};
  const std::map<std::string, char> firstDigit = {
      {"LLLLLL", '0'}, {"LLGLGG", '1'}, {"LLGGLG", '2'}, {"LLGGGL", '3'}, {"LGLLGG", '4'},
      {"LGGLLG", '5'}, {"LGGGLL", '6'}, {"LGLGLG", '7'}, {"LGLGGL", '8'}, {"LGGLGL", '9'}};
  auto symbol = [&](size_t at) {
    std::string s;
    for (size_t i = 0; i < 7; ++i) s += m[at + i] ? '1' : '0';
    return s;
  };
  auto invert = [](std::string s) {
    for (char& c : s) c = c == '1' ? '0' : '1';
    return s;
  };
  std::string parity, digits;
  for (int i = 0; i < 6; ++i) {
    const std::string s = symbol(3 + 7 * i);
    if (left.count(s)) {
      parity += 'L';
      digits += left.at(s);
    } else {
      const std::string asR(s.rbegin(), s.rend());  // G reversed is R
      parity += 'G';
      digits += left.at(invert(asR));
    }
  }
  for (int i = 0; i < 6; ++i) digits += left.at(invert(symbol(50 + 7 * i)));
  return std::string(1, firstDigit.at(parity)) + digits;
}

TEST(Ean13, ModulesDecodeToTheDigitsWithGuards) {
  for (const char* twelve : {"590123412345", "400638133393", "012345678905", "999999999999"}) {
    const std::vector<bool> m = art::Ean13Modules(twelve);
    ASSERT_EQ(m.size(), 95u);
    EXPECT_EQ((std::vector<bool>{m[0], m[1], m[2]}), (std::vector<bool>{true, false, true}));
    EXPECT_EQ((std::vector<bool>(m.begin() + 45, m.begin() + 50)),
              (std::vector<bool>{false, true, false, true, false}));
    EXPECT_EQ((std::vector<bool>(m.end() - 3, m.end())), (std::vector<bool>{true, false, true}));
    const std::string twelveDigits = twelve;
    EXPECT_EQ(Decode(m), twelveDigits + std::to_string(art::Ean13CheckDigit(twelve)));
  }
}

}  // namespace
