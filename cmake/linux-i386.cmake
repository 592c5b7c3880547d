# Toolchain for the native build on the 32-bit layout: the module, the
# simulated host and the tests built by the system's gcc with -m32 against
# Debian's i386 libraries (g++-multilib, libgtest-dev:i386, libpugixml-dev:i386,
# libedit-dev:i386), so that records, sizes and sign extensions are those of
# the shipped i686 DLL.  Where the kernel refuses 32-bit programs, set
# CMAKE_CROSSCOMPILING_EMULATOR to qemu-i386 and ctest runs everything through
# it (scripts/m32-tests.sh decides).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -m32)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
# Only the i386 builds of the libraries; their amd64 twins would not link.
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu
                      /usr/lib/x86_64-linux-gnu/cmake)
