// The printed document's heading: the file name with its size and modification time, and the
// name the spooler shows for the job.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qxprint {

// What the file system says about the printed file; the time is already local.
struct FileStamp {
    std::uint64_t size = 0; // bytes
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    int hour = 0;   // 0 to 23
    int minute = 0; // 0 to 59
};

// The file name part of a document title: what follows the last '\' or ':'.
std::string fileNamePart(std::string_view title);

// A byte count with its thousands grouped by commas: 1234567 reads "1,234,567".
std::string groupedSize(std::uint64_t bytes);

// "NAME - Size: 1,234 bytes,  Modified: 12-31-2001, 14:05", or "" when the file is not on disk
// (a new document that was never saved).
std::string headerText(std::string_view title, const std::optional<FileStamp>& stamp);

} // namespace qxprint
