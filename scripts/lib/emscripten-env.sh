# The environment Debian's emscripten and Node need (sourced by scripts/web, scripts/web-check
# and the web toolchain of scripts/third-party):
# - Node finds Debian's own modules (emscripten's optimiser's parser, node-acorn) only through
#   NODE_PATH;
# - emcc runs on Debian's Python: another python3 first on the PATH (a pyenv shim, say) costs
#   up to a second more for every emcc call, and a first build makes hundreds of them.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
if [ -z "${EMSDK_PYTHON:-}" ] && [ -x /usr/bin/python3 ]; then export EMSDK_PYTHON=/usr/bin/python3; fi
