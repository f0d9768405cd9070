// The QXEDIT32 window class: registration and the pieces the window code shares.
#pragma once

#include "editor/editor.h"

#include <windows.h>

namespace qxedit {

constexpr char EditClassName[] = "QXEDIT32";

// Registers the class once at start-up; returns the class atom, 0 on failure.
ATOM registerEditControl(HINSTANCE instance);

// Reads the system's high-contrast mode into the controls' shared settings.
void readHighContrast();

// Values of the window side shared by all edit controls.
struct EditClassShared {
    HINSTANCE instance = nullptr; // for string resources
    HMENU popupMenu = nullptr;    // "POPUPMENU"; its first submenu is the context menu
    HWND procList = nullptr;      // the procedure finder list, or none
    HWND lastFocused = nullptr;   // the edit control that had the focus last
};
EditClassShared& editClassShared();

// One control: its window, its font and the portable editor, and the window-system side of it.
class EditWindow final : public EditorHost {
public:
    explicit EditWindow(HWND hwnd);

    HWND hwnd() const { return hwnd_; }
    Editor& editor() { return editor_; }
    HFONT font() const { return font_; }
    void setFont(HFONT font);

    // EditorHost
    bool hasFocus() const override;
    void createCaret(int width, int height) override;
    void destroyCaret() override;
    void showCaret() override;
    void hideCaret() override;
    void setCaretPosition(int x, int y) override;
    void setScrollInfo(ScrollBar bar, int max, int page, int position) override;
    void setScrollPosition(ScrollBar bar, int position) override;
    void scrollContent(int dx, int dy) override;
    void repaintAll(bool erase) override;
    void paintRowsNow(int first, int last) override;
    void notifyParent(unsigned code, std::intptr_t wParam, std::intptr_t lParam) override;
    void postToParent(unsigned code, std::intptr_t wParam, std::intptr_t lParam) override;
    void sendToSelf(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    void postToSelf(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    void beep() override;
    std::optional<std::string> clipboardText() override;
    bool setClipboardText(const std::string& text) override;
    void messageBox(const std::string& text, const std::string& caption) override;
    void setCapture() override;
    void releaseCapture() override;
    bool hasCapture() const override;
    void setTimer(unsigned id, unsigned milliseconds) override;
    void killTimer(unsigned id) override;

private:
    HWND hwnd_;
    HFONT font_;
    Editor editor_;
};

// Painting (edit_paint_win.cpp).
// Reads the system colours into the colour table; called at the start of every WM_PAINT.
void refreshColours();
// Draws screen rows first..last of the control into `dc` with the control's font selected.
void paintRowRange(HDC dc, EditWindow& window, int first, int last);
// Draws the rows of `mode` (the rectangle for PaintMode::UpdateRect), then, with the focus,
// updates the caret and the vertical scroll position.
void paintRows(HDC dc, EditWindow& window, PaintMode mode, const RECT* update);

} // namespace qxedit
