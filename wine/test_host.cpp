// The Windows test host's parts: see test_host.h.
#include "wine/test_host.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

MiniHost* currentHost = nullptr;

// ---------------------------------------------------------------------------
// Conventions.

const char* conventionName(Convention convention)
{
    return convention == Convention::Stdcall ? "stdcall" : "cdecl";
}

void PrintTo(Convention convention, std::ostream* out)
{
    *out << conventionName(convention);
}

std::vector<Convention> conventionsOfThisPlatform()
{
#if defined(__i386__)
    return {Convention::Stdcall, Convention::Cdecl};
#else
    return {Convention::Stdcall};
#endif
}

namespace {

// The calling convention is fixed when a function is compiled, hence two functions with one body.
// On 32-bit x86 this one removes its argument from the stack itself, while the cdecl one leaves
// that to the caller. The answer travels in the record, not in the return value.
Word WINAPI requestStdcall(Word* request)
{
    if (currentHost) currentHost->answer(request);
    return 0;
}

Word __cdecl requestCdecl(Word* request)
{
    if (currentHost) currentHost->answer(request);
    return 0;
}

// The argument words of a request: word 3 onwards.
Word& arg(Word* request, int i)
{
    return request[3 + i];
}

// A zero address means the caller passed no slot. Exactly 32 bits are written, whatever the width
// of Word.
void writeSlot32(Word address, int32_t value)
{
    if (address) *(int32_t*)address = value;
}

// Copies the characters, so the result outlives the caller's buffer. A null address becomes a
// visible "(null)" instead of reaching the string constructor, which must not get one.
std::string text(Word address)
{
    return address ? std::string((const char*)address) : std::string("(null)");
}

}  // namespace

void* requestFunction(Convention convention)
{
    return convention == Convention::Stdcall ? (void*)&requestStdcall : (void*)&requestCdecl;
}

// ---------------------------------------------------------------------------
// The scripted host.

std::vector<int> MiniHost::opcodes() const
{
    std::vector<int> ops;
    for (const auto& r : requests) ops.push_back((int)r[1]);
    return ops;
}

// These three lists run in parallel, one entry per request at the same index, so they are cleared
// together. The other records, such as alerts and pasted, are kept.
void MiniHost::forgetRequests()
{
    requests.clear();
    slotsBefore.clear();
    strings.clear();
}

