/* The host calls every entry point with stdcall and trusts it to remove its
** own arguments; a wrong `ret N` shows only as a corrupted stack in the host,
** so the code of each export is followed here rather than trusted.
*/
#include "checks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

/* ---------------------------------------------------------------------------
** How each export returns.  The decorated name promises the stack
** adjustment: _Name@N leaves with `ret N` (N bytes of arguments removed by the
** function itself).  The code of each export is followed from its address,
** instruction by instruction, through conditional and direct jumps; every
** return reached must be `ret N` with the promised N.
*/

/* Length of the IA-32 instruction at `at` and what it does to the flow.  The
** decoder knows the encodings a compiler emits in 32-bit code; anything else
** is reported as undecodable rather than guessed. */
enum FlowKind { FLOW_NEXT, FLOW_JUMP, FLOW_BRANCH, FLOW_RETURN, FLOW_STOP, FLOW_UNKNOWN };

struct Instruction {
    size_t   length;
    FlowKind flow;
    int64_t  target;     /* file offset of a jump's target (FLOW_JUMP, FLOW_BRANCH) */
    uint32_t popBytes;   /* ret N: N */
    size_t   immediate;  /* ret N: file offset of N; NOWHERE for a plain ret */
};

/* Bytes after the opcode taken by ModRM, SIB and displacement. */
static size_t modrmLength(Reader* r, size_t at, bool address16)
{
    uint32_t modrm = read8(r, at);
    uint32_t mod = modrm >> 6, rm = modrm & 7;
    if (mod == 3) return 1;
    if (address16) {
        if (mod == 0) return rm == 6 ? 3 : 1;
        return mod == 1 ? 2 : 3;
    }
    size_t n = 1;
    if (rm == 4) {
        uint32_t sib = read8(r, at + 1);
        n++;
        if (mod == 0 && (sib & 7) == 5) return n + 4;
    }
    if (mod == 0) return rm == 5 ? n + 4 : n;
    return mod == 1 ? n + 1 : n + 4;
}

