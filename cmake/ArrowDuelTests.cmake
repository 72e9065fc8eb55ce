# One GoogleTest executable of a test folder, its tests found by CTest.
#
# arrowduel_add_test_executable(<name>
#   [SOURCES <file>...]       the test sources (default: every .cpp of the folder)
#   [LIBS <target>...]        linked always; GoogleTest and its main come with them
#   [OPTIONAL_LIBS <target>[:<DEFINE>]...]
#                             linked when the target is part of the build, and
#                             then <DEFINE>=1 tells the sources it is there
#   [INCLUDES <dir>...]
#   [DEFINITIONS <definition>...]
#   [DISCOVERY_TIMEOUT <seconds>]
#   [PROPERTIES <name> <value>...])  set on every test found
#
# Every test found runs with TMPDIR set to <build>/test-tmp, which each CTest
# run empties first (the test "test-tmp.Empty"): whatever temporary folders a
# test process makes stay in the build tree, even when the process dies
# before it can remove them (a sanitizer's abort, a crash, a time-out's kill).

set(ARROWDUEL_TEST_TMPDIR ${CMAKE_BINARY_DIR}/test-tmp)
file(MAKE_DIRECTORY ${ARROWDUEL_TEST_TMPDIR})
add_test(NAME test-tmp.Empty
  COMMAND sh -c "rm -rf '${ARROWDUEL_TEST_TMPDIR}' && mkdir -p '${ARROWDUEL_TEST_TMPDIR}'")
set_tests_properties(test-tmp.Empty PROPERTIES FIXTURES_SETUP test-tmp)

function(arrowduel_add_test_executable name)
  cmake_parse_arguments(T "" "DISCOVERY_TIMEOUT"
    "SOURCES;LIBS;OPTIONAL_LIBS;INCLUDES;DEFINITIONS;PROPERTIES" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(ARROWDUEL_SANITIZE)
    list(APPEND T_SOURCES ${CMAKE_SOURCE_DIR}/tests/support/KeepLibrariesLoaded.cpp)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  if(T_INCLUDES)
    target_include_directories(${name} PRIVATE ${T_INCLUDES})
  endif()
  if(T_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${T_DEFINITIONS})
  endif()
  foreach(optional IN LISTS T_OPTIONAL_LIBS)
    string(REPLACE ":" ";" parts "${optional}")
    list(GET parts 0 lib)
    if(TARGET ${lib})
      target_link_libraries(${name} PRIVATE ${lib})
      list(LENGTH parts count)
      if(count GREATER 1)
        list(GET parts 1 define)
        target_compile_definitions(${name} PRIVATE ${define}=1)
      endif()
    endif()
  endforeach()
  set(discover ${name})
  if(T_DISCOVERY_TIMEOUT)
    list(APPEND discover DISCOVERY_TIMEOUT ${T_DISCOVERY_TIMEOUT})
  endif()
  list(APPEND discover PROPERTIES
    ENVIRONMENT_MODIFICATION "TMPDIR=set:${ARROWDUEL_TEST_TMPDIR}"
    FIXTURES_REQUIRED test-tmp
    ${T_PROPERTIES})
  # Parameterised tests are named by their index: their values are records
  # that print as raw bytes.
  gtest_discover_tests(${discover} NO_PRETTY_VALUES)
endfunction()
