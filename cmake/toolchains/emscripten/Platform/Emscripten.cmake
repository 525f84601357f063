# CMake's platform step for the web: emscripten's file again, with the answers asked once.
include("${CMAKE_CURRENT_LIST_DIR}/../load.cmake")
