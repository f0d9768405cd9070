// Fuzz target: any bytes given to the .RES reader are either refused with a message or read
// into resources that convert to an image whose directories lead back to every one of them.
#include "qxr_writer.h"
#include "res_reader.h"
#include "resource_walk.h"

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <streambuf>

namespace {

// Swallows the console messages.
struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NullBuffer nothing;
    std::ostream console(&nothing);
    qxres::ResourceSet set;
    set.fileBytes.assign(data, data + size);
    const std::size_t n = qxres::parseResFile(set, "fuzz.res", console);
    if (n == 0 || n > 20000)
        return 0;
    const std::vector<unsigned char> file = qxres::buildQxrFile(set);
    const walk::Image image = walk::walkQxr(file); // throws, and so aborts, on a broken image
    if (image.resources.size() != n || image.relocations != image.dataEntries)
        std::abort();
    return 0;
}
