// The symbol file in memory: loading with the magic and version checks, record references
// through slot words, bounded list walks, the line-size stream, and the lookups.
#include "debugger/symbol_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

namespace qxdebug {

namespace {

constexpr std::uint8_t Magic[4] = {0x73, 0x7A, 0x65, 0x7A};

// Record sizes the reader needs before it reads a record's fields.
constexpr std::size_t FileNameMin = 6;    // next reference; the path follows at 6
constexpr std::size_t SegmentMin = 15;    // next, file at 6, line count at 12, kind at 14
constexpr std::size_t StreamNodeMin = 6 + StreamNodeDataSize;
constexpr std::size_t ProcedureMin = 176; // number at 6, next at 144, start at 168, size at 172
constexpr std::size_t ProcedureNext = 144;
constexpr std::size_t NameMin = 6;        // next, tag at 4, length at 5, name at 6
constexpr std::size_t InstanceLocalMin = 24;  // type number as 2 bytes at 22
constexpr std::size_t InstanceGlobalMin = 26; // type number as 4 bytes at 22
constexpr std::size_t MaxPathBytes = 250;

std::uint16_t u16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

std::uint32_t u32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::int32_t i32(const std::uint8_t* p) { return static_cast<std::int32_t>(u32(p)); }

bool isNull(SymbolRef ref) { return (ref & 0xFFFF) == 0; }

// Two references that differ only in the ignored bit 16 lead to the same record.
SymbolRef normalised(SymbolRef ref) { return ref & ~SymbolRef(0x10000); }

// Detects a repeated reference in a walk: the saved reference moves up to the current one
// after 1, 2, 4, ... steps, so a walk that enters a cycle meets it again within twice the
// length of the walk up to the repeat.
class CycleGuard {
public:
    explicit CycleGuard(SymbolRef first) : saved_(normalised(first)) {}

    // Records a step to ref; true when ref was seen before.
    bool repeats(SymbolRef ref)
    {
        const SymbolRef n = normalised(ref);
        if (n == saved_)
            return true;
        if (++steps_ == limit_) {
            saved_ = n;
            steps_ = 0;
            limit_ *= 2;
        }
        return false;
    }

private:
    SymbolRef saved_;
    std::uint64_t steps_ = 0;
    std::uint64_t limit_ = 1;
};

// Bytes needed after a name for the fields of each tag.
std::size_t fieldsAfterName(std::uint8_t tag)
{
    switch (tag) {
    case TagVariable: return 5;
    case TagMember: return 9;
    case TagArrayMember: return 25;
    default: return 0;
    }
}

constexpr int TypeSizes[32] = {1, 2, 4, 1, 2, 4, 4, 4, 8, 8, 4, 8, 10, 8, 8, 8,
                               12, 16, 4, 16, 0, 0, 0, 4, 0, 0, 4, 99, 99, 99, 99, 99};

} // namespace

int typeSize(unsigned typeCode)
{
    return typeCode < 64 ? TypeSizes[typeCode % 32] : 0;
}

std::string nameKey(std::string_view upperName)
{
    if (upperName.size() > 255)
        return {};
    std::string key(1, static_cast<char>(upperName.size()));
    key += upperName;
    return key;
}

std::uint8_t nameHash(std::string_view key)
{
    unsigned sum = 0;
    for (const char c : key)
        sum += static_cast<unsigned char>(c);
    return static_cast<std::uint8_t>(sum & 0xFF);
}

// ---------------------------------------------------------------------------------------
// Loading

int SymbolFile::load(std::span<const std::uint8_t> bytes)
{
    release();
    // The magic is judged on the bytes there are: a short file that is not a symbol file at
    // all is a bad file, and only a true symbol file cut short is a read error.
    const std::size_t magicBytes = std::min(bytes.size(), std::size(Magic));
    if (!std::equal(Magic, Magic + magicBytes, bytes.data()))
        return SymbolLoadBadFormat;
    if (bytes.size() < SymbolHeaderSize)
        return SymbolLoadReadError;
    const std::uint8_t* h = bytes.data();

    const std::pair<unsigned, unsigned> reader{ReaderVersionMajor, ReaderVersionMinor};
    const std::pair<unsigned, unsigned> writer{u16(h + 4), h[6]};
    const std::pair<unsigned, unsigned> oldest{u16(h + 7), h[9]};
    if (writer < reader || (writer > reader && oldest > reader))
        return SymbolLoadBadFormat;

    const std::size_t blocks = (bytes.size() - SymbolHeaderSize) / SymbolBlockSize;
    if (blocks == 0)
        return SymbolLoadReadError;

    header_.assign(h, h + SymbolHeaderSize);
    blocks_.assign(h + SymbolHeaderSize, h + SymbolHeaderSize + blocks * SymbolBlockSize);

    fields_.writerMajor = u16(h + 4);
    fields_.writerMinor = h[6];
    fields_.oldestReaderMajor = u16(h + 7);
    fields_.oldestReaderMinor = h[9];
    fields_.dataBase = u32(h + 10);
    for (std::size_t i = 0; i < fields_.nameHash.size(); ++i)
        fields_.nameHash[i] = u32(h + 18 + 4 * i);
    fields_.fileCount = u16(h + 1044);
    fields_.resetAddress = u32(h + 1046);
    fields_.firstSegment = u32(h + 1150);
    fields_.firstProcedure = u32(h + 1222);
    fields_.firstFileName = u32(h + 1230);
    fields_.firstStreamNode = u32(h + 1246);
    tableNames();
    return SymbolLoadOk;
}

int SymbolFile::loadFile(const std::string& path)
{
    release();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return SymbolLoadReadError;
    const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad())
        return SymbolLoadReadError;
    return load(bytes);
}

