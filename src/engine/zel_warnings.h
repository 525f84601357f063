// What the demo plays on without (a picture, the blur shader, the music, a font) is told
// once on standard error, so that a damaged install is not silent:
//   warning: <what> "<entry or file>": <reason>
// Warnings change nothing that plays and not the exit code; the capture program can make
// them fail a scripted render.
#pragma once

#include <functional>
#include <string>

// Prints the line unless the same what and name were told before. Name and reason may come
// from files: they are escaped and bounded.
void ShowWarning(const std::string& what, const std::string& name, const std::string& reason);

// Warnings told since the program started (or since ResetWarnings).
int WarningCount();

// Forgets what was told; the line sink goes back to standard error.
void ResetWarnings();

// Where the lines go instead of standard error (each line without its line break); an empty
// function restores standard error.
void SetWarningSink(std::function<void(const std::string&)> sink);
