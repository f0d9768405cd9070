// Writes the symbol files the symbol reader's fuzz target starts from into a folder: a program
// with an include file and variables, a long program whose stream spans nodes and blocks, and
// one of each kind of damage.
#include "qxd_writer.h"
#include "sample_symbols.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

bool save(const std::string& dir, const char* name, const sample::Bytes& bytes)
{
    std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // False when the file could not be opened or a write failed.
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_qxd_inputs FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    using namespace sample;

    qxdwriter::SymbolDescription rich = program();
    rich.variables = {
        {"A", 0, {{4, 0, 0x02, 0x10, 0, 0}, {4, 1, 0x01, -8, 0, 0}, {36, 2, 0x20, 12, 0, 0}}},
        {"AB", 0, {{5, 0, 0x04, 0x20, 0, 0}}},
        {"R", 0, {{20, 0, 0x02, 0x40, 24, 3}}},
    };
    // Type 3 is the type that variable R refers to.
    rich.types = {{3, {{"X", 5, 0, 0}, {"Y", 4, 0, 4, true, 2, -1, 5}}}};
    const Bytes richBytes = qxdwriter::buildSymbolFile(rich);

    qxdwriter::SymbolDescription longer;
    longer.files = {"LONG.BAS"};
    // One segment of 3000 lines, matching the 3000 line sizes below.
    longer.segments = {{1, 3000, 1}};
    longer.firstLineOffset = 0x1000;
    for (int i = 0; i < 3000; ++i)
        longer.lineSizes.push_back(i % 7 == 0 ? 0 : 1 + i % 300);
    for (int p = 0; p < 150; ++p)
        longer.procedures.push_back({static_cast<std::uint16_t>(p + 1), 0x401000 + p * 0x100, 0xFF});

    Bytes looping = richBytes;
    const std::uint32_t segment = get32(looping, FirstSegmentAt);
    // Stores the first segment's offset at the position recordAt gives for that segment, so a
    // reader following that field arrives back where it started.
    set32(looping, recordAt(looping, segment), segment);
    Bytes truncated(richBytes.begin(), richBytes.begin() + 3000);

    // && stops at the first failed write, and the message names only the folder.
    const bool ok = save(dir, "program.qxd", richBytes) &&
                    save(dir, "long.qxd", qxdwriter::buildSymbolFile(longer)) &&
                    save(dir, "looping.qxd", looping) && save(dir, "truncated.qxd", truncated);
    if (!ok) {
        std::fprintf(stderr, "make_qxd_inputs: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
