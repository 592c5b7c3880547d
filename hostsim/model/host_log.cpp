/* The request log: decoding of the argument words and of the answers. */
#include "hostsim/model/host_log.h"

#include <stdio.h>
#include <string.h>

#include "hostsim/model/host_catalogue.h"
#include "hostsim/model/host_errors.h"

// Turns requests into readable log entries and reads them back as text or counts. simLogDecode
// walks the argument letters of the operation and fills both the display strings in args and the
// typed vectors; simLogAnswer then adds the error and the answer. Decoding clears error and
// injected, so it has to come first, and an injected fault has to be marked between the two. The
// readers build their text from the stored entries each time, starting at a position the caller
// gives.
SimLog simLog = {{}, true};

void simResetLog(void)
{
    simLog.entries.clear();
    simLog.enabled = true;
}

namespace {

/* Where the argument of that name is among the entry's ints (letters "i")
** or strings (letters "s" and "p"); -1 when it is not one of those. */
int loggedPosition(int32_t opcode, const char* argName, const char* kinds)
{
    // The typed vectors hold one kind of argument each, so a slot number cannot index them
    // directly. The position is the number of earlier letters of the same kind: with letters
    // "isi", slot 2 has one "i" before it, so its value is ints[1].
    const SimOperation* op = simOperation(opcode);
    int slot = simArgSlot(opcode, argName);
    if (op == nullptr || slot < 0 || strchr(kinds, op->arguments[slot]) == nullptr) return -1;
    int position = 0;
    for (int i = 0; i < slot; i++)
        if (strchr(kinds, op->arguments[i]) != nullptr) position++;
    return position;
}

}  // namespace

int32_t SimLogEntry::intArg(const char* argName) const
{
    int at = loggedPosition(opcode, argName, "i");
    // The size check covers an entry with fewer values than the catalogue has letters, such as one
    // not decoded yet. A result of 0 can therefore mean a logged 0 or no such argument.
    return at >= 0 && (size_t)at < ints.size() ? ints[(size_t)at] : 0;
}

std::string SimLogEntry::stringArg(const char* argName) const
{
    int at = loggedPosition(opcode, argName, "sp");
    return at >= 0 && (size_t)at < strings.size() ? strings[(size_t)at] : std::string();
}

std::string SimLogEntry::call() const
{
    std::string text = name + "(";
    for (size_t i = 0; i < args.size(); i++) {
        if (i > 0) text += ", ";
        text += args[i];
    }
    return text + ")";
}

std::string SimLogEntry::line() const
{
    // Until simLogAnswer has run, answer is empty and the line ends after the arrow.
    return call() + " -> " + answer;
}

size_t simLogMark(void)
{
    // The mark is a plain index, so it holds only until simResetLog empties the entries. A mark
    // past the end makes the readers return nothing.
    return simLog.entries.size();
}

std::vector<std::string> simLogCalls(size_t from)
{
    std::vector<std::string> calls;
    for (size_t i = from; i < simLog.entries.size(); i++) calls.push_back(simLog.entries[i].call());
    return calls;
}

std::vector<std::string> simLogLines(size_t from)
{
    std::vector<std::string> lines;
    for (size_t i = from; i < simLog.entries.size(); i++) lines.push_back(simLog.entries[i].line());
    return lines;
}

std::vector<std::string> simLogCallsOf(const std::vector<std::string>& names, size_t from)
{
    // Calls come out in log order, not in the order of names; a name listed twice gives its calls
    // twice.
    std::vector<std::string> calls;
    for (size_t i = from; i < simLog.entries.size(); i++)
        for (const std::string& name : names)
            if (simLog.entries[i].name == name) calls.push_back(simLog.entries[i].call());
    return calls;
}

int simLogCount(const std::string& name, size_t from)
{
    int count = 0;
    for (size_t i = from; i < simLog.entries.size(); i++)
        if (simLog.entries[i].name == name) count++;
    return count;
}

std::vector<std::string> simLogFailures(size_t from)
{
    std::vector<std::string> lines;
    // An entry that is decoded but not yet answered has error 0 and is not listed.
    for (size_t i = from; i < simLog.entries.size(); i++)
        if (simLog.entries[i].error != 0) lines.push_back(simLog.entries[i].line());
    return lines;
}

