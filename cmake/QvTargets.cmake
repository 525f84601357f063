# Warning and sanitizer settings for the project's own targets.

if(QV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# emscripten leaves C++ exceptions off by default; the program reports its errors with them.
if(EMSCRIPTEN)
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
endif()

# The linker the compiler driver calls (-fuse-ld=<name>): the test trees use lld, which
# links the many test programs several times faster than the default; empty keeps the
# compiler's own choice, as a packager's build does.
set(QV_LINKER "" CACHE STRING "Linker for -fuse-ld= (e.g. lld); empty for the compiler's default")
if(QV_LINKER)
  add_link_options(-fuse-ld=${QV_LINKER})
endif()

# qv_warnings(<target>): our code builds warning-free. Warnings stop the build only with
# QV_WERROR (the tests and CI turn it on), so a viewer's newer or older compiler does not.
function(qv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# qv_platform_sources(<list variable>): drops the files of the other platforms from a list of
# sources; a platform's own code lives in files named *_windows.cpp or *_posix.cpp. The web
# (emscripten) is POSIX but for the files named *_web.cpp, each of which takes the place of
# the *_posix.cpp or plain .cpp of its name.
function(qv_platform_sources var)
  if(WIN32)
    list(FILTER ${var} EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER ${var} EXCLUDE REGEX "_windows\\.cpp$")
  endif()
  if(EMSCRIPTEN)
    foreach(_f IN LISTS ${var})
      if(_f MATCHES "^(.*)_web\\.cpp$")
        list(REMOVE_ITEM ${var} "${CMAKE_MATCH_1}_posix.cpp" "${CMAKE_MATCH_1}.cpp")
      endif()
    endforeach()
  else()
    list(FILTER ${var} EXCLUDE REGEX "_web\\.cpp$")
  endif()
  set(${var} ${${var}} PARENT_SCOPE)
endfunction()

# qv_library(<name> <dir-relative glob...>): a static library of every .cpp in its folder
# (of this platform's).
function(qv_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  qv_platform_sources(sources)
  if(NOT sources)
    add_library(${name} INTERFACE)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  qv_warnings(${name})
endfunction()
