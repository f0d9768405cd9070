// The debugger's symbol file (.QXD) held in memory: loading, the header fields, and the
// lookups the debugger makes during a debug run (line to address, address to line, procedure
// at an address, variables and members by name). Every lookup reads only the loaded bytes and
// bounds every walk, so a damaged file gives the lookup's not-found value, never a crash.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qxdebug {

constexpr std::size_t SymbolHeaderSize = 1274;  // bytes before the first block
constexpr std::size_t SymbolBlockSize = 16384;  // bytes in each block of symbol data
constexpr std::size_t StreamNodeDataSize = 128; // stream bytes carried by one stream node

// The file version this reader understands, as (major, minor).
constexpr std::uint16_t ReaderVersionMajor = 0x0210;
constexpr std::uint8_t ReaderVersionMinor = 0x20;

// Load results.
constexpr int SymbolLoadOk = 0;
constexpr int SymbolLoadBadFormat = 3; // wrong magic (even in a short file), or a version this reader must not read
constexpr int SymbolLoadReadError = 4; // unreadable or empty, or with the magic but shorter than the header and one block

// A record reference: block number in the top 15 bits, slot offset in the low 16 bits (bit 16
// is ignored). The 16-bit word at the slot offset holds the record's offset in that block.
// A reference whose low 16 bits are 0 is null.
using SymbolRef = std::uint32_t;

// Name record tags.
constexpr std::uint8_t TagVariable = 0x41;
constexpr std::uint8_t TagMember = 0x5F;
constexpr std::uint8_t TagArrayMember = 0x60;

// Type codes the debugger names; code + ArrayTypeOffset is an array of that type.
constexpr std::uint8_t TypeUserDefined = 20;
constexpr std::uint8_t TypeZString = 21;
constexpr std::uint8_t TypeFixedString = 22;
constexpr std::uint8_t TypeDynamicString = 23;
constexpr std::uint8_t ArrayTypeOffset = 32;

// Storage flag bits of a variable instance.
constexpr std::uint16_t StorageFrameMask = 0x01 | 0x20 | 0x40 | 0x80; // offset from EBP
constexpr std::uint16_t StorageDataMask = 0x02 | 0x04;                // offset from the data base
constexpr std::uint16_t StorageByReference = 0x20; // the location holds a pointer to the variable
constexpr std::uint16_t StoragePointer = 0x800;    // the variable is a pointer

// Size in bytes of a type code (0 to 63; c + 32 the same as c). 0 means "take the instance's
// size field"; 99 marks the codes without a type. Codes above 63 give 0.
int typeSize(unsigned typeCode);

// The header fields the debugger reads.
struct SymbolHeader {
    std::uint16_t writerMajor = 0;
    std::uint8_t writerMinor = 0;
    std::uint16_t oldestReaderMajor = 0;
    std::uint8_t oldestReaderMinor = 0;
    std::uint32_t dataBase = 0;     // added to the offset of data-base variables
    std::uint16_t fileCount = 0;    // number of source files, as the header states it
    std::uint32_t resetAddress = 0; // absolute code address run when the program is reset
    SymbolRef firstSegment = 0;
    SymbolRef firstProcedure = 0;
    SymbolRef firstFileName = 0;
    SymbolRef firstStreamNode = 0;
    std::array<SymbolRef, 256> nameHash{}; // first name record of each hash chain
};

// A run of consecutive lines of one source file, in compile order.
struct SegmentInfo {
    std::uint16_t file = 0;      // source file number, counted from 1
    std::uint16_t lineCount = 0;
    std::uint8_t kind = 0;       // 1: the address-to-line lookup accepts lines of this segment
};

struct ProcedureInfo {
    std::uint16_t number = 0;
    std::int32_t start = 0; // absolute address of its code; 0 for a record to be skipped
    std::int32_t size = 0;  // code bytes - 1: start + size is its last byte and still belongs to it
};

// A source position; file 0 means "not found".
struct SourcePosition {
    std::uint32_t line = 0; // 1-based line in the file
    std::uint16_t file = 0; // file number, counted from 1
    bool operator==(const SourcePosition&) const = default;
};

// The code of one line: offset from the image base and number of code bytes. A line that is
// not in the file gives offset 0, size 0.
struct CodeRange {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    bool operator==(const CodeRange&) const = default;
};

// One name record of a hash chain. Which fields are set depends on the tag.
struct NameRecord {
    SymbolRef ref = 0;        // the reference this record was reached by
    std::uint8_t tag = 0;     // TagVariable, TagMember, TagArrayMember or another value
    std::string name;         // as stored (upper case)
    // TagVariable
    std::uint8_t flags = 0;           // a variable with any of the low 5 bits set is not shown
    SymbolRef firstInstance = 0;
    // TagMember and TagArrayMember
    std::uint16_t ownerType = 0;      // number of the user-defined type owning the member
    std::uint8_t memberType = 0;      // type code of the member
    std::uint16_t memberTypeNumber = 0; // the member's own user-defined type, when it is one
    std::uint32_t memberOffset = 0;   // bytes from the start of the owner
    // TagArrayMember
    std::uint16_t elementSize = 0;    // bytes per element
    std::int32_t lowerBound = 0;
    std::int32_t upperBound = 0;
};

// One declared variable of a name: a global or a local of one procedure.
struct VariableInstance {
    std::uint8_t type = 0;          // type code (0-31, + 32 for an array)
    std::uint16_t procedure = 0;    // owning procedure number; 0 for a global
    std::uint16_t storage = 0;      // storage flags
    std::int32_t address = 0;       // absolute address or offset, by the storage flags
    std::uint16_t size = 0;         // bytes; used when typeSize(type) is 0
    std::uint32_t typeNumber = 0;   // its user-defined type number (type 20)
};

