/* The simulated machine's disk. */
#include "hostsim/platform/sim_sandbox.h"

#include <stdlib.h>
#include <strings.h>

#include <filesystem>
#include <vector>

#include "hostsim/platform/sim_charset.h"

namespace {

std::string sandboxRoot;   /* owner: simSetSandboxRoot */

/* The name a folder of the sandbox gives the entry called name, ignoring
** case as Windows names do (C:\home\LETTER.DOC is C:\Home\letter.doc): the
** entry of exactly that name if there is one, else the first whose name
** differs only in the case of its ASCII letters, else name itself (a file
** still to be made). */
std::string entryNamed(const std::string& folder, const std::string& name)
{
    std::error_code failed;
    if (std::filesystem::exists(folder + "/" + name, failed)) return name;
    std::filesystem::directory_iterator entries(folder, failed);
    if (failed) return name;
    for (const auto& entry : entries) {
        std::string candidate = entry.path().filename().string();
        if (strcasecmp(candidate.c_str(), name.c_str()) == 0) return candidate;
    }
    return name;
}

}  // namespace

void simSetSandboxRoot(const std::string& root)
{
    sandboxRoot = root;
}

const std::string& simSandboxRoot(void)
{
    return sandboxRoot;
}

bool simMapPath(const char* windowsPath, std::string* hostPath)
{
    if (sandboxRoot.empty() || windowsPath == nullptr) return false;
    const char* p = windowsPath;
    char drive = p[0];
    if (!((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z'))) return false;
    if (p[1] != ':' || (p[2] != '\\' && p[2] != '/')) return false;
    if (drive >= 'A' && drive <= 'Z') drive = (char)(drive - 'A' + 'a');

    std::vector<std::string> parts;
    std::string part;
    for (const char* q = p + 3;; q++) {
        if (*q == '\\' || *q == '/' || *q == 0) {
            if (part == "..") {
                if (parts.empty()) return false;
                parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            part.clear();
            if (*q == 0) break;
        } else {
            part += *q;
        }
    }
    std::string result = sandboxRoot + "/" + drive;
    /* Windows names are in the host's character set, the sandbox's in UTF-8. */
    for (const std::string& component : parts) result += "/" + entryNamed(result, simHostToUtf8(component));
    *hostPath = result;
    return true;
}

std::string simMakeTemporarySandbox(void)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tessivar-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (mkdtemp(buffer.data()) == nullptr) return std::string();
    std::string root(buffer.data());
    std::filesystem::create_directories(root + "/c");
    simSetSandboxRoot(root);
    return root;
}

void simRemoveSandbox(void)
{
    if (sandboxRoot.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(sandboxRoot, ignored);
    sandboxRoot.clear();
}
