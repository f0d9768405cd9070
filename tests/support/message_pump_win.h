// Lets the test's own thread handle what its actions posted: the window messages waiting in its
// queue, taken a few times with a short pause between, as a message loop would.
#pragma once

#include <windows.h>

inline void pump()
{
    MSG msg;
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    }
}
