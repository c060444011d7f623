# Registers the tests of one GoogleTest program with CTest in batches: run
# after the program is linked (cmake -P), it lists the program's tests and
# writes OUT, which the test folder's CTestTestfile includes. Each batch is
# one CTest test that runs up to BATCH of the program's tests, in the order
# the program lists them, in one process; its name tells the program, the
# batch, its first and last test and how many tests it runs
# ("test_core 3/9: A.x .. B.y (16 tests)"), which the test command's count
# reads (scripts/ctest-counts.sh). A batch's result is its exit status: it
# fails when one of its tests fails (the output names it) or the process
# fails at its end (a leak, a crash); a skipped test does not make the batch
# pass or skip. Each batch writes GoogleTest's own result of every test it
# ran to RESULTS/PROGRAM-BATCH.json (RESULTS: WORKDIR/test-results unless
# given), from which the count counts passed, failed and skipped tests one
# by one.
#
#   cmake -D EXE=... -D OUT=... -D BATCH=16 -D WORKDIR=... [-D RESULTS=...] -P ZevaTestBatches.cmake
cmake_minimum_required(VERSION 3.20)

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE rc
  TIMEOUT 600)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}):\n${listing}")
endif()

# "Suite." lines, then "  Test" lines; either may end in "  # GetParam() = ...".
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(tests "")
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " +#.*$" "" line "${line}")
  if(line MATCHES "^  ([^ ].*)$")
    list(APPEND tests "${suite}${CMAKE_MATCH_1}")
  elseif(line MATCHES "^([^ ].*\\.)$")
    set(suite "${CMAKE_MATCH_1}")
  endif()
endforeach()

if(NOT RESULTS)
  set(RESULTS "${WORKDIR}/test-results")
endif()
list(LENGTH tests count)
get_filename_component(program "${EXE}" NAME)
math(EXPR batches "(${count} + ${BATCH} - 1) / ${BATCH}")
set(script "# Written by ZevaTestBatches.cmake from ${program} --gtest_list_tests\n")
set(index 0)
set(batch 0)
while(index LESS count)
  math(EXPR batch "${batch} + 1")
  math(EXPR last "${index} + ${BATCH} - 1")
  if(last GREATER_EQUAL count)
    math(EXPR last "${count} - 1")
  endif()
  set(filter "")
  foreach(i RANGE ${index} ${last})
    list(GET tests ${i} t)
    string(APPEND filter ":${t}")
  endforeach()
  string(SUBSTRING "${filter}" 1 -1 filter)
  list(GET tests ${index} first)
  list(GET tests ${last} final)
  math(EXPR n "${last} - ${index} + 1")
  if(n EQUAL 1)
    set(name "${program} ${batch}/${batches}: ${first} (1 test)")
  else()
    set(name "${program} ${batch}/${batches}: ${first} .. ${final} (${n} tests)")
  endif()
  string(APPEND script
    "add_test([==[${name}]==] [==[${EXE}]==] [==[--gtest_filter=${filter}]==]"
    " [==[--gtest_output=json:${RESULTS}/${program}-${batch}.json]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen]==])\n")
  math(EXPR index "${last} + 1")
endwhile()
file(WRITE "${OUT}" "${script}")
