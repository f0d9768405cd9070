// Seeded mutations of real .RES files: the reader must refuse or accept each one without
// reading outside the file, and whatever it accepts must convert to an image that holds together.
#include "qxr_writer.h"
#include "res_reader.h"
#include "resource_walk.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

// One random change of the kinds that break headers: a byte, a size field, a cut, a splice.
walk::Bytes mutate(walk::Bytes b, std::mt19937& rng)
{
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    switch (pick(5)) {
    case 0:
        if (!b.empty())
            b[pick(b.size())] = static_cast<unsigned char>(rng());
        break;
    case 1: {
        static const std::uint32_t sizes[] = {0, 1, 2, 7, 8, 12, 16, 31, 32, 0x7FFFFFFF, 0x80000000, 0xFFFFFFF0, 0xFFFFFFFF};
        if (b.size() >= 4) {
            const std::size_t at = pick(b.size() - 3) & ~std::size_t{3};
            const std::uint32_t v = pick(2) ? sizes[pick(std::size(sizes))] : static_cast<std::uint32_t>(rng());
            for (int k = 0; k < 4; ++k)
                b[at + k] = static_cast<unsigned char>(v >> (8 * k));
        }
        break;
    }
    case 2:
        b.resize(pick(b.size() + 1));
        break;
    case 3:
        if (!b.empty()) {
            const std::size_t from = pick(b.size());
            const std::size_t length = pick(b.size() - from + 1);
            b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size())), b.begin() + static_cast<std::ptrdiff_t>(from),
                     b.begin() + static_cast<std::ptrdiff_t>(from + length));
        }
        break;
    default:
        if (!b.empty())
            b.erase(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size())));
        break;
    }
    return b;
}

TEST(ReaderMutations, RefuseOrConvertCleanly)
{
    std::mt19937 rng(20261212);
    std::size_t accepted = 0;
    std::size_t refused = 0;
    for (const char* name : {"program.res", "user_types.res", "languages.res"}) {
        const walk::Bytes original = walk::readFile(walk::fixturePath(name));
        for (int round = 0; round < 1500; ++round) {
            walk::Bytes bytes = mutate(original, rng);
            for (int more = static_cast<int>(rng() % 3); more > 0; --more)
                bytes = mutate(bytes, rng);
            qxres::ResourceSet set;
            set.fileBytes = bytes;
            std::ostringstream console;
            const std::size_t n = qxres::parseResFile(set, "m.res", console);
            if (n == 0) {
                ++refused;
                // One line of explanation, or the two-line message for a file of another kind.
                const std::string text = console.str();
                const bool oneLine = !text.empty() && text.find('\n') == text.size() - 1;
                ASSERT_TRUE(oneLine || text.starts_with("Error: Not a 32-bit Resource File\n")) << text;
                continue;
            }
            ++accepted;
            ASSERT_EQ(console.str(), "");
            const walk::Image image = walk::walkQxr(qxres::buildQxrFile(set));
            ASSERT_EQ(image.resources.size(), n);
            ASSERT_EQ(image.relocations, image.dataEntries);
        }
    }
    // Both roads must have been taken for the run to mean anything.
    EXPECT_GT(accepted, 100u);
    EXPECT_GT(refused, 100u);
}

} // namespace
