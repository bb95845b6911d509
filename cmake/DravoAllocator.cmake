# The desktop program's allocator: jemalloc. In a flood the parser thread makes the rows that the GUI and store
# threads free; glibc's allocator then spent a third of those threads' time consolidating freed blocks and waiting
# on its arena locks, which held the whole data path back. jemalloc's per-thread caches and its return of a freed
# block to the arena it came from remove both. The sanitizer build keeps the sanitizers' own allocator.
#
# dravo_use_program_allocator(<targets...>): the program and the benchmarks that measure it.
function(dravo_use_program_allocator)
  if(DRAVO_SANITIZE)
    return()
  endif()
  find_library(DRAVO_JEMALLOC jemalloc REQUIRED)
  foreach(target IN LISTS ARGN)
    # Linked although nothing names it: its malloc takes the place of glibc's in the whole process.
    target_link_libraries(${target} PRIVATE -Wl,--push-state,--no-as-needed ${DRAVO_JEMALLOC} -Wl,--pop-state)
    # Its settings: a name the allocator looks up in the program, so the program exports it.
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/app/platform/program_allocator_settings.cpp)
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  endforeach()
endfunction()
