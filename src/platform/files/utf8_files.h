// Files, arguments and environment values as UTF-8 strings on every system. Windows' narrow
// calls read their strings in the process's code page, which is UTF-8 only from Windows 10
// 1903 on (through the manifest); these go through the wide calls there, so a folder with
// accents works on older Windows too. On Linux they are the plain calls.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// fopen with a UTF-8 path.
std::FILE* QvOpenFile(const std::string& path, const char* mode);

// access(path, R_OK) and access(path, W_OK) with a UTF-8 path: true when it may be done.
bool QvMayRead(const std::string& path);
bool QvMayWrite(const std::string& path);

// The program's arguments (argv[0] included) as UTF-8; Windows reads its own wide command line.
std::vector<std::string> QvUtf8Arguments(int argc, char** argv);

// getenv giving UTF-8; nullptr when unset. The text stays valid until the program ends.
const char* QvGetEnvUtf8(const char* name);
