// The entry point libFuzzer calls for every input; the corpus replay calls it too.

#include "GraphFuzzer.h"

#include <cstddef>
#include <cstdint>

using namespace graph3d;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TGraphFuzzer(data, size).Run();
    return 0;
}
