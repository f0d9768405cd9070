// The printed heading and the job's name.
#include "print/print_header.h"

#include <gtest/gtest.h>

using namespace qxprint;

namespace {

TEST(PrintHeader, FileNamePart)
{
    // The name is what follows the last backslash or drive colon.
    EXPECT_EQ(fileNamePart("C:\\src\\demo\\HELLO.BAS"), "HELLO.BAS");
    EXPECT_EQ(fileNamePart("A:HELLO.BAS"), "HELLO.BAS");
    EXPECT_EQ(fileNamePart("NoName1.Bas"), "NoName1.Bas");
    // A path that ends in a backslash has an empty name.
    EXPECT_EQ(fileNamePart("C:\\dir\\"), "");
}

TEST(PrintHeader, SizeIsGroupedByThousands)
{
    // Commas go every three digits from the right; the last case needs more than 32 bits.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0"},           {7, "7"},       {999, "999"},           {1000, "1,000"},
        {65536, "65,536"},  {999999, "999,999"}, {1000000, "1,000,000"}, {123456789, "123,456,789"},
        {4294967296ull, "4,294,967,296"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(groupedSize(bytes), text) << bytes;
}

TEST(PrintHeader, NameSizeAndLocalTime)
{
    // The date is month-day-year and the time is 24-hour, with zero padding and two blanks before
    // Modified.
    EXPECT_EQ(headerText("C:\\src\\HELLO.BAS", FileStamp{1234, 2001, 12, 31, 14, 5}),
              "HELLO.BAS - Size: 1,234 bytes,  Modified: 12-31-2001, 14:05");
    EXPECT_EQ(headerText("Z:\\tmp\\a.txt", FileStamp{0, 2026, 1, 2, 0, 0}),
              "a.txt - Size: 0 bytes,  Modified: 01-02-2026, 00:00");
}

TEST(PrintHeader, NoFileOnDiskMeansNoHeading)
{
    // Without a file stamp the heading is empty, which the layout prints as no H row.
    EXPECT_EQ(headerText("NoName1.Bas", std::nullopt), "");
}

} // namespace
