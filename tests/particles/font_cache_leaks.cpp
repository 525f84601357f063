// The device wrapper makes a text font; fontconfig keeps its font set for the life of the
// process, which the leak checker must not count against these tests.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libfreetype\n"; }