// Word 1 of a record is the opcode, word 2 the result, the arguments start at word 3, and word 19
// takes a status. The record is copied before anything is written to it, so requests shows what
// the caller sent. That copy holds bare addresses, so slot contents and strings are saved
// separately before the switch runs.
void MiniHost::answer(Word* r)
{
    requests.emplace_back(r, r + REQUEST_WORDS);
    int32_t opcode = (int32_t)r[1];
    Word before = -1;
    // Opcode 18's slot holds a pointer and is read at pointer width; the slots of 152 and 156 hold
    // 32-bit numbers. The read must come first because the switch overwrites these slots.
    if (opcode == 18 && arg(r, 2)) before = (Word) * (void**)arg(r, 2);
    if (opcode == 152 && arg(r, 4)) before = *(int32_t*)arg(r, 4);
    if (opcode == 156 && arg(r, 5)) before = *(int32_t*)arg(r, 5);
    slotsBefore.push_back(before);
    // The strings live only during the call: the host reads them now.
    static const std::map<int, std::vector<int>> stringArguments = {
        {18, {0}}, {54, {0}}, {63, {2}}, {101, {3}}, {129, {1}}, {152, {1, 2, 3}}, {156, {2, 3, 4}},
    };
    std::vector<std::string> texts;
    auto found = stringArguments.find(opcode);
    if (found != stringArguments.end())
        for (int i : found->second) texts.push_back(text(arg(r, i)));
    // Opcodes without string arguments add an empty list, which keeps the index in step with
    // requests.
    strings.push_back(texts);
    // Cases that set no result, such as 41 and 42, therefore give 0. Word 19 is written by cases
    // 54, 129, 130 and the default; the others leave it as the caller filled it.
    r[2] = 0;
    switch (opcode) {
    case 61:   // getClientName(error slot)
        writeSlot32(arg(r, 0), 0);
        // The caller gets a pointer into this host's own string, valid until clientName changes or
        // the host goes away. The strings of opcode 100 work the same way.
        r[2] = (Word)clientName.c_str();
        break;
    case 100: {   // getString(container, object, property, error slot)
        writeSlot32(arg(r, 3), 0);
        int32_t property = (int32_t)arg(r, 2);
        const std::string* value = property == 47   ? &platform
                                   : property == 89 ? &directory89
                                   : property == 90 ? &directory90
                                                    : nullptr;
        r[2] = value ? (Word)value->c_str() : 0;
        break;
    }
    case 18: {   // openDocument(name, params, return-list slot, error slot)
        openedFiles.push_back(text(arg(r, 0)));
        const HostPropertyValueList* params = (const HostPropertyValueList*)arg(r, 1);
        // Holds the entries of the latest open alone, while openedFiles keeps growing. A null list
        // leaves it empty; code 5, type 2, payload 7 becomes "5:2:7".
        openParamCodes.clear();
        for (int32_t i = 0; params && i < params->len; i++) {
            const HostPropertyValue& v = params->val[i];
            openParamCodes.push_back(std::to_string(v.code) + ":" + std::to_string(v.value.type) +
                                     ":" + std::to_string((long long)v.value.payload[0]));
        }
        if (arg(r, 2)) *(void**)arg(r, 2) = nullptr;
        writeSlot32(arg(r, 3), 0);
        r[2] = libraryDocument;
        break;
    }
    // Answers a walk through the library: 1001 leads by property 422 to 1002, by 1509 to 1003 and
    // by 1623 to the template expression 2000. With two names, property 1626 then steps 2000,
    // 2010, 2020 and ends with 0. From 2010, property 1623 goes down to the name element 2011,
    // whose 1626 gives the body 2012. Unmatched questions give 0.
    case 102: {   // getId(container, object, property, error slot)
        writeSlot32(arg(r, 3), 0);
        int32_t object = (int32_t)arg(r, 1), property = (int32_t)arg(r, 2);
        int count = (int)names.size();
        Word id = 0;
        if (property == 51) id = activeDocument;
        else if (property == 422 && object == libraryDocument) id = libraryFlow;
        else if (property == 1509 && object == libraryFlow) id = libraryRoot;
        else if (property == 1623 && object == libraryRoot) id = expression(0);
        // The bound is inclusive because index 0 is the template and the names take 1 to count.
        for (int k = 0; k <= count; k++) {
            if (object == nameElement(k) && property == 1626) id = body(k);
            if (object != expression(k)) continue;
            if (property == 1626) id = k < count ? expression(k + 1) : 0;
            if (property == 1623) id = nameElement(k);
        }
        r[2] = id;
        break;
    }
    case 108: {   // getTextRange(container, object, property, result block)
        int32_t object = (int32_t)arg(r, 1), property = (int32_t)arg(r, 2);
        HostTextRange range{};
        if (property == 109 && object == activeDocument) {
            // the insertion point, at the start of the document's one paragraph
            range = {activeDocument + 1, 0, activeDocument + 1, 0};
        }
        // A body's range spans as many characters as its name: for "Alpha", object 2012 from 0 to
        // 5. An object that matches nothing gets a range of zeros.
        for (int k = 1; k <= (int)names.size(); k++)
            if (property == 1071 && object == body(k))
                range = {body(k), 0, body(k), (int32_t)names[k - 1].size()};
        if (arg(r, 3)) *(HostTextRange*)arg(r, 3) = range;
        break;
    }
    // Selecting, copying and pasting work as a sequence. A range that begins in body 2022 is
    // remembered here, opcode 41 turns it into the clipboard text "Beta", and opcode 42 adds that
    // to pasted when the target is the active document. Copying looks at the range's beginObject
    // and ignores its offsets.
    case 109:   // setTextRange(container, object, property, range)
        if ((int32_t)arg(r, 1) == libraryDocument && (int32_t)arg(r, 2) == 109 && arg(r, 3))
            librarySelection = *(const HostTextRange*)arg(r, 3);
        break;
    case 41:   // copySelection(document, flags)
        if ((int32_t)arg(r, 0) == libraryDocument) {
            clipboard.clear();
            for (int k = 1; k <= (int)names.size(); k++)
                if (librarySelection.beginObject == body(k)) clipboard = names[k - 1];
        }
        break;
    case 42:   // pasteClipboard(document, flags)
        if ((int32_t)arg(r, 0) == activeDocument) pasted.push_back(clipboard);
        break;
    case 126: {   // getText(container, object, flags, result block)
        HostTextItemList* block = (HostTextItemList*)arg(r, 3);
        int32_t object = (int32_t)arg(r, 1);
        // The block handed out points into textItems, so it stays valid until the next request of
        // this kind rebuilds the list.
        textItems.clear();
        for (int k = 1; k <= (int)names.size(); k++)
            if (object == nameElement(k)) textOf[object] = names[k - 1];
        // The item points at the string inside the map, whose entries do not move when others are
        // added. An object without text gives a list of length 0.
        if (textOf.count(object)) {
            HostTextItem item{};
            item.dataType = 1;
            item.value.string = textOf[object].c_str();
            textItems.push_back(item);
        }
        if (block) *block = {(int32_t)textItems.size(), textItems.data()};
        break;
    }
    case 63: {   // getNamedObject(document, type, name, error slot)
        writeSlot32(arg(r, 3), 0);
        std::string name = text(arg(r, 2));
        r[2] = name == "SpecialMenu" ? menu : name == "Separator2" ? separator : 0;
        break;
    }
    case 152:   // defineCommand(code, name, label, shortcut, command-id slot)
        // Makes a predictable id from the code's last two digits: code 1234 gives 934. Codes that
        // differ by a multiple of 100 share an id.
        writeSlot32(arg(r, 4), 900 + (int32_t)arg(r, 0) % 100);
        break;
    case 156:   // defineAndAddCommand(code, menu, name, label, shortcut, command-id slot)
        writeSlot32(arg(r, 5), 900 + (int32_t)arg(r, 0) % 100);
        break;
    case 54:   // alert(message, type)
        alerts.push_back(text(arg(r, 0)));
        r[19] = 0;
        break;
    case 129:   // openResource(type, name)
        r[2] = openResourceHostError ? 0 : 700;
        r[19] = openResourceHostError;
        break;
    case 130:   // dialogItemId(dialog, item number)
        // The id encodes dialog and item: item 4 of dialog 700 becomes 70005. Adding 1 keeps item
        // 0 of that dialog apart from the dialog's own multiple of 100.
        r[2] = arg(r, 0) * 100 + arg(r, 1) + 1;
        r[19] = 0;
        break;
    case 101: {   // setString(container, object, property, string)
        int32_t property = (int32_t)arg(r, 2);
        if (property == 108) statusLines.push_back(text(arg(r, 3)));
        if (property == 30) dialogTitles.push_back(text(arg(r, 3)));
        break;
    }
    case 105: {   // setStrings(container, object, property, list)
        const HostStringList* list = (const HostStringList*)arg(r, 3);
        std::vector<std::string> labels;
        // The labels are copied because the list belongs to the caller; a null list is recorded as
        // an empty one.
        for (int32_t i = 0; list && i < list->len; i++) labels.push_back(list->val[i]);
        listLabels.push_back(labels);
        break;
    }
    case 92: {   // getInt(container, object, property, error slot)
        writeSlot32(arg(r, 3), 0);
        int32_t property = (int32_t)arg(r, 2);
        r[2] = property == 1702 ? listSelection : property == 1706 ? doubleClicked : 0;
        break;
    }
    case 149:   // setCallbackReturn(value)
        callbackReturns.push_back((int32_t)arg(r, 0));
        break;
    default:   // a status of 0: done
        r[19] = 0;
        break;
    }
}

