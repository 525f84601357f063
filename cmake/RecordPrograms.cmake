# cmake -DCAPTURE=<quorvendalix-capture> -DRUNTIME_DIR=<bin> -DOUT=<list> -DWORK=<scratch> -P RecordPrograms.cmake
# Plays the whole demo through the capture program with QV_RECORD_PROGRAMS set and keeps the
# list of shader programs it drew with. When no OpenGL context can be made the list is left
# empty: the demo then builds its programs when it first draws with them.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QV_RECORD_PROGRAMS=${OUT}.new SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
          QV_MESSAGEBOX=stderr ${CAPTURE} --size=64x48 --fps=60 --out=${WORK}/ --frames=96100
  WORKING_DIRECTORY ${RUNTIME_DIR}
  RESULT_VARIABLE result
  OUTPUT_QUIET
  ERROR_VARIABLE errors)
if(result EQUAL 0 AND EXISTS ${OUT}.new)
  file(RENAME ${OUT}.new ${OUT})
else()
  file(REMOVE ${OUT}.new)
  file(WRITE ${OUT} "")
  message(WARNING "No list of shader programs (the capture run failed: ${result}); the demo builds them when "
                  "it first draws with them.\n${errors}")
endif()
file(REMOVE_RECURSE ${WORK})
