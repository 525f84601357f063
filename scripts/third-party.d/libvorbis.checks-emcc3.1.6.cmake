# Configure-check answers of libvorbis 1.3.7-1 for emcc3.1.6 (wasm32-emscripten), written by
# QV_TP_CHECKS_OUT=DIR scripts/third-party emscripten libvorbis; used by scripts/third-party.
set(HAVE_LIBM [==[1]==] CACHE INTERNAL [==[Have library m]==])
