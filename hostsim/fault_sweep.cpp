/* The fault sweep: a scenario run again and again in child processes, each
** run with one more request (or allocation) failing, and what each run left
** behind.  It resets the whole simulated host before every run. */
#include "hostsim/fault_sweep.h"

#include <link.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "hostsim/host_sim.h"
#include "hostsim/model/host_state.h"
#include "hostsim/platform/sim_sandbox.h"

/* LeakSanitizer's on-demand check, when the sanitizer runtime is linked in:
** nonzero when it found leaks (and printed them). */
extern "C" int __lsan_do_recoverable_leak_check(void) __attribute__((weak));

namespace {

std::string readAll(FILE* file)
{
    std::string text;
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
        if (at == 0) return text;
        size_t newline = text.rfind('\n', at - 1);
        if (newline == std::string::npos) return text;
        at = newline;
    }
    return text.substr(at + 1);
}

/* In the child, after a run: what went wrong in it but leaks, one "problem"
** line each.  Gives whether there was any. */
bool reportFaults(FILE* report)
{
    bool any = false;
    for (const std::string& violation : simSession.violations) {
        fprintf(report, "problem violation: %s\n", violation.c_str());
        any = true;
    }
    for (const std::string& broken : simSession.invariantFailures) {
        fprintf(report, "problem invariant: %s\n", broken.c_str());
        any = true;
    }
    if (simSession.bracketDepth > 0) {
        fprintf(report, "problem %d bracket(s) open at the end\n", simSession.bracketDepth);
        any = true;
    }
    fflush(report);
    return any;
}

/* In the child: the leak check, a "problem" line when it found any (what
** leaked is on the error output).  Gives whether it did. */
bool reportLeaks(FILE* report)
{
    if (__lsan_do_recoverable_leak_check == nullptr || __lsan_do_recoverable_leak_check() == 0) return false;
    fprintf(report, "problem leak (see the sanitizer report)\n");
    fflush(report);
    return true;
}

/* In the child, after a run: what went wrong in it, the leak check last.
** Gives whether there was any. */
bool reportProblems(FILE* report)
{
    bool faults = reportFaults(report);
    return reportLeaks(report) || faults;
}

/* A fresh folder for a run's disk under the system temp folder; "" when
** there is no sandbox or none can be made. */
std::string makeRunFolder(void)
{
    if (simSandboxRoot().empty()) return "";
    std::string pattern = (std::filesystem::temp_directory_path() / "tessivar-run-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    return mkdtemp(name.data()) != nullptr ? name.data() : "";
}

/* One read of each page of a module's writable segments (dl_iterate_phdr
** callback).  The reads fall on AddressSanitizer's red zones between
** globals, which are no fault here: nothing is read for its value. */
__attribute__((no_sanitize_address)) int readWritableSegments(struct dl_phdr_info* info, size_t, void*)
{
    long page = sysconf(_SC_PAGESIZE);
    for (int i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) == 0) continue;
        uintptr_t begin = (info->dlpi_addr + segment.p_vaddr) & ~(uintptr_t)(page - 1);
        uintptr_t end = info->dlpi_addr + segment.p_vaddr + segment.p_memsz;
        for (uintptr_t at = begin; at < end; at += (uintptr_t)page) (void)*(volatile const char*)at;
    }
    return 0;
}

/* A child's leak check reads the writable segments of every module loaded,
** megabytes of which nothing else ever touches (the sanitizer runtimes' own
** tables).  Read once in the parent, their pages are mapped before the fork
** and each child inherits the mapping, instead of faulting on thousands of
** pages in every run. */
void mapWritableSegments(void)
{
    if (__lsan_do_recoverable_leak_check == nullptr) return;
    static bool mapped = false;
    if (mapped) return;
    mapped = true;
    dl_iterate_phdr(readWritableSegments, nullptr);
}

