# Third-party libraries: on Linux from Debian packages (scripts/deps installs them); for
# Windows and the web cross-built by scripts/third-party and found through the toolchain file.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# A cross build links everything statically, zlib too.
if(CMAKE_CROSSCOMPILING)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB REQUIRED)

# Tracker modules (libopenmpt). The Windows build leaves them out: the demo's music is Ogg
# Vorbis, and the stand-in reports every module as an unsupported music file.
option(QV_MODULES "Play tracker modules (libopenmpt)" ON)

# qv_pkg(<prefix> <module>): the imported target PkgConfig::<prefix>. Cross-built libraries
# are static, so their private dependencies link too; SDL's own main is not used.
macro(qv_pkg prefix module)
  if(EMSCRIPTEN)
    # The toolchain file links the web's .pc files into this tree, but each configure check
    # (try_compile) runs it again and points pkg-config at that check's scratch tree, so the
    # folder is named again before every lookup.
    set(ENV{PKG_CONFIG_LIBDIR} "${CMAKE_BINARY_DIR}/qv-pkgconfig")
  endif()
  if(NOT CMAKE_CROSSCOMPILING)
    pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${module})
  else()
    pkg_check_modules(${prefix} REQUIRED ${module})
    add_library(PkgConfig::${prefix} INTERFACE IMPORTED GLOBAL)
    set(_qv_flags ${${prefix}_STATIC_LDFLAGS})
    list(REMOVE_ITEM _qv_flags -lSDL2main -lmingw32 -mwindows)
    set(_qv_cflags ${${prefix}_STATIC_CFLAGS_OTHER})
    list(REMOVE_ITEM _qv_cflags -Dmain=SDL_main)
    target_include_directories(PkgConfig::${prefix} SYSTEM INTERFACE ${${prefix}_STATIC_INCLUDE_DIRS})
    target_compile_options(PkgConfig::${prefix} INTERFACE ${_qv_cflags})
    target_link_libraries(PkgConfig::${prefix} INTERFACE ${_qv_flags})
  endif()
endmacro()

if(EMSCRIPTEN)
  # WebGL is part of emscripten's runtime: nothing to find, the link options ask for it.
  add_library(OpenGL::GL INTERFACE IMPORTED)
  add_library(OpenGL::EGL INTERFACE IMPORTED)
elseif(WIN32)
  find_package(OpenGL REQUIRED COMPONENTS OpenGL)
else()
  # SDL's offscreen video (the capture's and the tests' default) draws through EGL.
  find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
endif()
qv_pkg(SDL2 sdl2)
qv_pkg(VORBISFILE vorbisfile)
qv_pkg(FREETYPE freetype2)
if(QV_MODULES)
  qv_pkg(OPENMPT libopenmpt)
endif()
if(NOT WIN32 AND NOT EMSCRIPTEN)
  # Font lookup on Linux; Windows has its Fonts folder, the web the fonts packed with the page.
  qv_pkg(FONTCONFIG fontconfig)
endif()
if(NOT CMAKE_CROSSCOMPILING OR QV_BUILD_TESTS)
  # The soundtrack generator's encoder (its pieces are tested in every tree).
  qv_pkg(VORBISENC vorbisenc)
endif()
if(NOT CMAKE_CROSSCOMPILING)
  # Only the build-time tools need these.
  qv_pkg(CAIRO cairo)
  qv_pkg(PANGOCAIRO pangocairo)
endif()

# stb_image is a header-only library; Debian puts it under /usr/include/stb.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(qv_stb INTERFACE)
target_include_directories(qv_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

# GLM, header-only.
find_path(GLM_INCLUDE_DIR glm/glm.hpp REQUIRED)
add_library(qv_glm INTERFACE)
target_include_directories(qv_glm SYSTEM INTERFACE ${GLM_INCLUDE_DIR})
target_compile_definitions(qv_glm INTERFACE GLM_FORCE_DEPTH_ZERO_TO_ONE GLM_FORCE_LEFT_HANDED)

if(QV_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(QV_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
