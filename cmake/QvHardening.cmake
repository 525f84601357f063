# Hardening, as Debian builds its packages (dpkg-buildflags with hardening=+all): stack
# protector and stack clash protection, control-flow protection where the target has it,
# checked C library calls (_FORTIFY_SOURCE) in optimised builds, and a relocation table made
# read-only and bound before main (relro, now). Programs are position-independent by the
# compilers' own default on Debian (GCC and Clang alike; dpkg-buildflags counts on it too),
# so no -fPIE here: it would also set the test programs apart from their precompiled header.
# Native Linux builds only: the sanitizer and fuzz builds bring their own checks (and
# fortified calls hide the C library from AddressSanitizer), MinGW has no relro and wants
# libssp for the stack protector, and WebAssembly has none of these. Only flags the compiler
# takes are added, so an older or newer compiler builds without them rather than failing.
option(QV_HARDENING "Build with Debian's hardening flags (native Linux builds)" ON)
if(QV_HARDENING AND NOT QV_SANITIZE AND NOT QV_FUZZ AND NOT CMAKE_CROSSCOMPILING AND NOT WIN32 AND NOT EMSCRIPTEN)
  include(CheckCXXCompilerFlag)
  foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection -Wformat -Wformat-security)
    string(MAKE_C_IDENTIFIER "QV_CXX_HAS${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag})
      add_compile_options(${flag})
    endif()
  endforeach()
  # The checked calls need the optimiser (glibc warns without it): tests/CMakeLists.txt drops
  # them again for test sources built with -O0.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
