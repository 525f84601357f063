// Preloaded into the sanitizer run of the whole demo. The OpenGL driver is a library that
// is loaded and unloaded at run time; unloaded before LeakSanitizer reports at exit, its
// process-long allocations show only as "unknown module" and no suppression can name them.
// With dlclose doing nothing every library stays mapped, so each report names its library.
int dlclose(void* handle) {
  (void)handle;
  return 0;
}
