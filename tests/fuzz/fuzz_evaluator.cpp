// Fuzz target: the evaluator's parser and lookups on any text, through a damaged symbol file
// and damaged program memory, never crash, never hang, and touch the program only through
// its DebugTarget.
#include <cstddef>
#include <cstdint>

#include "eval_fuzz_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    evalfuzz::runInput(data, size);
    return 0;
}
