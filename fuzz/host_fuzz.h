// The fuzzed host (host_fuzz.cpp), as the seed recorder sees it.
#ifndef TESSIVAR_FUZZ_HOST_FUZZ_H
#define TESSIVAR_FUZZ_HOST_FUZZ_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

/* One input: the module from its loaded state, driven and answered by the
** input; 0 always (a broken rule aborts). */
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

/* The opcodes of the requests the last input's run answered, in order, so
** the recorder can check that a seed replays its scenario request for
** request. */
const std::vector<int32_t>& hostFuzzOpcodes(void);

#endif
