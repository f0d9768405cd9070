// The symbol-file writer: lays records out in blocks behind slot words, links the lists and
// hash chains, encodes the line-size stream and fills the header.
#include "qxd_writer.h"

#include <algorithm>
#include <cstddef>
#include <fstream>

namespace qxdwriter {

namespace {

// Blocks follow the header directly, so block b starts at file offset 1274 + 16384 * b, while
// references count only within the block data.
constexpr std::size_t HeaderSize = 1274;
constexpr std::size_t BlockSize = 16384;
// Each stream node is a 6-byte record start plus 128 stream bytes; the last node keeps its full
// size and its unused tail stays zero.
constexpr std::size_t NodeData = 128;

using Ref = std::uint32_t;

// Where a record was put: its block and its offset in the block.
struct Place {
    std::size_t block = 0;
    std::size_t offset = 0;
};

// Little-endian, low byte first; bits above 16 are dropped, so put16(p, 0x12345) writes 0x45 0x23.
void put16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

// Two little-endian halves, so 0x11223344 is written as 44 33 22 11.
void put32(std::uint8_t* p, std::uint32_t v)
{
    put16(p, v);
    put16(p + 2, v >> 16);
}

// The blocks of symbol data: in each, slot words from offset 2 upward and records from the
// end downward.
class Blocks {
public:
    // A zeroed record of size bytes; returns its reference and where it lies.
    Ref add(std::size_t size, Place& place)
    {
        // Slot words and records must not meet: a record needs its own size plus its 2-byte slot.
        // With slotTop_ 10 and recordBottom_ 100, a 90-byte record needs 102 bytes, so it starts a
        // new block.
        if (data_.empty() || slotTop_ + 2 + size > recordBottom_)
            newBlock();
        recordBottom_ -= size;
        // Records only ever go into the newest block, which is the last one in data_.
        const std::size_t block = data_.size() / BlockSize - 1;
        // The reference is the block number shifted left by 17, joined with the slot's offset.
        // Slots are even and below 16384, so bit 16 stays 0. Because the first slot is at 2, a
        // reference is never 0. Example: the third record of block 2 has slot 6 and reference
        // 0x40006.
        const Ref ref = Ref(block) << 17 | Ref(slotTop_);
        // The slot word stores where the record starts in its block, so a reader goes from the
        // reference to the block, then to the slot, then to the record.
        put16(at({block, slotTop_}), std::uint32_t(recordBottom_));
        slotTop_ += 2;
        place = {block, recordBottom_};
        return ref;
    }

    // Makes sure the file has a block even when it holds no record.
    void atLeastOne()
    {
        if (data_.empty())
            newBlock();
    }

    // This is a raw pointer into data_, and newBlock's resize can move that storage. Callers
    // therefore keep Places and call at() again after each add.
    std::uint8_t* at(Place p) { return data_.data() + p.block * BlockSize + p.offset; }
    const std::vector<std::uint8_t>& bytes() const { return data_; }

private:
    void newBlock()
    {
        // Zero filling is relied on: fields never written, list ends, name terminators and node
        // tails all read as 0.
        data_.resize(data_.size() + BlockSize, 0);
        slotTop_ = 2;
        recordBottom_ = BlockSize;
    }

    std::vector<std::uint8_t> data_;
    std::size_t slotTop_ = 2;
    std::size_t recordBottom_ = BlockSize;
};

// Builds a singly linked list: each record's next field points at the following one.
class ListLinker {
public:
    // nextOffset is where the 4-byte next reference lies inside each record of this list: 0 for
    // most lists, 144 for procedures.
    ListLinker(Blocks& blocks, std::size_t nextOffset) : blocks_(blocks), nextOffset_(nextOffset) {}