// ---------------------------------------------------------------------------
// Tessivar.dll.

std::string testHostFolder()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string s(path, n);
    // The added 1 keeps the separator. With no separator in the path, npos + 1 wraps to 0 and the
    // result is empty.
    return s.substr(0, s.find_last_of("\\/") + 1);
}

std::string moduleDllPath()
{
    return TESSIVAR_DLL_PATH;
}

bool LoadedModule::load()
{
    dll = LoadLibraryA(moduleDllPath().c_str());
    return dll != nullptr;
}

// May be called again after the handle is cleared. The struct has no destructor, so whoever loaded
// the DLL must call this to give back the reference.
void LoadedModule::unload()
{
    if (dll) FreeLibrary(dll);
    dll = nullptr;
}

FARPROC LoadedModule::entry(const char* decoratedName) const
{
    return dll ? GetProcAddress(dll, decoratedName) : nullptr;
}

// The name is looked up exactly as given, decoration included. A missing entry point ends the
// process, since no return value could be told apart from a real answer.
Word LoadedModule::call(const char* decoratedName, std::initializer_list<Word> words,
                        Word* moved) const
{
    FARPROC function = entry(decoratedName);
    if (!function) {
        fprintf(stderr, "no entry point %s\n", decoratedName);
        abort();
    }
    std::vector<Word> w(words);
    return callMeasuringStack(function, w.data(), (int)w.size(), moved);
}

