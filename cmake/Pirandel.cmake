# One static library per subsystem, made of every source file of its folder.
# A subsystem links only to platform and to the subsystems built before it.
function(pirandel_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# Each test program runs as a few processes, each taking its share of the tests (GoogleTest's
# shards): one process per test spent most of the run starting Qt, and a MariaDB server for every
# test that uses one. The test main puts the program's state back between tests. With
# -DPIRANDEL_TESTS_UN_PAR_UN=ON every test is a ctest test of its own (ctest -R <test>).
option(PIRANDEL_TESTS_UN_PAR_UN "One ctest test per GoogleTest test" OFF)
set(PIRANDEL_TESTS_LOTS 4 CACHE STRING "Processes per test program (shards)")

# One test program per subsystem, made of every test file of its folder.
#   pirandel_tests(name DEPENDS libraries... [LOTS n])
function(pirandel_tests name)
  cmake_parse_arguments(ARG "" "LOTS" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # programs/ holds the helpers the tests start as separate processes, built on their own.
  list(FILTER sources EXCLUDE REGEX "/programs/")
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPENDS} testsupport)
  # Whole archives: a module that only registers the reset of its program-wide variables
  # (platform::Reinitialisation) is referenced by nothing and would otherwise be left out.
  set(entiers platform)
  # foundation, below every subsystem, is whole too in a test that links one; a test of the
  # platform alone (or of a tool beside it) neither links it nor waits for it to be built.
  set(subsystemes ${ARG_DEPENDS})
  list(REMOVE_ITEM subsystemes platform)
  if(subsystemes)
    list(APPEND entiers foundation)
  endif()
  list(APPEND entiers ${ARG_DEPENDS})
  list(REMOVE_DUPLICATES entiers)
  set(archives)
  foreach(bibliotheque IN LISTS entiers)
    list(APPEND archives $<TARGET_FILE:${bibliotheque}>)
  endforeach()
  target_link_options(test_${name} PRIVATE LINKER:--whole-archive ${archives} LINKER:--no-whole-archive)
  if(PIRANDEL_TESTS_UN_PAR_UN)
    gtest_discover_tests(test_${name}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 TIMEOUT 300)
    return()
  endif()
  set(lots ${PIRANDEL_TESTS_LOTS})
  if(ARG_LOTS)
    set(lots ${ARG_LOTS})
  endif()
  math(EXPR dernier "${lots} - 1")
  foreach(lot RANGE ${dernier})
    add_test(NAME ${name}/${lot} COMMAND test_${name})
    set_tests_properties(${name}/${lot} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${lots};GTEST_SHARD_INDEX=${lot}"
      TIMEOUT 1800)
  endforeach()
endfunction()
