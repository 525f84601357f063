#include "platform/win32/console.h"

// Standard error is wherever the program was started from; whoever started it decides.
void QvUseStartingConsole() {}

bool QvTextOutputSeen() { return true; }