#if defined(__i386__)

// cdecl itself.  EDI keeps the stack pointer from before the arguments were
// pushed and EBP the frame; both survive the callee under either
// convention.
extern "C" __attribute__((naked)) Word measuredCall(FARPROC, const Word*, int, Word*)
{
    // A naked function has no prologue, so this builds the frame: function at 8(%ebp), words at
    // 12, count at 16, moved at 20. Words are pushed last to first, leaving words[0] on top for
    // the callee. With two words, a callee that removes them gives moved 0, and one that leaves
    // them gives -8. ESP is then reset from EBP to the saved registers, so the return works either
    // way, and EAX passes through untouched.
    __asm__(
        "pushl %ebp\n\t"
        "movl  %esp, %ebp\n\t"
        "pushl %esi\n\t"
        "pushl %edi\n\t"
        "movl  12(%ebp), %esi\n\t"
        "movl  16(%ebp), %ecx\n\t"
        "movl  %esp, %edi\n"
        "1:\n\t"
        "testl %ecx, %ecx\n\t"
        "jle   2f\n\t"
        "decl  %ecx\n\t"
        "pushl (%esi,%ecx,4)\n\t"
        "jmp   1b\n"
        "2:\n\t"
        "call  *8(%ebp)\n\t"
        "movl  %esp, %ecx\n\t"
        "subl  %edi, %ecx\n\t"
        "movl  20(%ebp), %edx\n\t"
        "testl %edx, %edx\n\t"
        "jz    3f\n\t"
        "movl  %ecx, (%edx)\n"
        "3:\n\t"
        "leal  -8(%ebp), %esp\n\t"
        "popl  %edi\n\t"
        "popl  %esi\n\t"
        "popl  %ebp\n\t"
        "ret\n\t");
}

Word callMeasuringStack(FARPROC function, const Word* words, int count, Word* moved)
{
    return measuredCall(function, words, count, moved);
}

#else

