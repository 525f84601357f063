// Where the programs' text goes. A window program on Windows has no console of its own: it
// takes the one of the program that started it (cmd, PowerShell), so --help, --version, a bad
// option and warnings reach the viewer who typed the command.
#pragma once

// Called first thing in main. Windows: attaches to the parent's console when there is one
// and the standard streams are not redirected elsewhere, reopens stdout and stderr on it,
// and makes the console show UTF-8. Elsewhere nothing to do.
void QvUseStartingConsole();

// True when text on standard error can reach someone (a console, a terminal, a file or a
// pipe); false for a Windows window program started from Explorer, whose text goes nowhere.
bool QvTextOutputSeen();
