# tz_add_test(NAME name SOURCES ... LIBS ... [TSAN])
# One GoogleTest program, discovered by CTest. The test presets run it offscreen in the exchange's
# time zone (QT_QPA_PLATFORM=offscreen, TZ=Asia/Shanghai).
# TSAN marks a program whose tests cross threads: the ThreadSanitizer build runs it too.
function(tz_add_test)
  cmake_parse_arguments(T "TSAN" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  set(labels "unit")
  if(T_TSAN)
    set(labels "tsan")
    set_property(GLOBAL APPEND PROPERTY TZ_TSAN_TESTS ${T_NAME})
  endif()
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY "${TZ_BIN_DIR}"
    PROPERTIES LABELS "${labels}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# The test programs that the ThreadSanitizer build compiles and runs.
function(tz_finish_tests)
  get_property(tsan_tests GLOBAL PROPERTY TZ_TSAN_TESTS)
  add_custom_target(tsan-tests)
  if(tsan_tests)
    add_dependencies(tsan-tests ${tsan_tests})
  endif()
endfunction()
