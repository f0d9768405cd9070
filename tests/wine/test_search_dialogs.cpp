// The Find, Replace and Goto Line dialogs and the procedure list as real windows: a stand-in
// frame with the toolbar buttons the dialogs switch, one edit control, and the messages a
// user's clicks and keys produce. Message boxes and the modal dialog are answered by scripts
// that run inside their modal loops.
#include "editor/edit_protocol.h"
#include "editor/edit_window_win.h"
#include "resources/resource_ids.h"
#include "search/find_engine.h"
#include "search/search_commands_win.h"
#include "search/search_dialogs_win.h"
#include "shell/shell_services_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

using namespace qxedit;
using namespace qxsearch;

namespace {

// Command ids of the two toolbar buttons; the tests read their enabled state through
// TB_ISBUTTONENABLED.
constexpr int ToolbarId = 3239;
constexpr int FindCommand = 3098;
constexpr int ReplaceCommand = 3100;
constexpr UINT RunStep = WM_APP + 1;      // wParam: a dialog window that just opened
constexpr UINT ContinueSteps = WM_APP + 2; // wParam: the dialog the script is running in

// Created again for every test in SetUp; the shell functions defined below hand frame and edit to
// the search code.
HWND frame = nullptr;
HWND toolbar = nullptr;
HWND edit = nullptr;
bool noDocument = false; // the shell reports no active edit control
HWND helper = nullptr;   // runs the scripts' steps inside modal loops

// Steps run one after the other inside the modal loop of the next dialog or message box that
// opens; each step may post messages that the loop handles before the next step. A message
// box or modal dialog no script waits for is closed and its caption noted, so a test fails
// instead of hanging.
using Step = std::function<void(HWND)>;
// Steps are taken from the front; each is removed before it runs, so a step that opens another box
// or dialog hands that window the next step.
std::deque<Step> pendingSteps;
// Captions of windows closed because no step was waiting; TearDown fails the test if any is
// listed.
std::vector<std::string> unexpectedWindows;

// Sees each window this thread creates; a top-level window of the dialog class "#32770" (message
// boxes and dialog boxes) gets a posted RunStep, while child dialogs are skipped.
LRESULT CALLBACK cbtProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        HWND created = reinterpret_cast<HWND>(wParam);
        char className[16] = {};
        GetClassNameA(created, className, sizeof className);
        const auto* create = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
        // Posted rather than handled at once, because the window is still being created; the
        // message arrives later, inside the modal loop of that box or dialog.
        if (std::string(className) == "#32770" && !(create->lpcs->style & WS_CHILD))
            PostMessageA(helper, RunStep, reinterpret_cast<WPARAM>(created), 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// If steps remain after this one, ContinueSteps is posted, so the next step runs only after the
// loop has handled the messages this step posted.
void runNextStep(HWND window)
{
    Step step = std::move(pendingSteps.front());
    pendingSteps.pop_front();
    step(window);
    if (!pendingSteps.empty())
        PostMessageA(helper, ContinueSteps, reinterpret_cast<WPARAM>(window), 0);
}

LRESULT CALLBACK helperProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND window = reinterpret_cast<HWND>(wParam);
    if (msg == RunStep) {
        // The modeless dialogs are driven by the tests themselves.
        if (!IsWindow(window) || window == findDialog() || window == replaceDialog())
            return 0;
        if (!pendingSteps.empty()) {
            runNextStep(window);
        } else {
            char caption[128] = {};
            GetWindowTextA(window, caption, sizeof caption);
            unexpectedWindows.push_back(caption);
            // Closing the window ends its modal loop, so the test goes on and fails instead of
            // hanging.
            PostMessageA(window, WM_CLOSE, 0, 0);
        }
        return 0;
    }
    if (msg == ContinueSteps) {
        if (!pendingSteps.empty())
            runNextStep(window);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// While alive, the next message box or modal dialog runs `steps`.
class ModalScript {
public:
    // Replaces the whole queue with these steps, so only one script is active at a time; the
    // destructor drops unused steps so they cannot run in a later test.
    explicit ModalScript(std::vector<Step> steps) { pendingSteps.assign(steps.begin(), steps.end()); }
    ~ModalScript() { pendingSteps.clear(); }
    // True once every step has been taken, which shows that the expected windows really opened.
    bool allRan() const { return pendingSteps.empty(); }
};

// What a message box said, and a step that reads it and presses its button.
struct BoxSeen {
    std::string caption;
    std::string text;
    // Counts the boxes answered through this record across several scripts; the tests compare it
    // with running totals.
    int count = 0;
};

// Appends the text of every Static child that has text; statics without text, such as an icon, add
// nothing.
BOOL CALLBACK collectStatic(HWND child, LPARAM out)
{
    char className[16] = {};
    GetClassNameA(child, className, sizeof className);
    char text[256] = {};
    GetWindowTextA(child, text, sizeof text);
    if (std::string(className) == "Static" && text[0])
        *reinterpret_cast<std::string*>(out) += text;
    // TRUE keeps EnumChildWindows going through all children.
    return TRUE;
}

Step answerBox(BoxSeen& seen)
{
    // seen is captured by reference and must outlive the script; OK is posted, so the box closes
    // after the step returns, inside its own loop.
    return [&seen](HWND box) {
        char caption[128] = {};
        GetWindowTextA(box, caption, sizeof caption);
        seen.caption = caption;
        seen.text.clear();
        EnumChildWindows(box, collectStatic, reinterpret_cast<LPARAM>(&seen.text));
        ++seen.count;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    };
}

LRESULT CALLBACK frameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The frame only serves as parent of the toolbar and the edit control, so every message goes
    // to the default procedure.
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Runs until the queue is empty, giving each message to the current modeless dialog first, so Tab
// and Enter work there as they do in a real frame loop.
void pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        HWND dialog = currentModelessDialog();
        if (dialog && IsDialogMessageA(dialog, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void click(HWND dialog, int id)
{
    // Sends BN_CLICKED as a click would, then pumps so that follow-up messages the dialog posts
    // are handled before the test checks anything.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    pump();
}

void check(HWND dialog, int id, bool on)
{
    // Sets the state without a notification; the dialog reads it when a button is pressed.
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

void setBox(HWND dialog, int id, const std::string& text) { SetDlgItemTextA(dialog, id, text.c_str()); }

std::string itemText(HWND dialog, int id)
{
    // Reads at most 511 characters of the control's text.
    char text[512] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// TB_ISBUTTONENABLED returns nonzero for an enabled button.
bool toolbarButtonEnabled(int command) { return SendMessageA(toolbar, TB_ISBUTTONENABLED, static_cast<WPARAM>(command), 0) != 0; }

} // namespace

namespace qxshell {
// The shell functions the search code calls; with noDocument set, the search code sees no active
// edit control.
HWND frameWindow() { return frame; }
HWND activeEditControl() { return noDocument ? nullptr : edit; }
} // namespace qxshell

namespace {

class SearchDialogTest : public testing::Test {
protected:
    // Registers the classes, the helper window and the CBT hook once per suite; the hook is
    // limited to this thread and the helper is a message-only window.
    static void SetUpTestSuite()
    {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        InitCommonControls();
        ASSERT_NE(registerEditControl(instance), 0);
        WNDCLASSA wc{};
        wc.lpfnWndProc = frameProc;
        wc.hInstance = instance;
        wc.lpszClassName = "QXTESTFRAME";
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        ASSERT_NE(RegisterClassA(&wc), 0);
        WNDCLASSA hc{};
        hc.lpfnWndProc = helperProc;
        hc.hInstance = instance;
        hc.lpszClassName = "QXTESTSCRIPT";
        ASSERT_NE(RegisterClassA(&hc), 0);
        helper = CreateWindowA("QXTESTSCRIPT", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
        ASSERT_NE(helper, nullptr);
        ASSERT_NE(SetWindowsHookExA(WH_CBT, cbtProc, nullptr, GetCurrentThreadId()), nullptr);
    }

    // The search state is global, so it is reset before each test: editor settings, last find text
    // and flags, so results do not depend on test order.
    void SetUp() override
    {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        editorSettings() = EditorSettings{};
        lastFindText().clear();
        findFlags() = FindFlags{};
        noDocument = false;
        unexpectedWindows.clear();
        frame = CreateWindowA("QXTESTFRAME", "frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 800, 600,
                              nullptr, nullptr, instance, nullptr);
        ASSERT_NE(frame, nullptr);
        // Two enabled buttons with image indices 0 and 1 and no bitmap; only their enabled state
        // matters to the tests.
        TBBUTTON buttons[2] = {};
        buttons[0] = {0, FindCommand, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0};
        buttons[1] = {1, ReplaceCommand, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0};
        toolbar = CreateToolbarEx(frame, WS_CHILD | WS_VISIBLE, ToolbarId, 0, nullptr, 0, buttons, 2, 16, 16, 16, 16,
                                  sizeof(TBBUTTON));
        ASSERT_NE(toolbar, nullptr);
        // Child id 300 of the frame; it is focused at once, as an active editor would be.
        edit = CreateWindowA(EditClassName, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 20, 40, 600, 400, frame,
                             reinterpret_cast<HMENU>(300), instance, nullptr);
        ASSERT_NE(edit, nullptr);
        SetFocus(edit);
    }

    void TearDown() override
    {
        // destroySearchDialogs runs while the frame and toolbar still exist; the procedure list is
        // detached before the frame, with any list on it, is destroyed.
        noDocument = false;
        destroySearchDialogs();
        SendMessageA(edit, EDM_SETPROCLIST, 0, 0);
        DestroyWindow(frame);
        pump();
        // front() is only read when the check fails, because gtest evaluates the streamed message
        // only then.
        EXPECT_TRUE(unexpectedWindows.empty()) << "a window opened that nobody answered: " << unexpectedWindows.front();
    }

    LRESULT send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessageA(edit, msg, wParam, lParam); }

    // EDM_SETTEXT takes a pointer to a std::string in lParam, whereas EDM_GETTEXT takes its output
    // string in wParam.
    void load(const std::string& text) { send(EDM_SETTEXT, 0, reinterpret_cast<LPARAM>(&text)); }

    std::string text()
    {
        std::string out;
        send(EDM_GETTEXT, reinterpret_cast<WPARAM>(&out), 0);
        return out;
    }

    // A selection on one line: the columns are packed into wParam and the same line twice into
    // lParam.
    void select(int line, int startCol, int endCol) { send(EDM_SETSEL, MAKEWPARAM(startCol, endCol), MAKELPARAM(line, line)); }

    // The selection as line:start-end, or "none".
    std::string selection()
    {
        if (!send(EDM_HASSELECTION))
            return "none";
        std::string selected;
        send(EDM_GETSELTEXT, reinterpret_cast<WPARAM>(&selected), 0);
        const int line = static_cast<int>(send(EDM_GETCARETLINE));
        const int col = static_cast<int>(send(EDM_GETCARETCOL));
        return std::to_string(line) + ":" + std::to_string(col) + "-" + std::to_string(col + static_cast<int>(selected.size()));
    }

    // Reaches the EditWindow stored in GWLP_USERDATA to read scroll state such as topLine and
    // visibleRows, which no message returns.
    EditState& state() { return reinterpret_cast<EditWindow*>(GetWindowLongPtrA(edit, GWLP_USERDATA))->editor().state(); }

    HWND openFind()
    {
        // Returns findDialog() after the command, so a Find that did not open gives null.
        onFindCommand();
        pump();
        return findDialog();
    }

    HWND openReplace()
    {
        onReplaceCommand();
        pump();
        return replaceDialog();
    }
};

// Controls 102 and 104 are the text boxes; only their existence is checked, not their text.
TEST_F(SearchDialogTest, DialogTemplatesHoldEveryControlWithItsText)
{
    struct Item {
        int id;
        const char* text;
    };
    HWND find = openFind();
    ASSERT_NE(find, nullptr);
    char caption[32] = {};
    GetWindowTextA(find, caption, sizeof caption);
    EXPECT_STREQ(caption, "Find");
    const Item findItems[] = {{101, "Fi&nd What:"}, {105, "Match &Whole Words"}, {106, "Match &Case"}, {122, "Up"},
                              {121, "Down"},        {1, "&Find Next"},           {2, "C&lose"},       {120, "&Help"}};
    for (const Item& item : findItems)
        EXPECT_EQ(itemText(find, item.id), item.text) << item.id;
    ASSERT_NE(GetDlgItem(find, 102), nullptr);
    // The Find dialog is closed before Replace opens, since find mode holds only one of them.
    SendMessageA(find, WM_SYSCOMMAND, SC_CLOSE, 0);

    HWND replace = openReplace();
    ASSERT_NE(replace, nullptr);
    GetWindowTextA(replace, caption, sizeof caption);
    EXPECT_STREQ(caption, "Replace");
    const Item replaceItems[] = {{101, "Fi&nd What:"}, {103, "Re&place With:"}, {105, "Match &Whole Word Only"},
                                 {106, "Match &Case"}, {1, "&Find Next"},       {110, "&Replace"},
                                 {111, "Replace &All"}, {2, "C&lose"},          {120, "&Help"}};
    for (const Item& item : replaceItems)
        EXPECT_EQ(itemText(replace, item.id), item.text) << item.id;
    ASSERT_NE(GetDlgItem(replace, 102), nullptr);
    ASSERT_NE(GetDlgItem(replace, 104), nullptr);
}

TEST_F(SearchDialogTest, FindOpensOverTheSelectionSwitchesFindModeAndTheReplaceButton)
{
    load("abc def\r\nghi\r\n");
    send(EDM_SETSEL, MAKEWPARAM(4, 2), MAKELPARAM(0, 1)); // over two lines
    // The dialog must open with these stored flags: Match Whole Words and Up checked, Match Case
    // not.
    findFlags() = FindFlags{-1, 0, -1};
    HWND find = openFind();
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(itemText(find, 102), "def") << "only the selection's first line";
    EXPECT_EQ(lastFindText(), "def");
    EXPECT_TRUE(enabled(find, IDOK));
    EXPECT_EQ(IsDlgButtonChecked(find, 105), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(find, 106), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(find, 122), BST_CHECKED);
    // While Find is open, find mode disables the toolbar's Replace button.
    EXPECT_FALSE(toolbarButtonEnabled(ReplaceCommand));
    EXPECT_TRUE(editorSettings().findMode);
    onFindCommand();
    EXPECT_EQ(findDialog(), find) << "a second Ctrl+F only focuses the dialog";

    click(find, IDCANCEL);
    EXPECT_EQ(findDialog(), nullptr);
    EXPECT_FALSE(IsWindow(find));
    EXPECT_TRUE(toolbarButtonEnabled(ReplaceCommand));
    EXPECT_FALSE(editorSettings().findMode);

    // Without a selection and without an earlier text, Find Next waits for one.
    lastFindText().clear();
    // An empty selection, so the box has neither selected text nor a previous find text to start
    // with.
    send(EDM_SETSEL, 0, 0);
    find = openFind();
    EXPECT_EQ(itemText(find, 102), "");
    EXPECT_FALSE(enabled(find, IDOK));
    // SetDlgItemText raises EN_CHANGE, which the dialog uses to enable or disable Find Next.
    setBox(find, 102, "x");
    EXPECT_TRUE(enabled(find, IDOK));
    setBox(find, 102, "");
    EXPECT_FALSE(enabled(find, IDOK));
}

TEST_F(SearchDialogTest, FindNextGoesDownThenUpAndNeverWrapsAround)
{
    // With Match Case off, all three spellings of "print" match.
    load("print a\r\nx PRINT b\r\nPrint\r\n");
    HWND find = openFind();
    setBox(find, 102, "print");
    click(find, IDOK);
    EXPECT_EQ(selection(), "0:0-5") << "a match at the caret is found";
    click(find, IDOK);
    EXPECT_EQ(selection(), "1:2-7") << "the next one, not the same";
    click(find, IDOK);
    EXPECT_EQ(selection(), "2:0-5");
    BoxSeen seen;
    {
        // The script ends with its block, so a step the box never took cannot answer a later
        // window.
        ModalScript script({answerBox(seen)});
        click(find, IDOK);
    }
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.caption, "QXIDE Find Text");
    EXPECT_EQ(seen.text, "Match not found");
    EXPECT_EQ(selection(), "2:0-5") << "the selection stays on the last occurrence";
    EXPECT_TRUE(IsWindow(find)) << "the dialog stays open";

    check(find, 122, true);
    check(find, 121, false);
    check(find, 106, true);
    click(find, IDOK);
    EXPECT_EQ(selection(), "0:0-5") << "Match Case up: only the lower-case one";
    EXPECT_EQ(findFlags().searchUp, -1);
    EXPECT_EQ(findFlags().matchCase, -1);

    // A 258-character text is searched for, and the box gives no more than that.
    setBox(find, 102, std::string(300, 'q'));
    {
        ModalScript script({answerBox(seen)});
        click(find, IDOK);
    }
    // The count rose to 2: the long text was searched for, found nothing, and raised the box.
    EXPECT_EQ(seen.count, 2);
    EXPECT_EQ(lastFindText().size(), MaxFindTextLength);

    // An empty box only beeps.
    setBox(find, 102, "");
    {
        ModalScript script({answerBox(seen)});
        click(find, IDOK);
    }
    // The count is unchanged, so the empty box raised no message box.
    EXPECT_EQ(seen.count, 2) << "no message box";
}

TEST_F(SearchDialogTest, FindNextFromTheFrame)
{
    load("ab ab\r\nab\r\n");
    // With no last find text, F3 opens the dialog; false searches down and true (used below)
    // searches up.
    onFindNextCommand(false);
    pump();
    ASSERT_NE(findDialog(), nullptr) << "without a find text F3 opens the dialog";
    SendMessageA(findDialog(), WM_SYSCOMMAND, SC_CLOSE, 0);

    lastFindText() = "ab";
    onFindNextCommand(false);
    EXPECT_EQ(selection(), "0:0-2");
    onFindNextCommand(false);
    EXPECT_EQ(selection(), "0:3-5");
    onFindNextCommand(true);
    EXPECT_EQ(selection(), "0:0-2");
    BoxSeen seen;
    {
        ModalScript script({answerBox(seen)});
        onFindNextCommand(true);
        pump();
    }
    // From the frame the box's caption is "Find", unlike the dialog's "QXIDE Find Text".
    EXPECT_EQ(seen.caption, "Find");
    EXPECT_EQ(seen.text, "Match not found");
    onFindNextCommand(false);
    EXPECT_EQ(selection(), "0:3-5");
    HWND find = openFind();
    EXPECT_EQ(IsDlgButtonChecked(find, 121), BST_CHECKED) << "F3 left the direction on Down";
    SendMessageA(find, WM_SYSCOMMAND, SC_CLOSE, 0);

    // With Match Case, source lines compare with their keywords in the case they are shown in.
    load("x = 1\r\nprint x\r\n");
    // Keywords are shown in upper case, so the source line "print x" shows as "PRINT x" and
    // matches with Match Case on.
    editorSettings().keywordCase = KeywordCase::Upper;
    lastFindText() = "PRINT";
    findFlags().matchCase = -1;
    onFindNextCommand(false);
    EXPECT_EQ(selection(), "1:0-5");
    // Source mode is turned off and the caret moved back; the same search now meets the text as
    // typed and finds nothing.
    send(EDM_SETSOURCEMODE, 0);
    send(EDM_GOTOLINE, 1, 1);
    {
        ModalScript script({answerBox(seen)});
        onFindNextCommand(false);
        pump();
    }
    EXPECT_EQ(seen.text, "Match not found") << "plain text is compared as typed";
}

TEST_F(SearchDialogTest, ReplaceFindsReplacesTheMatchingSelectionAndMovesOn)
{
    load("one two one\r\nOne\r\n");
    HWND replace = openReplace();
    ASSERT_NE(replace, nullptr);
    EXPECT_FALSE(toolbarButtonEnabled(FindCommand));
    EXPECT_TRUE(editorSettings().findMode);
    setBox(replace, 102, "one");
    setBox(replace, 104, "1");
    click(replace, IDOK);
    // Find Next selects the first "one" before Replace has anything to replace.
    EXPECT_EQ(selection(), "0:0-3");
    EXPECT_TRUE(enabled(replace, 110));
    click(replace, 110);
    EXPECT_EQ(text(), "1 two one\r\nOne\r\n");
    EXPECT_EQ(selection(), "0:6-9") << "the posted Find Next selected the next one";

    // A selection that is not the text to find is left alone; Replace only finds on.
    select(0, 2, 5);
    click(replace, 110);
    EXPECT_EQ(text(), "1 two one\r\nOne\r\n");
    EXPECT_EQ(selection(), "0:6-9");
    // The selection now matches, so it is replaced by "1", and the Find Next that follows reaches
    // "One" on the next line.
    click(replace, 110);
    EXPECT_EQ(selection(), "1:0-3") << "Match Case is off: One matches";
    BoxSeen seen;
    {
        ModalScript script({answerBox(seen)});
        click(replace, 110);
    }
    EXPECT_EQ(text(), "1 two 1\r\n1\r\n");
    EXPECT_EQ(seen.caption, "Replace");
    EXPECT_EQ(seen.text, "Match not found");
    // After a "Match not found" the Replace button is disabled until a new match is found.
    EXPECT_FALSE(enabled(replace, 110));

    click(replace, IDCANCEL);
    EXPECT_EQ(replaceDialog(), nullptr);
    EXPECT_TRUE(toolbarButtonEnabled(FindCommand));
    EXPECT_FALSE(editorSettings().findMode);
    EXPECT_EQ(lastFindText(), "one");
}

TEST_F(SearchDialogTest, ReplaceAllClosesTheDialogAndIsUndoneOneReplacementAtATime)
{
    load("a1 a2\r\na3\r\n");
    // Set to up so the check below shows that opening Replace puts the direction back to down.
    findFlags().searchUp = -1;
    HWND replace = openReplace();
    EXPECT_EQ(findFlags().searchUp, 0) << "Replace leaves the direction on down";
    setBox(replace, 102, "a");
    setBox(replace, 104, "bb");
    click(replace, IDC_REPLACE_ALL);
    EXPECT_EQ(replaceDialog(), nullptr);
    EXPECT_FALSE(IsWindow(replace));
    EXPECT_EQ(text(), "bb1 bb2\r\nbb3\r\n");
    EXPECT_EQ(static_cast<int>(send(EDM_GETCARETLINE)), 1);
    EXPECT_EQ(static_cast<int>(send(EDM_GETCARETCOL)), 0);
    EXPECT_EQ(send(EDM_GETMODIFY), -1);
    // Each undo takes back one replacement, last one first; after all three the text is unmodified
    // again.
    const char* steps[] = {"bb1 bb2\r\na3\r\n", "bb1 a2\r\na3\r\n", "a1 a2\r\na3\r\n"};
    for (const char* expected : steps) {
        send(EDM_UNDO);
        EXPECT_EQ(text(), expected);
    }
    EXPECT_EQ(send(EDM_GETMODIFY), 0);

    // Nothing to replace: the box, and the dialog closes all the same. An empty text too.
    for (const char* what : {"zz", ""}) {
        replace = openReplace();
        setBox(replace, 102, what);
        BoxSeen seen;
        {
            ModalScript script({answerBox(seen)});
            click(replace, IDC_REPLACE_ALL);
        }
        EXPECT_EQ(seen.caption, "Replace") << what;
        EXPECT_EQ(seen.text, "Matches not found") << what;
        EXPECT_EQ(replaceDialog(), nullptr) << what;
        EXPECT_EQ(text(), "a1 a2\r\na3\r\n");
    }
}

TEST_F(SearchDialogTest, AnEmptyFindTextInTheReplaceDialog)
{
    load("abc\r\nlast\r\n");
    HWND replace = openReplace();
    setBox(replace, 102, "");
    setBox(replace, 104, "X");
    BoxSeen seen;
    {
        ModalScript script({answerBox(seen)});
        // Both clicks happen while the script is alive, so a box would have been answered and
        // counted; the count of 0 shows none opened.
        click(replace, IDOK);
        EXPECT_EQ(selection(), "none") << "Find Next selects nothing";
        click(replace, 110);
    }
    EXPECT_EQ(seen.count, 0) << "and reports nothing";
    EXPECT_EQ(text(), "Xabc\r\nlast\r\n") << "Replace inserts at the caret";
}

TEST_F(SearchDialogTest, TheActiveDialogIsTheCurrentModelessDialog)
{
    HWND find = openFind();
    SetActiveWindow(find);
    pump();
    // The current modeless dialog follows activation: it is the Find dialog only while that dialog
    // is active, and null after it closes.
    EXPECT_EQ(currentModelessDialog(), find);
    SetActiveWindow(frame);
    pump();
    EXPECT_EQ(currentModelessDialog(), nullptr);
    SetActiveWindow(find);
    pump();
    SendMessageA(find, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(currentModelessDialog(), nullptr);
}

TEST_F(SearchDialogTest, ClosingWithoutADocumentStillEndsFindMode)
{
    openFind();
    ASSERT_TRUE(editorSettings().findMode);
    // The shell now reports no edit control while the dialogs are destroyed.
    noDocument = true;
    destroySearchDialogs();
    EXPECT_EQ(findDialog(), nullptr);
    EXPECT_FALSE(editorSettings().findMode);
    EXPECT_FALSE(toolbarButtonEnabled(ReplaceCommand)) << "the frame sets the buttons for no documents";
}

TEST_F(SearchDialogTest, GotoLineDialogTakesDigitsWithinTheTextOnly)
{
    std::string lines;
    for (int i = 1; i <= 100; ++i)
        lines += "line " + std::to_string(i) + "\r\n";
    load(lines);
    // A nonzero wParam moves the caret to that line as the dialog numbers lines (index 4 here);
    // wParam 0 instead opens the dialog, as below.
    send(EDM_GOTOLINE, 5, 0);
    RECT editRect{};
    GetWindowRect(edit, &editRect);

    // The defaults are the opposite of the expected results, so a step that never ran fails its
    // checks.
    struct Seen {
        std::string last, current;
        bool okAtStart = true, okForZero = true, okFor100 = false, okFor101 = true, okCleared = true;
        std::string afterLetters, afterSeven;
        bool stillOpenAfterEnter = false;
        int dx = 999, dy = 999;
    } seen;
    // Characters are sent one by one as WM_CHAR, so the box's filtering applies, as it would not
    // to SetDlgItemText.
    auto type = [](HWND dialog, const std::string& chars) {
        HWND box = GetDlgItem(dialog, IDC_GOTO_LINE);
        for (char c : chars)
            SendMessageA(box, WM_CHAR, static_cast<unsigned char>(c), 0);
    };
    auto clear = [](HWND dialog) { SetDlgItemTextA(dialog, IDC_GOTO_LINE, ""); };
    int result = -1;
    {
        ModalScript script({
            [&](HWND d) {
                seen.last = itemText(d, IDC_GOTO_LASTLINE);
                seen.current = itemText(d, IDC_GOTO_CURRENTLINE);
                seen.okAtStart = enabled(d, IDC_GOTO_OK);
                RECT r{};
                GetWindowRect(d, &r);
                // Edge sums are twice the centres; a difference within 1 means the dialog's centre
                // lies within half a pixel of the control's.
                seen.dx = (r.left + r.right) - (editRect.left + editRect.right);
                seen.dy = (r.top + r.bottom) - (editRect.top + editRect.bottom);
                type(d, "0");
                seen.okForZero = enabled(d, IDC_GOTO_OK);
                clear(d);
                type(d, "100");
                seen.okFor100 = enabled(d, IDC_GOTO_OK);
                clear(d);
                type(d, "101");
                seen.okFor101 = enabled(d, IDC_GOTO_OK);
                clear(d);
                seen.okCleared = enabled(d, IDC_GOTO_OK);
                type(d, "4x-2");
                seen.afterLetters = itemText(d, IDC_GOTO_LINE);
                clear(d);
                type(d, "1234567");
                seen.afterSeven = itemText(d, IDC_GOTO_LINE);
                // Enter while OK is disabled leaves the dialog open.
                PostMessageA(GetDlgItem(d, IDC_GOTO_LINE), WM_KEYDOWN, VK_RETURN, 0);
            },
            [&](HWND d) {
                seen.stillOpenAfterEnter = IsWindow(d) != FALSE;
                clear(d);
                type(d, "95");
                SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_GOTO_OK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_GOTO_OK)));
            },
        });
        result = static_cast<int>(send(EDM_GOTOLINE, 0, 0));
        EXPECT_TRUE(script.allRan());
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(seen.last, "100");
    EXPECT_EQ(seen.current, "5");
    EXPECT_FALSE(seen.okAtStart);
    EXPECT_FALSE(seen.okForZero);
    EXPECT_TRUE(seen.okFor100);
    EXPECT_FALSE(seen.okFor101);
    EXPECT_FALSE(seen.okCleared);
    EXPECT_EQ(seen.afterLetters, "42") << "digits only";
    EXPECT_EQ(seen.afterSeven, "123456") << "at most six";
    EXPECT_TRUE(seen.stillOpenAfterEnter);
    EXPECT_LE(std::abs(seen.dx), 1) << "centred over the control";
    EXPECT_LE(std::abs(seen.dy), 1);
    const int visibleRows = state().visibleRows;
    EXPECT_EQ(static_cast<int>(send(EDM_GETCARETLINE)), 94);
    EXPECT_EQ(state().topLine, std::min(94, 100 - visibleRows));

    // Cancel moves nothing.
    {
        ModalScript script({[&](HWND d) {
            type(d, "7");
            // Cancel arrives after "7" was typed; the caret must stay where it was.
            SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }});
        send(EDM_GOTOLINE, 0, 0);
        EXPECT_TRUE(script.allRan());
    }
    EXPECT_EQ(static_cast<int>(send(EDM_GETCARETLINE)), 94);
}

TEST_F(SearchDialogTest, ProcedureListFollowsTheFocusedControlAndGoesToTheChosenHeader)
{
    // CBS_SORT keeps the entries sorted, which fixes the order expected below.
    HWND list = CreateWindowA("COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_SORT | CBS_DROPDOWNLIST, 620, 40,
                              160, 200, frame, reinterpret_cast<HMENU>(200), GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(list, nullptr);
    // A second edit control, so that focus can move away and then back.
    HWND other = CreateWindowA(EditClassName, "", WS_CHILD | WS_VISIBLE, 620, 300, 100, 100, frame, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    // Moving focus away and back is what fills the list from the text loaded next.
    send(EDM_SETPROCLIST, reinterpret_cast<WPARAM>(list), 0);
    // Init is defined in both branches of #IF and listed twice, the CALLBACK FUNCTION is listed
    // with its "()", and the DECLARE line is not listed.
    std::string source = "SUB Main\r\nEND SUB\r\n#IF A\r\nSUB Init\r\nEND SUB\r\n#ELSE\r\nSUB Init\r\nEND SUB\r\n#ENDIF\r\n"
                         "CALLBACK FUNCTION DlgProc()\r\nDECLARE SUB Foo\r\n";
    for (int i = 0; i < 40; ++i)
        source += "' filler\r\n";
    load(source);
    SetFocus(other);
    SetFocus(edit);
    auto entries = [&] {
        std::vector<std::string> out;
        const int n = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[260] = {};
            SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    };
    EXPECT_EQ(entries(), (std::vector<std::string>{"(Declarations)", "DlgProc()", "Init", "Init", "Main"}));
    EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 0);

    SendMessageA(list, CB_SETCURSEL, 3, 0); // the second Init
    // wParam -1 makes the edit control go to the header of the entry selected in the list.
    send(EDM_PROCLIST, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(static_cast<int>(send(EDM_GETCARETLINE)), 6);
    EXPECT_EQ(state().topLine, 6) << "the header becomes the top line";
    SendMessageA(list, CB_SETCURSEL, 0, 0);
    send(EDM_PROCLIST, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(static_cast<int>(send(EDM_GETCARETLINE)), 0) << "(Declarations) is line 1";

    // A new header typed on a line of its own shows once the typing is committed, and the
    // entry selected before stays selected.
    SendMessageA(list, CB_SETCURSEL, 4, 0); // Main
    // A line past the end puts the caret on the empty line after the text.
    send(EDM_GOTOLINE, 1000, 0); // the empty line below the text
    for (char c : std::string("SUB NewOne"))
        send(WM_CHAR, static_cast<unsigned char>(c), 0);
    // Moving down off the line commits the typing, and then the list is rebuilt with NewOne.
    send(WM_KEYDOWN, VK_DOWN, 0);
    const auto after = entries();
    EXPECT_NE(std::find(after.begin(), after.end(), "NewOne"), after.end());
    char selected[260] = {};
    SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(SendMessageA(list, CB_GETCURSEL, 0, 0)), reinterpret_cast<LPARAM>(selected));
    EXPECT_STREQ(selected, "Main");

    // Without a list every finder message does nothing.
    send(EDM_SETPROCLIST, 0, 0);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    send(EDM_PROCLIST, 0, 0);
    EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 0);
}

} // namespace
