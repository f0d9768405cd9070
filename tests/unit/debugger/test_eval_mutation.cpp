// Repeatable random mutations of variable references, of the symbol file and of program memory: the
// evaluator never crashes (the sanitizers watch the native build) and its work stays bounded.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "eval_fuzz_driver.h"

namespace {

const char* const startTexts[] = {
    "i%\ni&\ni&&\nf!\nf#\nf##\nf@\nf@@\ni%=2.5\nf@=1.23455",
    "s$\ns\ns$=xy\ns=abcdefghijk\ns$(1)\n\"literal\"",
    "p\n@p&\n@p&[3]\n@p&[1, 2 OF 3]\n@p&[i& OF 4]\n@p.x\n@p.next.name\n@@p&[1",
    "a%(1)\na%(-1)\na$(2)\na(0).name\nm(1, 2)\nm(-1,-1)\nm(3, 0)\na%(a%(a%(0)))\na%(1)=7",
    "r.head.x\nr.v(3)\nr.v(-2)=4\nr.t\nr.self.self.self.head.next.name\nr.head.name=abc",
    "i%\ni\nbyref\nbyref=12\nhidden\nerr",
};

constexpr std::string_view alphabet = "()[],.@%&!#$?\" \t0123456789-+=OFaimprsv\n";

} // namespace

TEST(EvalMutation, DamagedInputNeverCrashesOrRunsAway)
{
    std::mt19937 random(20261212);
    auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
    for (int round = 0; round < 4000; ++round) {
        std::vector<std::uint8_t> input;
        // Damage the symbol file in a few places, most often in the header's hash table and
        // the first records, where one byte changes a whole chain.
        const int changes = round % 3 == 0 ? int(pick(8)) : 0;
        input.push_back(std::uint8_t(changes));
        for (int k = 0; k < changes; ++k) {
            const std::uint32_t offset = std::uint32_t(pick(65536));
            input.push_back(std::uint8_t(offset));
            input.push_back(std::uint8_t(offset >> 8));
            input.push_back(std::uint8_t(random()));
        }
        // Damage memory: descriptors, handles and pointers live in the first 0x300 bytes.
        const int pokes = int(pick(6));
        input.push_back(std::uint8_t(pokes));
        for (int m = 0; m < pokes; ++m) {
            const std::uint32_t offset = std::uint32_t(pick(0x320));
            const std::uint32_t value = pick(2) ? std::uint32_t(random()) : std::uint32_t(pick(16)) - 8;
            for (int b = 0; b < 2; ++b)
                input.push_back(std::uint8_t(offset >> (8 * b)));
            for (int b = 0; b < 4; ++b)
                input.push_back(std::uint8_t(value >> (8 * b)));
        }
        input.push_back(std::uint8_t(random()));
        std::string text = startTexts[pick(std::size(startTexts))];
        for (int edits = int(pick(6)); edits > 0 && !text.empty(); --edits) {
            const std::size_t at = pick(text.size());
            switch (pick(4)) {
            case 0: text.insert(at, 1, alphabet[pick(alphabet.size())]); break;
            case 1: text.erase(at, 1); break;
            case 2: text.insert(at, text.substr(at, pick(12))); break;
            default: text[at] = char(random()); break;
            }
        }
        input.insert(input.end(), text.begin(), text.end());
        const std::uint64_t reads = evalfuzz::runInput(input.data(), input.size());
        ASSERT_LT(reads, 2'000'000u) << "round " << round;
    }
}

TEST(EvalMutation, DeepNestingIsRefusedNotFollowed)
{
    std::string text(3, '\0');
    for (int i = 0; i < 5000; ++i)
        text += "a%(";
    text += "\n@p[" + std::string(5000, '@') + "p]\nr" + std::string(20000, '.') + "\n";
    for (int i = 0; i < 2000; ++i)
        text += "r.self";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    EXPECT_LT(evalfuzz::runInput(bytes, text.size()), 2'000'000u);
}
