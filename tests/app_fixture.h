// The application on the simulated host: a fresh host and a fresh module per
// test, a library written into the sandbox, and start-up as the host does it.
#ifndef TESSIVAR_TESTS_APP_FIXTURE_H
#define TESSIVAR_TESTS_APP_FIXTURE_H

#include <filesystem>
#include <string>
#include <vector>

#include "support/memory.h"
#include "tests/app_session.h"
#include "tests/hostsim_fixture.h"

struct AppTest : HostSimTest {
    void SetUp() override
    {
        HostSimTest::SetUp();
        resetLinkedModule();
        std::string error;
        ASSERT_TRUE(simLoadResources(TESSIVAR_RES_PATH, &error)) << error;
        simUseModule(simLinkedModule());
        // The user's and the host's folders exist, as on any installed machine.
        for (const char* folder : {homeFolder, hostFolder}) {
            std::string path;
            ASSERT_TRUE(simMapPath(folder, &path));
            std::filesystem::create_directories(path);
        }
        useSessionFolders();
    }

    void TearDown() override
    {
        if (simSession.started) simShutdown();
        resetApplicationState();
        HostSimTest::TearDown();
    }

    static void installLibrary(const std::string& windowsPath, const std::vector<std::string>& names)
    {
        writeFile(windowsPath, libraryXml(names));
    }

    // The shipped template under the host's fminit, and start-up.
    static void startWith(const std::vector<std::string>& names)
    {
        installLibrary(std::string(hostFolder) + "\\fminit\\exprlib.tpl", names);
        ASSERT_TRUE(simStartModule());
    }

    static std::vector<std::string> names()
    {
        std::vector<std::string> list;
        for (int32_t i = 0; i < expressionNames.len; i++) list.push_back(expressionNames.val[i]);
        return list;
    }

    static std::string status(int32_t doc) { return simDocument(doc)->statusLine; }

    // Runs module code the way the host would reach it: inside an entry
    // point (here the command entry point), so the protocol checks apply.
    static void runInside(const std::function<void()>& action)
    {
        static std::function<void()> pending;
        pending = action;
        SimModule table = simLinkedModule();
        table.command = [](int32_t) -> int32_t {
            pending();
            return 0;
        };
        simUseModule(table);
        simCommand(0);
        simUseModule(simLinkedModule());
        pending = nullptr;
    }
};

#endif
