// The printed document's heading and the job's name.
#include "print/print_header.h"

#include <cstdio>

namespace qxprint {

std::string fileNamePart(std::string_view title)
{
    // Both a backslash and a colon end the path part, so "C:NAME.BAS" yields "NAME.BAS"; a title
    // with neither comes back whole.
    const std::size_t cut = title.find_last_of("\\:");
    return std::string(cut == std::string_view::npos ? title : title.substr(cut + 1));
}

std::string groupedSize(std::uint64_t bytes)
{
    const std::string digits = std::to_string(bytes);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before digit i when the digits left, counting i, are a multiple of three:
        // for "1234567" that is before indices 1 and 4.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string headerText(std::string_view title, const std::optional<FileStamp>& stamp)
{
    if (!stamp)
        return {};
    char when[40];
    std::snprintf(when, sizeof when, "%02d-%02d-%04d, %02d:%02d", stamp->month, stamp->day, stamp->year, stamp->hour,
                  stamp->minute);
    return fileNamePart(title) + " - Size: " + groupedSize(stamp->size) + " bytes,  Modified: " + when;
}

} // namespace qxprint
