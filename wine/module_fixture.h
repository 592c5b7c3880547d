// A fixture that loads Tessivar.dll afresh for each test, so the module's
// state starts as the platform's loader leaves it, with the scripted host
// and a reset stand-in file service.
#ifndef TESSIVAR_WINE_MODULE_FIXTURE_H
#define TESSIVAR_WINE_MODULE_FIXTURE_H

#include <gtest/gtest.h>

#include "wine/test_host.h"

struct ModuleTest : ::testing::Test {
    LoadedModule module;
    MiniHost host;
    ScratchFolder scratch;
    ConsoleWindow console;

    void SetUp() override
    {
        standIn::reset();
        standIn::returnAsCdecl(false);
        currentHost = &host;
        ASSERT_TRUE(module.load()) << moduleDllPath() << ": error " << GetLastError();
    }
    void TearDown() override
    {
        module.unload();
        currentHost = nullptr;
        standIn::reset();
        standIn::returnAsCdecl(false);
    }
    // ApiClientStartup with a start-up record whose request function has the
    // given convention.
    Word startup(Convention convention, Word* moved = nullptr)
    {
        HostStartup record{requestFunction(convention), host.clientId, 11, 22};
        return module.call("_ApiClientStartup@4", {(Word)&record}, moved);
    }
    // Start-up and initialisation with the library in the host's fminit
    // folder, as the host would have it, and the console window open.
    void startAndInitialize(Convention convention = Convention::Stdcall)
    {
        host.directory89 = scratch.path + "Home";
        host.directory90 = scratch.path + "Host";
        libraryFile = scratch.write("Host\\fminit\\exprlib.tpl", "the library document");
        if (!console.window) {
            ASSERT_TRUE(console.open());
        }
        Word moved = 99;
        ASSERT_EQ(0, startup(convention, &moved));
        EXPECT_EQ(0, moved);
        EXPECT_EQ(0, module.call("_ApiClientInitialize@4", {1}, &moved));
        EXPECT_EQ(0, moved);
    }
    std::string libraryFile;
};

#endif
