# Runs a generator into a scratch file and fails when its output differs from the committed file.
# cmake -DGENERATOR=<program> -DARGS=<inputs;...> -DOUTPUT=<scratch file> -DCOMMITTED=<file> -P CheckGenerated.cmake
execute_process(COMMAND ${GENERATOR} ${ARGS} ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${result})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${COMMITTED} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${COMMITTED} is not what ${GENERATOR} makes now; run it again and commit the result")
endif()
