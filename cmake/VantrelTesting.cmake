# vantrel_add_test(NAME name SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [OWN_MAIN])
# OWN_MAIN: the sources define main() (for example to create a QApplication first).
# Builds one GoogleTest executable and registers each of its tests with CTest.
# Every test runs with Qt's offscreen platform and a registry folder of its own.
find_package(GTest REQUIRED)
include(GoogleTest)

function(vantrel_add_test)
  cmake_parse_arguments(T "OWN_MAIN" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vantrel_testsupport GTest::gtest GTest::gmock)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      LABELS "${T_LABELS}"
      TIMEOUT ${T_TIMEOUT})
  # The environment goes in a file of its own that ctest reads after the discovered
  # tests: handed to gtest_discover_tests, a list value is split and only its first
  # variable arrives. A bracket argument keeps the list whole.
  set(env "QT_QPA_PLATFORM=offscreen;VANTREL_BUILD_ROOT=${VANTREL_ROOT};VANTREL_SOURCE_ROOT=${CMAKE_SOURCE_DIR}")
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_environment.cmake)
  file(WRITE ${env_file}
    "if(${T_NAME}_TESTS)\n"
    "  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES ENVIRONMENT [==[${env}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
endfunction()
