# Tests of both trees run through ctest. In the Windows tree every test program
# runs under Wine through the emulator wrapper configured below.
enable_testing()
if(WIN32)
  find_package(GTest CONFIG REQUIRED)
  set(ZQ_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run.sh)
  set(ZQ_WINE_STATE ${CMAKE_BINARY_DIR})
  set(ZQ_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  configure_file(${ZQ_ROOT}/tools/wine/wine-run.sh.in ${ZQ_WINE_RUN} @ONLY FILE_PERMISSIONS
                 OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZQ_WINE_RUN})
else()
  find_package(GTest REQUIRED)
endif()

# A test's TIMEOUT finds a hang; it does not judge speed. Each is at least three times the
# slowest run of its test seen on an idle two-core machine. A Windows test that names none
# gets this default, which leaves one that takes seconds room for a machine several times
# slower, and its runner's margin (below).
set(ZQ_TEST_TIMEOUT 300)

# zq_add_test(NAME n SOURCES ... [LIBS ...] [LABELS ...] [ENV K=V ...] [TIMEOUT s] [WINDOW])
#   Builds one gtest program and registers it. WINDOW marks a Windows test that
#   opens windows (runs serially on the shared Xvfb display). ENV sets, among
#   others, TZ in the C runtime's form (EST5EDT, CST-8).
function(zq_add_test)
  cmake_parse_arguments(T "WINDOW" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(WIN32)
    target_link_options(${T_NAME} PRIVATE -mconsole)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${ZQ_TEST_TIMEOUT})
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}"
                       ENVIRONMENT "${T_ENV}")
  if(T_WINDOW)
    set_property(TEST ${T_NAME} APPEND PROPERTY RESOURCE_LOCK xvfb_display)
    set_property(TEST ${T_NAME} APPEND PROPERTY LABELS window)
  endif()
  zq_test_deadlines()
endfunction()

# ctest kills a test that reaches its TIMEOUT outright, so no trap of its Wine runner can
# end what the runner started. At the end of a directory that registers tests through
# these helpers, each of its tests with a TIMEOUT (also one added with add_test) is given
# ZQ_TEST_SECONDS: that TIMEOUT less a margin for the runner's clean-up and for what a test
# script does before it starts the runner. The runners end their program, and a private
# runner its display, server and prefix, once that time has passed (tools/wine/setup-step.sh).
# The margin is a fifth of the TIMEOUT and at least ZQ_CLEANUP_SECONDS, the allowance the
# runner tests give a clean-up (a loaded machine took over 30 s for one).
# In the Windows tree each of these tests also needs the fixture wine_prefixes, which makes
# the build's Wine prefix and the setup tests' template before them (setup/tests): no
# test's budget goes on a boot, nor on waiting for another test's.
set(ZQ_CLEANUP_SECONDS 90)
function(zq_test_deadlines)
  get_property(scheduled DIRECTORY PROPERTY ZQ_TEST_DEADLINES_SCHEDULED)
  if(NOT scheduled)
    set_property(DIRECTORY PROPERTY ZQ_TEST_DEADLINES_SCHEDULED ON)
    cmake_language(DEFER CALL zq_set_test_deadlines)
  endif()
endfunction()

function(zq_set_test_deadlines)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT timeout)
    if(timeout)
      math(EXPR margin "${timeout} / 5")
      if(margin LESS ZQ_CLEANUP_SECONDS)
        set(margin ${ZQ_CLEANUP_SECONDS})
      endif()
      math(EXPR seconds "${timeout} - ${margin}")
      if(seconds GREATER 0)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ZQ_TEST_SECONDS=${seconds})
      endif()
    endif()
    get_test_property(${test} FIXTURES_SETUP sets_up)
    if(WIN32 AND NOT sets_up STREQUAL "wine_prefixes")
      set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED wine_prefixes)
    endif()
  endforeach()
endfunction()
