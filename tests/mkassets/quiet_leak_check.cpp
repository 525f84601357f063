// Font libraries keep caches for the life of the process (fontconfig's font set, Pango's
// font map, GLib's type system); the leak checker is told not to count those.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libpango\nleak:libglib\nleak:libgobject\nleak:libharfbuzz\n"
         "leak:libcairo\nleak:libfreetype\n";
}
