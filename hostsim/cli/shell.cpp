/* The session's shared state and the lines it prints. */
#include "hostsim/cli/shell.h"

#include <stdio.h>

#include "hostsim/cli/terminal_text.h"

// Every printing function here shapes its text first, converts it to the terminal's encoding next
// and hands it to emit last, which counts newlines and then either appends to the capture string
// or writes standard output. Error counts, the outcome flag and the lost-output flag gather in
// this one object, which starts zeroed, so output is not captured until capture is set.
CliShell cliShell;

namespace {

/* Newlines inside an error would make it several lines. */
std::string oneLine(const std::string& text)
{
    std::string line;
    for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

/* Text in the terminal's encoding, as it is. */
void emit(const std::string& text)
{
    for (char c : text) cliShell.linesPrinted += c == '\n';
    if (cliShell.capture != nullptr) {
        *cliShell.capture += text;
        return;
    }
    fputs(text.c_str(), stdout);
    // Flushing now makes a failed write show in ferror, which the call below then records.
    fflush(stdout);
    outputLost();
}

// "a\nb" gives "  a\n  b\n"; an empty text still gives one line, and a trailing newline adds a
// blank one.
std::string indented(const std::string& text)
{
    std::string lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        lines += "  " + text.substr(start, end == std::string::npos ? std::string::npos : end - start) + "\n";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

// The flag latches: nothing here clears it, and a loss noted earlier is still returned during
// capture.
bool outputLost(void)
{
    if (cliShell.capture == nullptr && ferror(stdout)) cliShell.outputLost = true;
    return cliShell.outputLost;
}

void sayText(const std::string& text)
{
    emit(hostToTerminal(text));
}

void sayLine(const std::string& text)
{
    sayText(indented(text));
}

void sayUtf8Line(const std::string& text)
{
    emit(utf8ToTerminal(indented(text)));
}

void sayUtf8Error(const std::string& text)
{
    emit(utf8ToTerminal("error: " + oneLine(text) + "\n"));
    cliShell.errors++;
}

void sayOutcome(const std::string& text)
{
    sayLine(text);
    cliShell.outcomeSaid = true;
}

void sayError(const std::string& text)
{
    sayText("error: " + oneLine(text) + "\n");
    cliShell.errors++;
}

void sayWarning(const std::string& text)
{
    sayText("warning: " + oneLine(text) + "\n");
}

std::string quotedText(const std::string& text)
{
    std::string out = "\"";
    // Unsigned, since a signed char above 0x7F would be negative and get escaped as a control
    // byte.
    for (unsigned char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '"') out += "\\\"";
        else if (c == '\\') out += "\\\\";
        else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        } else out += (char)c;
    }
    return out + "\"";
}
