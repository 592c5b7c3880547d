# Splits a linked Tessivar.dll into what ships and what stays with the
# release's symbols:
#   Tessivar.dll        stripped: no symbol table, no debug section, and a
#                       .gnu_debuglink naming Tessivar.dll.debug (with its CRC)
#   Tessivar.dll.debug  the symbol table and the DWARF sections, for addr2line
#                       and gdb
# Both carry the same PE time stamp: SOURCE_DATE_EPOCH when it is set (the
# release script sets it from the commit), else the date of the checkout's
# commit, else 0, so that two builds of one commit give the same bytes.  The
# binutils tools write that variable's time, or the clock's when it is unset.
#
#   cmake -DDLL=... -DOBJCOPY=... -DSOURCE_DIR=... -P split_dll.cmake
foreach(var DLL OBJCOPY SOURCE_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "split_dll.cmake: ${var} is not set")
  endif()
endforeach()

set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
  execute_process(COMMAND git -C ${SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
    set(epoch 0)
  endif()
endif()
set(ENV{SOURCE_DATE_EPOCH} "${epoch}")

get_filename_component(folder ${DLL} DIRECTORY)
get_filename_component(name ${DLL} NAME)
set(linked ${name}.linked)
file(RENAME ${DLL} ${folder}/${linked})
# The debug link is written with the file's bare name, found beside the DLL.
foreach(step
    "--only-keep-debug;${linked};${name}.debug"
    "--strip-all;--add-gnu-debuglink=${name}.debug;${linked};${name}")
  execute_process(COMMAND ${OBJCOPY} ${step} WORKING_DIRECTORY ${folder}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJCOPY} ${step} failed")
  endif()
endforeach()
file(REMOVE ${folder}/${linked})