std::string simLogText(size_t from)
{
    std::string text;
    for (size_t i = from; i < simLog.entries.size(); i++) text += simLog.entries[i].line() + "\n";
    return text;
}

std::string simQuote(const char* text)
{
    if (text == nullptr) return "NULL";
    std::string quoted = "\"";
    // Read as unsigned, because with a signed char the bytes from 0x80 up would be negative, pass
    // the test for less than 0x20 and be escaped. This way they are copied unchanged.
    for (const unsigned char* p = (const unsigned char*)text; *p != 0; p++) {
        switch (*p) {
        case '\n': quoted += "\\n"; break;
        case '\t': quoted += "\\t"; break;
        case '\\': quoted += "\\\\"; break;
        case '"':  quoted += "\\\""; break;
        default:
            if (*p < 0x20 || *p == 0x7F) {
                char escape[8];
                // Always two hex digits: byte 7 becomes \x07, four characters and the terminator.
                snprintf(escape, sizeof escape, "\\x%02X", *p);
                quoted += escape;
            } else {
                quoted += (char)*p;
            }
        }
    }
    return quoted + "\"";
}

namespace {

std::string number(intptr_t value)
{
    return std::to_string((long long)value);
}

std::string location(const TextLocation& at)
{
    return "{" + number(at.objectId) + ", " + number(at.offset) + "}";
}

std::string elementLocation(const ElementLocation& at)
{
    return "{" + number(at.parent) + ", " + number(at.child) + ", " + number(at.offset) + "}";
}

/* The default text in the prompt buffer: at most 256 bytes are looked at. */
std::string promptDefault(const char* buffer)
{
    // The search stops at 256 bytes even if no terminator is found. For "abc" the terminator is at
    // offset 3, so three bytes are copied; without one, all 256 are.
    const void* end = memchr(buffer, 0, 256);
    size_t length = end != nullptr ? (size_t)((const char*)end - buffer) : 256;
    return std::string(buffer, length);
}

}  // namespace

