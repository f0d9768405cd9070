// The symbol file dump and its soundness check.
#include "qxd_dump.h"

#include <cstdio>
#include <set>
#include <vector>

namespace qxdump {

namespace {

using qxdebug::SymbolFile;
using qxdebug::SymbolRef;

// digits is a minimum width, and wider values print in full. For example, hex(5,4) is "0x0005" and
// hex(0x1F,2) is "0x1F".
std::string hex(std::uint32_t v, int digits = 8)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, v);
    return text;
}

// Little-endian; p must have four readable bytes.
std::uint32_t u32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Follows one list from first, checking each record; the problem found, or "".
std::string checkList(const SymbolFile& file, const std::string& what, SymbolRef first,
                      std::size_t minSize, std::size_t nextOffset, std::size_t* length = nullptr)
{
    // Refs are stored with bit 0x10000 cleared, so two refs differing only in that bit count as
    // the same record when looking for loops. The walk ends when the low 16 bits are zero.
    std::set<SymbolRef> seen;
    SymbolRef ref = first;
    std::size_t count = 0;
    while ((ref & 0xFFFF) != 0) {
        if (!seen.insert(ref & ~SymbolRef(0x10000)).second)
            return what + " loops back to reference " + hex(ref);
        // minSize must cover the link at nextOffset plus four bytes, for example 176 bytes for the
        // procedure list whose link is at 144.
        const std::uint8_t* rec = file.record(ref, minSize);
        if (rec == nullptr)
            return what + ": reference " + hex(ref) + " leads outside the symbol data";
        ++count;
        ref = u32(rec + nextOffset);
    }
    // Written only when the whole list checks out.
    if (length)
        *length = count;
    return {};
}

// For each of the 256 hash chains, the length found by following links must equal the number of
// records nameChain decodes. Each variable's instance list is then checked the same way, with
// 24-byte records.
std::string checkNames(const SymbolFile& file)
{
    for (int h = 0; h < 256; ++h) {
        const SymbolRef head = file.header().nameHash[h];
        std::size_t length = 0;
        std::string problem = checkList(file, "name chain " + std::to_string(h), head, 6, 0, &length);
        if (!problem.empty())
            return problem;
        const std::vector<qxdebug::NameRecord> chain = file.nameChain(static_cast<std::uint8_t>(h));
        // Example: links reach 4 records but nameChain decodes 3, giving "record 4 runs past its
        // block".
        if (chain.size() != length)
            return "name chain " + std::to_string(h) + ": record " + std::to_string(chain.size() + 1) +
                   " runs past its block";
        for (const qxdebug::NameRecord& name : chain) {
            if (name.tag != qxdebug::TagVariable)
                continue;
            std::size_t instances = 0;
            problem = checkList(file, "instances of " + name.name, name.firstInstance, 24, 0, &instances);
            if (!problem.empty())
                return problem;
            if (file.instances(name).size() != instances)
                return "instances of " + name.name + ": a global's record runs past its block";
        }
    }
    return {};
}

} // namespace

// Lists are checked in a fixed order and the first problem is returned. The line-size stream is
// decoded only after every list passes.
std::string checkSymbolFile(const SymbolFile& file)
{
    const qxdebug::SymbolHeader& h = file.header();
    std::string problem = checkList(file, "source file list", h.firstFileName, 6, 0);
    if (problem.empty())
        problem = checkList(file, "segment list", h.firstSegment, 15, 0);
    if (problem.empty())
        problem = checkList(file, "procedure list", h.firstProcedure, 176, 144);
    if (problem.empty())
        problem = checkList(file, "line-size stream", h.firstStreamNode, 6 + qxdebug::StreamNodeDataSize, 0);
    if (problem.empty())
        problem = checkNames(file);
    if (!problem.empty())
        return problem;

    // One number for the offset of the first line, then one size per line.
    std::uint64_t lines = 0;
    // Summed in 64 bits so that many large segment counts cannot overflow.
    for (const qxdebug::SegmentInfo& s : file.segments())
        lines += s.lineCount;
    qxdebug::StreamDecoder stream(file);
    std::uint32_t n = 0;
    // Runs lines + 1 times: segments of 3 and 2 lines need 6 numbers.
    for (std::uint64_t i = 0; i <= lines; ++i) {
        if (!stream.next(n))
            return "line-size stream ends after " + std::to_string(i) + " of " + std::to_string(lines + 1) + " numbers";
    }
    return {};
}

