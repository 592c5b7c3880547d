# Toolchain for the Windows test host and the FMDBMS32.dll stand-in
# (i686), run under 32-bit Wine.
set(WINE_TOOLCHAIN_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/wine-mingw.cmake)
