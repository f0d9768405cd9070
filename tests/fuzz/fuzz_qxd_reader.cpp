// Fuzz target: any bytes given to the symbol file loader are refused or loaded, and then every
// lookup, the stop decisions and the dump end without reading outside the loaded data.
#include "debugger/line_stop.h"
#include "debugger/stop_table.h"
#include "debugger/symbol_file.h"
#include "qxd_dump.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// Swallows the dump.
struct NullBuffer : std::streambuf {
    // Returning c rather than EOF keeps the stream good, so the dump runs to its end while every
    // character is dropped.
    int overflow(int c) override { return c; }
};

// A debug thread that never waits.
struct QuietHost : qxdebug::LineStopHost {
    // The same frame base that exercise passes to locate.
    std::uint32_t readFrameBase() override { return 0x12FF00; }
    void loadSourceFile(std::uint16_t) override {}
    void showExecutionLine(std::uint32_t) override {}
    void refreshWatches() override {}
    void notifyStopped() override {}
    int codePaneLineCount() override { return 1; }
    // Returning at once keeps onBreakpoint from blocking the fuzzer.
    void waitForContinue() override {}
    void pause(std::uint32_t) override {}
};

// Added to code offsets to form the addresses given to onBreakpoint; procedure starts are turned
// back into offsets by subtracting it.
constexpr std::uint32_t ImageBase = 0x400000;

void exercise(const std::uint8_t* data, std::size_t size)
{
    qxdebug::SymbolFile f;
    // Refused inputs end here; only a loaded file reaches the lookups.
    if (f.load({data, size}) != qxdebug::SymbolLoadOk)
        return;

    const std::vector<std::string> files = f.fileNames();
    const std::vector<qxdebug::SegmentInfo> segments = f.segments();
    // Asks every index from 0 up to files.size() + 1, so indices past the list are requested too.
    for (int n = 0; n <= static_cast<int>(files.size()) + 1; ++n)
        f.fileName(n);

    qxdebug::LineStopper stopper;
    QuietHost host;
    std::uint32_t segmentsSeen = 0;
    for (const qxdebug::SegmentInfo& s : segments) {
        // At most 8 segments are visited, which bounds the work for a file that declares many.
        if (++segmentsSeen > 8)
            break;
        // The first lines, the segment's last line and one past it, to reach both ends of each
        // segment's range.
        for (std::uint32_t line : {1u, 2u, std::uint32_t(s.lineCount), std::uint32_t(s.lineCount) + 1}) {
            const qxdebug::CodeRange code = f.lineToAddress(s.file, line);
            f.addressToLine(code.offset + 1);
            const qxdebug::LocatedStop stop = qxdebug::locateStop(f, ImageBase, line, s.file);
            stopper.stops.toggle(stop);
            stopper.stops.setCursorTarget(stop);
            // The same address is hit once in step-over mode and once in run mode, after the stop
            // was both toggled and made the cursor target.
            stopper.runMode = qxdebug::RunModeStepOver;
            stopper.onBreakpoint(ImageBase + code.offset, ImageBase, f, host);
            stopper.runMode = qxdebug::RunModeRun;
            stopper.onBreakpoint(ImageBase + code.offset, ImageBase, f, host);
        }
    }
    for (const qxdebug::ProcedureInfo& p : f.procedures()) {
        const std::uint32_t start = static_cast<std::uint32_t>(p.start);
        f.procedureAt(start);
        // Unsigned arithmetic wraps when start is below ImageBase, giving a huge offset that
        // addressToLine must also survive.
        f.addressToLine(start - ImageBase + 1);
    }
    for (std::uint32_t v : {0u, 1u, 0x1000u, 0x7FFFFFFFu, 0xFFFFFFFFu})
        f.addressToLine(v);

    // Each of the 256 key values is asked, not only those a valid file uses.
    for (int h = 0; h < 256; ++h) {
        for (const qxdebug::NameRecord& r : f.nameChain(static_cast<std::uint8_t>(h))) {
            if (r.tag == qxdebug::TagVariable) {
                if (const auto v = f.findVariable(r.name)) {
                    for (const qxdebug::VariableInstance& i : f.instances(*v))
                        f.locate(i, 0x12FF00);
                }
            } else {
                f.findMember(r.name, r.tag == qxdebug::TagArrayMember, r.ownerType);
            }
        }
    }

    NullBuffer nothing;
    std::ostream out(&nothing);
    qxdump::checkSymbolFile(f);
    qxdump::dumpSymbolFile(f, out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    exercise(data, size);
    // The same bytes filled up to a whole block, so that short inputs reach the lookups too.
    const std::size_t header = qxdebug::SymbolHeaderSize, block = qxdebug::SymbolBlockSize;
    if (size >= 4 && size < header + 4 * block && (size < header || (size - header) % block != 0)) {
        // Rounds the body up to whole blocks: with size = header + block + 1, blocks = 2 and the
        // copy grows to header + 2·block; an input no longer than the header gets one block.
        const std::size_t blocks = size <= header ? 1 : (size - header + block - 1) / block;
        std::vector<std::uint8_t> padded(data, data + size);
        padded.resize(header + blocks * block, 0);
        // A loadable header, whatever the input's first bytes say.
        const std::uint8_t version[10] = {0x73, 0x7A, 0x65, 0x7A, 0x10, 0x02, 0x20, 0x10, 0x02, 0x20};
        // Overwrites the input's first 10 bytes, so inputs shorter than that lose all their own
        // bytes.
        std::copy(version, version + 10, padded.begin());
        exercise(padded.data(), padded.size());
    }
    return 0;
}