static Instruction decodeInstruction(Reader* r, size_t start)
{
    Instruction in = {0, FLOW_NEXT, 0, 0, NOWHERE};
    size_t at = start;
    bool operand16 = false, address16 = false;
    for (int i = 0; i < 15; i++) {
        uint32_t b = read8(r, at);
        if (b == 0x66) operand16 = true;
        else if (b == 0x67) address16 = true;
        else if (b == 0xF0 || b == 0xF2 || b == 0xF3 || b == 0x2E || b == 0x36 || b == 0x3E ||
                 b == 0x26 || b == 0x64 || b == 0x65) {}
        else break;
        at++;
    }
    size_t immFull = operand16 ? 2 : 4;
    uint32_t op = read8(r, at++);
    auto withModrm = [&](size_t imm) { at += modrmLength(r, at, address16) + imm; };
    auto relative = [&](size_t width, FlowKind kind) {
        int32_t rel = width == 1 ? (int8_t)read8(r, at) : (int32_t)read32(r, at);
        at += width;
        in.flow = kind;
        in.target = (int64_t)at + rel;
    };

    if (op == 0x0F) {
        uint32_t op2 = read8(r, at++);
        if (op2 == 0x38) { at++; withModrm(0); }
        else if (op2 == 0x3A) { at++; withModrm(1); }
        else if (op2 >= 0x80 && op2 <= 0x8F) relative(4, FLOW_BRANCH);
        else if (op2 == 0x0B) in.flow = FLOW_STOP;                          /* ud2 */
        else if ((op2 >= 0x30 && op2 <= 0x37) || op2 == 0x05 || op2 == 0x06 || op2 == 0x07 ||
                 op2 == 0x08 || op2 == 0x09 || op2 == 0x0E || op2 == 0x77 || op2 == 0xA0 ||
                 op2 == 0xA1 || op2 == 0xA2 || op2 == 0xA8 || op2 == 0xA9 || op2 == 0xAA ||
                 (op2 >= 0xC8 && op2 <= 0xCF)) {}
        else if (op2 == 0x70 || op2 == 0x71 || op2 == 0x72 || op2 == 0x73 || op2 == 0xA4 ||
                 op2 == 0xAC || op2 == 0xBA || op2 == 0xC2 || op2 == 0xC4 || op2 == 0xC5 ||
                 op2 == 0xC6)
            withModrm(1);
        else if (op2 == 0x04 || op2 == 0x0A || op2 == 0x0C || op2 == 0x24 || op2 == 0x25 ||
                 op2 == 0x26 || op2 == 0x27 || op2 == 0x36 || op2 == 0x39 || op2 == 0x3B ||
                 (op2 >= 0x3C && op2 <= 0x3F) || op2 == 0xA6 || op2 == 0xA7 || op2 == 0xFF)
            in.flow = FLOW_UNKNOWN;
        else withModrm(0);
    } else if (op < 0x40) {
        uint32_t low = op & 7;
        if (low < 4) withModrm(0);
        else if (low == 4) at += 1;
        else if (low == 5) at += immFull;
        /* 06 07 0E 16 17 1E 1F 27 2F 37 3F: one byte (the segment prefixes
        ** were taken above) */
    } else if (op < 0x60) {
    } else if (op == 0x60 || op == 0x61 || (op >= 0x6C && op <= 0x6F)) {
    } else if (op == 0x62 || op == 0x63) withModrm(0);
    else if (op == 0x68) at += immFull;
    else if (op == 0x69) withModrm(immFull);
    else if (op == 0x6A) at += 1;
    else if (op == 0x6B) withModrm(1);
    else if (op >= 0x70 && op <= 0x7F) relative(1, FLOW_BRANCH);
    else if (op == 0x80 || op == 0x82 || op == 0x83) withModrm(1);
    else if (op == 0x81) withModrm(immFull);
    else if (op >= 0x84 && op <= 0x8F) withModrm(0);
    else if (op >= 0x90 && op <= 0x9F && op != 0x9A) {}
    else if (op >= 0xA0 && op <= 0xA3) at += address16 ? 2 : 4;
    else if (op >= 0xA4 && op <= 0xA7) {}
    else if (op == 0xA8) at += 1;
    else if (op == 0xA9) at += immFull;
    else if (op >= 0xAA && op <= 0xAF) {}
    else if (op >= 0xB0 && op <= 0xB7) at += 1;
    else if (op >= 0xB8 && op <= 0xBF) at += immFull;
    else if (op == 0xC0 || op == 0xC1 || op == 0xC6) withModrm(1);
    else if (op == 0xC7) withModrm(immFull);
    else if (op == 0xC2) {
        in.flow = FLOW_RETURN;
        in.immediate = at;
        in.popBytes = read16(r, at);
        at += 2;
    } else if (op == 0xC3) in.flow = FLOW_RETURN;
    else if (op == 0xC4 || op == 0xC5) withModrm(0);
    else if (op == 0xC8) at += 3;
    else if (op == 0xC9) {}
    else if (op == 0xCC || op == 0xF4) in.flow = FLOW_STOP;
    else if (op == 0xCD || op == 0xD4 || op == 0xD5 || (op >= 0xE4 && op <= 0xE7)) at += 1;
    else if (op >= 0xD0 && op <= 0xD3) withModrm(0);
    else if (op >= 0xD8 && op <= 0xDF) withModrm(0);
    else if (op == 0xD6 || op == 0xD7 || op == 0xCE || (op >= 0xEC && op <= 0xEF)) {}
    else if (op >= 0xE0 && op <= 0xE3) relative(1, FLOW_BRANCH);
    else if (op == 0xE8) at += 4;                                   /* call: returns here */
    else if (op == 0xE9) relative(4, FLOW_JUMP);
    else if (op == 0xEB) relative(1, FLOW_JUMP);
    else if (op == 0xF1 || op == 0xF5 || (op >= 0xF8 && op <= 0xFD)) {}
    else if (op == 0xF6 || op == 0xF7) {
        uint32_t reg = read8(r, at) >> 3 & 7;
        withModrm(reg < 2 ? (op == 0xF6 ? 1 : immFull) : 0);
    } else if (op == 0xFE) withModrm(0);
    else if (op == 0xFF) {
        uint32_t reg = read8(r, at) >> 3 & 7;
        withModrm(0);
        if (reg == 4 || reg == 5) in.flow = FLOW_UNKNOWN;          /* jump through memory */
        if (reg == 7) in.flow = FLOW_UNKNOWN;
    } else in.flow = FLOW_UNKNOWN;   /* far calls, jumps and returns, and the rest */

    in.length = at - start;
    if (r->bad) in.flow = FLOW_UNKNOWN;
    return in;
}

