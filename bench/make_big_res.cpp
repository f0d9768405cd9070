// make_big_res: writes the large generated .RES file used to time QXRES against other tools.
#include "big_res.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

// More resources than any real program carries; the limit keeps a mistyped count from
// exhausting memory.
constexpr unsigned long long MaxCount = 10'000'000;

// Prints to stderr. The caller then returns 2, the exit code for every argument mistake; 1 is kept
// for a file that could not be written.
void printUsage()
{
    std::fprintf(stderr, "Usage: make_big_res OUT.res [count] [totalBytes]\n"
                         "  count       resources to write (default 10000)\n"
                         "  totalBytes  approximate bytes of resource data in all (default 50000000)\n");
}

// A whole decimal number, nothing else.
bool parseNumber(std::string_view text, std::uint64_t& value)
{
    const char* end = text.data() + text.size();
    // For an unsigned value, from_chars accepts neither a sign nor leading blanks, and it fails
    // with out-of-range on overflow. Checking stop against end rejects trailing text, so "10k"
    // fails where it would otherwise read as 10.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc{} && stop == end;
}

} // namespace

int main(int argc, char** argv)
{
    // The program name, OUT.res, then up to two optional numbers in a fixed order: a total of
    // bytes can only be given after a count.
    if (argc < 2 || argc > 4) {
        printUsage();
        return 2;
    }
    qxbench::BigResShape shape;
    std::uint64_t value = 0;
    if (argc > 2) {
        // `value` is reused for both arguments. Each is checked before it is stored, so a rejected
        // argument never reaches the shape.
        if (!parseNumber(argv[2], value) || value > MaxCount) {
            std::fprintf(stderr, "make_big_res: count must be a number no larger than %llu\n", MaxCount);
            return 2;
        }
        shape.resourceCount = static_cast<std::size_t>(value);
    }
    if (argc > 3) {
        if (!parseNumber(argv[3], value) || value > qxbench::MaxTotalDataBytes) {
            // MaxTotalDataBytes is a std::uint64_t and needs the cast to match %llu; MaxCount is
            // already unsigned long long.
            std::fprintf(stderr, "make_big_res: totalBytes must be a number no larger than %llu\n",
                         static_cast<unsigned long long>(qxbench::MaxTotalDataBytes));
            return 2;
        }
        shape.totalDataBytes = value;
    }

    qxbench::BigResSummary summary;
    // On failure writeBigRes has already removed any partial file, so only the message is left to
    // give.
    if (!qxbench::writeBigRes(argv[1], shape, summary)) {
        std::fprintf(stderr, "make_big_res: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %zu resources (%zu string types, %zu numeric types), %llu bytes of data, %llu bytes in all\n",
                argv[1], summary.resources, summary.stringTypes, summary.numericTypes,
                static_cast<unsigned long long>(summary.dataBytes), static_cast<unsigned long long>(summary.fileBytes));
    return 0;
}
