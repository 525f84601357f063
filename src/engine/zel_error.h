// The errors the program raises instead of reporting through Ok: they end the program
// through the entry sequence, which shows their message.
#pragma once

#include <stdexcept>
#include <string>

class EzelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A data file that cannot be opened; the message names the file and the system's reason.
class EzelFileOpenError : public EzelError {
 public:
  using EzelError::EzelError;
};

// A compressed archive entry whose stream is corrupt; the message is "Error".
class EzelInflateError : public EzelError {
 public:
  EzelInflateError() : EzelError("Error") {}
};