/* The temporary files a child reports through: its report and its error
** output.  False, with neither left open, when they cannot be made. */
bool makeChildFiles(FILE** report, FILE** errors)
{
    *report = tmpfile();
    *errors = tmpfile();
    if (*report != nullptr && *errors != nullptr) return true;
    if (*report != nullptr) fclose(*report);
    if (*errors != nullptr) fclose(*errors);
    return false;
}

/* Runs body, which ends the process, in a child whose error output goes to
** errors.  Gives whether the child ran and was waited for, with its status. */
bool runInChild(FILE* errors, const std::function<void()>& body, int* status)
{
    fflush(stdout);
    fflush(stderr);
    pid_t child = fork();
    if (child == 0) {
        dup2(fileno(errors), 2);
        body();
        _exit(0);
    }
    return child > 0 && waitpid(child, status, 0) == child;
}

/* A child's report, line by line. */
std::vector<std::string> reportLines(FILE* report)
{
    std::vector<std::string> lines;
    std::string text = readAll(report);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

/* In the child, before a run: a fresh host on a copy of the disk at from
** (when the run has a disk of its own), so what the run saves stays its
** own; violations are only collected. */
void startRun(FILE* report, const std::string& from, const std::string& disk)
{
    if (!disk.empty()) {
        std::error_code failed;
        std::filesystem::copy(from, disk, std::filesystem::copy_options::recursive, failed);
        if (failed) fprintf(report, "problem cannot copy the sandbox: %s\n", failed.message().c_str());
        simSetSandboxRoot(disk);
    }
    simReset();
    simSession.onViolation = [](const std::string&) {};
}

/* The problem of a child that did not exit with 0: a hang, a crash by its
** signal, or an abnormal exit, with the end of the run's error output. */
std::string deathProblem(int status, const std::string& errorOutput)
{
    if (WIFSIGNALED(status)) {
        int signal = WTERMSIG(status);
        if (signal == SIGALRM) return "hang (no end within the time limit)";
        return "crash: signal " + std::to_string(signal) + " (" + strsignal(signal) + ")\n" +
               tail(errorOutput, 30);
    }
    return "abnormal exit " + std::to_string(WEXITSTATUS(status)) + " (sanitizer error?)\n" +
           tail(errorOutput, 30);
}

/* A leak found in a run that ended well: the sanitizer's report is at the
** end of the run's error output. */
void addLeakReports(SimFaultOutcome* outcome)
{
    for (std::string& problem : outcome->problems)
        if (problem.compare(0, 4, "leak") == 0) problem += "\n" + tail(outcome->errorOutput, 30);
}

/* In the child: run, then write the report, one item per line:
** "requests N", "failed <request>", "problem <text>". */
[[noreturn]] void runChild(const std::function<void()>& scenario, int n,
                           const SimFaultSweepOptions& options, FILE* report, const std::string& disk)
{
    alarm((unsigned)options.timeoutSeconds);
    simFaultSetChildReport(report);
    startRun(report, simSandboxRoot(), disk);
    simSetHostChoices(options.choices);
    if (options.scenarioArms) simDisarmFaults();
    if (n > 0 && options.persistent) simFailFromNthRequest(n, options.code);
    else if (n > 0) simFailNthRequest(n, options.code);
    if (options.failFirstOpcode != 0) simFailFirstOf(options.failFirstOpcode, options.code);
    scenario();
    fprintf(report, "requests %d\n", simRequestsSinceArmed());
    reportProblems(report);
    fflush(stdout);
    fflush(stderr);
    _exit(0);
}

}  // namespace

