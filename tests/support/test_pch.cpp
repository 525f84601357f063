// The one source of the target that owns the test programs' precompiled header
// (tests/CMakeLists.txt); the header is the point, this file has nothing of its own.