void SymbolFile::release()
{
    header_.clear();
    header_.shrink_to_fit();
    blocks_.clear();
    blocks_.shrink_to_fit();
    fields_ = SymbolHeader{};
    variableNames_ = {};
    memberNames_ = {};
    memberOffsets_ = {};
}

// ---------------------------------------------------------------------------------------
// Records and walks

const std::uint8_t* SymbolFile::record(SymbolRef ref, std::size_t minSize) const
{
    if (isNull(ref))
        return nullptr;
    const std::size_t block = ref >> 17;
    const std::size_t slot = ref & 0xFFFF;
    if (block >= blockCount() || slot + 2 > SymbolBlockSize)
        return nullptr;
    const std::uint8_t* base = blocks_.data() + block * SymbolBlockSize;
    const std::size_t offset = u16(base + slot);
    if (offset + minSize > SymbolBlockSize)
        return nullptr;
    return base + offset;
}

std::size_t SymbolFile::roomAfter(const std::uint8_t* rec) const
{
    if (rec == nullptr)
        return 0;
    const auto offset = static_cast<std::size_t>(rec - blocks_.data()) % SymbolBlockSize;
    return SymbolBlockSize - offset;
}

std::uint64_t SymbolFile::walkLimit() const
{
    // Distinct references that can lead to a record: one per slot position of each block.
    return std::uint64_t(blockCount()) * (SymbolBlockSize / 2) + 1;
}

// Calls visit(record, ref) for each record of the list that starts at first, until a null or
// broken reference, a repeated reference, or visit returning false.
template <typename Visit>
void SymbolFile::walk(SymbolRef first, std::size_t minSize, std::size_t nextOffset, Visit visit) const
{
    CycleGuard guard(first);
    const std::uint64_t limit = walkLimit();
    SymbolRef ref = first;
    for (std::uint64_t steps = 0; steps < limit; ++steps) {
        const std::uint8_t* rec = record(ref, minSize);
        if (rec == nullptr || !visit(rec, ref))
            return;
        ref = u32(rec + nextOffset);
        if (guard.repeats(ref))
            return;
    }
}

std::string SymbolFile::fileName(int n) const
{
    std::string result;
    if (n < 1)
        return result;
    int index = 0;
    walk(fields_.firstFileName, FileNameMin, 0, [&](const std::uint8_t* rec, SymbolRef) {
        if (++index < n)
            return true;
        const std::size_t room = std::min(roomAfter(rec) - FileNameMin, MaxPathBytes);
        const std::uint8_t* path = rec + FileNameMin;
        const std::size_t length = std::find(path, path + room, 0) - path;
        result.assign(reinterpret_cast<const char*>(path), length);
        return false;
    });
    return result;
}

std::vector<std::string> SymbolFile::fileNames() const
{
    std::vector<std::string> names;
    walk(fields_.firstFileName, FileNameMin, 0, [&](const std::uint8_t* rec, SymbolRef) {
        const std::size_t room = std::min(roomAfter(rec) - FileNameMin, MaxPathBytes);
        const std::uint8_t* path = rec + FileNameMin;
        const std::size_t length = std::find(path, path + room, 0) - path;
        names.emplace_back(reinterpret_cast<const char*>(path), length);
        return true;
    });
    return names;
}

