# Configure-check answers of freetype 2.12.1+dfsg-5+deb12u4 for emcc3.1.6 (wasm32-emscripten), written by
# QV_TP_CHECKS_OUT=DIR scripts/third-party emscripten freetype; used by scripts/third-party.
set(HAVE_FCNTL_H [==[1]==] CACHE INTERNAL [==[Have include fcntl.h]==])
set(HAVE_UNISTD_H [==[1]==] CACHE INTERNAL [==[Have include unistd.h]==])
