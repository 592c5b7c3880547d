// A recording stand-in for the host's request function, for the tests of the
// request layer.  It keeps a copy of every request record, answers with what
// the test scripted, and hands over strings and lists of its own.  Those stay
// the host's: reclaim() overwrites and frees them, so a module that kept one
// instead of copying it is caught by AddressSanitizer.
#ifndef TESSIVAR_TESTS_FAKE_HOST_H
#define TESSIVAR_TESTS_FAKE_HOST_H

#include <stdint.h>

#include <string>
#include <vector>

#include "host/host_requests.h"

// What the fake writes back into every request until the test changes it.
struct FakeAnswer {
    intptr_t reply = 0;
    intptr_t hostError = 0;
    int32_t errorSlot = 0;                        // written into the error slot, where there is one
    const PropertyValueList* returnList = nullptr;   // written into the return-list slot (18, 24)
    bool writeCommandId = false;                  // 152, 156: write commandId into its slot
    int32_t commandId = 0;
    TextLocation location{};                      // result block of 74
    TextRange range{};                            // result block of 108
    TextItemList items{};                         // result block of 126
    bool writePrompt = false;                     // 57: write prompt into the prompt buffer
    std::string prompt;                           // 256 bytes or more: the buffer is filled, no NUL
};

// One request as the fake saw it when it arrived.
struct SeenRequest {
    HostRequest record;
    intptr_t commandIdBefore = -1;   // the command-id slot's value (152, 156)
    intptr_t returnListBefore = -1;  // the return-list slot's value (18, 24)
    std::string promptOffered;       // the prompt buffer's text (57)
};

struct FakeHost {
    FakeAnswer answer;
    std::vector<SeenRequest> seen;
    std::vector<std::pair<void*, size_t>> handedOver;   // blocks the host still owns

    void reset();
    // Overwrites and frees every string and list handed over so far.
    void reclaim();
    // Host-owned copies for the test to hand over.
    char* string(const char* text);
    PropertyValueList* propertyList(const std::vector<std::pair<int32_t, const char*>>& entries);
    TextItemList textItems(const std::vector<std::pair<int32_t, const char*>>& stringItems);
    void* block(size_t size);
};

extern FakeHost fakeHost;

// The request function the module is started with.
intptr_t HOSTCALL fakeHostCallback(HostRequest* request);

// Position (from 0) of each opcode's result slots among its argument words:
// error slot, return-list slot, command-id slot, result block; -1 for none.
struct OpcodeSlots {
    int opcode;
    int argumentCount;
    int errorSlot;
    int returnListSlot;
    int commandIdSlot;
    int resultBlock;
};
const OpcodeSlots* opcodeSlots(intptr_t opcode);

#endif
