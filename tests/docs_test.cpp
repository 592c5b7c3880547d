// The documents as their readers meet them: every link leads somewhere, each
// document in docs/ says first whom it is for and what it answers, the
// README's first screen holds the two commands, the architecture map names
// files and functions that exist, and the simulated host's help and the
// cheat sheet of docs/host.md list the same commands in the same words.
#include <gtest/gtest.h>

#include <ctype.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "hostsim/build_paths.h"
#include "tests/cli_fixture.h"

namespace {

namespace fs = std::filesystem;

// The documents written for one reader each, and what opens them.
const char* const readerDocuments[] = {
    "docs/host.md", "docs/architecture.md", "docs/testing.md", "docs/windows.md", "docs/release.md",
};

fs::path top()
{
    return fs::path(buildSourceDir);
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

// The README and every document in docs/, by their path from the top.
std::vector<std::string> documents()
{
    std::vector<std::string> all = {"README.md"};
    for (const auto& entry : fs::directory_iterator(top() / "docs"))
        if (entry.path().extension() == ".md") all.push_back("docs/" + entry.path().filename().string());
    std::sort(all.begin(), all.end());
    return all;
}

// Lines of prose and tables: not those of a code block (fenced, or indented
// by four spaces after a blank line), where a "](" is no link.
std::vector<std::pair<int, std::string>> proseLines(const std::string& text)
{
    std::vector<std::pair<int, std::string>> prose;
    bool fenced = false, indented = false, blankBefore = true;
    int number = 0;
    for (const std::string& line : lines(text)) {
        number++;
        if (line.rfind("```", 0) == 0) {
            fenced = !fenced;
            continue;
        }
        if (line.empty()) {
            blankBefore = true;
            indented = false;
            continue;
        }
        if (line.rfind("    ", 0) == 0 && (blankBefore || indented)) indented = true;
        blankBefore = false;
        if (!fenced && !indented) prose.push_back({number, line});
    }
    return prose;
}

// A heading's anchor as the usual Markdown renderers make it: lower case,
// punctuation dropped, blanks turned into hyphens.
std::string anchorOf(const std::string& heading)
{
    std::string anchor;
    for (unsigned char c : heading) {
        if (isalnum(c) || c == '-' || c == '_' || c >= 0x80)
            anchor += (char)tolower(c);
        else if (c == ' ')
            anchor += '-';
    }
    return anchor;
}

std::vector<std::string> anchorsOf(const std::string& text)
{
    std::vector<std::string> anchors;
    for (const auto& line : proseLines(text)) {
        size_t hashes = line.second.find_first_not_of('#');
        if (hashes == 0 || hashes == std::string::npos || line.second[hashes] != ' ') continue;
        anchors.push_back(anchorOf(line.second.substr(hashes + 1)));
    }
    return anchors;
}

TEST(Docs, EveryLinkResolves)
{
    const std::regex link(R"(\]\(([^)\s]+)\))");
    std::vector<std::string> broken;
    size_t count = 0;
    for (const std::string& name : documents()) {
        std::string text = readText(top() / name);
        for (const auto& line : proseLines(text)) {
            for (std::sregex_iterator m(line.second.begin(), line.second.end(), link), end; m != end; ++m) {
                std::string target = (*m)[1];
                if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0 ||
                    target.rfind("mailto:", 0) == 0)
                    continue;
                count++;
                std::string where = name + ":" + std::to_string(line.first) + ": " + target;
                size_t hash = target.find('#');
                std::string file = target.substr(0, hash);
                fs::path path = file.empty() ? top() / name : (top() / name).parent_path() / file;
                if (!fs::exists(path)) {
                    broken.push_back(where + " (no such file)");
                    continue;
                }
                if (hash == std::string::npos) continue;
                std::vector<std::string> anchors = anchorsOf(readText(path));
                if (std::find(anchors.begin(), anchors.end(), target.substr(hash + 1)) == anchors.end())
                    broken.push_back(where + " (no such heading)");
            }
        }
    }
    EXPECT_GT(count, 10u) << "the links were not found at all";
    std::string all;
    for (const std::string& b : broken) all += "  " + b + "\n";
    EXPECT_TRUE(broken.empty()) << "links that lead nowhere:\n" << all;
}

// Each opens, under its title, with "Who it is for:" and "What it answers:",
// and the README links it.
TEST(Docs, EachOpensWithItsReader)
{
    std::string readme = readText(top() / "README.md");
    for (const char* name : readerDocuments) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(top() / name));
        std::vector<std::string> text = lines(readText(top() / name));
        ASSERT_GE(text.size(), 4u);
        EXPECT_EQ("# ", text[0].substr(0, 2));
        EXPECT_EQ("", text[1]);
        EXPECT_EQ(0u, text[2].rfind("Who it is for: ", 0)) << text[2];
        bool answers = false;
        for (size_t i = 3; i < text.size() && !text[i].empty(); i++)
            answers = answers || text[i].rfind("What it answers: ", 0) == 0;
        EXPECT_TRUE(answers) << "no \"What it answers:\" in the opening paragraph";
        EXPECT_NE(std::string::npos, readme.find(std::string("](") + name + ")")) << "the README does not link it";
    }
}