std::vector<SegmentInfo> SymbolFile::segments() const
{
    std::vector<SegmentInfo> list;
    walk(fields_.firstSegment, SegmentMin, 0, [&](const std::uint8_t* rec, SymbolRef) {
        list.push_back({u16(rec + 6), u16(rec + 12), rec[14]});
        return true;
    });
    return list;
}

std::vector<ProcedureInfo> SymbolFile::procedures() const
{
    std::vector<ProcedureInfo> list;
    walk(fields_.firstProcedure, ProcedureMin, ProcedureNext, [&](const std::uint8_t* rec, SymbolRef) {
        list.push_back({u16(rec + 6), i32(rec + 168), i32(rec + 172)});
        return true;
    });
    return list;
}

// ---------------------------------------------------------------------------------------
// The line-size stream

StreamDecoder::StreamDecoder(const SymbolFile& file)
    : file_(file), savedRef_(normalised(file.header().firstStreamNode))
{
    enterNode(file.header().firstStreamNode);
}

bool StreamDecoder::enterNode(SymbolRef ref)
{
    const std::uint8_t* node = file_.record(ref, StreamNodeMin);
    data_ = node ? node + 6 : nullptr;
    position_ = 0;
    nextRef_ = node ? u32(node) : 0;
    return node != nullptr;
}

bool StreamDecoder::takeByte(std::uint8_t& b)
{
    if (data_ == nullptr)
        return false;
    b = data_[position_++];
    if (position_ == StreamNodeDataSize) {
        // The chain of nodes ends where it would repeat itself.
        const SymbolRef n = normalised(nextRef_);
        if (n == savedRef_) {
            data_ = nullptr;
        } else {
            if (++stepsSinceSave_ == saveLimit_) {
                savedRef_ = n;
                stepsSinceSave_ = 0;
                saveLimit_ *= 2;
            }
            enterNode(nextRef_);
        }
    }
    return true;
}

bool StreamDecoder::peekByte(std::uint8_t& b)
{
    if (data_ == nullptr)
        return false;
    b = data_[position_];
    return true;
}

bool StreamDecoder::next(std::uint32_t& value)
{
    // Most numbers are one byte 0x80 + n away from a node's end.
    if (data_ != nullptr && position_ + 1 < StreamNodeDataSize) {
        const std::uint8_t b = data_[position_];
        if (b >= 0x80 && b != 0xFF) {
            ++position_;
            value = b - 0x80u;
            return true;
        }
    }
    std::uint64_t v = 0;
    std::uint8_t b = 0;
    for (;;) {
        if (!takeByte(b))
            return false;
        if (b == 0) {
            if (v != 0)
                break;
            // A zero before any digit separates; two zeros make the number 0, and only the
            // first is consumed.
            std::uint8_t following = 0;
            if (!peekByte(following))
                return false;
            if (following == 0)
                break;
            continue;
        }
        if (b <= 0x7E) {
            v += b;
            continue;
        }
        if (b == 0x7F) {
            v += 0x7E;
            continue;
        }
        const unsigned c = b - 0x80u;
        if (c != 0x7F) {
            v += c;
            break;
        }
        v += 0x7E;
        for (;;) {
            std::uint8_t raw = 0;
            if (!takeByte(raw))
                return false;
            if (raw == 0x7F) {
                v += 0x7E;
                continue;
            }
            v += raw;
            break;
        }
        break;
    }
    value = static_cast<std::uint32_t>(std::min<std::uint64_t>(v, 0xFFFFFFFFu));
    return true;
}

// ---------------------------------------------------------------------------------------
// Lines and addresses

