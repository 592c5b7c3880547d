// The Windows test host's main: says which build of the module it tests, then
// runs the tests.
#include <gtest/gtest.h>

#include <stdio.h>

#include "wine/test_host.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
#if defined(__i386__)
    printf("Windows test host, 32-bit: %s (the shipped DLL)\n", moduleDllPath().c_str());
#else
    printf("Windows test host, x86_64 fallback: %s (the module built for x86_64; this machine "
           "cannot run 32-bit programs)\n",
           moduleDllPath().c_str());
#endif
    fflush(stdout);
    return RUN_ALL_TESTS();
}