// Appends to the vectors of the entry without clearing them, so it needs a fresh entry; decoding
// twice into the same one would double the arguments. call->op must be set, since the name, the
// opcode and the letters all come from it.
void simLogDecode(const SimCall* call, SimLogEntry* entry)
{
    entry->opcode = call->op->opcode;
    entry->name = call->op->name;
    entry->error = 0;
    entry->injected = false;
    entry->stringCount = 0;
    const char* letters = call->op->arguments;
    for (int i = 0; letters[i] != 0; i++) {
        void* pointer = simArgPointer(call, i);
        switch (letters[i]) {
        case 'i': {
            int32_t value = simArgInt(call, i);
            entry->ints.push_back(value);
            entry->args.push_back(number(value));
            break;
        }
        case 's': {
            const char* text = simArgString(call, i);
            // A null string still takes a place here, as "", so that the strings after it keep the
            // positions stringArg computes. Only args tells null from empty.
            entry->strings.push_back(text != nullptr ? text : "");
            entry->args.push_back(simQuote(text));
            break;
        }
        case 'p': {
            if (pointer == nullptr) { entry->args.push_back("NULL"); break; }
            std::string offered = promptDefault((const char*)pointer);
            entry->strings.push_back(offered);
            entry->args.push_back(simQuote(offered.c_str()));
            break;
        }
        case 'L':
            entry->args.push_back(pointer != nullptr ? location(*(TextLocation*)pointer) : "NULL");
            break;
        case 'R': {
            if (pointer == nullptr) { entry->args.push_back("NULL"); break; }
            const TextRange* range = (const TextRange*)pointer;
            entry->args.push_back("{" + location(range->begin) + ", " + location(range->end) + "}");
            break;
        }
        case 'E': {
            if (pointer == nullptr) { entry->args.push_back("NULL"); break; }
            const ElementRange* range = (const ElementRange*)pointer;
            entry->args.push_back("{" + elementLocation(range->begin) + ", " +
                                  elementLocation(range->end) + "}");
            break;
        }
        case 'S': {
            const StringList* list = (const StringList*)pointer;
            if (list == nullptr) { entry->args.push_back("NULL"); break; }
            // A negative length, or labels promised with no array, is logged as bad without
            // touching val, and stringCount stays 0. Length 0 with a null array is a valid empty
            // list and shows as [].
            if (list->len < 0 || (list->len > 0 && list->val == nullptr)) {
                entry->args.push_back("{len " + number(list->len) + ", bad}");
                break;
            }
            /* A long list is kept as its count and its first labels: a log
            ** that copied every label would cost the list's length on each
            ** request. */
            entry->stringCount = list->len;
            std::string text = "[";
            // With 1000 labels, kept is 8 and the text ends in "... 1000 labels"; with 8 or fewer,
            // all are shown and the count is left out.
            int32_t kept = list->len < SIM_LOG_LABELS ? list->len : SIM_LOG_LABELS;
            for (int32_t k = 0; k < kept; k++) {
                const char* item = list->val[k];
                entry->stringList.push_back(item != nullptr ? item : "");
                if (k > 0) text += ", ";
                text += simQuote(item);
            }
            if (kept < list->len) text += ", ... " + number(list->len) + " labels";
            entry->args.push_back(text + "]");
            break;
        }
        case 'P': {
            const PropertyValueList* list = (const PropertyValueList*)pointer;
            if (list == nullptr) { entry->args.push_back("NULL"); break; }
            if (list->len < 0 || (list->len > 0 && list->val == nullptr)) {
                entry->args.push_back("params{len " + number(list->len) + ", bad}");
                break;
            }
            // Unlike the labels, every parameter is kept, but only with the first word of its
            // value. The text gives just the count, params[3] for three, so a test that needs the
            // codes reads params.
            for (int32_t k = 0; k < list->len; k++)
                entry->params.push_back({list->val[k].code, list->val[k].value.payload[0]});
            entry->args.push_back("params[" + number(list->len) + "]");
            break;
        }
        default:   /* result slots and blocks: written by the host, not arguments */
            break;
        }
    }
}

// The error is looked at first, because the reply of a failed request may be a poison word and
// must not be shown as a result. On success a decoded answer wins over the bare reply number.
void simLogAnswer(const SimCall* call, SimLogEntry* entry)
{
    entry->error = call->error;
    if (call->error != SIM_OK) {
        entry->answer = "error " + number(call->error) + " (" + simErrorName(call->error) + ")";
        // Tells an injected failure from a real one with the same code; the default injected code
        // reads "error -99 (injected) injected".
        if (entry->injected) entry->answer += " injected";
    } else if (!call->answer.empty()) {
        entry->answer = call->answer;
    } else {
        entry->answer = number(call->reply);
    }
}

const char* simErrorName(int32_t code)
{
    switch (code) {
    case SIM_OK:                return "ok";
    case SIM_ERR_NOT_STARTED:   return "not started";
    case SIM_ERR_BAD_ID:        return "bad id";
    case SIM_ERR_BAD_PROPERTY:  return "bad property";
    case SIM_ERR_WRONG_KIND:    return "wrong kind of object";
    case SIM_ERR_BAD_CONTAINER: return "bad container";
    case SIM_ERR_NOT_FOUND:     return "not found";
    case SIM_ERR_NO_FILE:       return "no such file";
    case SIM_ERR_BAD_FILE:      return "bad file";
    case SIM_ERR_WRITE_FAILED:  return "write failed";
    case SIM_ERR_BAD_ARGUMENT:  return "bad argument";
    case SIM_ERR_BAD_LOCATION:  return "bad location";
    case SIM_ERR_BAD_SELECTION: return "bad selection";
    case SIM_ERR_BAD_VALUE:     return "bad value";
    case SIM_ERR_BAD_OPCODE:    return "bad opcode";
    case SIM_ERR_NO_BRACKET:    return "no bracket open";
    case SIM_ERR_INJECTED:      return "injected";
    // Injected faults can carry any number, so a code outside the enum still gets a name and the
    // result is never null.
    default:                    return "host error";
    }
}
