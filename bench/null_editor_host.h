// An editor host that does nothing, for benchmarks that time only the editor's own work.
#pragma once

#include "editor/editor.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qxbench {

// A window that does nothing: only the editor's own work is timed.
struct NullHost final : qxedit::EditorHost {
    bool hasFocus() const override { return false; }
    void createCaret(int, int) override {}
    void destroyCaret() override {}
    void showCaret() override {}
    void hideCaret() override {}
    void setCaretPosition(int, int) override {}
    void setScrollInfo(qxedit::ScrollBar, int, int, int) override {}
    void setScrollPosition(qxedit::ScrollBar, int) override {}
    void scrollContent(int, int) override {}
    void repaintAll(bool) override {}
    void paintRowsNow(int, int) override {}
    void notifyParent(unsigned, std::intptr_t, std::intptr_t) override {}
    void postToParent(unsigned, std::intptr_t, std::intptr_t) override {}
    void sendToSelf(unsigned, std::uintptr_t, std::intptr_t) override {}
    void postToSelf(unsigned, std::uintptr_t, std::intptr_t) override {}
    void beep() override {}
    std::optional<std::string> clipboardText() override { return std::nullopt; }
    bool setClipboardText(const std::string&) override { return true; }
    void messageBox(const std::string&, const std::string&) override {}
    void setCapture() override {}
    void releaseCapture() override {}
    bool hasCapture() const override { return false; }
    void setTimer(unsigned, unsigned) override {}
    void killTimer(unsigned) override {}
};

} // namespace qxbench
