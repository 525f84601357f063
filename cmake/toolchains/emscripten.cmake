# Building for the web (WebAssembly + WebGL 2) with Debian's emscripten, on top of its own
# toolchain file. QV_THIRD_PARTY_PREFIXES: the folders scripts/third-party installed the
# libraries into.
execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE _qv_em_root
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _qv_em_rc)
if(NOT _qv_em_rc EQUAL 0 OR NOT EXISTS "${_qv_em_root}/cmake/Modules/Platform/Emscripten.cmake")
  message(FATAL_ERROR "emscripten is missing (em-config EMSCRIPTEN_ROOT gave '${_qv_em_root}')")
endif()

# Configure checks that run a program run it on Node; Node 20's fetch() makes the generated
# loader take the fetch path for the .wasm, which Node cannot do for a local file.
find_program(QV_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${QV_NODE};--no-experimental-fetch" CACHE STRING "" FORCE)

include("${_qv_em_root}/cmake/Modules/Platform/Emscripten.cmake")

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QV_THIRD_PARTY_PREFIXES)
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
