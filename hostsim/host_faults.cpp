/* Fault injection and the fault sweep (one child process per run). */
#include "hostsim/host_faults.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "hostsim/host_errors.h"
#include "hostsim/host_state.h"
#include "hostsim/sim_sandbox.h"

// Decides which requests of a run fail, and repeats a scenario with the failure moved one request
// further each time. simFaultFor counts requests while armed and answers with the code to fail
// with, or 0. simFaultSweep first makes a run with no numbered fault to learn the request count,
// then calls simFaultRun once per n. Each run forks, so a crash, hang or leak there becomes text
// in the parent's outcome. The child reports through two temporary files, one for report lines and
// one for its error output; what it changes in simFaults stays in the child.
SimFaultStore simFaults;

/* LeakSanitizer's on-demand check, when the sanitizer runtime is linked in:
** nonzero when it found leaks (and printed them). */
extern "C" int __lsan_do_recoverable_leak_check(void) __attribute__((weak));

void simResetFaults(void)
{
    simFaults = SimFaultStore{};
    simFaults.armed = true;
}

// Restarts the count but keeps failNth and the rules, so a fault set before a scenario arms itself
// still applies: with failNth 3, the third request after this call fails.
void simArmFaults(void)
{
    simFaults.armed = true;
    simFaults.counted = 0;
    simFaults.failedRequest.clear();
}

void simDisarmFaults(void)
{
    simFaults.armed = false;
}

void simFailNthRequest(int n, int32_t code)
{
    simFaults.failNth = n;
    simFaults.failNthCode = code;
}

// Rules are tried in the order they were added and the first match wins; a property of -1 matches
// whatever property the request has.
void simFailOpcode(int32_t opcode, int32_t code, int32_t property)
{
    simFaults.rules.push_back(SimFaultRule{opcode, property, code});
}

// The count and the armed flag stay as they are.
void simClearFaults(void)
{
    simFaults.failNth = 0;
    simFaults.rules.clear();
}

int simRequestsSinceArmed(void)
{
    return simFaults.counted;
}

int32_t simFaultFor(int32_t opcode, int32_t property)
{
    if (!simFaults.armed) return 0;
    // Counting comes before the comparison, so n is 1-based and a request that is failed is
    // counted too. The numbered fault fires once as the count moves past it, while a rule goes on
    // matching.
    simFaults.counted++;
    if (simFaults.failNth != 0 && simFaults.counted == simFaults.failNth) return simFaults.failNthCode;
    for (const SimFaultRule& rule : simFaults.rules)
        if (rule.opcode == opcode && (rule.property == -1 || rule.property == property)) return rule.code;
    return 0;
}

namespace {

// Null outside a child, which is how simFaultRecordFailed knows there is no report to write.
FILE* childReport;   /* owner: runChild; the report of the run in this child */

}  // namespace

void simFaultRecordFailed(const std::string& request)
{
    simFaults.failedRequest = request;
    if (childReport != nullptr) {
        fprintf(childReport, "failed %s\n", request.c_str());
        // Flushed at once, because a crash or the alarm ends the child without writing out its
        // buffers and the parent still needs the request's name.
        fflush(childReport);
    }
}

namespace {

std::string readAll(FILE* file)
{
    std::string text;
    // Parent and child share one file position after fork, so it stands behind the child's last
    // write until it is moved back.
    rewind(file);
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    return text;
}

/* The last lines of a child's error output, enough to name the fault. */
std::string tail(const std::string& text, size_t lines)
{
    size_t at = text.size();
    while (lines-- > 0) {
        // Empty text, or a newline at position 0, ends the search here; at - 1 would wrap round.
        if (at == 0) return text;
        size_t newline = text.rfind('\n', at - 1);
        if (newline == std::string::npos) return text;
        at = newline;
    }
    return text.substr(at + 1);
}

/* In the child: run, then write the report, one item per line:
** "requests N", "failed <request>", "problem <text>". */
[[noreturn]] void runChild(const std::function<void()>& scenario, int n,
                           const SimFaultSweepOptions& options, FILE* report, const std::string& disk)
{
    // SIGALRM's default action ends the child, which the parent reports as a hang.
    alarm((unsigned)options.timeoutSeconds);
    childReport = report;
    if (!disk.empty()) {
        /* each run starts from the parent's disk, and what it saves stays its own */
        std::error_code failed;
        std::filesystem::copy(simSandboxRoot(), disk, std::filesystem::copy_options::recursive, failed);
        if (failed) fprintf(report, "problem cannot copy the sandbox: %s\n", failed.message().c_str());
        // Must follow the copy, which still needs simSandboxRoot() to name the parent's folder.
        simSetSandboxRoot(disk);
    }
    // simReset clears the faults and arms the store, so the disarming and the numbered fault have
    // to come after it.
    simReset();
    simSession.onViolation = [](const std::string&) {};
    // Requests made before the scenario calls simArmFaults are then neither counted nor failed.
    if (options.scenarioArms) simDisarmFaults();
    if (n > 0) simFailNthRequest(n, options.code);
    scenario();
    fprintf(report, "requests %d\n", simFaults.counted);
    for (const std::string& violation : simSession.violations) fprintf(report, "problem violation: %s\n", violation.c_str());
    for (const std::string& broken : simSession.invariantFailures) fprintf(report, "problem invariant: %s\n", broken.c_str());
    if (simSession.bracketDepth > 0) fprintf(report, "problem %d bracket(s) open at the end\n", simSession.bracketDepth);
    fflush(report);
    if (__lsan_do_recoverable_leak_check != nullptr && __lsan_do_recoverable_leak_check() != 0) {
        fprintf(report, "problem leak (see the sanitizer report)\n");
        fflush(report);
    }
    fflush(stdout);
    fflush(stderr);
    // Skips the exit handlers and static destructors inherited from the parent. It does not write
    // out stdio buffers either, hence the flushes above.
    _exit(0);
}

}  // namespace

