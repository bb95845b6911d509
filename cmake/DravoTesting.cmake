# Helpers shared by every deliverable's tests, fuzz targets and benchmarks.
find_package(GTest REQUIRED)

# The interpreter of the test peers written in Python (device simulators, the simulated receiver): the system's
# own, which starts quickest (an interpreter shim first on the PATH can take seconds to start on a busy machine)
# and has the packages the peers use.
find_program(DRAVO_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(DRAVO_PYTHON python3 REQUIRED)

# The tests' time scale (testing/wait_bound.h): the bound from which every wait helper of the tests, and of the
# benchmarks that share them, takes its default.
add_library(dravo_test_support INTERFACE)
target_include_directories(dravo_test_support INTERFACE ${PROJECT_SOURCE_DIR}/testing)

# Listing a sanitized Qt test program takes seconds of its own on a busy machine: give it room.
set(DRAVO_TEST_DISCOVERY_SECONDS 120)

# dravo_compile_for_tests(<target>)
# A test program's own code is compiled for a short build, not for speed or a debugger's view of its variables:
# what it tests sits in the libraries, optimised and described as they ship, while the tests' fixtures,
# assertions and registrations compile quickest unoptimised (a batch of lumo's tests: 11 s of processor time at
# -O0, 17 s at -O1, more at -O2), and quicker again with line tables and function names (-g1: what stack traces
# read) instead of full debug information. The sanitizer build runs the same code unoptimised too.
function(dravo_compile_for_tests target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O0> $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()

# An entry's time-out: a start-up allowance and, for each of its cases, room for the slowest (lumo's simulated
# runs take up to three minutes a case in the sanitizer build on a loaded machine); a hung suite still ends.
set(DRAVO_SUITE_BASE_SECONDS 600)
set(DRAVO_SUITE_CASE_SECONDS 120)

# dravo_discover_gtest_suites(<target> [PREFIX <text>] [PER_CASE <suites...>] [PROPERTIES <CTest properties...>])
# Before the tests run, CTest lists the program's tests and gives each suite one entry, named after the suite
# (with the prefix), that runs its cases in one process; the suites named PER_CASE keep one entry per case.
# Entries of more cases start first (their cost) and may take longer (their time-out).
function(dravo_discover_gtest_suites target)
  cmake_parse_arguments(ARG "" "PREFIX" "PER_CASE;PROPERTIES" ${ARGN})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(tests_file ${base}_suites.cmake)
  string(CONCAT content
    "set(EXECUTABLE [==[$<TARGET_FILE:${target}>]==])\n"
    "if(EXISTS \"\${EXECUTABLE}\")\n"
    "  if(NOT EXISTS [==[${tests_file}]==] OR NOT [==[${tests_file}]==] IS_NEWER_THAN \"\${EXECUTABLE}\" OR\n"
    "     NOT [==[${tests_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    set(WORKING_DIR [==[${DRAVO_TEST_OUTPUT_DIRECTORY}]==])\n"
    "    set(PREFIX [==[${ARG_PREFIX}]==])\n"
    "    set(PER_CASE [==[${ARG_PER_CASE}]==])\n"
    "    set(PROPERTIES [==[${ARG_PROPERTIES}]==])\n"
    "    set(DISCOVERY_SECONDS ${DRAVO_TEST_DISCOVERY_SECONDS})\n"
    "    set(BASE_SECONDS ${DRAVO_SUITE_BASE_SECONDS})\n"
    "    set(CASE_SECONDS ${DRAVO_SUITE_CASE_SECONDS})\n"
    "    set(CTEST_FILE [==[${tests_file}]==])\n"
    "    include([==[${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake]==])\n"
    "  endif()\n"
    "  include([==[${tests_file}]==])\n"
    "else()\n"
    "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
    "endif()\n")
  file(GENERATE OUTPUT ${base}_include.cmake CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()

# dravo_add_gtest(<target> SOURCES <files...> [LIBS <targets...>] [PER_CASE <suites...>]
#                 [PROPERTIES <CTest properties...>])
# One GoogleTest program, a CTest entry per suite (see dravo_discover_gtest_suites). GoogleTest's own main
# unless the sources bring one (a main.cpp, or the objects of a library named ..._main).
function(dravo_add_gtest target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PER_CASE;PROPERTIES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} dravo_test_support GTest::gtest GTest::gmock)
  if(NOT ARG_SOURCES MATCHES "main(\\.cpp|>)")
    target_link_libraries(${target} PRIVATE GTest::gtest_main)
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DRAVO_TEST_OUTPUT_DIRECTORY})
  dravo_compile_for_tests(${target})
  dravo_discover_gtest_suites(${target} PER_CASE ${ARG_PER_CASE}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${ARG_PROPERTIES})
endfunction()

# dravo_add_fuzzer(<name> SOURCE <file> CORPUS <dir> [LIBS <targets...>])
# With DRAVO_FUZZ the target is a libFuzzer program that CTest runs for DRAVO_FUZZ_SECONDS over a scratch
# copy of its seed corpus; otherwise the same entry point replays the seed corpus as a plain regression test.
function(dravo_add_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "LIBS" ${ARGN})
  set(target fuzz_${name})
  if(DRAVO_FUZZ)
    add_executable(${target} ${ARG_SOURCE})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set(scratch ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
    file(MAKE_DIRECTORY ${scratch})
    add_test(NAME fuzz.${name}
      COMMAND ${target} -max_total_time=${DRAVO_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
              -print_final_stats=1 ${scratch} ${ARG_CORPUS})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
  else()
    # The replaying main is compiled once for every target.
    if(NOT TARGET dravo_fuzz_replay_main)
      add_library(dravo_fuzz_replay_main OBJECT ${PROJECT_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
    endif()
    add_executable(${target} ${ARG_SOURCE} $<TARGET_OBJECTS:dravo_fuzz_replay_main>)
    dravo_compile_for_tests(${target})
    add_test(NAME fuzz_replay.${name} COMMAND ${target} ${ARG_CORPUS})
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# dravo_add_fuzzers(LIBS <targets...>)
# One fuzz target per <name>_fuzz.cpp in the calling folder, seeded from corpus/<name>.
function(dravo_add_fuzzers)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cpp)
  foreach(source ${sources})
    get_filename_component(stem ${source} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" name ${stem})
    dravo_add_fuzzer(${name} SOURCE ${source} CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name} LIBS ${ARG_LIBS})
  endforeach()
endfunction()

# dravo_add_benchmark(<target> SOURCES <files...> [LIBS <targets...>])
function(dravo_add_benchmark target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} dravo_test_support benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
