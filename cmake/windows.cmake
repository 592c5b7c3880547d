# Cross build of Tessivar.dll: for the 32-bit host (the product), or for
# x86_64 where only 64-bit programs run and the Wine tests need a module of
# that width.  The module-definition files are written for the 32-bit target,
# whose stdcall names carry @N; x86_64 has no such decoration, so there they
# are used with the @N of the internal names taken off (the exported names
# stay exactly as the host looks them up).

option(TESSIVAR_WINE_TESTS "Build the Windows test host and the FMDBMS32.dll stand-in (run under Wine)" OFF)
set(TESSIVAR_WINE_DLL "" CACHE FILEPATH
    "The Tessivar.dll the Windows test host loads (the shipped one); empty: the one this build makes")

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(FMDBMS32_DEF ${CMAKE_SOURCE_DIR}/support/fmdbms32.def)
  set(TESSIVAR_DEF ${CMAKE_SOURCE_DIR}/module/tessivar.def)
else()
  file(READ ${CMAKE_SOURCE_DIR}/support/fmdbms32.def def)
  string(REGEX REPLACE "(Filter[A-Za-z]+)@[0-9]+" "\\1" def "${def}")
  set(FMDBMS32_DEF ${CMAKE_BINARY_DIR}/fmdbms32.def)
  file(WRITE ${FMDBMS32_DEF} "${def}")
  file(READ ${CMAKE_SOURCE_DIR}/module/tessivar.def def)
  string(REGEX REPLACE "= (ApiClient[A-Za-z]+)@[0-9]+" "= \\1" def "${def}")
  set(TESSIVAR_DEF ${CMAKE_BINARY_DIR}/tessivar.def)
  file(WRITE ${TESSIVAR_DEF} "${def}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${CMAKE_SOURCE_DIR}/support/fmdbms32.def ${CMAKE_SOURCE_DIR}/module/tessivar.def)
endif()

# The host's file-service library: an import library made from our own
# module-definition file.
set(FMDBMS32_IMPORT ${CMAKE_BINARY_DIR}/libfmdbms32.a)
add_custom_command(
  OUTPUT ${FMDBMS32_IMPORT}
  COMMAND ${CMAKE_DLLTOOL} --input-def ${FMDBMS32_DEF}
          --dllname FMDBMS32.dll --output-lib ${FMDBMS32_IMPORT} --kill-at
  DEPENDS ${FMDBMS32_DEF}
  VERBATIM)
add_custom_target(fmdbms32_import DEPENDS ${FMDBMS32_IMPORT})

set(TESSIVAR_RESOURCE_SCRIPTS "")
if(EXISTS ${CMAKE_SOURCE_DIR}/resources/tessivar.rc)
  set(TESSIVAR_RESOURCE_SCRIPTS ${CMAKE_SOURCE_DIR}/resources/tessivar.rc)
endif()
# The version resource, with the project's version in its four words (a
# part the version leaves out is 0) and as text.
set(words "")
foreach(part MAJOR MINOR PATCH TWEAK)
  if(PROJECT_VERSION_${part} STREQUAL "")
    list(APPEND words 0)
  else()
    list(APPEND words ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN words ", " TESSIVAR_VERSION_WORDS)
configure_file(${CMAKE_SOURCE_DIR}/resources/version.rc.in ${CMAKE_BINARY_DIR}/version.rc @ONLY)
list(APPEND TESSIVAR_RESOURCE_SCRIPTS ${CMAKE_BINARY_DIR}/version.rc)

# The module's code, compiled once for the DLL and, in the Wine test builds,
# for the copy the test host links.
add_library(tessivar_module_objects OBJECT ${TESSIVAR_MODULE_SOURCES})
target_include_directories(tessivar_module_objects PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(tessivar_module_objects PRIVATE ${TESSIVAR_MODULE_FLAGS})

if(NOT TESSIVAR_WINE_DLL)
  add_library(Tessivar SHARED $<TARGET_OBJECTS:tessivar_module_objects>
              ${TESSIVAR_RESOURCE_SCRIPTS} ${TESSIVAR_DEF})
  set_target_properties(Tessivar PROPERTIES PREFIX "" OUTPUT_NAME Tessivar)
  target_include_directories(Tessivar PRIVATE ${CMAKE_SOURCE_DIR})
  add_dependencies(Tessivar fmdbms32_import)
  target_link_options(Tessivar PRIVATE -static-libgcc -static-libstdc++)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options(Tessivar PRIVATE -Wl,--enable-stdcall-fixup)
  endif()
  target_link_libraries(Tessivar PRIVATE ${FMDBMS32_IMPORT} user32 kernel32)
endif()

if(TESSIVAR_WINE_TESTS)
  enable_testing()
  add_subdirectory(${CMAKE_SOURCE_DIR}/wine ${CMAKE_BINARY_DIR}/wine)
endif()
