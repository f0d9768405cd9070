// The toolbar strip and the icons as the frame loads them from the program's resources.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

TEST(Pictures, ToolbarStripMapsItsButtonFace)
{
    // The frame loads the strip with CreateMappedBitmap, which recolours only colour-table
    // entries: the strip must be a palette bitmap whose background is the light grey face.
    COLORMAP map{RGB(192, 192, 192), RGB(255, 0, 255)};
    const HBITMAP strip = CreateMappedBitmap(GetModuleHandleA(nullptr), 666, 0, &map, 1);
    ASSERT_NE(strip, nullptr);
    BITMAP info{};
    ASSERT_TRUE(GetObjectA(strip, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 27 * 24);
    EXPECT_EQ(info.bmHeight, 24);

    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, strip);
    // Every picture's corner is background, and every picture draws something on it.
    for (int image = 0; image < 27; ++image) {
        SCOPED_TRACE(image);
        EXPECT_EQ(GetPixel(dc, image * 24, 0), RGB(255, 0, 255));
        int drawn = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                drawn += GetPixel(dc, image * 24 + x, y) != RGB(255, 0, 255);
        EXPECT_GT(drawn, 40);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(strip);
}

TEST(Pictures, IconsInBothSizes)
{
    for (const char* name : {"QXCONICON", "SOURCE"}) {
        for (int size : {16, 32}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(size));
            const HANDLE icon = LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_ICON, size, size, 0);
            ASSERT_NE(icon, nullptr);
            ICONINFO info{};
            ASSERT_TRUE(GetIconInfo(static_cast<HICON>(icon), &info));
            BITMAP colour{};
            GetObjectA(info.hbmColor, sizeof colour, &colour);
            EXPECT_EQ(colour.bmWidth, size);
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
            DestroyIcon(static_cast<HICON>(icon));
        }
    }
}
