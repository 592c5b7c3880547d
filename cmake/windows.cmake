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
# module-definition file.  dlltool names the library's symbols after the
# output path it is given, and they end up in the DLL's symbols: it is given
# a bare file name, so they do not depend on where the build folder is.
set(FMDBMS32_IMPORT ${CMAKE_BINARY_DIR}/libfmdbms32.a)
add_custom_command(
  OUTPUT ${FMDBMS32_IMPORT}
  COMMAND ${CMAKE_DLLTOOL} --input-def ${FMDBMS32_DEF}
          --dllname FMDBMS32.dll --output-lib libfmdbms32.a --kill-at
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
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
# for the copy the test host links.  The objects carry line tables and
# symbols (-g does not change the code), which go into Tessivar.dll.debug.  No path of this machine goes into
# them: a source is named from the checkout's top (app/insert.cpp), whether
# the compiler is handed its absolute path or, through ccache's base_dir, one
# relative to the build folder, and the build folder itself is ".".  So the
# objects, the DLL and its symbols are the same from any clone, and a compiler
# cache that serves one clone's object to another hands over no path.  Of
# several maps that match, the compiler takes the last.
file(RELATIVE_PATH source_from_build ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
string(REGEX REPLACE "/$" "" source_from_build "${source_from_build}")
set(TESSIVAR_PREFIX_MAPS
    -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
    -ffile-prefix-map=${source_from_build}/=
    -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
add_library(tessivar_module_objects OBJECT ${TESSIVAR_MODULE_SOURCES})
target_include_directories(tessivar_module_objects PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(tessivar_module_objects PRIVATE ${TESSIVAR_MODULE_FLAGS}
                       -g ${TESSIVAR_PREFIX_MAPS})
# ccache leaves the maps' values out of its hash: an object made under other
# maps would be served as it is.  This file, which sets them, is hashed in.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set_property(TARGET tessivar_module_objects PROPERTY CXX_COMPILER_LAUNCHER
               env CCACHE_EXTRAFILES=${CMAKE_CURRENT_LIST_FILE} ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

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
  # What ships is stripped: the link's DLL is split into the stripped
  # Tessivar.dll, tied by a debug link to Tessivar.dll.debug, its symbols and
  # the DWARF sections (the module's and the static runtime's).  The link
  # writes no time stamp; the split writes the commit's (cmake/split_dll.cmake).
  target_link_options(Tessivar PRIVATE -Wl,--no-insert-timestamp)
  add_custom_command(TARGET Tessivar POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DDLL=$<TARGET_FILE:Tessivar>
            -DOBJCOPY=${CMAKE_OBJCOPY} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
            -P ${CMAKE_SOURCE_DIR}/cmake/split_dll.cmake
    BYPRODUCTS ${CMAKE_BINARY_DIR}/Tessivar.dll.debug
    VERBATIM)
endif()

if(TESSIVAR_WINE_TESTS)
  enable_testing()
  add_subdirectory(${CMAKE_SOURCE_DIR}/wine ${CMAKE_BINARY_DIR}/wine)
endif()
