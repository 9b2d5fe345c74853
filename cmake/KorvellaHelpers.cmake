# korv_warnings(target): the project's warning set (C and C++ sources; nvcc takes other flags).
function(korv_warnings target)
  target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:C,CXX>:-Wall;-Wextra;-Wno-unused-parameter>")
endfunction()

# korv_add_gtest(name SOURCES a.cpp ... LIBS lib ... [LABELS label ...]): one GoogleTest program
# run by CTest; its tests carry the labels (ctest -L label). Tests run from the build folder;
# KORV_BIN_DIR and KORV_SOURCE_DIR point at programs and sources.
function(korv_add_gtest name)
  if(NOT KORV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  # The failure report helper (frame/testing/FailureReport.h) is header only.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/frame/testing ${PROJECT_SOURCE_DIR}/frame)
  target_compile_definitions(${name} PRIVATE
    KORV_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    KORV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KORV_TEST_TMP="${CMAKE_BINARY_DIR}/testtmp")
  korv_warnings(${name})
  # Threads that wait at a barrier sleep instead of spinning: CTest runs many multi-threaded tests
  # side by side, and spinning threads then take the cores the others need (a test that takes a
  # second alone took minutes beside others).
  set(properties TIMEOUT 600 ENVIRONMENT OMP_WAIT_POLICY=PASSIVE)
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# korv_keep_gl_driver_loaded(test): in the sanitizer build the processes of a test that draws with
# Mesa's software OpenGL keep the driver loaded to their end (preloaded). Unloaded at exit, it
# would leave its allocations unreachable and unnamed, and the leak checker would report them
# against the program; loaded, they stay held by the driver and everything else is checked.
function(korv_keep_gl_driver_loaded test)
  if(NOT KORV_SANITIZE)
    return()
  endif()
  find_file(KORV_GL_DRIVER swrast_dri.so PATHS /usr/lib/x86_64-linux-gnu/dri /usr/lib64/dri /usr/lib/dri
            NO_DEFAULT_PATH)
  if(KORV_GL_DRIVER)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
                 "LD_PRELOAD=path_list_prepend:${KORV_GL_DRIVER}"
                 "ASAN_OPTIONS=string_append::verify_asan_link_order=0")
  endif()
endfunction()
