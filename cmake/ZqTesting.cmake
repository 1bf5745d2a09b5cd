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
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}"
                       ENVIRONMENT "${T_ENV}")
  if(T_WINDOW)
    set_property(TEST ${T_NAME} APPEND PROPERTY RESOURCE_LOCK xvfb_display)
    set_property(TEST ${T_NAME} APPEND PROPERTY LABELS window)
  endif()
endfunction()
