// A host for the portable editor that records what the window would be asked to do.
#pragma once

#include "editor/editor.h"

#include <optional>
#include <string>
#include <vector>

namespace qxedit {

// Records the calls the editor makes on its window.
struct RecordingHost : EditorHost {
    // What hasFocus reports; tests set it to false to act as if the window is unfocused.
    bool focus = true;
    // A call's name and up to three integer arguments in order; arguments a call does not pass
    // stay 0.
    struct Call {
        std::string what;
        std::intptr_t a = 0;
        std::intptr_t b = 0;
        std::intptr_t c = 0;
    };
    std::vector<Call> calls;

    bool hasFocus() const override { return focus; }
    void createCaret(int w, int h) override { calls.push_back({"createCaret", w, h}); }
    void destroyCaret() override { calls.push_back({"destroyCaret"}); }
    void showCaret() override { calls.push_back({"showCaret"}); }
    void hideCaret() override { calls.push_back({"hideCaret"}); }
    void setCaretPosition(int x, int y) override { calls.push_back({"caretPos", x, y}); }
    void setScrollInfo(ScrollBar bar, int max, int page, int pos) override
    {
        // The bar chooses the name ("vinfo" or "hinfo"); a, b and c hold max, page and pos.
        calls.push_back({bar == ScrollBar::Vertical ? "vinfo" : "hinfo", max, page, pos});
    }
    void setScrollPosition(ScrollBar bar, int pos) override { calls.push_back({bar == ScrollBar::Vertical ? "vpos" : "hpos", pos}); }
    void scrollContent(int dx, int dy) override { calls.push_back({"scroll", dx, dy}); }
    // erase is stored as 0 or 1.
    void repaintAll(bool erase) override { calls.push_back({"repaintAll", erase}); }
    void paintRowsNow(int first, int last) override { calls.push_back({"paintRows", first, last}); }
    // The notification code goes in a, so w and l shift to b and c.
    void notifyParent(unsigned code, std::intptr_t w, std::intptr_t l) override { calls.push_back({"notify", static_cast<std::intptr_t>(code), w, l}); }
    void postToParent(unsigned code, std::intptr_t w, std::intptr_t l) override { calls.push_back({"post", static_cast<std::intptr_t>(code), w, l}); }
    void sendToSelf(unsigned msg, std::uintptr_t w, std::intptr_t l) override
    {
        calls.push_back({"self", static_cast<std::intptr_t>(msg), static_cast<std::intptr_t>(w), l});
    }
    void postToSelf(unsigned msg, std::uintptr_t w, std::intptr_t l) override
    {
        calls.push_back({"postSelf", static_cast<std::intptr_t>(msg), static_cast<std::intptr_t>(w), l});
    }
    void beep() override { calls.push_back({"beep"}); }
    // Empty means clipboardText offers nothing; setClipboardText always succeeds and replaces it.
    std::optional<std::string> clipboard;
    std::optional<std::string> clipboardText() override { return clipboard; }
    bool setClipboardText(const std::string& text) override
    {
        clipboard = text;
        return true;
    }
    std::string lastMessage;
    void messageBox(const std::string& text, const std::string& caption) override
    {
        // Only the latest box is kept, as "caption: text"; the call list records just that one was
        // shown.
        lastMessage = caption + ": " + text;
        calls.push_back({"messageBox"});
    }
    bool captured = false;
    // Capture is held as state only and never appears in calls.
    void setCapture() override { captured = true; }
    void releaseCapture() override { captured = false; }
    bool hasCapture() const override { return captured; }
    void setTimer(unsigned id, unsigned ms) override { calls.push_back({"setTimer", static_cast<std::intptr_t>(id), static_cast<std::intptr_t>(ms)}); }
    void killTimer(unsigned id) override { calls.push_back({"killTimer", static_cast<std::intptr_t>(id)}); }

    // Searches from the end, so it gives the most recent call with that name, or nullptr; the
    // pointer is invalidated once calls grows.
    const Call* last(const std::string& what) const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->what == what)
                return &*it;
        return nullptr;
    }
    int count(const std::string& what) const
    {
        int n = 0;
        // Each match adds 1, since the comparison converts to 0 or 1.
        for (const auto& c : calls)
            n += c.what == what;
        return n;
    }
};

} // namespace qxedit
