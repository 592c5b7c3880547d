// Fuzz target for the formatting engine: the format text and the arguments
// come from the input.
//
// Input: one byte for the destination size (1 to 256), one byte for the
// console's behaviour, the format up to the first 0 byte, then a pool of
// bytes that the arguments are read from.  The harness reads the format the
// way the engine does (a spec ends at the first of "dioxXucsfeEgGp%"; each
// '*' takes an int, then the letter its argument) and passes exactly those
// arguments with their proper types, as the vararg contract demands; it cuts
// the format before a conversion that would need more than maxArguments.
//
// Checked on every input: formatStringBounded stays inside its exact-size
// block (guard bytes behind it), terminates, and gives the length that the
// unbounded formatString writes; its text is the start of that text; and
// printFormatted to the console reports the same length and, when the console
// takes every piece, delivers the same text in pieces of at most 255.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "hostsim/platform/sim_console.h"
#include "support/format.h"

namespace {

enum ArgumentKind { integerArgument, realArgument, stringArgument, pointerArgument };

const int maxArguments = 5;
const int guardSize = 32;
const char guardByte = 0x5A;

struct Pool {
    const uint8_t*           data;
    size_t                   size;
    size_t                   used;
    std::vector<std::string> strings;   // kept alive through the calls
};

uint8_t nextByte(Pool& pool)
{
    return pool.used < pool.size ? pool.data[pool.used++] : 0;
}

int nextInt(Pool& pool)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; i++) value = value << 8 | nextByte(pool);
    return (int)value;
}

double nextDouble(Pool& pool)
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; i++) bits = bits << 8 | nextByte(pool);
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

// A length byte of 255 gives NULL; otherwise 4 characters per unit of it
// (up to 1016), taken from the pool with 0 bytes made 's'.
const char* nextString(Pool& pool)
{
    uint8_t units = nextByte(pool);
    if (units == 255) return nullptr;
    std::string text(units * 4u, 's');
    for (char& c : text) {
        if (pool.used >= pool.size) break;
        uint8_t b = nextByte(pool);
        if (b != 0) c = (char)b;
    }
    pool.strings.push_back(text);
    return pool.strings.back().c_str();
}

void* nextPointer(Pool& pool)
{
    return (void*)(uintptr_t)(uint32_t)nextInt(pool);   // printed, never read
}

// The arguments the format calls for, in order; cuts the format before a
// conversion that would need more than maxArguments.
std::vector<ArgumentKind> argumentKinds(std::string& format)
{
    std::vector<ArgumentKind> kinds;
    for (size_t at = 0; at < format.size(); at++) {
        if (format[at] != '%') continue;
        size_t letter = format.find_first_of("dioxXucsfeEgGp%", at + 1);
        if (letter == std::string::npos) break;
        std::vector<ArgumentKind> spec;
        for (size_t i = at + 1; i < letter; i++)
            if (format[i] == '*') spec.push_back(integerArgument);
        switch (format[letter]) {
        case 'e': case 'E': case 'f': case 'g': case 'G': spec.push_back(realArgument); break;
        case 's': spec.push_back(stringArgument); break;
        case 'p': spec.push_back(pointerArgument); break;
        case '%': break;
        default: spec.push_back(integerArgument); break;
        }
        if (kinds.size() + spec.size() > (size_t)maxArguments) {
            format.resize(at);
            break;
        }
        kinds.insert(kinds.end(), spec.begin(), spec.end());
        at = letter;
    }
    return kinds;
}

void require(bool condition)
{
    if (!condition) abort();
}

struct Options {
    int size;          // bytes of the bounded destination
    int consoleMode;   // 0 present, 1 absent, 2 refuses once and reopens, 3 refuses twice
};

template <typename... Args>
void check(const Options& options, const char* format, Args... args)
{
    std::vector<char> block(options.size + guardSize, guardByte);
    int length = formatStringBounded(block.data(), options.size, format, args...);
    require(length >= 0);
    for (int i = options.size; i < options.size + guardSize; i++) require(block[i] == guardByte);
    int kept = length < options.size ? length : options.size - 1;
    require(block[kept] == 0);

    std::vector<char> whole(length + 1 + guardSize, guardByte);
    require(formatString(whole.data(), format, args...) == length);
    require(whole[length] == 0);
    for (int i = length + 1; i < length + 1 + guardSize; i++) require(whole[i] == guardByte);
    require(memcmp(block.data(), whole.data(), kept) == 0);

    resetSimConsole();
    forgetConsoleWindow();
    switch (options.consoleMode) {
    case 1: simConsole.present = 0; break;
    case 2: simConsole.refuseSends = 1; simConsole.reopenAfterRefusal = 1; break;
    case 3: simConsole.refuseSends = 2; break;
    default: break;
    }
    require(printFormatted(nullptr, format, args...) == length);
    for (auto& piece : simConsole.pieces) require(piece.size() <= 255);
    bool everyPieceTaken = options.consoleMode == 0 || options.consoleMode == 2;
    if (everyPieceTaken && memchr(whole.data(), 0, length) == nullptr)
        require(simConsoleText() == std::string(whole.data(), length));
    if (options.consoleMode == 1) require(simConsole.messages.empty());
}

// Builds the argument list one typed argument at a time.
template <typename... Args>
void callWith(const Options& options, const std::vector<ArgumentKind>& kinds, Pool& pool,
              const char* format, Args... args)
{
    if constexpr (sizeof...(Args) < maxArguments) {
        if (sizeof...(Args) < kinds.size()) {
            switch (kinds[sizeof...(Args)]) {
            case integerArgument: callWith(options, kinds, pool, format, args..., nextInt(pool)); return;
            case realArgument: callWith(options, kinds, pool, format, args..., nextDouble(pool)); return;
            case stringArgument: callWith(options, kinds, pool, format, args..., nextString(pool)); return;
            case pointerArgument: callWith(options, kinds, pool, format, args..., nextPointer(pool)); return;
            }
        }
    }
    check(options, format, args...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    Options options = {1 + data[0], data[1] % 4};
    const uint8_t* text = data + 2;
    size_t textSize = size - 2;
    const uint8_t* end = (const uint8_t*)memchr(text, 0, textSize);
    size_t formatLength = end ? (size_t)(end - text) : textSize;
    std::string format((const char*)text, formatLength);
    std::vector<ArgumentKind> kinds = argumentKinds(format);
    Pool pool = {text + formatLength, textSize - formatLength, end ? 1u : 0u, {}};
    pool.strings.reserve(maxArguments);
    callWith(options, kinds, pool, format.c_str());
    return 0;
}
