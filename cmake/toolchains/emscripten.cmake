# Building for the web (WebAssembly + WebGL 2) with Debian's emscripten, on top of its own
# toolchain file. QV_THIRD_PARTY_PREFIXES: the folders scripts/third-party installed the
# libraries into.
#
# CMake loads a toolchain file several times per configure and again in every configure check
# (try_compile), and emscripten's own file asks `emcc -v` (twice) and `em-config CACHE` each
# time: a Python start each, most of a check's cost. So the first load asks once and hands the
# answers to every later load and to the checks (CMAKE_TRY_COMPILE_PLATFORM_VARIABLES).
# A tree configured before emscripten was upgraded asks again.
if(QV_EM_ROOT AND EXISTS "${QV_EM_ROOT}/emscripten-version.txt")
  file(STRINGS "${QV_EM_ROOT}/emscripten-version.txt" _qv_em_now LIMIT_COUNT 1)
  string(REGEX REPLACE "[\" ]" "" _qv_em_now "${_qv_em_now}")
  if(NOT _qv_em_now STREQUAL QV_EM_VERSION)
    unset(QV_EM_ROOT CACHE)
  endif()
endif()
if(NOT QV_EM_ROOT)
  execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE _qv_em_root
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _qv_em_rc)
  if(NOT _qv_em_rc EQUAL 0 OR NOT EXISTS "${_qv_em_root}/cmake/Modules/Platform/Emscripten.cmake")
    message(FATAL_ERROR "emscripten is missing (em-config EMSCRIPTEN_ROOT gave '${_qv_em_root}')")
  endif()
  execute_process(COMMAND em-config CACHE OUTPUT_VARIABLE _qv_em_cache
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _qv_em_rc)
  if(NOT _qv_em_rc EQUAL 0 OR _qv_em_cache STREQUAL "")
    message(FATAL_ERROR "em-config CACHE failed (gave '${_qv_em_cache}')")
  endif()
  execute_process(COMMAND emcc -v ERROR_VARIABLE _qv_em_v OUTPUT_QUIET RESULT_VARIABLE _qv_em_rc)
  if(NOT _qv_em_rc EQUAL 0
     OR NOT _qv_em_v MATCHES "emcc \\([^)]*\\) ([0-9.]+)")
    message(FATAL_ERROR "emcc -v failed or named no version: ${_qv_em_v}")
  endif()
  set(_qv_em_version "${CMAKE_MATCH_1}")
  if(NOT _qv_em_v MATCHES "clang version ([0-9.]+)")
    message(FATAL_ERROR "emcc -v named no clang version: ${_qv_em_v}")
  endif()
  set(QV_EM_ROOT "${_qv_em_root}" CACHE INTERNAL "em-config EMSCRIPTEN_ROOT")
  set(QV_EM_CACHE "${_qv_em_cache}" CACHE INTERNAL "em-config CACHE")
  set(QV_EM_VERSION "${_qv_em_version}" CACHE INTERNAL "emscripten's version")
  set(QV_EM_CLANG_VERSION "${CMAKE_MATCH_1}" CACHE INTERNAL "emscripten's clang version")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES
     QV_THIRD_PARTY_PREFIXES QV_EM_ROOT QV_EM_CACHE QV_EM_VERSION QV_EM_CLANG_VERSION)

# Configure checks that run a program run it on Node; Node 20's fetch() makes the generated
# loader take the fetch path for the .wasm, which Node cannot do for a local file.
find_program(QV_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${QV_NODE};--no-experimental-fetch" CACHE STRING "" FORCE)

include("${CMAKE_CURRENT_LIST_DIR}/emscripten/load.cmake")

list(APPEND CMAKE_FIND_ROOT_PATH ${QV_THIRD_PARTY_PREFIXES})

# pkg-config sees only the libraries built for the web. Its search path is colon-separated and
# a Debian version with an epoch puts a colon into an install folder, so the .pc files are
# linked into one folder of the build tree instead.
set(_qv_pc "${CMAKE_BINARY_DIR}/qv-pkgconfig")
file(REMOVE_RECURSE "${_qv_pc}")
file(MAKE_DIRECTORY "${_qv_pc}")
foreach(_p IN LISTS QV_THIRD_PARTY_PREFIXES)
  file(GLOB _qv_pcs "${_p}/lib/pkgconfig/*.pc" "${_p}/share/pkgconfig/*.pc")
  foreach(_f IN LISTS _qv_pcs)
    get_filename_component(_n "${_f}" NAME)
    file(CREATE_LINK "${_f}" "${_qv_pc}/${_n}" SYMBOLIC)
  endforeach()
endforeach()
set(ENV{PKG_CONFIG_LIBDIR} "${_qv_pc}")
set(ENV{PKG_CONFIG_PATH} "")