SimFaultOutcome simFaultRun(const std::function<void()>& scenario, int n,
                            const SimFaultSweepOptions& options, int* requestCount)
{
    SimFaultOutcome outcome;
    outcome.n = n;
    FILE* report = nullptr;
    FILE* errors = nullptr;
    if (!makeChildFiles(&report, &errors)) {
        outcome.problems.push_back("cannot make temporary files for the run");
        return outcome;
    }
    std::string disk = makeRunFolder();
    int status = 0;
    mapWritableSegments();
    if (!runInChild(errors, [&] { runChild(scenario, n, options, report, disk); }, &status)) {
        outcome.problems.push_back("cannot run the scenario in a child process");
    } else {
        for (const std::string& line : reportLines(report)) {
            if (line.compare(0, 9, "requests ") == 0 && requestCount != nullptr)
                *requestCount = atoi(line.c_str() + 9);
            else if (line.compare(0, 7, "failed ") == 0) outcome.request = line.substr(7);
            else if (line.compare(0, 8, "problem ") == 0) outcome.problems.push_back(line.substr(8));
            else if (line.compare(0, 5, "note ") == 0) outcome.notes.push_back(line.substr(5));
        }
        outcome.errorOutput = readAll(errors);
        if (WIFSIGNALED(status) || WEXITSTATUS(status) != 0) {
            if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
            outcome.problems.push_back(deathProblem(status, outcome.errorOutput));
        } else {
            addLeakReports(&outcome);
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

namespace {

/* A run's outcome into the sweep's report: counted, and kept when it had
** problems. */
void addOutcome(SimFaultReport* report, const SimFaultOutcome& outcome)
{
    report->runs++;
    if (outcome.problems.empty()) return;
    if (report->firstFailingN == -1) {
        report->firstFailingN = outcome.n;
        report->firstFailingRequest = outcome.n == 0 ? "(no fault injected)" : outcome.request;
    }
    report->failures.push_back(outcome);
}

/* Every run in a child of its own. */
void sweepForkingEachRun(const std::function<void()>& scenario, const SimFaultSweepOptions& options,
                         SimFaultReport* report)
{
    /* The clean run counts the requests; a scenario that arms itself counts
    ** from there. */
    addOutcome(report, simFaultRun(scenario, 0, options, &report->requestCount));
    int last = options.lastN > 0 ? options.lastN : report->requestCount;
    for (int n = options.firstN; n <= last; n++) addOutcome(report, simFaultRun(scenario, n, options, nullptr));
}

const char requestsNote[] = "requests ";

/* The runs in series (simFaultRunSeries), each begun with options.reset:
** series i is the clean run for i = 0, else the run that fails request
** firstN + i - 1.  The clean run, in a child of its own, tells the count of
** requests as a note, so that every later child knows the last run. */
void sweepInSeries(const std::function<void()>& scenario, const SimFaultSweepOptions& options,
                   SimFaultReport* report)
{
    int last = options.lastN;   /* 0 until the clean run has counted */
    auto nthOf = [&options](int i) { return i == 0 ? 0 : options.firstN + i - 1; };
    auto run = [&](int i) {
        int n = nthOf(i);
        options.reset();
        if (options.scenarioArms) simDisarmFaults();
        if (n > 0 && options.persistent) simFailFromNthRequest(n, options.code);
        else if (n > 0) simFailNthRequest(n, options.code);
        if (options.failFirstOpcode != 0) simFailFirstOf(options.failFirstOpcode, options.code);
        scenario();
        if (n == 0) simFaultNote(requestsNote + std::to_string(simRequestsSinceArmed()));
        return n < last;
    };
    for (SimFaultOutcome& clean : simFaultRunSeries(run, 0, 0, options)) {
        std::vector<std::string> notes;
        for (const std::string& note : clean.notes) {
            if (note.compare(0, sizeof requestsNote - 1, requestsNote) == 0)
                report->requestCount = atoi(note.c_str() + sizeof requestsNote - 1);
            else
                notes.push_back(note);
        }
        clean.notes = notes;
        addOutcome(report, clean);
    }
    if (last == 0) last = report->requestCount;
    for (int next = 1; nthOf(next) <= last;) {
        int from = next;
        for (SimFaultOutcome& outcome : simFaultRunSeries(run, from, last - options.firstN + 1, options)) {
            next = outcome.n + 1;
            outcome.n = nthOf(outcome.n);
            addOutcome(report, outcome);
        }
        if (next == from) return;
    }
}

}  // namespace

SimFaultReport simFaultSweep(const std::function<void()>& scenario, const SimFaultSweepOptions& options)
{
    SimFaultReport report;
    report.requestCount = 0;
    report.runs = 0;
    report.firstFailingN = -1;
    if (options.reset) sweepInSeries(scenario, options, &report);
    else sweepForkingEachRun(scenario, options, &report);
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

namespace {

/* A series' child looks for leaks after this many runs, and after its last:
** the leak check scans the whole heap, and costs more than a short run.
** A leak it finds is then searched for run by run (leakSuspects). */
const int leakCheckRuns = 64;

/* In the series' child: the runs, each reported as "run <i> <offset of its
** error output>", its notes and problems, then "end <i>"; "checked <i>"
** after a leak check that found none in the runs up to i.  A run with a
** problem is checked at once, so its problems come together. */
[[noreturn]] void runSeriesChild(const std::function<bool(int)>& run, int first, int last, int checkEvery,
                                 const SimFaultSweepOptions& options, FILE* report, const std::string& folder)
{
    simFaultSetChildReport(report);
    std::string parentDisk = simSandboxRoot();
    for (int i = first; i <= last; i++) {
        fprintf(report, "run %d %lld\n", i, (long long)lseek(2, 0, SEEK_CUR));
        fflush(report);
        alarm((unsigned)options.timeoutSeconds);
        std::string disk;
        if (!folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(std::filesystem::path(folder) / std::to_string(i - 1), ignored);
            disk = (std::filesystem::path(folder) / std::to_string(i)).string();
        }
        startRun(report, parentDisk, disk);
        simSetHostChoices(options.choices);
        bool goOn = run(i);
        bool problems = reportFaults(report);
        bool ends = problems || !goOn || i == last;
        if (ends || (i - first + 1) % checkEvery == 0) {
            if (reportLeaks(report)) problems = true;
            else fprintf(report, "checked %d\n", i);
        }
        fprintf(report, "end %d\n", i);
        fflush(report);
        if (problems || !goOn) break;
    }
    fflush(stdout);
    fflush(stderr);
    _exit(0);
}

/* The runs of a series in one child, leaks looked for after every
** checkEvery-th run; *checked is the last run known free of leaks (first - 1
** when none is). */
std::vector<SimFaultOutcome> runSeries(const std::function<bool(int)>& run, int first, int last, int checkEvery,
                                       const SimFaultSweepOptions& options, int* checked)
{
    *checked = first - 1;
    std::vector<SimFaultOutcome> outcomes;
    FILE* report = nullptr;
    FILE* errors = nullptr;
    if (!makeChildFiles(&report, &errors)) {
        SimFaultOutcome outcome;
        outcome.n = first;
        outcome.problems.push_back("cannot make temporary files for the runs");
        outcomes.push_back(outcome);
        return outcomes;
    }
    std::string folder = makeRunFolder();
    int status = 0;
    mapWritableSegments();
    bool waited = runInChild(errors, [&] { runSeriesChild(run, first, last, checkEvery, options, report, folder); },
                             &status);
    std::string errorText = readAll(errors);
    std::vector<size_t> errorStarts;
    bool lastEnded = true;
    for (const std::string& line : waited ? reportLines(report) : std::vector<std::string>()) {
        if (line.compare(0, 4, "run ") == 0) {
            SimFaultOutcome outcome;
            long long offset = 0;
            sscanf(line.c_str() + 4, "%d %lld", &outcome.n, &offset);
            outcomes.push_back(outcome);
            errorStarts.push_back(offset < 0 ? errorText.size() : std::min((size_t)offset, errorText.size()));
            lastEnded = false;
        } else if (outcomes.empty()) {
            continue;
        } else if (line.compare(0, 4, "end ") == 0) {
            lastEnded = true;
        } else if (line.compare(0, 8, "checked ") == 0) {
            *checked = atoi(line.c_str() + 8);
        } else if (line.compare(0, 7, "failed ") == 0) {
            outcomes.back().request = line.substr(7);
        } else if (line.compare(0, 8, "problem ") == 0) {
            outcomes.back().problems.push_back(line.substr(8));
        } else if (line.compare(0, 5, "note ") == 0) {
            outcomes.back().notes.push_back(line.substr(5));
        }
    }
    for (size_t k = 0; k < outcomes.size(); k++) {
        size_t until = k + 1 < outcomes.size() ? errorStarts[k + 1] : errorText.size();
        outcomes[k].errorOutput = errorText.substr(errorStarts[k], until - errorStarts[k]);
    }
    if (!waited) {
        SimFaultOutcome outcome;
        outcome.n = first;
        outcome.problems.push_back("cannot run the scenario in a child process");
        outcomes.push_back(outcome);
    } else if (WIFSIGNALED(status) || WEXITSTATUS(status) != 0 || !lastEnded) {
        if (outcomes.empty()) {
            SimFaultOutcome outcome;
            outcome.n = first;
            outcome.errorOutput = errorText;
            outcomes.push_back(outcome);
        }
        SimFaultOutcome& died = outcomes.back();
        if (WIFSIGNALED(status)) died.signal = WTERMSIG(status);
        died.problems.push_back(deathProblem(status, died.errorOutput));
    } else {
        for (SimFaultOutcome& outcome : outcomes) addLeakReports(&outcome);
    }
    fclose(report);
    fclose(errors);
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return outcomes;
}

bool hasProblems(const std::vector<SimFaultOutcome>& outcomes)
{
    for (const SimFaultOutcome& outcome : outcomes)
        if (outcome.signal != 0 || !outcome.problems.empty()) return true;
    return false;
}

bool leaked(const SimFaultOutcome& outcome)
{
    for (const std::string& problem : outcome.problems)
        if (problem.compare(0, 4, "leak") == 0) return true;
    return false;
}

/* The runs a series left unchecked for leaks: after the last run known free
** of them, up to the run whose check found one (when that check covered
** more than the run), or up to the run before the one that died.  Gives
** false when there are none to search. */
bool leakSuspects(const std::vector<SimFaultOutcome>& outcomes, int checked, int* from, int* to)
{
    if (outcomes.empty()) return false;
    const SimFaultOutcome& last = outcomes.back();
    *from = checked + 1;
    if (leaked(last)) {
        *to = last.n;
        return *from < *to;
    }
    *to = last.n - 1;   /* a series that ended well checked its last run */
    return checked < last.n && *from <= *to;
}

}  // namespace

std::vector<SimFaultOutcome> simFaultRunSeries(const std::function<bool(int)>& run, int first, int last,
                                               const SimFaultSweepOptions& options)
{
    int checked = 0;
    std::vector<SimFaultOutcome> outcomes = runSeries(run, first, last, leakCheckRuns, options, &checked);
    int from = 0, to = 0;
    if (!leakSuspects(outcomes, checked, &from, &to)) return outcomes;
    /* Run again, each run looked at for leaks on its own: a run that leaks
    ** ends the series there.  A leak found only in the runs together stays
    ** on the run whose check found it. */
    std::vector<SimFaultOutcome> again = runSeries(run, from, to, 1, options, &checked);
    if (!hasProblems(again)) {
        if (leaked(outcomes.back()))
            outcomes.back().problems.push_back("the leak is in one of the runs " + std::to_string(from) + " to " +
                                               std::to_string(to) + ", though none leaks alone");
        return outcomes;
    }
    std::vector<SimFaultOutcome> spliced;
    for (SimFaultOutcome& outcome : outcomes)
        if (outcome.n < from) spliced.push_back(outcome);
    for (SimFaultOutcome& outcome : again) spliced.push_back(outcome);
    return spliced;
}
