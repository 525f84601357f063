/*
 * Hands every string unchanged to the plain C library and POSIX calls, which take paths, arguments
 * and environment values as bytes and need no conversion.
 */
#include <unistd.h>

#include <cstdlib>

#include "platform/files/utf8_files.h"

std::FILE* QvOpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool QvMayRead(const std::string& path) { return access(path.c_str(), R_OK) == 0; }
bool QvMayWrite(const std::string& path) { return access(path.c_str(), W_OK) == 0; }

std::vector<std::string> QvUtf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

const char* QvGetEnvUtf8(const char* name) { return std::getenv(name); }
