# What keeps a whole build cheap: CI builds everything twice (plain and with sanitizers) on two cores.
#
# Unity batches: a target's sources compile a few at a time in one compiler run, so the Qt, Boost, DuckDB and
# test-library headers are read, and their inline functions and templates compiled, once per batch instead of
# once per source. Names in a source's anonymous namespace (and its `static` names) must therefore be unique
# within the target: give file-local helpers names of their own, or share one definition through a header.
option(DRAVO_UNITY_BUILD "Compile the sources of each target in unity batches" ON)
# A target may set its own size: set_target_properties(<target> PROPERTIES UNITY_BUILD_BATCH_SIZE <n>).
set(DRAVO_UNITY_BATCH_SIZE 16 CACHE STRING "Sources compiled together in one unity batch (0: all of a target's)")
if(DRAVO_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${DRAVO_UNITY_BATCH_SIZE})
endif()

# lld links the large test programs in a fraction of the time of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld DRAVO_HAVE_LLD)
if(DRAVO_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Debug information compressed in the objects and the linked programs: the two build folders of a CI run must
# fit its disk. Debuggers, the sanitizers' symbolizer and the crash handler's stack traces read it as it is.
option(DRAVO_COMPRESS_DEBUG_INFO "Compress the debug sections of objects and programs" ON)
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-gz DRAVO_HAVE_COMPRESSED_DEBUG_INFO)
check_linker_flag(CXX -Wl,--compress-debug-sections=zlib DRAVO_HAVE_COMPRESSED_DEBUG_LINK)
if(DRAVO_COMPRESS_DEBUG_INFO AND DRAVO_HAVE_COMPRESSED_DEBUG_INFO AND DRAVO_HAVE_COMPRESSED_DEBUG_LINK)
  add_compile_options(-gz)
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

# dravo_optimize_when_sanitized(<targets...>)
# The sanitizer build compiles without optimisation, the cheapest compile, which suits code that tests only
# pass through. Code that the tests run for long (the positioning engine, through whole simulated days) gets
# -O1 there, at which the sanitizers still see every access and overflow: it costs its sources twice the
# compiler time and its tests run a few times faster.
function(dravo_optimize_when_sanitized)
  if(DRAVO_SANITIZE)
    foreach(target ${ARGN})
      target_compile_options(${target} PRIVATE -O1)
    endforeach()
  endif()
endfunction()

# Precompiled headers: the outside headers that a family of targets reads in nearly every compiler run (Qt's
# widgets and test library, GoogleTest, the standard library) are parsed once, by one target of the family, and
# the others reuse them. Reuse needs the same compiler flags and the same definitions of every macro those headers
# test (Qt's QT_<module>_LIB among them): the family's targets link the same Qt modules. Where a reused header
# does not fit, clang stops with an error and gcc warns (-Winvalid-pch) and reads the headers themselves.
# On by default with clang only: clang reads a precompiled header lazily (an app test batch of the sanitizer
# build: 7 s of processor time without, 3 s with), while gcc loads its header whole, and with debug information
# the headers of Qt's widgets and test library make one of 180-210 MB that takes as long to load as to parse.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(DRAVO_PRECOMPILED_HEADERS_DEFAULT ON)
else()
  set(DRAVO_PRECOMPILED_HEADERS_DEFAULT OFF)
endif()
option(DRAVO_PRECOMPILED_HEADERS "Precompile the outside headers of the heavy targets"
  ${DRAVO_PRECOMPILED_HEADERS_DEFAULT})

# dravo_precompile_headers(<target> <headers...>)
# <target> precompiles <headers> (written as in an #include: <QTest>) and every source of it reads them first.
function(dravo_precompile_headers target)
  if(DRAVO_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ARGN})
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Winvalid-pch>)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # Without a time stamp in the header the compiler cache can serve the runs that read it.
      target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
  endif()
endfunction()

# dravo_reuse_precompiled_headers(<target> <donor>)
# <target> reads the headers that <donor> precompiled, compiled once for both.
function(dravo_reuse_precompiled_headers target donor)
  if(DRAVO_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${donor})
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Winvalid-pch>)
  endif()
endfunction()

# dravo_compile_alone(<target> <sources...>)
# Keeps sources out of <target>'s unity batches: each compiles in a run of its own. For a source whose headers
# cannot share a compiler run with the others'; a clash of two file-local names is mended by renaming instead.
# A clash shows as a build error naming both definitions ("redefinition of ...", "conflicting declaration ...")
# in a Unity/unity_<n>_cxx.cxx of the target; a build with -DDRAVO_UNITY_BUILD=OFF compiles every source alone.
function(dravo_compile_alone target)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source ${ARGN})
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# dravo_keep_apart_from_unity_batches(<directory>)
# Sources that include the kernel's own terminal definitions (<asm/termbits.h>, for any baud rate) cannot share
# a compiler run with the C library's <termios.h>: each of them compiles alone, without precompiled headers, in
# every target of <directory> and the directories below it. Called once, after every target exists.
function(dravo_keep_apart_from_unity_batches directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      if(NOT source MATCHES "\\.(c|cc|cpp|cxx)$" OR source MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
      if(NOT EXISTS ${path})
        continue()  # generated during the build
      endif()
      file(STRINGS ${path} kernel_headers REGEX "^#include <asm/")
      if(kernel_headers)
        dravo_compile_alone(${target} ${path})
        set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    dravo_keep_apart_from_unity_batches(${subdirectory})
  endforeach()
endfunction()