    // The first record becomes the head. Each later record's reference is written into the
    // previous record's next field, so the list keeps call order. The last record's next field
    // keeps the zero from newBlock.
    void append(Ref ref, Place place)
    {
        // Reference 0 can mean "no list yet" because add never returns 0.
        if (first_ == 0)
            first_ = ref;
        else
            put32(blocks_.at(last_) + nextOffset_, ref);
        last_ = place;
    }
    Ref first() const { return first_; }

private:
    Blocks& blocks_;
    std::size_t nextOffset_;
    Ref first_ = 0;
    Place last_;
};

// The name's length plus its unsigned byte values, kept modulo 256. For example, "AB" gives 2 + 65
// + 66 = 133, which picks the header chain it joins.
std::uint8_t hashOf(const std::string& name)
{
    unsigned sum = static_cast<unsigned>(name.size());
    for (const char c : name)
        sum += static_cast<unsigned char>(c);
    return std::uint8_t(sum);
}

void fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

} // namespace

// Examples: 5 gives 0x85 and 126 gives 0xFE. 127 gives FF 01. 400 gives FF 7F 94, which reads back
// as 126 + 126 + 148. 253 gives FF 7F 01.
std::vector<std::uint8_t> encodeNumber(std::uint32_t n)
{
    if (n <= 0x7E)
        return {std::uint8_t(0x80 + n)};
    std::vector<std::uint8_t> bytes{0xFF};
    std::uint32_t rest = n - 0x7E;
    // A remainder of exactly 0x7F must also be split, because that byte alone would mean "add 126
    // and go on" rather than end the number.
    while (rest > 0xFF || rest == 0x7F) {
        bytes.push_back(0x7F);
        rest -= 0x7E;
    }
    bytes.push_back(std::uint8_t(rest));
    return bytes;
}

std::vector<std::uint8_t> buildSymbolFile(const SymbolDescription& d, std::string* error)
{
    // All limits are checked before any block is built, so a refused description returns empty and
    // builds nothing. Names keep their length in one byte, which is where the 255 limit comes
    // from.
    for (const std::string& file : d.files) {
        if (file.size() > 250) {
            fail(error, "source path longer than 250 bytes: " + file);
            return {};
        }
    }
    for (const Variable& v : d.variables) {
        if (v.name.size() > 255) {
            fail(error, "variable name longer than 255 bytes");
            return {};
        }
    }
    for (const UserType& t : d.types) {
        for (const Member& m : t.members) {
            if (m.name.size() > 255) {
                fail(error, "member name longer than 255 bytes");
                return {};
            }
        }
    }

    Blocks blocks;
    Place place;

    ListLinker files(blocks, 0);
    for (const std::string& path : d.files) {
        // The record holds 6 leading bytes, the path, and one zero byte left from the zeroed
        // block. Its next link is at 0.
        const Ref ref = blocks.add(6 + path.size() + 1, place);
        path.copy(reinterpret_cast<char*>(blocks.at(place) + 6), path.size());
        files.append(ref, place);
    }

    ListLinker segments(blocks, 0);
    for (const Segment& s : d.segments) {
        // Segment record: file number at 6, line count at 12, kind at 14, next link at 0.
        const Ref ref = blocks.add(15, place);
        std::uint8_t* r = blocks.at(place);
        put16(r + 6, s.file);
        put16(r + 12, s.lineCount);
        r[14] = s.kind;
        segments.append(ref, place);
    }

    std::vector<std::uint8_t> stream;
    // A raw stream is stored exactly as given, without encodeNumber.
    if (d.rawStream) {
        stream = *d.rawStream;
    } else {
        stream = encodeNumber(d.firstLineOffset);
        for (const std::uint32_t size : d.lineSizes) {
            const std::vector<std::uint8_t> bytes = encodeNumber(size);
            stream.insert(stream.end(), bytes.begin(), bytes.end());
        }
    }
    ListLinker nodes(blocks, 0);
    // The stream is cut into 128-byte chunks, so 300 bytes give nodes carrying 128, 128 and 44
    // bytes. An empty stream gives no node and leaves the header's node head at 0.
    for (std::size_t at = 0; at < stream.size(); at += NodeData) {
        const Ref ref = blocks.add(6 + NodeData, place);
        const std::size_t n = std::min(NodeData, stream.size() - at);
        std::copy(stream.begin() + at, stream.begin() + at + n, blocks.at(place) + 6);
        nodes.append(ref, place);
    }

    // Procedure records are 176 bytes, with the next link at 144 rather than 0.
    ListLinker procedures(blocks, 144);
    for (const Procedure& p : d.procedures) {
        const Ref ref = blocks.add(176, place);
        std::uint8_t* r = blocks.at(place);
        put16(r + 6, p.number);
        put32(r + 168, std::uint32_t(p.start));
        put32(r + 172, std::uint32_t(p.size));
        procedures.append(ref, place);
    }

    // Hash chains: one linker per slot of the header's table.
    std::vector<ListLinker> chains;
    chains.reserve(256);
    for (int i = 0; i < 256; ++i)
        chains.emplace_back(blocks, 0);

    for (const Variable& v : d.variables) {
        const std::size_t l = v.name.size();
        // Name record: 6 leading bytes, the name, a flags byte, then the 4-byte head of the
        // instance list. "ABC" takes 14 bytes, with flags at 9 and the instance head at 10.
        const Ref nameRef = blocks.add(6 + l + 5, place);
        // Saved now, because the instance records below overwrite place.
        const Place namePlace = place;
        std::uint8_t* r = blocks.at(place);
        r[4] = 0x41;
        r[5] = std::uint8_t(l);
        v.name.copy(reinterpret_cast<char*>(r + 6), l);
        r[6 + l] = v.flags;
        chains[hashOf(v.name)].append(nameRef, namePlace);

        ListLinker instances(blocks, 0);
        for (const Instance& i : v.instances) {
            const Ref ref = blocks.add(26, place);
            std::uint8_t* p = blocks.at(place);
            p[4] = i.type;
            put16(p + 6, i.procedure);
            put16(p + 8, i.storage);
            put32(p + 14, std::uint32_t(i.address));
            put16(p + 18, i.size);
            // The record is 26 bytes, so the 4-byte global form ends exactly at its end.
            if (i.procedure == 0)
                put32(p + 22, i.typeNumber);
            else
                put16(p + 22, i.typeNumber);
            instances.append(ref, place);
        }
        // The instance head is stored after the instances exist. at() is called afresh because
        // those adds may have moved the block storage.
        put32(blocks.at(namePlace) + 6 + l + 1, instances.first());
    }

    for (const UserType& t : d.types) {
        for (const Member& m : t.members) {
            const std::size_t l = m.name.size();
            // After the name come 9 bytes: owner type number (2), type (1), type number (2) and
            // offset (4). An array member adds element size at +9 and bounds at +17 and +21; bytes
            // +11 to +16 stay zero.
            const Ref ref = blocks.add(6 + l + (m.array ? 25 : 9), place);
            std::uint8_t* r = blocks.at(place);
            r[4] = m.array ? 0x60 : 0x5F;
            r[5] = std::uint8_t(l);
            m.name.copy(reinterpret_cast<char*>(r + 6), l);
            std::uint8_t* f = r + 6 + l;
            put16(f, t.number);
            f[2] = m.type;
            put16(f + 3, m.typeNumber);
            put32(f + 5, m.offset);
            if (m.array) {
                put16(f + 9, m.elementSize);
                put32(f + 17, std::uint32_t(m.lowerBound));
                put32(f + 21, std::uint32_t(m.upperBound));
            }
            // Members share the 256 chains with variables, so a chain holds its variable names
            // first, then its members.
            chains[hashOf(m.name)].append(ref, place);
        }
    }

    // A file always holds at least one block.
    blocks.atLeastOne();

    std::vector<std::uint8_t> file(HeaderSize, 0);
    std::uint8_t* h = file.data();
    h[0] = 0x73;
    h[1] = 0x7A;
    h[2] = 0x65;
    h[3] = 0x7A;
    put16(h + 4, d.writerMajor);
    h[6] = d.writerMinor;
    put16(h + 7, d.oldestReaderMajor);
    h[9] = d.oldestReaderMinor;
    put32(h + 10, d.dataBase);
    // Chain heads fill offsets 18 through 1041; a chain with no entries keeps 0.
    for (int i = 0; i < 256; ++i)
        put32(h + 18 + 4 * i, chains[i].first());
    put16(h + 1044, std::uint32_t(d.files.size()));
    put32(h + 1046, d.resetAddress);
    put32(h + 1150, segments.first());
    put32(h + 1222, procedures.first());
    put32(h + 1230, files.first());
    put32(h + 1246, nodes.first());

    file.insert(file.end(), blocks.bytes().begin(), blocks.bytes().end());
    return file;
}

bool writeSymbolFile(const SymbolDescription& description, const std::string& path, std::string* error)
{
    // A successful build always holds at least the header, so empty means refused.
    const std::vector<std::uint8_t> bytes = buildSymbolFile(description, error);
    if (bytes.empty())
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream is checked after close, so a failure while flushing also reports the error.
    if (!out) {
        fail(error, "cannot write " + path);
        return false;
    }
    return true;
}

} // namespace qxdwriter