// Where a variable's bytes are, before pointer and array rules: `address` after adding the
// frame base and the data base; when `indirect`, the 32-bit value stored at `address` is the
// variable's address (a parameter passed by reference).
struct VariableLocation {
    std::uint32_t address = 0;
    bool indirect = false;
};

// The key of a name: one byte with its length, then the name. Names longer than 255 bytes have
// no key (empty result).
std::string nameKey(std::string_view upperName);

// Sum of the key's bytes modulo 256: the hash table slot of the key's chain.
std::uint8_t nameHash(std::string_view key);

class SymbolFile;

// Decodes the line-size stream from its start, one number per call. The stream ends at a null
// or broken node reference or when the chain of nodes repeats itself.
class StreamDecoder {
public:
    explicit StreamDecoder(const SymbolFile& file);

    // The next number into value; false when the stream has ended before a whole number.
    bool next(std::uint32_t& value);

private:
    bool takeByte(std::uint8_t& b);
    bool peekByte(std::uint8_t& b);
    bool enterNode(SymbolRef ref);

    const SymbolFile& file_;
    const std::uint8_t* data_ = nullptr; // the current node's 128 stream bytes; null at the end
    std::size_t position_ = 0;           // 0-127 within the node
    SymbolRef nextRef_ = 0;
    // Cycle detection over the chain of nodes (a power-of-two tortoise).
    SymbolRef savedRef_ = 0;
    std::uint64_t stepsSinceSave_ = 0;
    std::uint64_t saveLimit_ = 1;
};

// The loaded symbol data of one debug run.
class SymbolFile {
public:
    // Loads from the bytes of a whole file. Releases what was held first; on failure nothing
    // is held. Returns SymbolLoadOk, SymbolLoadBadFormat or SymbolLoadReadError.
    int load(std::span<const std::uint8_t> bytes);
    // Loads the file at path (read whole, as bytes).
    int loadFile(const std::string& path);
    void release();

    bool loaded() const { return !header_.empty(); }
    std::size_t blockCount() const { return blocks_.size() / SymbolBlockSize; }
    const SymbolHeader& header() const { return fields_; }
    std::uint32_t resetAddress() const { return fields_.resetAddress; }
    std::uint32_t dataBase() const { return fields_.dataBase; }

    // Source file n (from 1): its path, or "" when the list has fewer records.
    std::string fileName(int n) const;
    std::vector<std::string> fileNames() const;
    std::vector<SegmentInfo> segments() const;
    std::vector<ProcedureInfo> procedures() const;

    // Offset and size of the code of a 1-based line of a file; {0, 0} when not found.
    CodeRange lineToAddress(std::uint16_t file, std::uint32_t line) const;
    // The line holding a code offset, given as offset + 1 (a stop value); a line without code
    // resolves to the next line with code at that address. file 0 when not found.
    SourcePosition addressToLine(std::uint32_t stopValue) const;
    // Number of the procedure whose code holds the absolute address (end inclusive), or 0.
    std::uint16_t procedureAt(std::uint32_t address) const;

    // Every name record of one hash chain, in chain order.
    std::vector<NameRecord> nameChain(std::uint8_t hash) const;
    // The first variable record (TagVariable) of an upper-case name; none when there is none
    // or when that record's flags have any of the low 5 bits set.
    std::optional<NameRecord> findVariable(std::string_view upperName) const;
    // The first member record of the tag (TagArrayMember when arrayMember, else TagMember)
    // with the upper-case name and owned by the user-defined type ownerType.
    std::optional<NameRecord> findMember(std::string_view upperName, bool arrayMember,
                                         std::uint32_t ownerType) const;
    // Where the next member of the user-defined type ownerType starts after a member at
    // offset: the smallest member offset of that type above offset, or none when no member
    // of the type lies after it. Answered from a table made once per load.
    std::optional<std::uint32_t> nextMemberOffset(std::uint32_t ownerType, std::uint32_t offset) const;
    // The instances of a variable record, in list order.
    std::vector<VariableInstance> instances(const NameRecord& variable) const;
    // The location of an instance in a frame with base register frameBase.
    VariableLocation locate(const VariableInstance& instance, std::uint32_t frameBase) const;

    // Low-level access, for the stream decoder and the dump: the record a reference leads to,
    // when at least minSize bytes of it lie inside its block; null otherwise.
    const std::uint8_t* record(SymbolRef ref, std::size_t minSize) const;
    // Bytes from a record's start to the end of its block (0 for a null record).
    std::size_t roomAfter(const std::uint8_t* record) const;
    // The most records any list can hold: walks stop after this many steps.
    std::uint64_t walkLimit() const;

private:
    template <typename Visit>
    void walk(SymbolRef first, std::size_t minSize, std::size_t nextOffset, Visit visit) const;
    std::optional<NameRecord> readName(SymbolRef ref) const;
    // Makes the name tables below from the hash chains; part of every load.
    void tableNames();
    static std::string memberKey(std::uint8_t tag, std::uint16_t ownerType, std::string_view upperName);

    std::vector<std::uint8_t> header_; // as read; empty when nothing is loaded
    std::vector<std::uint8_t> blocks_; // whole blocks, block 0 first
    SymbolHeader fields_;
    // Made once per load, so that evaluating a name never walks the name table, whose chains
    // grow with the program: the first variable record of each name in its own chain; the
    // first member record of each tag, owner and name (memberKey); and (owning type, member
    // offset) of every member record the chains reach, sorted, for string members' extents.
    std::unordered_map<std::string, NameRecord> variableNames_;
    std::unordered_map<std::string, NameRecord> memberNames_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> memberOffsets_;
};

} // namespace qxdebug
