// Base of the engine's classes: creation failures are reported through Ok and ErrorText,
// never by raising.
#pragma once

#include <string>

class TzelObject {
 public:
  TzelObject() = default;
  virtual ~TzelObject() = default;
  TzelObject(const TzelObject&) = delete;
  TzelObject& operator=(const TzelObject&) = delete;

  void SetError(const std::string& text) {
    Ok = false;
    ErrorText = text;
  }

  bool Ok = true;
  std::string ErrorText;
};
