# Run by CTest before the tests (see dravo_discover_gtest_suites): lists a GoogleTest program's tests and writes
# one CTest entry per suite, which runs the suite's cases in one process. Starting a test program is what costs
# most in the sanitizer build (a Qt program takes a second or more to start and to check for leaks at exit), so
# a suite is the unit that CTest schedules; GoogleTest's own output still names every case that fails.
#
# Expects: EXECUTABLE (the program), WORKING_DIR, PREFIX, PER_CASE (suites that keep an entry per case), PROPERTIES,
# DISCOVERY_SECONDS, BASE_SECONDS and CASE_SECONDS (an entry's time-out: the first plus the second per case),
# and CTEST_FILE, the file to write.

cmake_policy(VERSION 3.25)

execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}" TIMEOUT ${DISCOVERY_SECONDS}
  OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXECUTABLE} failed (${result}):\n${listing}\n${errors}")
endif()

# Names are written between long brackets, so that no character in them needs escaping.
function(bracketed out text)
  set(${out} "[==[${text}]==]" PARENT_SCOPE)
endfunction()

# Every entry is labelled with its program's name (ctest -L <program> runs one program's suites), beside the
# labels the program gives.
get_filename_component(program "${EXECUTABLE}" NAME)
list(FIND PROPERTIES LABELS labels_at)
if(labels_at EQUAL -1)
  list(APPEND PROPERTIES LABELS "${program}")
else()
  math(EXPR labels_at "${labels_at} + 1")
  list(GET PROPERTIES ${labels_at} labels)
  list(REMOVE_AT PROPERTIES ${labels_at})
  list(INSERT PROPERTIES ${labels_at} "${labels}\\;${program}")
endif()
set(property_arguments "")
foreach(item IN LISTS PROPERTIES)
  bracketed(item "${item}")
  string(APPEND property_arguments " ${item}")
endforeach()
bracketed(executable "${EXECUTABLE}")
bracketed(working_dir "${WORKING_DIR}")

set(script "")
# add_entry(<name> <filter> <cases>): one CTest entry running the cases the filter selects. A lone case that
# skips itself shows as skipped; an entry of several cases is skipped by none of them (a skipped case among
# failed ones must not hide the failures), and GoogleTest's output still lists what it skipped.
function(add_entry name filter cases)
  bracketed(quoted_name "${PREFIX}${name}")
  bracketed(quoted_filter "--gtest_filter=${filter}")
  math(EXPR timeout "${BASE_SECONDS} + ${CASE_SECONDS} * ${cases}")
  set(skip "")
  if(cases EQUAL 1)
    set(skip " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
  endif()
  string(APPEND script "add_test(${quoted_name} ${executable} ${quoted_filter})\n"
    "set_tests_properties(${quoted_name} PROPERTIES WORKING_DIRECTORY ${working_dir} TIMEOUT ${timeout} "
    "COST ${cases}${skip}${property_arguments})\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()

# The listing: a suite's line ("Suite." or "Prefix/Suite/0.  # TypeParam = ..."), then its cases indented by
# two spaces (a parameterised case followed by "  # GetParam() = ..."). Disabled suites and cases are left out,
# as GoogleTest leaves them out of a filtered run.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(cases 0)
macro(close_suite)
  if(NOT suite STREQUAL "" AND cases GREATER 0 AND NOT suite IN_LIST PER_CASE)
    add_entry("${suite}" "${suite}.*" ${cases})
  endif()
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    close_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(cases 0)
  elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
    set(case "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "(^|/)DISABLED_" AND NOT case MATCHES "^DISABLED_")
      math(EXPR cases "${cases} + 1")
      if(suite IN_LIST PER_CASE)
        add_entry("${suite}.${case}" "${suite}.${case}" 1)
      endif()
    endif()
  endif()
endforeach()
close_suite()

file(WRITE "${CTEST_FILE}" "${script}")
