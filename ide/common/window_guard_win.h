// The boundary of every window and dialog procedure: an exception escaping a message handler is
// caught here, reported in one message box, and the message gets a safe answer, so a fault in
// one handler never ends the IDE with unsaved documents.
#pragma once

#include "resources/resource_ids.h"

#include <windows.h>

#include <exception>
#include <string>

namespace qxcommon {

// Shows "Internal error: " + what, captioned with the product's short name. A fault raised
// while the box is up (a paint behind it, say) only beeps, so the boxes never pile up.
inline void reportInternalError(HWND window, const char* what) noexcept
{
    static bool showing = false; // user-interface thread only
    if (showing) {
        MessageBeep(MB_ICONHAND);
        return;
    }
    showing = true;
    try {
        char caption[64] = "QX/CON";
        if (LoadStringA(GetModuleHandleA(nullptr), IDS_PRODUCT_SHORT, caption, sizeof caption) <= 0)
            lstrcpynA(caption, "QX/CON", sizeof caption);
        const std::string text = std::string("Internal error: ") + (what ? what : "unknown failure");
        const HWND owner = window && IsWindow(window) ? GetAncestor(window, GA_ROOT) : nullptr;
        MessageBoxA(owner, text.c_str(), caption, MB_OK | MB_ICONHAND);
    } catch (...) {
        MessageBeep(MB_ICONHAND); // not even the text could be made
    }
    showing = false;
}

// Set only by tests: called inside the guard before every handler, so a test can make the
// handler of a chosen window and message fail and watch the IDE go on. Always 0 in the product.
inline void (*testFaultHook)(HWND window, UINT message) = nullptr;

// The answer a window procedure gives when its handler failed: WM_CREATE refuses the window,
// every other message reports "handled, nothing done" (a WM_CLOSE that failed closes nothing).
constexpr LRESULT windowSafeDefault(UINT message) { return message == WM_CREATE ? -1 : 0; }

// Runs handler() for one message of `window` and returns its result; if it throws, reports the
// failure and returns safeDefault instead. A failed WM_PAINT validates the window, so the
// system does not send the same paint again at once.
template <typename Handler>
LRESULT guardedMessage(HWND window, UINT message, LRESULT safeDefault, Handler&& handler) noexcept
{
    try {
        if (testFaultHook)
            testFaultHook(window, message);
        return handler();
    } catch (const std::exception& e) {
        if (message == WM_PAINT)
            ValidateRect(window, nullptr);
        reportInternalError(window, e.what());
    } catch (...) {
        if (message == WM_PAINT)
            ValidateRect(window, nullptr);
        reportInternalError(window, "unknown exception");
    }
    return safeDefault;
}

} // namespace qxcommon
