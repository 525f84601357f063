# Loads emscripten's own toolchain file with the answers emscripten.cmake asked once (QV_EM_*):
# its version checks are skipped when the versions are set, and its `em-config CACHE` call is
# replaced by the answer. A file without that call (another emscripten) is loaded as it is,
# which is only slower. The module folder beside this file comes first, so CMake's platform
# step loads this again (Platform/Emscripten.cmake) instead of emscripten's file with its call.
set(EMSCRIPTEN_ROOT_PATH "${QV_EM_ROOT}")
set(CMAKE_C_COMPILER_VERSION "${QV_EM_CLANG_VERSION}")
set(CMAKE_CXX_COMPILER_VERSION "${QV_EM_CLANG_VERSION}")
set(EMSCRIPTEN_VERSION "${QV_EM_VERSION}")
file(READ "${QV_EM_ROOT}/cmake/Modules/Platform/Emscripten.cmake" _qv_em_platform)
string(REGEX REPLACE "execute_process\\(COMMAND \"em-config[$]{EMCC_SUFFIX}\" \"CACHE\"[^)]*\\)"
       "set(_emcache_result 0)\nset(_emcache_output \"${QV_EM_CACHE}\")"
       _qv_em_patched "${_qv_em_platform}")
if(_qv_em_patched STREQUAL _qv_em_platform)
  include("${QV_EM_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
else()
  cmake_language(EVAL CODE "${_qv_em_patched}")
  list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}")
endif()
