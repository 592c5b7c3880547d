# Native build: the module as a static library (for the tests), as
# libtessivar.so (the eight entry points and nothing else), the simulated
# host, the tests, benchmarks, fuzz targets and artifact checks.

# Under an emulator AddressSanitizer works but makes every test many times
# slower; the 32-bit run there may keep UBSan alone (scripts/m32-tests.sh).
set(TESSIVAR_SANITIZERS "address,undefined" CACHE STRING
    "The sanitizers a TESSIVAR_SANITIZE build uses (a -fsanitize= list)")
if(TESSIVAR_SANITIZE)
  add_compile_options(-fsanitize=${TESSIVAR_SANITIZERS} -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${TESSIVAR_SANITIZERS})
endif()
if(TESSIVAR_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Coverage for the fuzzers in everything they link.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

add_library(tessivar_objects OBJECT ${TESSIVAR_MODULE_SOURCES})
target_include_directories(tessivar_objects PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(tessivar_objects PRIVATE ${TESSIVAR_MODULE_FLAGS})
set_target_properties(tessivar_objects PROPERTIES
  POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)

add_library(tessivar_module STATIC $<TARGET_OBJECTS:tessivar_objects>)
target_include_directories(tessivar_module PUBLIC ${CMAKE_SOURCE_DIR})

# The platform functions stay undefined: the loading process supplies them.
add_library(tessivar SHARED $<TARGET_OBJECTS:tessivar_objects>)
target_link_options(tessivar PRIVATE -static-libstdc++ -Wl,--exclude-libs,ALL)

enable_testing()

# Where this build keeps the module, its resources, the command-line host and
# the checkout, for the programs and tests that open them by default
# (hostsim/build_paths.h).  They are written into one generated source, not
# onto the compiler's command lines: a command line naming this checkout's
# folder would keep the compiler cache from serving another checkout.
set(build_paths_source ${CMAKE_BINARY_DIR}/build_paths.cpp)
add_library(tessivar_build_paths STATIC ${build_paths_source})
target_include_directories(tessivar_build_paths PUBLIC ${CMAKE_SOURCE_DIR})

# The simulated host: the host's object model and its side of the request
# protocol (hostsim/model), the platform stand-ins (hostsim/platform), and
# what ties the whole host together (hostsim/).  The command-line front end
# lives in hostsim/cli.
find_package(PkgConfig QUIET)
# The simulated host reads and writes its documents with pugixml: without it
# nothing past the module links, so its absence stops the configure.
find_library(PUGIXML_LIBRARY pugixml)
find_path(PUGIXML_INCLUDE_DIR pugixml.hpp)
if(NOT PUGIXML_LIBRARY OR NOT PUGIXML_INCLUDE_DIR)
  if(CMAKE_LIBRARY_ARCHITECTURE)
    set(pugixml_package "libpugixml-dev (for ${CMAKE_LIBRARY_ARCHITECTURE})")
  else()
    set(pugixml_package libpugixml-dev)
  endif()
  message(FATAL_ERROR "pugixml not found: the simulated host needs it. "
                      "Install the Debian package ${pugixml_package}.")
endif()
file(GLOB TESSIVAR_HOSTSIM_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/hostsim/*.cpp
     ${CMAKE_SOURCE_DIR}/hostsim/model/*.cpp
     ${CMAKE_SOURCE_DIR}/hostsim/platform/*.cpp)
add_library(tessivar_hostsim STATIC ${TESSIVAR_HOSTSIM_SOURCES})
target_include_directories(tessivar_hostsim PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(tessivar_hostsim PRIVATE -Wall -Wextra)
target_include_directories(tessivar_hostsim PUBLIC ${PUGIXML_INCLUDE_DIR})
target_link_libraries(tessivar_hostsim PUBLIC ${PUGIXML_LIBRARY})
target_link_libraries(tessivar_hostsim PUBLIC ${CMAKE_DL_LIBS})

file(GLOB TESSIVAR_CLI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/hostsim/cli/*.cpp)
# The command-line host: its commands and report in a library the tests
# link too; the executable adds main and the terminal's line reader, which
# alone uses libedit (never the module, never the tests).
set(TESSIVAR_CLI_MAIN_SOURCES
  ${CMAKE_SOURCE_DIR}/hostsim/cli/main.cpp
  ${CMAKE_SOURCE_DIR}/hostsim/cli/line_reader.cpp)
list(REMOVE_ITEM TESSIVAR_CLI_SOURCES ${TESSIVAR_CLI_MAIN_SOURCES})
if(TESSIVAR_CLI_SOURCES)
  add_library(tessivar_cli STATIC ${TESSIVAR_CLI_SOURCES})
  target_include_directories(tessivar_cli PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(tessivar_cli PRIVATE -Wall -Wextra)
  add_dependencies(tessivar_cli tessivar_hostsim)
  target_link_libraries(tessivar_cli PUBLIC tessivar_build_paths)

  add_executable(tessivar-host ${TESSIVAR_CLI_MAIN_SOURCES})
  target_compile_options(tessivar-host PRIVATE -Wall -Wextra)
  # Whole archive: the platform functions the loaded module calls are
  # referenced by nothing in the executable itself.
  target_link_libraries(tessivar-host PRIVATE tessivar_cli
    -Wl,--whole-archive tessivar_hostsim -Wl,--no-whole-archive)
  set_target_properties(tessivar-host PROPERTIES ENABLE_EXPORTS ON)
  add_dependencies(tessivar-host tessivar)
  # The tests that start tessivar-host themselves start this command.  Under
  # an emulator (the 32-bit layout where the kernel refuses 32-bit programs)
  # it is a script that runs the host in the emulator: a program the
  # emulated tests start would otherwise go to the kernel as it is.
  set(host_command $<TARGET_FILE:tessivar-host>)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
    set(host_command ${CMAKE_BINARY_DIR}/tessivar-host-run)
    file(GENERATE OUTPUT ${host_command}
         CONTENT "#!/bin/sh\nexec ${emulator} \"$<TARGET_FILE:tessivar-host>\" \"$@\"\n"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
  endif()
  # Line editing and history at the tessivar> prompt (Debian libedit-dev).
  find_path(EDITLINE_INCLUDE_DIR editline/readline.h)
  find_library(EDITLINE_LIBRARY edit)
  if(EDITLINE_INCLUDE_DIR AND EDITLINE_LIBRARY)
    target_include_directories(tessivar-host PRIVATE ${EDITLINE_INCLUDE_DIR})
    target_link_libraries(tessivar-host PRIVATE ${EDITLINE_LIBRARY})
    target_compile_definitions(tessivar-host PRIVATE TESSIVAR_HAVE_LIBEDIT)
  else()
    message(STATUS "libedit not found: tessivar-host reads plain lines at its prompt (install libedit-dev)")
  endif()
  # The sample session, and a script of bad lines, checked from the transcript.
  set(cli_check ${CMAKE_SOURCE_DIR}/tests/cli/check_transcript.cmake)
  add_test(NAME cli_sample_session COMMAND ${CMAKE_COMMAND}
    -DHOST=${host_command} -DSAMPLES=${CMAKE_SOURCE_DIR}/samples
    -DSCRIPT=${CMAKE_SOURCE_DIR}/samples/session.txt -DWORKDIR=${CMAKE_SOURCE_DIR} -DCASE=session -P ${cli_check})
  add_test(NAME cli_bad_input COMMAND ${CMAKE_COMMAND}
    -DHOST=${host_command} -DSAMPLES=${CMAKE_SOURCE_DIR}/samples
    -DSCRIPT=${CMAKE_SOURCE_DIR}/tests/cli/bad_input.txt -DWORKDIR=${CMAKE_SOURCE_DIR} -DCASE=bad_input -P ${cli_check})
  # The sessions with the plug-in's dialogs and the edit window, each with
  # the lines its transcript must show (tests/cli/NAME.expect).
  foreach(sample library_dialog new_expression change_expression overwrite_expression
                 delete_expressions quick_new edit_window_notifications accented_names)
    add_test(NAME cli_sample_${sample} COMMAND ${CMAKE_COMMAND}
      -DHOST=${host_command} -DSAMPLES=${CMAKE_SOURCE_DIR}/samples
      -DSCRIPT=${CMAKE_SOURCE_DIR}/samples/${sample}.txt -DEXPECT=${CMAKE_SOURCE_DIR}/tests/cli/${sample}.expect
      -DWORKDIR=${CMAKE_SOURCE_DIR} -DCASE=sample -P ${cli_check})
  endforeach()
endif()

# Tests: one GoogleTest executable; it exports the platform functions so a
# dlopen'ed libtessivar.so finds them, as it would find Windows and the host.
# The presets that run the tests (debug, m32) ask for them: there a missing
# GoogleTest stops the configure instead of leaving the suite out.
option(TESSIVAR_TESTS "Build the test suite; without GoogleTest the configure fails" OFF)
if(TESSIVAR_TESTS)
  find_package(GTest)
  if(NOT GTest_FOUND)
    message(FATAL_ERROR "GoogleTest not found: the test suite needs it. Install the Debian "
                        "packages libgtest-dev and libgmock-dev (their :i386 builds for the m32 preset).")
  endif()
else()
  find_package(GTest QUIET)
endif()
if(GTest_FOUND)
  # ctest runs each executable's tests in batches, a suite a process, and the
  # sweeps one a process, longest first (cmake/test_batches.cmake).  The list
  # is taken after each link, through the build's emulator when it has one.
  set(TESSIVAR_TEST_EXCLUDE "" CACHE STRING
      "A regular expression: the tests (Suite.Test) this build does not run")
  function(tessivar_test_batches target alone)
    set(settings ${CMAKE_BINARY_DIR}/${target}_settings.cmake)
    file(WRITE ${settings}
         "set(ALONE [==[${alone}]==])\n"
         "set(EXCLUDE [==[${TESSIVAR_TEST_EXCLUDE}]==])\n")
    set(batches ${CMAKE_BINARY_DIR}/${target}_batches.cmake)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DEXECUTABLE=$<TARGET_FILE:${target}>
              "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -DSETTINGS=${settings}
              -DOUTPUT=${batches} -P ${CMAKE_SOURCE_DIR}/cmake/test_batches.cmake
      BYPRODUCTS ${batches}
      VERBATIM)
    set(include_file ${CMAKE_BINARY_DIR}/${target}_include.cmake)
    file(WRITE ${include_file}
         "if(EXISTS [==[${batches}]==])\n"
         "  include([==[${batches}]==])\n"
         "else()\n"
         "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  endfunction()

  # The sweeps, in an executable of their own: their runs, in child
  # processes, are looked at for leaks, and the check scans every global of
  # the executable (with UBSan, megabytes of its check sites' data).
  # Linking only what the sweeps use makes each check several times cheaper
  # than in the whole suite.
  set(TESSIVAR_SWEEP_SOURCES
    ${CMAKE_SOURCE_DIR}/tests/app_allocation_sweep_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/app_faults_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/app_scenario_sweeps_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/sweeps_sanitizer_options.cpp)
  file(GLOB TESSIVAR_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
  list(REMOVE_ITEM TESSIVAR_TEST_SOURCES ${TESSIVAR_SWEEP_SOURCES})

  add_executable(tessivar_tests ${TESSIVAR_TEST_SOURCES})
  target_link_libraries(tessivar_tests PRIVATE tessivar_cli
    -Wl,--whole-archive tessivar_hostsim -Wl,--no-whole-archive
    tessivar_module tessivar_build_paths GTest::gtest GTest::gtest_main ${CMAKE_DL_LIBS})
  if(TARGET tessivar-host)
    # The terminal tests run the built command-line host on a pseudo-terminal.
    add_dependencies(tessivar_tests tessivar-host)
    target_compile_definitions(tessivar_tests PRIVATE TESSIVAR_HAVE_HOST)
    if(EDITLINE_INCLUDE_DIR AND EDITLINE_LIBRARY)
      target_compile_definitions(tessivar_tests PRIVATE TESSIVAR_HOST_HAS_LIBEDIT)
    endif()
  endif()
  target_link_libraries(tessivar_tests PRIVATE ${PUGIXML_LIBRARY})
  set_target_properties(tessivar_tests PROPERTIES ENABLE_EXPORTS ON)
  add_dependencies(tessivar_tests tessivar)
  tessivar_test_batches(tessivar_tests "^$")

  add_executable(tessivar_sweeps ${TESSIVAR_SWEEP_SOURCES})
  target_link_libraries(tessivar_sweeps PRIVATE
    -Wl,--whole-archive tessivar_hostsim -Wl,--no-whole-archive
    tessivar_module tessivar_build_paths GTest::gtest GTest::gtest_main ${CMAKE_DL_LIBS})
  tessivar_test_batches(tessivar_sweeps
    "^(AppFaults/RequestFaultSweep(OtherAnswers)?|AppFaults/FailedReplaceWayOut(OtherAnswers)?|Scenarios/ScenarioSweep|Scenarios/AllocationSweep(OtherAnswers)?|Scenarios/PairSeries)$")
endif()

# Artifact checks, benchmarks and fuzz targets each add themselves.
foreach(part tools bench fuzz resources)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${part}/CMakeLists.txt)
    add_subdirectory(${part})
  endif()
endforeach()
if(TARGET tessivar-host AND TARGET tessivar_resources)
  add_dependencies(tessivar-host tessivar_resources)
endif()

# The paths' definitions, now that every target that has one is known.
set(build_host_path "")
if(TARGET tessivar-host)
  set(build_host_path "${host_command}")
endif()
set(build_resources_path "")
if(TARGET tessivar_resources)
  set(build_resources_path "${CMAKE_BINARY_DIR}/resources/tessivar.res")
endif()
file(GENERATE OUTPUT ${build_paths_source} CONTENT "\
/* Written by CMake (cmake/native.cmake): where this build keeps things. */
#include \"hostsim/build_paths.h\"

const char buildSourceDir[] = \"${CMAKE_SOURCE_DIR}\";
const char buildModulePath[] = \"$<TARGET_FILE:tessivar>\";
const char buildResourcesPath[] = \"${build_resources_path}\";
const char buildHostPath[] = \"${build_host_path}\";
")
