# Lists the tests of a GoogleTest executable and writes them for ctest as
# batches: one ctest test per GoogleTest suite, running the suite's tests,
# and those of its tables of cases ("Suite/Test.Case/row"), in one process,
# except the suites named in ALONE, whose tests run one a process.  Run after each link of the executable (cmake/native.cmake).
#
# A test process costs more than most tests: a sanitized executable of this
# size takes 0.15 s of processor time to start, and a second under
# qemu-i386, where the suite's tests take milliseconds.  The long tests (the
# sweeps, each many seconds, running in child processes) stay one a process, so
# that ctest spreads them over the cores, the longest first (COST).
#
#   cmake -DEXECUTABLE=... -DEMULATOR=... -DSETTINGS=... -DOUTPUT=... -P test_batches.cmake
#
# SETTINGS is a file of the build's: ALONE, the suites whose tests run one a
# process, and EXCLUDE, the tests not run at all; both regular expressions
# on the full names ("Suite.Test", "Prefix/Suite.Test/Param"), EXCLUDE
# empty for none.

include(${SETTINGS})

execute_process(
  COMMAND ${EMULATOR} ${EXECUTABLE} --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE listing_result
  TIMEOUT 300)
if(NOT listing_result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${listing_result}):\n"
                      "${listing}${listing_errors}")
endif()

# "Suite." at the start of a line, then "  Test" lines; either may end in a
# comment ("  # GetParam() = ..."), which is no part of the name.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "  +#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("tests_${suite}" "")
  elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
    list(APPEND "tests_${suite}" "${CMAKE_MATCH_1}")
  endif()
endforeach()

# Every argument is written between [==[ ]==]: names hold / and the filters *.
function(bracket out)
  set(text "")
  foreach(word IN LISTS ARGN)
    string(APPEND text " [==[${word}]==]")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

bracket(command ${EMULATOR} ${EXECUTABLE})
# A filter that selects nothing would pass: GoogleTest exits with 0 then.
set(no_test_fails " FAIL_REGULAR_EXPRESSION [==[\\[==========\\] 0 tests from]==]")
set(script "# Written by cmake/test_batches.cmake from ${EXECUTABLE} --gtest_list_tests\n")
set(count 0)
set(groups "")
foreach(suite IN LISTS suites)
  set(kept "")
  set(left_out "")
  foreach(test IN LISTS "tests_${suite}")
    if(NOT EXCLUDE STREQUAL "" AND "${suite}.${test}" MATCHES "${EXCLUDE}")
      list(APPEND left_out "${suite}.${test}")
    else()
      list(APPEND kept "${test}")
    endif()
  endforeach()
  list(LENGTH kept kept_count)
  if(kept_count EQUAL 0)
    continue()
  endif()
  math(EXPR count "${count} + ${kept_count}")
  if(suite MATCHES "${ALONE}")
    foreach(test IN LISTS kept)
      bracket(name "${suite}.${test}")
      bracket(filter "--gtest_filter=${suite}.${test}")
      string(APPEND script "add_test(${name}${command}${filter})\n"
                           "set_tests_properties(${name} PROPERTIES COST 100 TIMEOUT 1500${no_test_fails})\n")
    endforeach()
  else()
    # A table of cases ("Suite/Test.Case/row") runs in its suite's batch
    # ("Suite"): one process for the suite and all its tables.
    string(REGEX REPLACE "/.*$" "" group "${suite}")
    if(NOT DEFINED "cost_${group}")
      list(APPEND groups "${group}")
      set("cost_${group}" 0)
      set("filters_${group}" "")
      set("left_out_${group}" "")
    endif()
    math(EXPR "cost_${group}" "${cost_${group}} + ${kept_count}")
    list(APPEND "filters_${group}" "${suite}.*")
    list(APPEND "left_out_${group}" ${left_out})
  endif()
endforeach()
foreach(group IN LISTS groups)
  list(JOIN "filters_${group}" ":" positive)
  set(filter "--gtest_filter=${positive}")
  if(left_out_${group})
    list(JOIN "left_out_${group}" ":" negative)
    string(APPEND filter "-${negative}")
  endif()
  bracket(name "${group}")
  bracket(filter "${filter}")
  string(APPEND script "add_test(${name}${command}${filter})\n"
                       "set_tests_properties(${name} PROPERTIES COST ${cost_${group}} TIMEOUT 600${no_test_fails})\n")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} lists no test to run")
endif()
file(WRITE "${OUTPUT}" "${script}")
