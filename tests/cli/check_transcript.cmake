# Runs tessivar-host on a script and checks the transcript it prints.
#   cmake -DHOST=... -DSAMPLES=... -DSCRIPT=... -DWORKDIR=... -DCASE=session|sample|bad_input
#         [-DEXPECT=file] -P this
# session:   exit 0, nothing on stderr, the banner, no error line, and the
#            letter as last shown holds both inserted expressions.
# sample:    exit 0, nothing on stderr, the banner, no error line, and each
#            line of the EXPECT file found in the transcript, in that order.
# bad_input: exit 1, nothing on stderr, exactly one error line after each
#            command that a "# expect an error" comment precedes and none
#            after the others, and the session runs to its last line.

execute_process(
  COMMAND ${HOST} --samples ${SAMPLES} --script ${SCRIPT}
  WORKING_DIRECTORY ${WORKDIR}
  INPUT_FILE /dev/null
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)

function(fail message)
  message(FATAL_ERROR "${message}\n--- transcript ---\n${out}\n--- stderr ---\n${err}")
endfunction()

if(NOT err STREQUAL "")
  fail("tessivar-host wrote to stderr")
endif()
string(FIND "${out}" "console: Tessivar: Version 0.6, Release Date November 27, 1996" banner)
if(banner EQUAL -1)
  fail("the start-up banner is missing")
endif()

# One list entry per line: characters CMake lists treat specially are masked.
string(REPLACE ";" "<semi>" masked "${out}")
string(REPLACE "[" "<lb>" masked "${masked}")
string(REPLACE "]" "<rb>" masked "${masked}")
string(REPLACE "\n" ";" lines "${masked}")

if(CASE STREQUAL "session" OR CASE STREQUAL "sample")
  if(NOT status EQUAL 0)
    fail("exit status ${status}, not 0")
  endif()
  foreach(line IN LISTS lines)
    if(line MATCHES "^error:")
      fail("an error line: ${line}")
    endif()
  endforeach()
endif()

if(CASE STREQUAL "sample")
  # Each expected line after the one before it.
  file(STRINGS "${EXPECT}" expected)
  set(rest "${out}")
  foreach(piece IN LISTS expected)
    if(piece STREQUAL "")
      continue()
    endif()
    string(FIND "${rest}" "${piece}" at)
    if(at EQUAL -1)
      fail("the transcript lacks, after the lines expected before it: ${piece}")
    endif()
    string(LENGTH "${piece}" length)
    math(EXPR at "${at} + ${length}")
    string(SUBSTRING "${rest}" ${at} -1 rest)
  endforeach()
elseif(CASE STREQUAL "session")
  string(FIND "${out}" "document C:\\Home\\letter.doc" last REVERSE)
  if(last EQUAL -1)
    fail("the letter is never shown")
  endif()
  string(SUBSTRING "${out}" ${last} -1 letter)
  foreach(expected
      "Para: Thank you for choosing the <ProductName>Harbourline 3000</ProductName>. Before"
      "Para: This product is guaranteed against defects for two years from the date of purchase.")
    string(FIND "${letter}" "${expected}" found)
    if(found EQUAL -1)
      fail("the letter as last shown lacks: ${expected}")
    endif()
  endforeach()
elseif(CASE STREQUAL "bad_input")
  if(NOT status EQUAL 1)
    fail("exit status ${status}, not 1")
  endif()
  set(command "")
  set(expect 0)
  set(pending 0)
  set(errors 0)
  set(checked 0)
  # A command's output runs to the next command or comment line.
  foreach(line IN LISTS lines "# end")
    if(line MATCHES "^(> |#)")
      if(NOT command STREQUAL "")
        if(NOT errors EQUAL expect)
          fail("${command}: ${errors} error line(s), expected ${expect}")
        endif()
        math(EXPR checked "${checked} + 1")
      endif()
      set(command "")
      if(line MATCHES "^# expect an error")
        set(pending 1)
      elseif(line MATCHES "^> ")
        set(command "${line}")
        set(expect ${pending})
        set(pending 0)
        set(errors 0)
      endif()
    elseif(line MATCHES "^error:")
      math(EXPR errors "${errors} + 1")
    endif()
  endforeach()
  if(checked LESS 20)
    fail("only ${checked} commands ran")
  endif()
  string(FIND "${out}" "\nthe session went on to the end\n" end)
  if(end EQUAL -1)
    fail("the session did not run to its last line")
  endif()
else()
  fail("unknown CASE ${CASE}")
endif()
