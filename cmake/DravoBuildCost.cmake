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
# a compiler run with the C library's <termios.h>: each of them compiles alone, in every target of <directory>
# and the directories below it. Called once, after every target exists.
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
      endif()
    endforeach()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    dravo_keep_apart_from_unity_batches(${subdirectory})
  endforeach()
endfunction()