// One convention: the callee never leaves the stack moved.
Word callMeasuringStack(FARPROC function, const Word* w, int count, Word* moved)
{
    if (moved) *moved = 0;
    void* f = (void*)function;
    // Each count needs its own function type so that the compiler places the words where the
    // callee expects them. More than four words abort.
    switch (count) {
    case 0: return ((Word(*)())f)();
    case 1: return ((Word(*)(Word))f)(w[0]);
    case 2: return ((Word(*)(Word, Word))f)(w[0], w[1]);
    case 3: return ((Word(*)(Word, Word, Word))f)(w[0], w[1], w[2]);
    case 4: return ((Word(*)(Word, Word, Word, Word))f)(w[0], w[1], w[2], w[3]);
    }
    abort();
}

#endif

// Walks the import table of the loaded image. OriginalFirstThunk still lists the imported names,
// while the loader has filled FirstThunk with addresses; stepping both together finds the slot for
// a name. Calls this module makes through that slot are redirected, but addresses fetched with
// GetProcAddress are not. Passing the returned pointer back in as the replacement restores the
// import.
void* replaceImport(HMODULE module, const char* dll, const char* function, void* replacement)
{
    BYTE* base = (BYTE*)module;
    IMAGE_DOS_HEADER* dos = (IMAGE_DOS_HEADER*)base;
    IMAGE_NT_HEADERS* nt = (IMAGE_NT_HEADERS*)(base + dos->e_lfanew);
    IMAGE_DATA_DIRECTORY dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress) return nullptr;
    for (IMAGE_IMPORT_DESCRIPTOR* d = (IMAGE_IMPORT_DESCRIPTOR*)(base + dir.VirtualAddress);
         d->Name; d++) {
        if (lstrcmpiA((const char*)(base + d->Name), dll) != 0) continue;
        IMAGE_THUNK_DATA* names = (IMAGE_THUNK_DATA*)(base + d->OriginalFirstThunk);
        IMAGE_THUNK_DATA* slots = (IMAGE_THUNK_DATA*)(base + d->FirstThunk);
        for (; names->u1.AddressOfData; names++, slots++) {
            // An import by ordinal carries no name, and its value must not be followed as an
            // offset.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            IMAGE_IMPORT_BY_NAME* byName = (IMAGE_IMPORT_BY_NAME*)(base + names->u1.AddressOfData);
            if (strcmp((const char*)byName->Name, function) != 0) continue;
            DWORD old;
            // The loaded import table may be read-only, so the page is opened for the write and
            // its former protection put back afterwards.
            VirtualProtect(&slots->u1.Function, sizeof(void*), PAGE_READWRITE, &old);
            void* previous = (void*)slots->u1.Function;
            slots->u1.Function = (ULONG_PTR)replacement;
            VirtualProtect(&slots->u1.Function, sizeof(void*), old, &old);
            return previous;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// The console window.

namespace {

// A window procedure receives no object, so it finds the console through this pointer. One console
// collects at a time: the one opened last.
ConsoleWindow* liveConsole = nullptr;

LRESULT CALLBACK consoleProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == 1025 && liveConsole && liveConsole->window == window) {
        liveConsole->pieces.push_back(lParam ? (const char*)lParam : "(null)");
        return liveConsole->reply;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

bool ConsoleWindow::open()
{
    // A window class is registered once per process and shared by later consoles. A failed
    // registration leaves this false, so the next open tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA c{};
        c.lpfnWndProc = consoleProcedure;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "MakerConsClass";
        registered = RegisterClassA(&c) != 0;
    }
    window = CreateWindowExA(0, "MakerConsClass", "Console", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window) liveConsole = this;
    return window != nullptr;
}

// Harmless to repeat, which matters because the destructor calls it too. The shared pointer is
// cleared if it is still this console, leaving a later one in place. The collected pieces remain
// readable.
void ConsoleWindow::close()
{
    if (window) DestroyWindow(window);
    if (liveConsole == this) liveConsole = nullptr;
    window = nullptr;
}

std::string ConsoleWindow::text() const
{
    std::string all;
    for (const std::string& p : pieces) all += p;
    return all;
}

// ---------------------------------------------------------------------------
// The stand-in.

namespace {

template <class F>
F standInFunction(const char* name)
{
    HMODULE dll = GetModuleHandleA("FMDBMS32.dll");
    F f = dll ? (F)(void*)GetProcAddress(dll, name) : nullptr;
    if (!f) {
        fprintf(stderr, "the FMDBMS32.dll stand-in has no %s\n", name);
        abort();
    }
    return f;
}

}  // namespace

namespace standIn {

void reset()
{
    standInFunction<void (*)(void)>("StandInReset")();
}

void refuseSessions(bool refuse)
{
    standInFunction<void (*)(int)>("StandInRefuseSessions")(refuse);
}

void failCall(const char* function, int nth)
{
    standInFunction<void (*)(const char*, int)>("StandInFailCall")(function, nth);
}

bool returnAsCdecl(bool asCdecl)
{
    return standInFunction<int (*)(int)>("StandInReturnAsCdecl")(asCdecl) != 0;
}

std::vector<std::string> log()
{
    int n = standInFunction<int (*)(void)>("StandInLogCount")();
    auto line = standInFunction<const char* (*)(int)>("StandInLogLine");
    std::vector<std::string> lines;
    for (int i = 0; i < n; i++) lines.push_back(line(i));
    return lines;
}

int sessionsCreated()
{
    return standInFunction<int (*)(void)>("StandInSessionsCreated")();
}

int sessionsDestroyed()
{
    return standInFunction<int (*)(void)>("StandInSessionsDestroyed")();
}

int sessionsOpen()
{
    return standInFunction<int (*)(void)>("StandInSessionsOpen")();
}

}  // namespace standIn

// ---------------------------------------------------------------------------
// Files.

namespace {

// The folder must end in a backslash, because the search pattern and the entry names are appended
// directly. Contents go first, since RemoveDirectoryA takes only an empty folder.
void removeTree(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            // Following these two entries would recurse into the folder itself and its parent. The
            // continue still reaches FindNextFileA in the loop condition.
            if (name == "." || name == "..") continue;
            std::string full = folder + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) removeTree(full + "\\");
            else DeleteFileA(full.c_str());
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    RemoveDirectoryA(folder.c_str());
}

}  // namespace

ScratchFolder::ScratchFolder()
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    static int serial = 0;
    char name[64];
    // The process id separates concurrent runs and the counter separates folders within one run:
    // the second folder of process 1234 is "tessivar-1234-2".
    snprintf(name, sizeof name, "tessivar-%lu-%d\\", GetCurrentProcessId(), ++serial);
    path = std::string(temp) + name;
    CreateDirectoryA(path.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder()
{
    removeTree(path);
}

std::string ScratchFolder::write(const std::string& relative, const std::string& bytes) const
{
    std::string full = path + relative;
    // Creates the parents from the outside in: "a\b\c.txt" makes a, then a\b. The search starts
    // behind the scratch path, and a folder that already exists just makes the call fail without
    // effect.
    for (size_t at = path.size(); (at = full.find('\\', at)) != std::string::npos; at++)
        CreateDirectoryA(full.substr(0, at).c_str(), nullptr);
    HANDLE h = CreateFileA(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (h != INVALID_HANDLE_VALUE) {
        WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
        CloseHandle(h);
    }
    // The path comes back even when the file could not be created.
    return full;
}

std::string readWholeFile(const std::string& path, bool* found)
{
    // Sharing for writing lets this read a file that another handle still holds open for writing.
    // The found flag tells a missing or unopenable file from an empty one, as both give an empty
    // string.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (found) *found = h != INVALID_HANDLE_VALUE;
    std::string bytes;
    if (h == INVALID_HANDLE_VALUE) return bytes;
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) bytes.append(buf, n);
    CloseHandle(h);
    return bytes;
}