SimFaultOutcome simFaultRun(const std::function<void()>& scenario, int n,
                            const SimFaultSweepOptions& options, int* requestCount)
{
    SimFaultOutcome outcome;
    outcome.n = n;
    // Made before the fork so that both processes hold the same open files.
    FILE* report = tmpfile();
    FILE* errors = tmpfile();
    if (report == nullptr || errors == nullptr) {
        outcome.problems.push_back("cannot make temporary files for the run");
        if (report) fclose(report);
        if (errors) fclose(errors);
        return outcome;
    }
    std::string disk;
    if (!simSandboxRoot().empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessivar-run-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer
        // ending in a zero.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        if (mkdtemp(name.data()) != nullptr) disk = name.data();
    }
    // Text still in the buffers would be copied by fork and could be printed twice.
    fflush(stdout);
    fflush(stderr);
    pid_t child = fork();
    if (child == 0) {
        dup2(fileno(errors), 2);
        runChild(scenario, n, options, report, disk);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        outcome.problems.push_back("cannot run the scenario in a child process");
    } else {
        std::string lines = readAll(report);
        size_t at = 0;
        // Each "problem" line is kept, while a later "failed" or "requests" line replaces the one
        // before it.
        while (at < lines.size()) {
            size_t end = lines.find('\n', at);
            if (end == std::string::npos) end = lines.size();
            std::string line = lines.substr(at, end - at);
            at = end + 1;
            if (line.compare(0, 9, "requests ") == 0 && requestCount != nullptr)
                *requestCount = atoi(line.c_str() + 9);
            else if (line.compare(0, 7, "failed ") == 0) outcome.request = line.substr(7);
            else if (line.compare(0, 8, "problem ") == 0) outcome.problems.push_back(line.substr(8));
        }
        std::string errorText = readAll(errors);
        if (WIFSIGNALED(status)) {
            int signal = WTERMSIG(status);
            outcome.problems.push_back(signal == SIGALRM ? "hang (no end within the time limit)"
                                                         : "crash: signal " + std::to_string(signal) +
                                                               " (" + strsignal(signal) + ")\n" +
                                                               tail(errorText, 30));
        } else if (WEXITSTATUS(status) != 0) {
            outcome.problems.push_back("abnormal exit " + std::to_string(WEXITSTATUS(status)) +
                                       " (sanitizer error?)\n" + tail(errorText, 30));
        } else {
            // The child's leak line is only a marker; the details went to its error output and are
            // joined on here.
            for (std::string& problem : outcome.problems)
                if (problem.compare(0, 4, "leak") == 0) problem += "\n" + tail(errorText, 30);
        }
    }
    fclose(report);
    fclose(errors);
    if (!disk.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(disk, ignored);
    }
    return outcome;
}

SimFaultReport simFaultSweep(const std::function<void()>& scenario, const SimFaultSweepOptions& options)
{
    SimFaultReport report;
    report.requestCount = 0;
    report.runs = 0;
    // -1 means no failure so far; 0 stands for the clean run, so a failure there is not replaced
    // by a later n.
    report.firstFailingN = -1;
    /* The clean run counts the requests; a scenario that arms itself counts
    ** from there. */
    SimFaultOutcome clean = simFaultRun(scenario, 0, options, &report.requestCount);
    report.runs++;
    if (!clean.problems.empty()) {
        report.failures.push_back(clean);
        report.firstFailingN = 0;
        report.firstFailingRequest = "(no fault injected)";
    }
    // A clean run that dies before its "requests" line leaves the count at 0, so without lastN the
    // loop has no end to reach and a firstN of 1 runs nothing.
    int last = options.lastN > 0 ? options.lastN : report.requestCount;
    for (int n = options.firstN; n <= last; n++) {
        SimFaultOutcome outcome = simFaultRun(scenario, n, options, nullptr);
        report.runs++;
        if (outcome.problems.empty()) continue;
        if (report.firstFailingN == -1) {
            report.firstFailingN = n;
            report.firstFailingRequest = outcome.request;
        }
        report.failures.push_back(outcome);
    }
    return report;
}

std::string SimFaultReport::text() const
{
    std::string text = std::to_string(runs) + " run(s) over " + std::to_string(requestCount) +
                       " request(s): ";
    if (failures.empty()) return text + "all clean";
    text += std::to_string(failures.size()) + " with problems; first at N=" +
            std::to_string(firstFailingN) + ", " + firstFailingRequest + "\n";
    for (const SimFaultOutcome& outcome : failures) {
        text += "N=" + std::to_string(outcome.n) + " " + outcome.request + "\n";
        for (const std::string& problem : outcome.problems) text += "  " + problem + "\n";
    }
    return text;
}
