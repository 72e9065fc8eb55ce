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
  if(T_PROPERTIES)
    list(APPEND discover PROPERTIES ${T_PROPERTIES})
  endif()
  # Parameterised tests are named by their index: their values are records
  # that print as raw bytes.
  gtest_discover_tests(${discover} NO_PRETTY_VALUES)
endfunction()
