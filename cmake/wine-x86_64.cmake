# Toolchain for the Windows test host and the FMDBMS32.dll stand-in
# (x86_64), run under wine64 where the machine cannot run 32-bit programs.
set(WINE_TOOLCHAIN_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/wine-mingw.cmake)
