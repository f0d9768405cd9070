// The PE image: a DOS header pointing at the PE headers, then three sections (.text, .idata,
// .data) and, for a program with resources, .rsrc. The image is loaded at its preferred base, so
// it carries no relocations.
#include "pe_writer.h"

namespace qxcon {

namespace {

// In memory each section starts on a 4 KiB boundary, and in the file on a 512-byte boundary. The
// headers (0x40 DOS, 4 signature, 20 file, 0xE0 optional, 40 per section) come to 472 bytes with
// four sections, so they fit in headerSize.
constexpr std::uint32_t sectionAlign = 0x1000;
constexpr std::uint32_t fileAlign = 0x200;
constexpr std::uint32_t headerSize = 0x200;

// Rounds v up to a multiple of a, so alignUp(0x1234, 0x1000) gives 0x2000 and 0 stays 0.
std::uint32_t alignUp(std::uint32_t v, std::uint32_t a) { return (v + a - 1) / a * a; }

// Little-endian byte writer. padTo only grows the buffer with zeros, and put32 overwrites four
// bytes that must already exist.
struct Out {
    std::vector<std::uint8_t> b;
    void u8(std::uint8_t v) { b.push_back(v); }
    void u16(std::uint16_t v) { u8(static_cast<std::uint8_t>(v)); u8(static_cast<std::uint8_t>(v >> 8)); }
    void u32(std::uint32_t v) { u16(static_cast<std::uint16_t>(v)); u16(static_cast<std::uint16_t>(v >> 16)); }
    // Copies up to 8 characters and stops advancing at the terminator, so shorter names are
    // zero-padded and longer ones are cut at 8.
    void name8(const char* n) { for (int i = 0; i < 8; ++i) u8(*n ? static_cast<std::uint8_t>(*n++) : 0); }
    void padTo(std::size_t n) { if (b.size() < n) b.resize(n, 0); }
    void put32(std::size_t at, std::uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i)); }
};

// The import section for one DLL, placed at rva: descriptors, lookup table, address table,
// hint/name entries and the DLL name.
std::vector<std::uint8_t> buildImports(const ImageInput& in, std::uint32_t rva, std::uint32_t* iatRva)
{
    const std::uint32_t n = static_cast<std::uint32_t>(in.imports.size());
    // One 20-byte descriptor for the DLL plus an all-zero terminating descriptor make 40 bytes.
    // The lookup and address tables each hold n + 1 slots, the last being zero. With n = 3: lookup
    // at 40, address table at 56, names at 72.
    const std::uint32_t iltOff = 40;
    const std::uint32_t iatOff = iltOff + 4 * (n + 1);
    std::uint32_t namesOff = iatOff + 4 * (n + 1);
    Out o;
    // Zero-filling up front leaves the terminators and the unused descriptor fields zero; put32
    // fills the used fields afterwards.
    o.padTo(namesOff);
    std::vector<std::uint32_t> hintRvas;
    for (const std::string& name : in.imports) {
        // Each hint/name entry is a zero hint, the name and a zero, padded to an even length.
        // Since rva is page-aligned, an even offset is an even address.
        hintRvas.push_back(rva + static_cast<std::uint32_t>(o.b.size()));
        o.u16(0);
        for (char c : name)
            o.u8(static_cast<std::uint8_t>(c));
        o.u8(0);
        if (o.b.size() % 2)
            o.u8(0);
    }
    const std::uint32_t dllNameRva = rva + static_cast<std::uint32_t>(o.b.size());
    for (char c : in.dllName)
        o.u8(static_cast<std::uint8_t>(c));
    o.u8(0);
    // Both tables get the same hint/name RVAs with the top bit clear, meaning import by name. The
    // loader overwrites only the address table.
    for (std::uint32_t i = 0; i < n; ++i) {
        o.put32(iltOff + 4 * i, hintRvas[i]);
        o.put32(iatOff + 4 * i, hintRvas[i]);
    }
    o.put32(0, rva + iltOff);     // OriginalFirstThunk
    o.put32(12, dllNameRva);      // Name
    o.put32(16, rva + iatOff);    // FirstThunk
    *iatRva = rva + iatOff;
    return o.b;
}

} // namespace