TEST(Docs, TheReadmesFirstScreenHoldsBothCommands)
{
    std::vector<std::string> readme = lines(readText(top() / "README.md"));
    readme.resize(std::min(readme.size(), (size_t)40));
    for (const char* command : {"    scripts/run.sh", "    scripts/test.sh"})
        EXPECT_NE(readme.end(), std::find(readme.begin(), readme.end(), command)) << command;
}

// The backticked names of a text: `app/insert.cpp`, `insertExpression`.
std::vector<std::string> quotedNames(const std::string& text)
{
    std::vector<std::string> names;
    const std::regex quoted("`([^`]+)`");
    for (std::sregex_iterator m(text.begin(), text.end(), quoted), end; m != end; ++m) names.push_back((*m)[1]);
    return names;
}

bool isPath(const std::string& name)
{
    return name.find('/') != std::string::npos && name.find(' ') == std::string::npos;
}

bool isIdentifier(const std::string& name)
{
    return std::regex_match(name, std::regex("[A-Za-z_][A-Za-z0-9_]*"));
}

// A function is defined where a line that starts a declaration at the left
// margin names it before its parameters and does not end as a declaration.
bool definedIn(const fs::path& file, const std::string& function)
{
    const std::regex definition("^[A-Za-z].*\\b" + function + "\\s*\\(.*");
    for (const std::string& line : lines(readText(file)))
        if (std::regex_match(line, definition) && line.find(';') == std::string::npos) return true;
    return false;
}

// The files a row names, folders standing for the sources in them.
std::vector<fs::path> sourcesOf(const std::vector<std::string>& names)
{
    std::vector<fs::path> files;
    for (const std::string& name : names) {
        if (!isPath(name)) continue;
        fs::path path = top() / name;
        if (fs::is_regular_file(path)) files.push_back(path);
        if (!fs::is_directory(path)) continue;
        for (const auto& entry : fs::directory_iterator(path))
            if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h") files.push_back(entry.path());
    }
    return files;
}

TEST(Docs, ArchitectureMapNamesWhatExists)
{
    std::string text = readText(top() / "docs/architecture.md");
    std::vector<std::string> missing;
    size_t functions = 0;
    for (const std::string& name : quotedNames(text))
        if (isPath(name) && !fs::exists(top() / name)) missing.push_back("no file " + name);
    // In a table row, each function must be defined in a file of that row.
    for (const auto& line : proseLines(text)) {
        if (line.second.rfind("|", 0) != 0) continue;
        std::vector<std::string> names = quotedNames(line.second);
        std::vector<fs::path> files = sourcesOf(names);
        for (const std::string& name : names) {
            if (!isIdentifier(name) || files.empty()) continue;
            functions++;
            bool found = false;
            for (const fs::path& file : files) found = found || definedIn(file, name);
            if (!found)
                missing.push_back("line " + std::to_string(line.first) + ": " + name +
                                  " is defined in no file of its row");
        }
    }
    EXPECT_GT(functions, 40u) << "the map's functions were not found";
    std::string all;
    for (const std::string& m : missing) all += "  " + m + "\n";
    EXPECT_TRUE(missing.empty()) << "docs/architecture.md names what is not there:\n" << all;
}

// ---------------------------------------------------------------------------
// help and the cheat sheet of docs/host.md.

typedef std::map<std::string, std::string> CommandLines;   // usage -> its one line