void dumpSymbolFile(const SymbolFile& file, std::ostream& out)
{
    const qxdebug::SymbolHeader& h = file.header();
    out << "Writer version: " << hex(h.writerMajor, 4) << "." << hex(h.writerMinor, 2)
        << ", oldest reader: " << hex(h.oldestReaderMajor, 4) << "." << hex(h.oldestReaderMinor, 2) << "\n";
    out << "Data base: " << hex(h.dataBase) << "\n";
    out << "Reset address: " << hex(h.resetAddress) << "\n";
    out << "Blocks: " << file.blockCount() << "\n";

    const std::vector<std::string> names = file.fileNames();
    out << "Source files: " << names.size() << " (header: " << h.fileCount << ")\n";
    for (std::size_t i = 0; i < names.size(); ++i)
        out << "  " << i + 1 << "  " << names[i] << "\n";

    const std::vector<qxdebug::SegmentInfo> segments = file.segments();
    out << "Segments: " << segments.size() << "\n";
    // Running line count per file, so a file split into several segments by includes continues its
    // numbering. A file not yet seen starts at 0.
    std::vector<std::pair<std::uint16_t, std::uint64_t>> fileLines; // lines of each file so far
    // The returned reference is valid only until the next call, because emplace_back can move the
    // entries.
    auto linesOf = [&](std::uint16_t f) -> std::uint64_t& {
        for (auto& entry : fileLines)
            if (entry.first == f)
                return entry.second;
        fileLines.emplace_back(f, 0);
        return fileLines.back().second;
    };
    std::uint64_t global = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const qxdebug::SegmentInfo& s = segments[i];
        std::uint64_t& before = linesOf(s.file);
        out << "  " << i + 1 << "  file " << s.file << "  kind " << int(s.kind) << "  lines " << before + 1
            << "-" << before + s.lineCount << "  (global " << global + 1 << "-" << global + s.lineCount << ")\n";
        before += s.lineCount;
        global += s.lineCount;
    }

    out << "Line map: " << global << " lines\n";
    qxdebug::StreamDecoder stream(file);
    std::uint32_t offset = 0;
    // The first number is the offset of the first line, and each later number is a line size added
    // to it. ended is true at once for an empty stream.
    bool ended = !stream.next(offset);
    // Cleared so that per-file numbering restarts for the line map.
    fileLines.clear();
    for (const qxdebug::SegmentInfo& s : segments) {
        std::uint64_t& before = linesOf(s.file);
        for (std::uint32_t i = 1; i <= s.lineCount && !ended; ++i) {
            std::uint32_t size = 0;
            if (!stream.next(size)) {
                ended = true;
                break;
            }
            out << "  file " << s.file << "  line " << before + i << "  offset " << hex(offset)
                << "  size " << size << "\n";
            offset += size;
        }
        before += s.lineCount;
    }
    if (ended)
        out << "  (the line-size stream ends here)\n";

    const std::vector<qxdebug::ProcedureInfo> procedures = file.procedures();
    out << "Procedures: " << procedures.size() << "\n";
    for (const qxdebug::ProcedureInfo& p : procedures) {
        // The end is start plus size in 32 bits, so it wraps past 0xFFFFFFFF.
        out << "  " << p.number << "  start " << hex(static_cast<std::uint32_t>(p.start)) << "  size " << p.size
            << "  end " << hex(static_cast<std::uint32_t>(p.start) + static_cast<std::uint32_t>(p.size)) << "\n";
    }

    out << "Names:\n";
    for (int hash = 0; hash < 256; ++hash) {
        for (const qxdebug::NameRecord& name : file.nameChain(static_cast<std::uint8_t>(hash))) {
            out << "  " << name.name << "  ";
            if (name.tag == qxdebug::TagVariable) {
                out << "variable  flags " << hex(name.flags, 2) << "\n";
                for (const qxdebug::VariableInstance& i : file.instances(name)) {
                    out << "    " << (i.procedure == 0 ? std::string("global") : "procedure " + std::to_string(i.procedure))
                        << "  type " << int(i.type) << "  storage " << hex(i.storage, 4) << "  address "
                        << hex(static_cast<std::uint32_t>(i.address));
                    // Also printed as signed decimal, since hex shows a negative address in two's
                    // complement.
                    if (i.address < 0)
                        out << " (" << i.address << ")";
                    out << "  size " << i.size << "  type number " << i.typeNumber << "\n";
                }
            } else if (name.tag == qxdebug::TagMember || name.tag == qxdebug::TagArrayMember) {
                out << (name.tag == qxdebug::TagArrayMember ? "array member" : "member") << " of type "
                    << name.ownerType << "  type " << int(name.memberType) << "  type number "
                    << name.memberTypeNumber << "  offset " << name.memberOffset;
                if (name.tag == qxdebug::TagArrayMember)
                    out << "  element size " << name.elementSize << "  bounds " << name.lowerBound << " to "
                        << name.upperBound;
                out << "\n";
            } else {
                out << "tag " << hex(name.tag, 2) << "\n";
            }
        }
    }
}

// Returns 2 for wrong usage; 1 when the file is unreadable, in the wrong format or damaged; and 0
// after a dump. The dump runs only on files that pass checkSymbolFile.
int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    if (argc != 2) {
        err << "usage: qxdump FILE.QXD\n";
        return 2;
    }
    const std::string path = argv[1];
    SymbolFile file;
    const int result = file.loadFile(path);
    // Tested before the general failure so that a wrong magic or version gets its own message.
    if (result == qxdebug::SymbolLoadBadFormat) {
        err << "qxdump: " << path << ": not a symbol file this debugger reads (wrong magic or version)\n";
        return 1;
    }
    if (result != qxdebug::SymbolLoadOk) {
        err << "qxdump: " << path << ": cannot be read, or is shorter than its header and one whole block\n";
        return 1;
    }
    const std::string problem = checkSymbolFile(file);
    if (!problem.empty()) {
        err << "qxdump: " << path << ": damaged symbol file: " << problem << "\n";
        return 1;
    }
    out << "Symbol file: " << path << "\n";
    dumpSymbolFile(file, out);
    return 0;
}

} // namespace qxdump