CodeRange SymbolFile::lineToAddress(std::uint16_t file, std::uint32_t line) const
{
    if (line == 0 || !loaded())
        return {};
    std::uint64_t wanted = line;
    std::uint64_t total = 0;
    std::uint64_t globalIndex = 0;
    walk(fields_.firstSegment, SegmentMin, 0, [&](const std::uint8_t* rec, SymbolRef) {
        const std::uint16_t count = u16(rec + 12);
        if (u16(rec + 6) == file) {
            if (wanted <= count) {
                globalIndex = total + wanted;
                return false;
            }
            wanted -= count;
        }
        total += count;
        return true;
    });
    if (globalIndex == 0)
        return {};

    StreamDecoder stream(*this);
    std::uint64_t sum = 0;
    for (std::uint64_t i = 0; i < globalIndex; ++i) {
        std::uint32_t n = 0;
        if (!stream.next(n))
            return {};
        sum += n;
    }
    CodeRange range;
    range.offset = static_cast<std::uint32_t>(sum);
    std::uint32_t size = 0;
    if (stream.next(size))
        range.size = size;
    return range;
}

SourcePosition SymbolFile::addressToLine(std::uint32_t stopValue) const
{
    if (stopValue == 0 || !loaded())
        return {};
    const std::uint64_t t = stopValue - 1;
    const std::vector<SegmentInfo> list = segments();
    std::uint64_t totalLines = 0;
    for (const SegmentInfo& s : list)
        totalLines += s.lineCount;

    // Global line index k of the line holding t.
    StreamDecoder stream(*this);
    std::uint64_t sum = 0;
    std::uint64_t k = 0;
    for (;;) {
        // Past the last line plus one no answer can be found any more.
        if (k > totalLines)
            return {};
        std::uint32_t n = 0;
        if (!stream.next(n))
            return {};
        ++k;
        sum += n;
        if (sum >= t)
            break;
    }
    if (sum > t) {
        --k; // t lies inside the code of the line before
    } else {
        // Lines without code share the address of the next line that has code.
        std::uint32_t size = 0;
        while (k <= totalLines && stream.next(size) && size == 0)
            ++k;
    }
    if (k == 0)
        return {}; // before the code of the first line

    // Map the global index to a file and a line in it.
    std::vector<std::pair<std::uint16_t, std::uint64_t>> seen; // lines of each file so far
    auto countOf = [&](std::uint16_t file) -> std::uint64_t& {
        for (auto& entry : seen)
            if (entry.first == file)
                return entry.second;
        seen.emplace_back(file, 0);
        return seen.back().second;
    };
    std::size_t i = 0;
    for (; i < list.size() && list[i].kind != 1; ++i)
        countOf(list[i].file) += list[i].lineCount;
    for (; i < list.size(); ++i) {
        const SegmentInfo& s = list[i];
        if (k > s.lineCount) {
            k -= s.lineCount;
            countOf(s.file) += s.lineCount;
            continue;
        }
        if (s.kind != 1)
            return {};
        const std::uint64_t line = k + countOf(s.file);
        if (s.file == 0 || line > 0xFFFFFFFFu)
            return {};
        return {static_cast<std::uint32_t>(line), s.file};
    }
    return {};
}

std::uint16_t SymbolFile::procedureAt(std::uint32_t address) const
{
    const std::int64_t a = static_cast<std::int32_t>(address);
    std::uint16_t found = 0;
    walk(fields_.firstProcedure, ProcedureMin, ProcedureNext, [&](const std::uint8_t* rec, SymbolRef) {
        const std::int64_t start = i32(rec + 168);
        const std::int64_t size = i32(rec + 172);
        if (start != 0 && start <= a && a <= start + size) {
            found = u16(rec + 6);
            return false;
        }
        return true;
    });
    return found;
}

// ---------------------------------------------------------------------------------------
// Names

std::optional<NameRecord> SymbolFile::readName(SymbolRef ref) const
{
    const std::uint8_t* rec = record(ref, NameMin);
    if (rec == nullptr)
        return std::nullopt;
    NameRecord r;
    r.ref = ref;
    r.tag = rec[4];
    const std::size_t length = rec[5];
    // The name and the tag's fields must lie inside the block.
    if (NameMin + length + fieldsAfterName(r.tag) > roomAfter(rec))
        return std::nullopt;
    r.name.assign(reinterpret_cast<const char*>(rec + NameMin), length);
    const std::uint8_t* f = rec + NameMin + length;
    if (r.tag == TagVariable) {
        r.flags = f[0];
        r.firstInstance = u32(f + 1);
    } else if (r.tag == TagMember || r.tag == TagArrayMember) {
        r.ownerType = u16(f);
        r.memberType = f[2];
        r.memberTypeNumber = u16(f + 3);
        r.memberOffset = u32(f + 5);
        if (r.tag == TagArrayMember) {
            r.elementSize = u16(f + 9);
            r.lowerBound = i32(f + 17);
            r.upperBound = i32(f + 21);
        }
    }
    return r;
}