// help's command lines: "  usage<two blanks or more>what it does", the
// rest of a long description on lines of its own indented further.
CommandLines helpCommands(const std::string& help)
{
    CommandLines commands;
    std::string last;
    for (const std::string& line : lines(help)) {
        if (line.rfind("  ", 0) != 0) {
            last.clear();
            continue;
        }
        if (line[2] != ' ') {
            size_t gap = line.find("  ", 2);
            if (gap == std::string::npos) continue;
            last = line.substr(2, gap - 2);
            size_t from = line.find_first_not_of(' ', gap);
            commands[last] = from == std::string::npos ? "" : line.substr(from);
        } else if (!last.empty()) {
            commands[last] += " " + line.substr(line.find_first_not_of(' '));
        }
    }
    return commands;
}

// Markdown's escapes undone: a backslash before punctuation stands for it.
std::string unescaped(const std::string& cell)
{
    std::string text;
    for (size_t i = 0; i < cell.size(); i++) {
        if (cell[i] == '\\' && i + 1 < cell.size() && ispunct((unsigned char)cell[i + 1])) i++;
        text += cell[i];
    }
    return text;
}

// A row as the cheat sheet must write it.
std::string tableRow(const std::string& usage, const std::string& line)
{
    std::string code, text;
    for (char c : usage) code += c == '|' ? std::string("\\|") : std::string(1, c);
    for (char c : line) {
        if (strchr("|\\`*_<", c) != nullptr) text += '\\';
        text += c;
    }
    return "| `" + code + "` | " + text + " |";
}

// The rows of the table under "## Every command": | `usage` | its one line |
CommandLines cheatSheet(const std::string& page)
{
    CommandLines commands;
    bool inSection = false;
    for (const std::string& line : lines(page)) {
        if (line.rfind("#", 0) == 0) inSection = line == "## Every command";
        if (!inSection || line.rfind("| `", 0) != 0) continue;
        // Cells split at the bars that are not escaped.
        std::vector<std::string> cells(1);
        for (size_t i = 1; i < line.size(); i++) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
                cells.back() += "\\|";
                i++;
            } else if (line[i] == '|') {
                cells.emplace_back();
            } else {
                cells.back() += line[i];
            }
        }
        if (cells.size() < 2) continue;
        auto trim = [](std::string s) {
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
            return s;
        };
        std::string usage = trim(cells[0]);
        if (usage.size() >= 2 && usage.front() == '`' && usage.back() == '`') usage = usage.substr(1, usage.size() - 2);
        std::string plain;
        for (size_t i = 0; i < usage.size(); i++) {
            if (usage[i] == '\\' && i + 1 < usage.size() && usage[i + 1] == '|') i++;
            plain += usage[i];
        }
        commands[plain] = unescaped(trim(cells[1]));
    }
    return commands;
}

struct DocsHostPage : CliTest {};

TEST_F(DocsHostPage, ListsEveryCommandOfHelpInItsWords)
{
    CommandLines help = helpCommands(run("help"));
    CommandLines page = cheatSheet(readText(top() / "docs/host.md"));
    ASSERT_GT(help.size(), 20u) << "help's commands were not found:\n" << run("help");
    std::string differences;
    for (const auto& [usage, line] : help) {
        auto row = page.find(usage);
        if (row == page.end())
            differences += "  help lists `" + usage + "`, the page does not\n";
        else if (row->second != line)
            differences += "  `" + usage + "`: help says \"" + line + "\", the page \"" + row->second + "\"\n";
    }
    for (const auto& [usage, line] : page)
        if (help.count(usage) == 0) differences += "  the page lists `" + usage + "`, help does not\n";
    if (!differences.empty()) {
        // The table as it should stand, in help's order, to paste in.
        std::string table = "| command | what it does |\n|---|---|\n";
        std::vector<std::string> order;
        for (const std::string& line : lines(run("help"))) {
            if (line.size() < 3 || line.rfind("  ", 0) != 0 || line[2] == ' ') continue;
            size_t gap = line.find("  ", 2);
            if (gap != std::string::npos) table += tableRow(line.substr(2, gap - 2), help[line.substr(2, gap - 2)]) + "\n";
        }
        ADD_FAILURE() << "help and the table under \"## Every command\" in docs/host.md differ:\n"
                      << differences << "the table help asks for:\n" << table;
    }
}

}  // namespace