std::vector<std::uint8_t> buildImage(const ImageInput& in, ImageLayout* layout)
{
    const std::uint32_t codeSize = static_cast<std::uint32_t>(in.code.size());
    // Sections follow one another in RVA order. Empty code still reserves one page, because
    // alignUp(0) is 0 and would put the imports at codeRva itself. For example, codeSize 0x1234
    // gives importRva 0x1000 + 0x2000 = 0x3000.
    const std::uint32_t importRva = codeRva + alignUp(codeSize ? codeSize : 1, sectionAlign);
    std::uint32_t iatRva = 0;
    const std::vector<std::uint8_t> imports = buildImports(in, importRva, &iatRva);
    const std::uint32_t dataRva = importRva + alignUp(static_cast<std::uint32_t>(imports.size()), sectionAlign);
    // The virtual size covers dataSize even when fewer initialised bytes are given; the loader
    // zero-fills past the raw data.
    const std::uint32_t dataVirtual = std::max<std::uint32_t>(in.dataSize, static_cast<std::uint32_t>(in.data.size()));
    const std::uint32_t dataEnd = dataRva + alignUp(dataVirtual ? dataVirtual : 1, sectionAlign);
    const bool hasResources = !in.resources.image.empty();
    const std::uint32_t rsrcRva = hasResources ? dataEnd : 0;
    const std::vector<std::uint8_t> rsrc =
        hasResources ? placeResourceImage(in.resources, rsrcRva) : std::vector<std::uint8_t>();
    const std::uint32_t rsrcSize = static_cast<std::uint32_t>(rsrc.size());
    const std::uint32_t imageSize = hasResources ? rsrcRva + alignUp(rsrcSize, sectionAlign) : dataEnd;
    const std::uint16_t sectionCount = hasResources ? 4 : 3;

    // Resolve the code's address fields.
    std::vector<std::uint8_t> code = in.code;
    // The image has no relocations, so each fixup writes a final absolute address at code offset
    // f.at. For Import, value is a slot index of 4 bytes: slot 2 with iatRva 0x3038 becomes
    // 0x400000 + 0x3038 + 8 = 0x403040.
    for (const Fixup& f : in.fixups) {
        std::uint32_t v = imageBase;
        switch (f.kind) {
        case FixupKind::Data: v += dataRva + f.value; break;
        case FixupKind::Import: v += iatRva + 4 * f.value; break;
        case FixupKind::Code: v += codeRva + f.value; break;
        }
        for (int i = 0; i < 4; ++i)
            code[f.at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

    // Raw sizes are file-aligned and the sections are packed back to back after the headers. .data
    // stores only its initialised bytes.
    const std::uint32_t codeRaw = alignUp(codeSize, fileAlign);
    const std::uint32_t importRaw = alignUp(static_cast<std::uint32_t>(imports.size()), fileAlign);
    const std::uint32_t dataRaw = alignUp(static_cast<std::uint32_t>(in.data.size()), fileAlign);
    const std::uint32_t codeFile = headerSize;
    const std::uint32_t importFile = codeFile + codeRaw;
    const std::uint32_t dataFile = importFile + importRaw;
    const std::uint32_t rsrcRaw = alignUp(rsrcSize, fileAlign);
    const std::uint32_t rsrcFile = dataFile + dataRaw;

    Out o;
    // DOS header: "MZ" and the offset of the PE headers.
    o.u16(0x5A4D);
    // e_lfanew at 0x3C points to 0x40, directly after the 64-byte DOS header, with no DOS stub.
    o.padTo(0x3C);
    o.u32(0x40);
    // PE signature and file header.
    o.u32(0x00004550);
    o.u16(0x014C);           // i386
    o.u16(sectionCount);
    o.u32(0);                // time stamp
    // Symbol table pointer and symbol count.
    o.u32(0);
    o.u32(0);
    o.u16(0xE0);             // optional header size
    o.u16(0x0103);           // relocations stripped, executable, 32-bit
    // Optional header.
    o.u16(0x010B);
    o.u8(1);
    o.u8(0);
    // Size of code and of initialised data; uninitialised data is 0.
    o.u32(codeRaw);
    o.u32(importRaw + dataRaw + rsrcRaw);
    o.u32(0);
    // Entry point, base of code, then base of data, given as the first section after code.
    o.u32(codeRva + in.entryOffset);
    o.u32(codeRva);
    o.u32(importRva);
    o.u32(imageBase);
    o.u32(sectionAlign);
    o.u32(fileAlign);
    o.u16(4); o.u16(0);      // OS version
    o.u16(0); o.u16(0);      // image version
    o.u16(4); o.u16(0);      // subsystem version
    o.u32(0);
    o.u32(imageSize);
    o.u32(headerSize);
    o.u32(0);                // checksum
    o.u16(3);                // console subsystem
    // No DLL characteristics, matching an image that must load at imageBase.
    o.u16(0);
    o.u32(0x100000); o.u32(0x1000);   // stack reserve, commit
    o.u32(0x100000); o.u32(0x1000);   // heap reserve, commit
    // Loader flags, then 16 data directories.
    o.u32(0);
    o.u32(16);
    // Directory 1 is the import descriptors (two of 20 bytes), 2 is the resources, and 12 is the
    // whole address table including its zero slot.
    for (int i = 0; i < 16; ++i) {
        if (i == 1) {
            o.u32(importRva);
            o.u32(40);
        } else if (i == 2 && hasResources) {
            o.u32(rsrcRva);
            o.u32(rsrcSize);
        } else if (i == 12) {
            o.u32(iatRva);
            o.u32(4 * static_cast<std::uint32_t>(in.imports.size() + 1));
        } else {
            o.u32(0);
            o.u32(0);
        }
    }
    // Section headers.
    auto section = [&](const char* name, std::uint32_t vsize, std::uint32_t rva, std::uint32_t raw,
                       std::uint32_t file, std::uint32_t flags) {
        o.name8(name);
        o.u32(vsize);
        o.u32(rva);
        o.u32(raw);
        // A section with no file bytes, such as a data section that is zero-filled only, gets file
        // pointer 0.
        o.u32(raw ? file : 0);
        o.u32(0);
        o.u32(0);
        o.u16(0);
        o.u16(0);
        o.u32(flags);
    };
    // .text is code, execute and read. .idata and .data are initialised read/write, since the
    // loader writes the address table. .rsrc is read-only.
    section(".text", codeSize, codeRva, codeRaw, codeFile, 0x60000020);
    section(".idata", static_cast<std::uint32_t>(imports.size()), importRva, importRaw, importFile, 0xC0000040);
    section(".data", dataVirtual, dataRva, dataRaw, dataFile, 0xC0000040);
    if (hasResources)
        section(".rsrc", rsrcSize, rsrcRva, rsrcRaw, rsrcFile, 0x40000040);
    // Padding before each insert puts every section at the file offset its header states. The
    // final pad rounds the last section to fileAlign.
    o.padTo(codeFile);
    o.b.insert(o.b.end(), code.begin(), code.end());
    o.padTo(importFile);
    o.b.insert(o.b.end(), imports.begin(), imports.end());
    o.padTo(dataFile);
    o.b.insert(o.b.end(), in.data.begin(), in.data.end());
    o.padTo(dataFile + dataRaw);
    o.b.insert(o.b.end(), rsrc.begin(), rsrc.end());
    o.padTo(rsrcFile + rsrcRaw);
    // resourceRva stays 0 when there is no .rsrc.
    if (layout)
        *layout = {dataRva, importRva, iatRva, rsrcRva};
    return o.b;
}

} // namespace qxcon