/* Follows an export's code and collects every return it reaches.  False, with
** a line in `fail`, when the code cannot be followed. */
static bool followReturns(const Bytes& bytes, const PeFile& pe, uint32_t rva,
                          const std::string& name, std::vector<ReturnSite>* out, Failures* fail)
{
    Reader r = {&bytes, false};
    auto executable = [&](size_t offset) {
        for (const Section& s : pe.sections)
            if ((s.characteristics & SCN_EXECUTE) && offset >= s.rawOffset &&
                offset - s.rawOffset < std::min(s.rawSize, std::max(s.virtualSize, 1u)))
                return true;
        return false;
    };
    size_t entry = fileOffset(pe, rva);
    if (entry == NOWHERE || !executable(entry)) {
        fail->push_back("export " + name + " is not code in the file");
        return false;
    }
    std::vector<size_t> pending = {entry};
    std::vector<size_t> seen;
    int budget = 20000;
    while (!pending.empty()) {
        size_t at = pending.back();
        pending.pop_back();
        while (true) {
            if (std::find(seen.begin(), seen.end(), at) != seen.end()) break;
            if (--budget < 0) {
                fail->push_back("export " + name + ": its code runs on too long to follow");
                return false;
            }
            if (!executable(at)) {
                fail->push_back("export " + name + ": its code leaves the executable section");
                return false;
            }
            seen.push_back(at);
            Instruction in = decodeInstruction(&r, at);
            if (in.flow == FLOW_UNKNOWN) {
                char line[160];
                snprintf(line, sizeof line,
                         "export %s: cannot follow the instruction at file offset %zu (byte 0x%02X)",
                         name.c_str(), at, at < bytes.size() ? bytes[at] : 0);
                fail->push_back(line);
                return false;
            }
            if (in.flow == FLOW_RETURN) {
                out->push_back({at, in.popBytes, in.immediate});
                break;
            }
            if (in.flow == FLOW_STOP) break;
            if (in.flow == FLOW_JUMP || in.flow == FLOW_BRANCH) {
                if (in.target < 0) {
                    fail->push_back("export " + name + ": a jump leaves the file");
                    return false;
                }
                pending.push_back((size_t)in.target);
                if (in.flow == FLOW_JUMP) break;
            }
            at += in.length;
        }
    }
    if (out->empty()) {
        fail->push_back("export " + name + " never returns");
        return false;
    }
    return true;
}

/* N of a decorated name _Name@N; -1 when the name has none. */
static long decoratedArgumentBytes(const std::string& name)
{
    size_t at = name.rfind('@');
    if (at == std::string::npos || at + 1 == name.size()) return -1;
    long n = 0;
    for (size_t i = at + 1; i < name.size(); i++) {
        if (!isdigit((unsigned char)name[i])) return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

/* The return sites of every export, found by name. */
bool exportReturns(const Bytes& bytes, std::vector<std::pair<Export, std::vector<ReturnSite>>>* out,
                   Failures* fail)
{
    PeFile pe;
    std::vector<Export> exports;
    uint32_t functionCount = 0;
    if (!parsePe(bytes, &pe, fail) || !readExports(bytes, pe, &exports, &functionCount, fail))
        return false;
    if (pe.machine != 0x14C) {
        fail->push_back("not a 32-bit x86 image: its returns are not checked");
        return false;
    }
    for (const Export& e : exports) {
        std::vector<ReturnSite> sites;
        if (followReturns(bytes, pe, e.function, e.name, &sites, fail)) out->push_back({e, sites});
    }
    return true;
}

void checkExportReturns(const Bytes& bytes, Failures* fail)
{
    std::vector<std::pair<Export, std::vector<ReturnSite>>> all;
    if (!exportReturns(bytes, &all, fail)) return;
    for (const auto& entry : all) {
        long promised = decoratedArgumentBytes(entry.first.name);
        if (promised < 0) {
            fail->push_back("export " + entry.first.name + " has no @N in its name");
            continue;
        }
        for (const ReturnSite& site : entry.second) {
            if ((long)site.popBytes == promised) continue;
            fail->push_back("export " + entry.first.name + " returns with ret " +
                            std::to_string(site.popBytes) + " at file offset " +
                            std::to_string(site.at) + ", not ret " + std::to_string(promised));
        }
    }
}
