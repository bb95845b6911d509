# DuckDB, fetched by scripts/setup as a prebuilt libduckdb.so with the C++ headers of the same release.
# The library is copied beside the programs in bin/, where the program finds it through its $ORIGIN run path;
# tests and benchmarks in other folders find it through the build tree's run path to bin/.
set(DUCKDB_ROOT ${PROJECT_SOURCE_DIR}/third_party/duckdb)
set(DUCKDB_SOURCE_LIBRARY ${DUCKDB_ROOT}/lib/libduckdb.so)
if(NOT EXISTS ${DUCKDB_SOURCE_LIBRARY} OR NOT EXISTS ${DUCKDB_ROOT}/include/duckdb.hpp)
  message(FATAL_ERROR "DuckDB is missing from ${DUCKDB_ROOT}: run scripts/setup")
endif()

set(DUCKDB_RUNTIME_LIBRARY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/libduckdb.so)
add_custom_command(OUTPUT ${DUCKDB_RUNTIME_LIBRARY}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${DUCKDB_SOURCE_LIBRARY} ${DUCKDB_RUNTIME_LIBRARY}
  DEPENDS ${DUCKDB_SOURCE_LIBRARY}
  COMMENT "Copying libduckdb.so beside the programs")
add_custom_target(duckdb_runtime DEPENDS ${DUCKDB_RUNTIME_LIBRARY})

add_library(DuckDB::duckdb SHARED IMPORTED GLOBAL)
set_target_properties(DuckDB::duckdb PROPERTIES
  IMPORTED_LOCATION ${DUCKDB_RUNTIME_LIBRARY}
  IMPORTED_SONAME libduckdb.so
  INTERFACE_INCLUDE_DIRECTORIES ${DUCKDB_ROOT}/include)
add_dependencies(DuckDB::duckdb duckdb_runtime)
