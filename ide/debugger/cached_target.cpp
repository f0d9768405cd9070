// Page-wise reads of the stopped program, kept for one refresh.
#include "debugger/cached_target.h"

#include <algorithm>
#include <cstring>

namespace qxdebug {

// A kept page is returned even if its read was refused. Once MaxCachedPages are kept it returns
// null instead of evicting, so the caller reads that piece directly.
const CachedTarget::Page* CachedTarget::page(std::uint32_t start)
{
    const auto found = pages_.find(start);
    if (found != pages_.end())
        return &found->second;
    if (pages_.size() >= MaxCachedPages)
        return nullptr;
    Page& fresh = pages_[start];
    fresh.readable = inner_.readBytes(start, fresh.bytes.data(), CachedPageSize); // refused bytes stay 0
    return &fresh;
}

// Splits the read at page boundaries: address 0x1FF0 with count 32 takes 16 bytes at offset 4080
// of page 0x1000, then 16 bytes from page 0x2000. The answer is false if any piece was refused.
bool CachedTarget::readBytes(std::uint32_t address, std::uint8_t* out, std::size_t count)
{
    if (count == 0)
        return true;
    if (count > CachedReadLimit)
        return inner_.readBytes(address, out, count);
    bool all = true;
    for (std::size_t done = 0; done < count;) {
        const std::uint32_t at = address + std::uint32_t(done); // wraps as the address space does
        const std::uint32_t offset = at % CachedPageSize;
        const std::size_t piece = std::min<std::size_t>(CachedPageSize - offset, count - done);
        if (const Page* p = page(at - offset)) {
            std::memcpy(out + done, p->bytes.data() + offset, piece);
            all = all && p->readable;
        } else {
            // The piece is zeroed as a fresh page would be. inner_ is called before && all so that
            // the read is never skipped.
            std::fill(out + done, out + done + piece, std::uint8_t(0));
            all = inner_.readBytes(at, out + done, piece) && all;
        }
        done += piece;
    }
    return all;
}

// Every kept page the range touches is dropped, even after a failed write: 0x0FFE with count 4
// ends at 0x1001 and erases pages 0x0000 and 0x1000.
bool CachedTarget::writeBytes(std::uint32_t address, const std::uint8_t* bytes, std::size_t count)
{
    const bool written = inner_.writeBytes(address, bytes, count);
    if (count == 0)
        return written;
    const std::uint64_t last = std::uint64_t(address) + count - 1; // the last byte written
    // A range that crosses the top of the 32-bit space touches pages at both ends, so every page
    // is dropped.
    if (last > 0xFFFFFFFFull) {
        pages_.clear(); // wrapped round the address space
        return written;
    }
    const std::uint32_t firstPage = address / CachedPageSize * CachedPageSize;
    const std::uint32_t lastPage = std::uint32_t(last) / CachedPageSize * CachedPageSize;
    pages_.erase(pages_.lower_bound(firstPage), pages_.upper_bound(lastPage));
    return written;
}

} // namespace qxdebug
