# Cross build of Tessivar.dll for the 32-bit host.

# The host's file-service library: an import library made from our own
# module-definition file.
set(FMDBMS32_IMPORT ${CMAKE_BINARY_DIR}/libfmdbms32.a)
add_custom_command(
  OUTPUT ${FMDBMS32_IMPORT}
  COMMAND ${CMAKE_DLLTOOL} --input-def ${CMAKE_SOURCE_DIR}/host/fmdbms32.def
          --dllname FMDBMS32.dll --output-lib ${FMDBMS32_IMPORT} --kill-at
  DEPENDS ${CMAKE_SOURCE_DIR}/host/fmdbms32.def
  VERBATIM)
add_custom_target(fmdbms32_import DEPENDS ${FMDBMS32_IMPORT})

set(TESSIVAR_RESOURCE_SCRIPTS "")
if(EXISTS ${CMAKE_SOURCE_DIR}/resources/tessivar.rc)
  set(TESSIVAR_RESOURCE_SCRIPTS ${CMAKE_SOURCE_DIR}/resources/tessivar.rc)
endif()

add_library(Tessivar SHARED ${TESSIVAR_MODULE_SOURCES} ${TESSIVAR_RESOURCE_SCRIPTS}
            ${CMAKE_SOURCE_DIR}/host/tessivar.def)
set_target_properties(Tessivar PROPERTIES PREFIX "" OUTPUT_NAME Tessivar)
target_include_directories(Tessivar PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(Tessivar PRIVATE ${TESSIVAR_MODULE_FLAGS})
add_dependencies(Tessivar fmdbms32_import)
target_link_options(Tessivar PRIVATE -static-libgcc -static-libstdc++ -Wl,--enable-stdcall-fixup)
target_link_libraries(Tessivar PRIVATE ${FMDBMS32_IMPORT} user32 kernel32)