std::vector<NameRecord> SymbolFile::nameChain(std::uint8_t hash) const
{
    std::vector<NameRecord> chain;
    if (!loaded())
        return chain;
    walk(fields_.nameHash[hash], NameMin, 0, [&](const std::uint8_t*, SymbolRef ref) {
        std::optional<NameRecord> r = readName(ref);
        if (!r)
            return false; // a record that runs past its block ends the chain
        chain.push_back(std::move(*r));
        return true;
    });
    return chain;
}

// Lookups by name come from the tables made at load, so a watch costs the same in a small
// program and in one with tens of thousands of names; the tables hold exactly what a walk
// of the name's chain from its head would find first.
std::optional<NameRecord> SymbolFile::findVariable(std::string_view upperName) const
{
    const auto found = variableNames_.find(std::string(upperName));
    if (found == variableNames_.end() || (found->second.flags & 0x1F) != 0)
        return std::nullopt;
    return found->second;
}

std::optional<NameRecord> SymbolFile::findMember(std::string_view upperName, bool arrayMember,
                                                 std::uint32_t ownerType) const
{
    if (ownerType > 0xFFFF)
        return std::nullopt;
    const auto found = memberNames_.find(memberKey(arrayMember ? TagArrayMember : TagMember,
                                                   std::uint16_t(ownerType), upperName));
    if (found == memberNames_.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::uint32_t> SymbolFile::nextMemberOffset(std::uint32_t ownerType, std::uint32_t offset) const
{
    const auto after = std::upper_bound(memberOffsets_.begin(), memberOffsets_.end(), std::pair{ownerType, offset});
    if (after == memberOffsets_.end() || after->first != ownerType)
        return std::nullopt;
    return after->second;
}

std::string SymbolFile::memberKey(std::uint8_t tag, std::uint16_t ownerType, std::string_view upperName)
{
    std::string key{char(tag), char(ownerType & 0xFF), char(ownerType >> 8)};
    key += upperName;
    return key;
}

void SymbolFile::tableNames()
{
    variableNames_.clear();
    memberNames_.clear();
    memberOffsets_.clear();
    for (int hash = 0; hash < 256; ++hash) {
        for (NameRecord& r : nameChain(std::uint8_t(hash))) {
            // A lookup walks only the chain of the name's own hash: a record in another
            // chain is never found by its name.
            const bool ownChain = nameHash(nameKey(r.name)) == hash;
            if (r.tag == TagVariable) {
                if (ownChain)
                    variableNames_.try_emplace(r.name, r);
            } else if (r.tag == TagMember || r.tag == TagArrayMember) {
                memberOffsets_.emplace_back(r.ownerType, r.memberOffset);
                if (ownChain)
                    memberNames_.try_emplace(memberKey(r.tag, r.ownerType, r.name), r);
            }
        }
    }
    std::sort(memberOffsets_.begin(), memberOffsets_.end());
    memberOffsets_.erase(std::unique(memberOffsets_.begin(), memberOffsets_.end()), memberOffsets_.end());
}

std::vector<VariableInstance> SymbolFile::instances(const NameRecord& variable) const
{
    std::vector<VariableInstance> list;
    if (variable.tag != TagVariable)
        return list;
    walk(variable.firstInstance, InstanceLocalMin, 0, [&](const std::uint8_t* rec, SymbolRef) {
        VariableInstance v;
        v.type = rec[4];
        v.procedure = u16(rec + 6);
        v.storage = u16(rec + 8);
        v.address = i32(rec + 14);
        v.size = u16(rec + 18);
        if (v.procedure == 0) {
            if (roomAfter(rec) < InstanceGlobalMin)
                return false;
            v.typeNumber = u32(rec + 22);
        } else {
            v.typeNumber = u16(rec + 22);
        }
        list.push_back(v);
        return true;
    });
    return list;
}

VariableLocation SymbolFile::locate(const VariableInstance& instance, std::uint32_t frameBase) const
{
    VariableLocation where;
    where.address = static_cast<std::uint32_t>(instance.address);
    if (instance.storage & StorageFrameMask)
        where.address += frameBase;
    if (instance.storage & StorageDataMask)
        where.address += fields_.dataBase;
    where.indirect = (instance.storage & StorageByReference) != 0;
    return where;
}

} // namespace qxdebug
