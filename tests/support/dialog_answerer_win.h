// Answers the message boxes and file dialogs a test's actions bring up, as a user would, and
// keeps what they said. Works on the test's own thread through a CBT hook.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class DialogAnswerer {
public:
    struct Seen {
        std::string caption;
        std::string text; // a message box's text; a file dialog's name field as it came up
        bool fileDialog = false;
    };

    DialogAnswerer()
    {
        current() = this;
        hook_ = SetWindowsHookExA(WH_CBT, hookProc, nullptr, GetCurrentThreadId());
    }
    ~DialogAnswerer()
    {
        UnhookWindowsHookEx(hook_);
        current() = nullptr;
    }
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // The button the next message box gets (IDYES, IDNO, IDCANCEL, IDOK); without one queued, its
    // default button.
    void answer(int button) { answers_.push_back(button); }
    // The name the next file dialog gets before OK; an empty name cancels it.
    void chooseFile(const std::string& name) { files_.push_back(name); }
    // The next dialog of the program's own goes to `act`, which fills it in and ends it.
    void handleDialog(std::function<void(HWND)> act) { handlers_.push_back(std::move(act)); }

    std::vector<Seen> seen;

    const Seen* last() const { return seen.empty() ? nullptr : &seen.back(); }
    void clear()
    {
        seen.clear();
        answers_.clear();
        files_.clear();
        handlers_.clear();
    }

private:
    static DialogAnswerer*& current()
    {
        static DialogAnswerer* answerer = nullptr;
        return answerer;
    }

    static std::string textOf(HWND hwnd)
    {
        char text[1024] = {};
        GetWindowTextA(hwnd, text, sizeof text);
        return text;
    }

    void handle(HWND dialog)
    {
        constexpr int FileNameCombo = 0x47C; // cmb13 of the common file dialogs
        constexpr int FileNameEdit = 0x480;  // edt1
        constexpr int MessageText = 0xFFFF;  // a message box's text
        Seen entry;
        entry.caption = textOf(dialog);
        if (!handlers_.empty()) {
            auto act = std::move(handlers_.front());
            handlers_.pop_front();
            seen.push_back(entry);
            act(dialog);
            return;
        }
        HWND name = GetDlgItem(dialog, FileNameCombo);
        if (!name)
            name = GetDlgItem(dialog, FileNameEdit);
        if (name) {
            entry.fileDialog = true;
            entry.text = textOf(name);
            std::string file;
            if (!files_.empty()) {
                file = files_.front();
                files_.pop_front();
            }
            if (file.empty()) {
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            } else {
                SetWindowTextA(name, file.c_str());
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            }
        } else {
            entry.text = textOf(GetDlgItem(dialog, MessageText));
            int button = LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0));
            if (!answers_.empty()) {
                button = answers_.front();
                answers_.pop_front();
            }
            PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        }
        seen.push_back(entry);
    }

    static LRESULT CALLBACK hookProc(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_DESTROYWND)
            RemovePropA(reinterpret_cast<HWND>(wParam), "QXANSWERED");
        if (code == HCBT_ACTIVATE && current()) {
            HWND hwnd = reinterpret_cast<HWND>(wParam);
            char className[16] = {};
            GetClassNameA(hwnd, className, sizeof className);
            if (std::string(className) == "#32770" && GetPropA(hwnd, "QXANSWERED") == nullptr) {
                SetPropA(hwnd, "QXANSWERED", reinterpret_cast<HANDLE>(1));
                current()->handle(hwnd);
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK hook_;
    std::deque<int> answers_;
    std::deque<std::string> files_;
    std::deque<std::function<void(HWND)>> handlers_;
};
