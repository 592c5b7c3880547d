// The command-line host's session over the simulated host and a stand-in
// plug-in (hostsim_fixture.h): the plug-in's requests come from the hooks a
// test sets, and what the session prints is captured.
#ifndef TESSIVAR_TESTS_CLI_FIXTURE_H
#define TESSIVAR_TESTS_CLI_FIXTURE_H

#include <functional>
#include <string>
#include <vector>

#include "hostsim/build_paths.h"
#include "hostsim/cli/commands.h"
#include "hostsim/cli/modal_dialog.h"
#include "hostsim/cli/shell.h"
#include "hostsim/cli/step_report.h"
#include "hostsim/cli/terminal_answers.h"
#include "tests/hostsim_fixture.h"

struct CliTest : HostSimTest {
    std::string out;

    void SetUp() override
    {
        HostSimTest::SetUp();
        std::string error;
        ASSERT_TRUE(simLoadResources(buildResourcesPath, &error)) << error;
        startFakeModule();
        fake().calls.clear();
        cliShell = CliShell{};
        cliShell.capture = &out;
        watchModalDialogs();
        askAtTerminal(false);   // as a script runs: nothing queued is no or cancel
    }

    void TearDown() override
    {
        cliShell = CliShell{};
        HostSimTest::TearDown();
    }

    // One line typed by the person; what the session printed for it.
    std::string run(const std::string& line)
    {
        out.clear();
        runCommandLine(line);
        return out;
    }

    // The plug-in given a command (its hook runs), with the step's report.
    std::string command(int32_t code)
    {
        out.clear();
        StepMark before = markStep();
        simCommand(code);
        reportStep(before);
        return out;
    }

    // The events the stand-in plug-in received, "dialog 301 0" ...
    static std::vector<std::string> dialogEvents()
    {
        std::vector<std::string> events;
        for (const std::string& call : fake().calls)
            if (call.rfind("dialog ", 0) == 0) events.push_back(call);
        return events;
    }
};

// The plug-in's side of a dialog, as its requests make it.
inline int32_t openDialogResource(const char* name)
{
    return (int32_t)sendRequest(129, {43, (intptr_t)name}).reply;
}

inline int32_t dialogItem(int32_t dialog, int32_t number)
{
    return (int32_t)sendRequest(130, {dialog, number}).reply;
}

inline void setItemInt(int32_t dialog, int32_t number, int32_t property, int32_t value)
{
    sendRequest(94, {dialog, dialogItem(dialog, number), property, value});
}

inline void setListLabels(int32_t dialog, int32_t number, std::vector<const char*> labels)
{
    StringList strings{(int32_t)labels.size(), (char**)labels.data()};
    sendRequest(105, {dialog, dialogItem(dialog, number), 1703, (intptr_t)&strings});
}

#endif
