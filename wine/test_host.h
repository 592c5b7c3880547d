// The Windows test host: Tessivar.dll loaded by the platform's loader, a
// small scripted host answering its requests, the host's console window, and
// the steering of the FMDBMS32.dll stand-in.  The records are declared here
// as a host program declares them, not taken from the module's headers.
#ifndef TESSIVAR_WINE_TEST_HOST_H
#define TESSIVAR_WINE_TEST_HOST_H

#include <windows.h>

#include <stdint.h>

#include <initializer_list>
#include <ostream>
#include <map>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Records as the host lays them out: words the width of a pointer for the
// start-up and request records, natural C layout for the rest.

typedef intptr_t Word;
enum { REQUEST_WORDS = 20 };

struct HostStartup {
    void* callback;
    Word  clientId;
    Word  reserved1;
    Word  reserved2;
};

struct HostTextItem {
    int32_t offset;
    int32_t dataType;   // 1: the value is a string
    union {
        const char* string;
        int32_t     number;
    } value;
};

struct HostTextItemList {
    int32_t       len;
    HostTextItem* val;
};

struct HostStringList {
    int32_t len;
    char**  val;
};

struct HostTextRange {
    int32_t beginObject, beginOffset;
    int32_t endObject, endOffset;
};

struct HostTypedValue {
    int32_t type;
    Word    payload[4];
};

struct HostPropertyValue {
    int32_t        code;
    char*          name;
    HostTypedValue value;
};

struct HostPropertyValueList {
    int32_t            len;
    HostPropertyValue* val;
};

// ---------------------------------------------------------------------------
// How the host's request function returns.  On x86_64 there is one
// convention, so the scenarios run once.

enum class Convention { Stdcall, Cdecl };
const char* conventionName(Convention convention);
void PrintTo(Convention convention, std::ostream* out);   // for GoogleTest
std::vector<Convention> conventionsOfThisPlatform();

// ---------------------------------------------------------------------------
// The scripted host.  It answers every request of start-up, the library
// command, an insertion and Quick Insert the way the host would, from a small
// library document of the given names, and keeps a copy of each request
// record as it arrived.

struct MiniHost {
    // What the host reports.
    std::vector<std::string> names = {"Alpha", "Beta"};
    std::string clientName = "Tessivar";
    std::string platform = "MSWindows";
    std::string directory89, directory90;
    Word clientId = 0x7E55;
    int32_t activeDocument = 3001;
    int32_t openResourceHostError = 0;   // written into hostError of opcode 129
    int32_t listSelection = -1;          // property 1702 of any list
    int32_t doubleClicked = 0;           // property 1706 of any dialog

    // What the host saw.
    std::vector<std::vector<Word>> requests;   // each record's twenty words
    std::vector<std::string> openedFiles;
    std::vector<std::string> alerts;
    std::vector<std::string> statusLines;       // setString of property 108
    std::vector<std::string> dialogTitles;      // setString of property 30
    std::vector<std::vector<std::string>> listLabels;   // setStrings of 1703
    std::vector<int32_t> callbackReturns;
    std::vector<std::string> openParamCodes;     // its entries: "code:type:payload0"
    std::vector<Word> slotsBefore;               // per request: the return-list or command-id
                                                 // slot's content as it arrived, else -1
    std::vector<std::vector<std::string>> strings;   // per request: its string arguments
    std::vector<std::string> pasted;   // per paste into the active document: the name of the
                                       // expression whose body the clipboard held

    void answer(Word* request);
    std::vector<int> opcodes() const;
    void forgetRequests();

    // Ids of the library document's parts.
    static constexpr int32_t libraryDocument = 1001, libraryFlow = 1002, libraryRoot = 1003;
    static constexpr int32_t menu = 601, separator = 602;
    static int32_t expression(int k) { return 2000 + 10 * k; }   // 0 is the template
    static int32_t nameElement(int k) { return expression(k) + 1; }
    static int32_t body(int k) { return expression(k) + 2; }   // the name element's sibling

private:
    std::vector<HostTextItem> textItems;
    HostTextRange librarySelection{};
    std::string clipboard;   // the name of the expression whose body was copied
    std::map<int32_t, std::string> textOf;
};

extern MiniHost* currentHost;

// The request function in either convention; both hand the record to
// currentHost.
void* requestFunction(Convention convention);

// ---------------------------------------------------------------------------
// Tessivar.dll.

std::string testHostFolder();              // the folder of this .exe, with a backslash
std::string moduleDllPath();               // the Tessivar.dll under test

struct LoadedModule {
    HMODULE dll = nullptr;
    bool load();
    void unload();
    FARPROC entry(const char* decoratedName) const;
    // Calls an entry point with the argument words, as the host does.  moved
    // gets how far the stack pointer ended from where it was before the
    // arguments were pushed: 0 when the entry removed exactly its own.
    Word call(const char* decoratedName, std::initializer_list<Word> words,
              Word* moved = nullptr) const;
};

// Calls function with the argument words, measuring the stack as above.
Word callMeasuringStack(FARPROC function, const Word* words, int count, Word* moved);

// Replaces the address that module imports for dll!function; gives the old
// one, or null when the module does not import it.
void* replaceImport(HMODULE module, const char* dll, const char* function, void* replacement);

// ---------------------------------------------------------------------------
// The host's console: a top-level window of class "MakerConsClass" that takes
// message 1025 with a text and answers `reply`.

struct ConsoleWindow {
    HWND window = nullptr;
    std::vector<std::string> pieces;
    LRESULT reply = 1;
    bool open();
    void close();
    std::string text() const;
    ~ConsoleWindow() { close(); }
};

// ---------------------------------------------------------------------------
// The FMDBMS32.dll stand-in, reached by name.

namespace standIn {
void reset();
void refuseSessions(bool refuse);
void failCall(const char* function, int nth);
bool returnAsCdecl(bool asCdecl);
std::vector<std::string> log();
int sessionsCreated();
int sessionsDestroyed();
int sessionsOpen();
}

// ---------------------------------------------------------------------------
// Files.

// A fresh folder under the temporary folder, removed with everything in it.
struct ScratchFolder {
    std::string path;   // with a trailing backslash
    ScratchFolder();
    ~ScratchFolder();
    std::string write(const std::string& relative, const std::string& bytes) const;
};
std::string readWholeFile(const std::string& path, bool* found = nullptr);

#endif
