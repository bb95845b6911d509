# Fails when a committed generated source differs from what its generator writes now.
# Usage: cmake -DGENERATOR=<program> -DOUTPUT=<scratch file> -DCOMMITTED=<file in the repository>
#              -P CompareGenerated.cmake
execute_process(COMMAND ${GENERATOR} ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${result})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${COMMITTED} RESULT_VARIABLE different)
if(NOT different EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} is not what ${GENERATOR} writes (see ${OUTPUT}): regenerate and commit it")
endif()
