# zeva_module(<name> [DEPS libs...] [UI_DEPS libs...])
#
# Builds the engine sources of the current folder (*.cpp directly in it) into the
# static library zeva_<name>, linked to Qt6::Core only, and the window sources in
# its ui/ subfolder (if any) into zeva_<name>_ui, linked to Qt6::Widgets.
# New source files are picked up at the next configure (CONFIGURE_DEPENDS).
# Precompiled headers (cmake/pch/): most of a source file's compile time is
# spent reading Qt's and the test framework's headers, the same for every
# file of a target. ZEVA_PCH=OFF builds without them (to check that every file
# includes what it uses).
option(ZEVA_PCH "Precompile the common Qt and test headers of each target" ON)
set(ZEVA_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)

# zeva_use_pch(<target> engine|widgets|tests)
#
# With g++ each kind's header is precompiled once, by a small target of its
# own (zeva_pch_<kind>, built with what the kind links), and every target of
# that kind reuses it: making one costs as much as compiling ten of the files
# that use it. g++ checks that the macros a reusing file is compiled with
# agree with the header's (-Winvalid-pch warns and reads the headers itself
# where they do not). clang refuses a header made with other macros, so with
# clang (the fuzz build) every target precompiles its own.
function(zeva_use_pch target kind)
  if(NOT ZEVA_PCH)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${ZEVA_PCH_DIR}/${kind}.h>")
    return()
  endif()
  if(NOT TARGET zeva_pch_${kind})
    set(stub ${CMAKE_BINARY_DIR}/pch/zeva_pch_${kind}.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// The target that precompiles cmake/pch/${kind}.h for the others.\n")
    endif()
    add_library(zeva_pch_${kind} STATIC EXCLUDE_FROM_ALL ${stub})
    if(kind STREQUAL "engine")
      target_link_libraries(zeva_pch_${kind} PRIVATE Qt6::Core)
    elseif(kind STREQUAL "widgets")
      target_link_libraries(zeva_pch_${kind} PRIVATE Qt6::Widgets)
    else()
      target_link_libraries(zeva_pch_${kind} PRIVATE Qt6::Widgets GTest::gtest GTest::gmock)
      zeva_test_optimize(zeva_pch_${kind})
    endif()
    target_compile_options(zeva_pch_${kind} PRIVATE -Wall -Wextra)
    set_target_properties(zeva_pch_${kind} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_precompile_headers(zeva_pch_${kind} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${ZEVA_PCH_DIR}/${kind}.h>")
  endif()
  target_precompile_headers(${target} REUSE_FROM zeva_pch_${kind})
endfunction()

function(zeva_module name)
  cmake_parse_arguments(ZM "" "" "DEPS;UI_DEPS" ${ARGN})
  file(GLOB engine_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB engine_hdr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT engine_src)
    # A folder whose code has not arrived yet.
    return()
  endif()
  add_library(zeva_${name} STATIC ${engine_src} ${engine_hdr})
  target_include_directories(zeva_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(zeva_${name} PUBLIC Qt6::Core ${ZM_DEPS})
  target_compile_options(zeva_${name} PRIVATE -Wall -Wextra)
  zeva_use_pch(zeva_${name} engine)
  file(GLOB ui_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp)
  file(GLOB ui_hdr CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  file(GLOB ui_qrc CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.qrc)
  if(ui_src)
    add_library(zeva_${name}_ui STATIC ${ui_src} ${ui_hdr} ${ui_qrc})
    target_include_directories(zeva_${name}_ui PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(zeva_${name}_ui PUBLIC zeva_${name} Qt6::Widgets ${ZM_UI_DEPS})
    target_compile_options(zeva_${name}_ui PRIVATE -Wall -Wextra)
    zeva_use_pch(zeva_${name}_ui widgets)
  endif()
endfunction()

# The optimisation of the test programs' own code (the program's libraries,
# which they test, keep the build type's): at -Og a test source compiles in
# some 40 % less time than at -O2 and runs nearly as fast. Empty: the build
# type's. The test programs' precompiled header is made with the same.
set(ZEVA_TEST_OPTIMIZE "-Og" CACHE STRING "Optimisation of the test programs' own code (empty: the build type's)")
# In the sanitizer build the program's code is instrumented and the test
# programs' own code is not (ZEVA_SANITIZE_TEST_CODE=ON instruments it too):
# the sanitizers watch what the tests drive, and a test source compiles in
# less than half the time. ZEVA_SANITIZED_PROGRAM tells such test code that
# the process runs under the sanitizers' runtime all the same.
option(ZEVA_SANITIZE_TEST_CODE "In the sanitizer build, instrument the test programs' own code too" OFF)
# The test programs' own code carries no debug information (a failure names
# its file and line by itself; the program's code keeps its line tables):
# a test source compiles in some 30 % less time. ZEVA_TEST_DEBUG_INFO=ON
# gives it the build's.
option(ZEVA_TEST_DEBUG_INFO "Debug information for the test programs' own code" OFF)
function(zeva_test_optimize target)
  if(ZEVA_TEST_OPTIMIZE)
    target_compile_options(${target} PRIVATE ${ZEVA_TEST_OPTIMIZE})
  endif()
  if(NOT ZEVA_TEST_DEBUG_INFO)
    target_compile_options(${target} PRIVATE -g0)
  endif()
  if(ZEVA_SANITIZE AND NOT ZEVA_SANITIZE_TEST_CODE)
    target_compile_options(${target} PRIVATE -fno-sanitize=address,undefined)
  endif()
  if(ZEVA_SANITIZE)
    target_compile_definitions(${target} PRIVATE ZEVA_SANITIZED_PROGRAM=1)
  endif()
endfunction()

# zeva_test_suite(<name> LIBS libs...)
# One GoogleTest executable per test folder from every *.cpp in it. Each of
# its tests is a CTest test of its own, run in a process of its own; with
# ZEVA_TEST_BATCH=N (N > 1) CTest runs them in batches of up to N tests a
# process instead, which spares the start-up of a process per test (under the
# sanitizers some 0.7 CPU-seconds each).
set(ZEVA_TEST_BATCH 1 CACHE STRING "Tests a CTest test runs in one process (1: each test alone)")
set(ZEVA_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
function(zeva_test_suite name)
  cmake_parse_arguments(ZT "" "" "LIBS" ${ARGN})
  file(GLOB test_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT test_src)
    return()
  endif()
  add_executable(test_${name} ${test_src})
  target_link_libraries(test_${name} PRIVATE ${ZT_LIBS} zeva_testsupport GTest::gtest GTest::gmock)
  # testmain.cpp lives in the support library; keep it linked in.
  target_link_options(test_${name} PRIVATE -Wl,--undefined=main)
  target_compile_options(test_${name} PRIVATE -Wall -Wextra)
  zeva_test_optimize(test_${name})
  zeva_use_pch(test_${name} tests)
  target_compile_definitions(test_${name} PRIVATE
    ZEVA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ZEVA_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    ZEVA_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  if(ZEVA_TEST_BATCH GREATER 1)
    # Batches of tests, one process each (cmake/ZevaTestBatches.cmake).
    set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_batches.cmake)
    add_custom_command(TARGET test_${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:test_${name}> -D OUT=${ctest_file}
        -D BATCH=${ZEVA_TEST_BATCH} -D WORKDIR=${CMAKE_CURRENT_BINARY_DIR}
        -D RESULTS=${CMAKE_BINARY_DIR}/test-results
        -P ${ZEVA_CMAKE_DIR}/ZevaTestBatches.cmake
      BYPRODUCTS ${ctest_file}
      VERBATIM)
    # Until the program is built, CTest knows of it as one test that cannot
    # run (as with gtest_discover_tests).
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_include.cmake)
    file(WRITE ${include_file}
      "if(EXISTS \"${ctest_file}\")\n"
      "  include(\"${ctest_file}\")\n"
      "else()\n"
      "  add_test(test_${name}_NOT_BUILT test_${name}_NOT_BUILT)\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  else()
    # Listing the tests waits as long as any wait of the tests (their
    # time-out factor) on a busy machine.
    math(EXPR discovery "60 * ${ZEVA_TEST_TIMEOUT_FACTOR}")
    gtest_discover_tests(test_${name}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT ${discovery})
  endif()
endfunction()
