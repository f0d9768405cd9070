// The Watch and Evaluate dialogs in real debug runs: programs compiled by the stand-in compiler
// with /D, stopped in the debugger window, their variables read and changed through the dialogs
// as a user fills them in, and the program's own output afterwards.
#include "debugger_run_fixture_win.h"

#include "build/compiler_win.h"
#include "debugger/watch_list.h"

#include <algorithm>

using namespace qxtest;

namespace {

// A program whose stop inside Work has three things in view at once. Local n is 7 * 3 = 21 and
// shadows global n = 11. BYREF r is the caller's t = 100. ERR is 5 after ERROR 5. Globals include
// a nested TYPE, a two-dimensional array with bounds 1..3 and 5..9, a one-dimensional array, and a
// pointer p set to v(0).
const char* const variables =
    "#COMPILE EXE\r\n"                                        // 1
    "#DIM ALL\r\n"                                            // 2
    "TYPE Inner\r\n"                                          // 3
    "  z AS LONG\r\n"                                         // 4
    "  w AS INTEGER\r\n"                                      // 5
    "END TYPE\r\n"                                            // 6
    "TYPE Outer\r\n"                                          // 7
    "  a AS BYTE\r\n"                                         // 8
    "  y AS Inner\r\n"                                        // 9
    "END TYPE\r\n"                                            // 10
    "GLOBAL n AS LONG\r\n"                                    // 11
    "GLOBAL s AS STRING\r\n"                                  // 12
    "GLOBAL o AS Outer\r\n"                                   // 13
    "GLOBAL m() AS LONG\r\n"                                  // 14
    "GLOBAL v() AS LONG\r\n"                                  // 15
    "GLOBAL p AS LONG PTR\r\n"                                // 16
    "SUB Work(BYVAL k AS LONG, r AS LONG)\r\n"                // 17
    "  LOCAL n AS LONG\r\n"                                   // 18
    "  n = k * 3\r\n"                                         // 19
    "  ERROR 5\r\n"                                           // 20
    "  r = r + n\r\n"                                         // 21: stopped inside
    "  #DEBUG PRINT \"r\" + STR$(r) + STR$(n)\r\n"            // 22
    "END SUB\r\n"                                             // 23
    "FUNCTION QxMain () AS LONG\r\n"                          // 24
    "  LOCAL t AS LONG\r\n"                                   // 25
    "  n = 11: s = \"abcdef\": t = 100\r\n"                   // 26
    "  o.a = 1: o.y.z = 4242: o.y.w = -7\r\n"                 // 27
    "  DIM m(1 TO 3, 5 TO 9)\r\n"                             // 28
    "  m(2, 7) = 27: m(3, 9) = 39\r\n"                        // 29
    "  DIM v(0 TO 4)\r\n"                                     // 30
    "  v(0) = 30: v(3) = 33: p = VARPTR(v(0))\r\n"            // 31
    "  Work 7, t\r\n"                                         // 32
    "  #DEBUG PRINT \"n\" + STR$(n) + \" s=\" + s + \"|\"\r\n" // 33: stopped outside
    "END FUNCTION\r\n";                                       // 34
constexpr int InsideLine = 21;
constexpr int OutsideLine = 33;

// The watch list lives in the shared debug session, so it is emptied before and after each test;
// otherwise one test's watches would show up in another test's rows.
class DebuggerDialogs : public DebuggerRun {
protected:
    void SetUp() override { debugSession().watches.clear(); }

    // The base teardown runs first and clears the watches only after it, so whatever it does still
    // sees this test's list.
    void TearDown() override
    {
        DebuggerRun::TearDown();
        debugSession().watches.clear();
    }

    // F9 toggles, so calling this twice for the same line removes the breakpoint again.
    void breakAt(int line)
    {
        caretTo(line);
        key(VK_F9);
    }
    // Debug File, then Run to the stops at the given lines.
    void runTo(int line)
    {
        // Breakpoints set earlier with breakAt stay, so the run stops at whichever breakpoint the
        // program reaches first. With 33 and 21 both set, it reaches 21 first.
        breakAt(line);
        command(IDM_DEBUG_RUN);
        ASSERT_EQ(stopLine(), line);
    }
    // The program's #DEBUG PRINT lines (the log's own lines left out).
    static std::vector<std::string> printed()
    {
        // rfind(prefix, 0) == 0 is a starts-with test. It drops the log's Begin Debug, End Debug
        // and Press lines, the dashes and empty lines, so only #DEBUG PRINT output is left.
        std::vector<std::string> lines;
        for (const std::string& line : debugSession().output.all())
            if (line.rfind("Begin Debug", 0) != 0 && line.rfind("End Debug", 0) != 0 && line.rfind("Press", 0) != 0 &&
                line != "-----" && !line.empty())
                lines.push_back(line);
        return lines;
    }

    // The dialog a command opens, filled in by `act` from inside its own modal loop (as a user
    // does, once it shows). `act` ends it or leaves that to the dialog's own buttons.
    void inDialog(int commandId, std::function<void(HWND)> act)
    {
        // The action sits in a static slot because the timer callback is a plain function pointer
        // and cannot capture anything. When the dialog shows, the handler arms a 10 ms timer on
        // it, so `act` runs inside the dialog's modal loop while command() is still blocked. If
        // the slot is still full afterwards, no dialog ran it; clearing it keeps a stale action
        // out of the next dialog.
        pending() = std::move(act);
        answerer.handleDialog([](HWND dialog) { SetTimer(dialog, 1, 10, runPending); });
        command(commandId);
        EXPECT_FALSE(pending()) << "the dialog came up";
        pending() = nullptr;
    }
    static std::function<void(HWND)>& pending()
    {
        // A function-local static gives one slot shared by every test and by runPending.
        static std::function<void(HWND)> act;
        return act;
    }
    static void CALLBACK runPending(HWND dialog, UINT, UINT_PTR id, DWORD)
    {
        // Killing the timer first makes it fire only once. The action is moved out and the slot
        // emptied before the call, so inDialog's check still passes when `act` itself ends the
        // dialog.
        KillTimer(dialog, id);
        auto act = std::move(pending());
        pending() = nullptr;
        if (act)
            act(dialog);
    }

    static void click(HWND dialog, int id)
    {
        // This is the same WM_COMMAND a button sends when clicked, with its id, BN_CLICKED and its
        // own handle. SendMessage is synchronous, so the dialog's handling is done when this
        // returns.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
    }
    static std::string text(HWND dialog, int id)
    {
        // Longer texts are cut to 1023 characters plus the terminator.
        char buffer[1024] = {};
        GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
        return buffer;
    }
    static void setText(HWND dialog, int id, const std::string& value) { SetDlgItemTextA(dialog, id, value.c_str()); }

    // Evaluate in an open Evaluate dialog: the value box afterwards.
    static std::string evaluate(HWND dialog, const std::string& name)
    {
        setText(dialog, IDC_EVAL_NAME, name);
        click(dialog, IDC_EVAL_EVALUATE);
        return text(dialog, IDC_EVAL_VALUE);
    }
    static std::string modify(HWND dialog, const std::string& name, const std::string& value)
    {
        // The value box after Modify holds the value read back from the program, not the typed
        // text. For example, "2.5" into a LONG comes back as "2".
        setText(dialog, IDC_EVAL_NAME, name);
        setText(dialog, IDC_EVAL_VALUE, value);
        click(dialog, IDC_EVAL_MODIFY);
        return text(dialog, IDC_EVAL_VALUE);
    }

    struct Case {
        const char* name;
        const char* value;
    };
    // Every name of the table through one Evaluate dialog; Cancel closes it.
    void expectValues(std::initializer_list<Case> cases)
    {
        // `cases` is captured by reference, which works because inDialog runs the action before it
        // returns.
        inDialog(IDM_DEBUG_EVALUATE, [&](HWND dialog) {
            for (const Case& c : cases)
                EXPECT_EQ(evaluate(dialog, c.name), c.value) << c.name;
            click(dialog, IDC_EVAL_CANCEL);
        });
    }

    // Adds a watch through the Watch dialog.
    void addWatch(const std::string& name)
    {
        // No Cancel is clicked here: Add is expected to close the Watch dialog by itself, as the
        // disabled-windows test checks.
        inDialog(IDM_DEBUG_WATCH, [&](HWND dialog) {
            setText(dialog, IDC_WATCH_NAME, name);
            click(dialog, IDC_WATCH_ADD);
        });
    }
    // Rows look like "n = 21". A watch whose value is empty shows as "n = ".
    static std::vector<std::string> watchRows()
    {
        std::vector<std::string> rows;
        for (const auto& entry : debugSession().watches.entries())
            rows.push_back(entry.name + " = " + entry.value);
        return rows;
    }
};

TEST_F(DebuggerDialogs, EvaluateShowsEveryKindOfVariableInsideAndOutsideAProcedure)
{
    compile(variables);
    debugFile();
    // Debug File stops at the program's first line, so any positive line means the run began.
    ASSERT_GT(stopLine(), 0);
    // Two breakpoints: the run stops first inside Work, then once more at the global scope
    // afterwards.
    breakAt(OutsideLine);
    runTo(InsideLine);
    expectValues({
        {"n", "21"},            // the local, not the global of the same name
        {"k", "7"},             // BYVAL
        {"r", "100"},           // BYREF, the caller's t
        {"s", "abcdef"},        // the quotes are left out
        {"s$", "abcdef"},
        {"ERR", "5"},
        {"err", "5"},
        {"m(2, 7)", "27"},
        {"m(3, 9)", "39"},
        {"m(1, 5)", "0"},
        {"m(0, 7)", "????"},    // each subscript against its own dimension
        {"m(2, 4)", "????"},
        {"m(2, 10)", "????"},
        {"m(4, 7)", "????"},
        {"m(2)", "????"},       // too few subscripts
        {"o.a", "1"},
        {"o.y.z", "4242"},
        {"o.y.w", "-7"},
        {"o.y", "????"},        // a TYPE has no value of its own
        {"o.x", "????"},
        {"@p", "30"},
        {"@p[3]", "33"},
        {"v(3)", "33"},
        {"t", "????"},          // a local of another procedure
        {"nothing", "????"},
        {"12", "12"},
    });

    // Back in QxMain, global n is visible again. t shows the write Work made through BYREF r: 100
    // + 21 = 121. Work's parameter k is out of scope.
    command(IDM_DEBUG_RUN);
    ASSERT_EQ(stopLine(), OutsideLine);
    expectValues({{"n", "11"}, {"t", "121"}, {"k", "????"}});
    // No breakpoints remain ahead, so Run ends the program.
    command(IDM_DEBUG_RUN);
    EXPECT_TRUE(ended());
}

TEST_F(DebuggerDialogs, ThePointerItselfIsAnUnsignedAddress)
{
    compile(variables);
    debugFile();
    ASSERT_GT(stopLine(), 0);
    runTo(InsideLine);
    std::string pointer, element;
    inDialog(IDM_DEBUG_EVALUATE, [&](HWND dialog) {
        pointer = evaluate(dialog, "p");
        element = evaluate(dialog, "v(0)");
        click(dialog, IDC_EVAL_CANCEL);
    });
    ASSERT_FALSE(pointer.empty());
    // Digits only means no minus sign and no hex prefix.
    EXPECT_TRUE(std::all_of(pointer.begin(), pointer.end(), [](char c) { return c >= '0' && c <= '9'; })) << pointer;
    // A real heap address is expected to be above the first 64 KB.
    EXPECT_GT(std::stoull(pointer), 0x10000ull);
    EXPECT_EQ(element, "30");
}

TEST_F(DebuggerDialogs, ModifyChangesWhatTheProgramThenPrints)
{
    compile(variables);
    debugFile();
    ASSERT_GT(stopLine(), 0);
    breakAt(OutsideLine);
    runTo(InsideLine);
    inDialog(IDM_DEBUG_EVALUATE, [&](HWND dialog) {
        EXPECT_EQ(modify(dialog, "n", "2.5"), "2") << "a LONG takes the value rounded, halves to even";
        EXPECT_EQ(modify(dialog, "r", "1000"), "1000") << "a BYREF parameter writes through to the caller's variable";
        // s was "abcdef", six characters long; "xy" fills it and the other four are spaces, as the
        // final "s=xy    |" line shows.
        EXPECT_EQ(modify(dialog, "s", "xy"), "xy    ") << "a dynamic string keeps its length";
        EXPECT_EQ(text(dialog, IDC_EVAL_NAME), "s");
        click(dialog, IDC_EVAL_CANCEL);
    });
    command(IDM_DEBUG_RUN);
    ASSERT_EQ(stopLine(), OutsideLine);
    command(IDM_DEBUG_RUN);
    ASSERT_TRUE(ended());
    EXPECT_EQ(printed(), (std::vector<std::string>{"r 1002 2", "n 11 s=xy    |"}));
}

TEST_F(DebuggerDialogs, TheWindowsAreDisabledWhileADialogIsOpenAndEnabledOnEveryWayOut)
{
    compile(variables);
    debugFile();
    ASSERT_GT(stopLine(), 0);
    HWND main = debuggerWindows().main, output = debuggerWindows().output;
    struct Way {
        int command;
        int button; // the button that closes it
    };
    // Every button that ends each dialog, plus IDCANCEL, which is what Esc sends.
    for (const Way way : {Way{IDM_DEBUG_EVALUATE, IDC_EVAL_CANCEL}, Way{IDM_DEBUG_EVALUATE, IDCANCEL},
                          Way{IDM_DEBUG_WATCH, IDC_WATCH_ADD}, Way{IDM_DEBUG_WATCH, IDC_WATCH_DELETE},
                          Way{IDM_DEBUG_WATCH, IDC_WATCH_CANCEL}, Way{IDM_DEBUG_WATCH, IDCANCEL}}) {
        bool disabled = false;
        inDialog(way.command, [&](HWND dialog) {
            // This is read inside the dialog's modal loop, while it is still open.
            disabled = !IsWindowEnabled(main) && !IsWindowEnabled(output);
            click(dialog, way.button);
        });
        EXPECT_TRUE(disabled) << way.command << " " << way.button;
        EXPECT_TRUE(IsWindowEnabled(main)) << way.command << " " << way.button;
        EXPECT_TRUE(IsWindowEnabled(output)) << way.command << " " << way.button;
    }
    // Closed with the system menu's Close.
    for (const int id : {IDM_DEBUG_EVALUATE, IDM_DEBUG_WATCH}) {
        // SC_CLOSE takes the system-menu path, which ends up neither in Cancel's nor in Add's
        // handler.
        inDialog(id, [](HWND dialog) { SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); });
        EXPECT_TRUE(IsWindowEnabled(main));
        EXPECT_TRUE(IsWindowEnabled(output));
    }
}

TEST_F(DebuggerDialogs, EnterInTheNameBoxEvaluates)
{
    compile(variables);
    debugFile();
    ASSERT_GT(stopLine(), 0);
    runTo(InsideLine);
    std::string value;
    LRESULT defaultButton = 0;
    LONG evaluateStyle = 0;
    // A line stop reads no float registers, so this asserts the stored context lacks them before
    // the dialog opens. The next check asserts that opening Evaluate reads them again.
    constexpr DWORD withFloats = CONTEXT_FULL | CONTEXT_FLOATING_POINT;
    ASSERT_NE(qxdebug::lastContext().ContextFlags & withFloats, withFloats) << "a line stop reads no floats";
    inDialog(IDM_DEBUG_EVALUATE, [&](HWND dialog) {
        EXPECT_EQ(qxdebug::lastContext().ContextFlags & withFloats, withFloats) << "read again before the dialog";
        // The default button is moved to Modify first. Focusing the value box and then the name
        // box must bring it back to Evaluate.
        SendMessageA(dialog, DM_SETDEFID, IDC_EVAL_MODIFY, 0); // as after a click on Modify
        SetFocus(GetDlgItem(dialog, IDC_EVAL_VALUE));
        SetFocus(GetDlgItem(dialog, IDC_EVAL_NAME));
        defaultButton = LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0));
        // The low four style bits hold the button type, so BS_DEFPUSHBUTTON means Evaluate is
        // drawn as the default.
        evaluateStyle = GetWindowLongA(GetDlgItem(dialog, IDC_EVAL_EVALUATE), GWL_STYLE) & 0x0F;
        setText(dialog, IDC_EVAL_NAME, "o.y.z");
        // The posted Enter goes through IsDialogMessage in this pump, which turns it into the
        // default button's command. That command then evaluates o.y.z.
        PostMessageA(GetDlgItem(dialog, IDC_EVAL_NAME), WM_KEYDOWN, VK_RETURN, 0);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) // as the dialog's own loop does
            if (!IsDialogMessageA(dialog, &m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        value = text(dialog, IDC_EVAL_VALUE);
        click(dialog, IDC_EVAL_CANCEL);
    });
    EXPECT_EQ(defaultButton, IDC_EVAL_EVALUATE);
    EXPECT_EQ(evaluateStyle, BS_DEFPUSHBUTTON);
    EXPECT_EQ(value, "4242");
}

TEST_F(DebuggerDialogs, WatchAddsDeletesAndRefusesThe202nd)
{
    compile(variables);
    debugFile();
    ASSERT_GT(stopLine(), 0);
    runTo(InsideLine);
    // "  n  " is stored as "n". "N" matches it whatever the case, "   " adds nothing, and s$ shows
    // with quotes in the watch rows although Evaluate shows none.
    addWatch("  n  ");
    addWatch("s$");
    addWatch("N"); // already listed
    addWatch("   ");
    addWatch("m(2, 7)");
    EXPECT_EQ(watchRows(), (std::vector<std::string>{"n = 21", "s$ = \"abcdef\"", "m(2, 7) = 27"}));
    inDialog(IDM_DEBUG_WATCH, [](HWND dialog) {
        // The name to delete is matched after trimming and regardless of case, so " S$ " removes
        // "s$".
        setText(dialog, IDC_WATCH_NAME, " S$ ");
        click(dialog, IDC_WATCH_DELETE);
    });
    EXPECT_EQ(watchRows(), (std::vector<std::string>{"n = 21", "m(2, 7) = 27"}));

    // Evaluate and Modify refresh the watches.
    inDialog(IDM_DEBUG_EVALUATE, [](HWND dialog) {
        modify(dialog, "m(2, 7)", "-5");
        click(dialog, IDC_EVAL_CANCEL);
    });
    EXPECT_EQ(watchRows(), (std::vector<std::string>{"n = 21", "m(2, 7) = -5"}));

    // The list is filled directly up to MaxWatches. Its count was 2, so the new names run "k + 2"
    // to "k + 200", and index 200 holds "k + 200".
    while (debugSession().watches.count() < qxdebug::MaxWatches)
        debugSession().watches.add("k + " + std::to_string(debugSession().watches.count()));
    answerer.seen.clear();
    addWatch("o.y.z");
    EXPECT_EQ(debugSession().watches.count(), qxdebug::MaxWatches);
    // seen[0] is the Watch dialog; seen[1] is the refusal message for o.y.z.
    ASSERT_EQ(answerer.seen.size(), 2u) << "the dialog, then the message";
    EXPECT_EQ(answerer.seen[1].text, "The watch list is full: it holds 201 variables.");
    EXPECT_EQ(answerer.seen[1].caption, "Velbrook");
    // A name already listed is refused without a message, so only the dialog itself is added to
    // seen.
    addWatch("n"); // listed already: no message
    EXPECT_EQ(answerer.seen.size(), 3u);
    EXPECT_TRUE(IsWindowEnabled(qxdebug::debuggerWindow()));
    command(IDM_DEBUG_STEPINTO);
    ASSERT_EQ(stopLine(), InsideLine + 1);
    EXPECT_EQ(debugSession().watches[0].value, "21") << "every stop refreshes the full list";
    EXPECT_EQ(debugSession().watches[200].value, "7") << "the term's value: its first token";
}

TEST_F(DebuggerDialogs, TheMenuAndTheDialogsCarryTheirTexts)
{
    struct Item {
        int id;
        const char* text;
    };
    // The menu comes from the test program's own resources, so the whole check runs without a
    // debug run.
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), "DEBUGMENU");
    ASSERT_NE(menu, nullptr);
    for (const Item item : {Item{IDM_SEARCH_GOTOLINE, "&Goto Line"}, {IDM_DEBUG_RUN, "Run\tF5"},
                            {IDM_DEBUG_RUNTOCURSOR, "Run to Cursor\tCtrl+F8"}, {IDM_DEBUG_ANIMATE, "Animate"},
                            {IDM_DEBUG_STOP, "Stop\tCtrl+Break"}, {IDM_DEBUG_STEPINTO, "Step Into\tF8"},
                            {IDM_DEBUG_STEPOVER, "Step Over\tShift+F8"}, {IDM_DEBUG_STEPOUT, "Step Out\tCtrl+Shift+F8"},
                            {IDM_DEBUG_WATCH, "Watch Variable"}, {IDM_DEBUG_EVALUATE, "Evaluate"},
                            {IDM_DEBUG_TOGGLEBREAK, "Toggle Breakpoint\tF9"},
                            {IDM_DEBUG_CLEARBREAKS, "Clear all Breakpoints"}, {IDM_DEBUG_CONSOLEONTOP, "Console on top"},
                            {IDM_DEBUG_CPU, "Watch CPU Registers"}, {IDM_DEBUG_RESET, "Program Reset\tShift+F5"},
                            {IDM_FILE_EXIT, "E&xit Debugger\tAlt+F4"}}) {
        char text[64] = {};
        GetMenuStringA(menu, UINT(item.id), text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ(text, item.text) << item.id;
    }
    DestroyMenu(menu);

    auto expectTexts = [](HWND dialog, std::initializer_list<Item> items, int defaultButton) {
        for (const Item& item : items)
            EXPECT_EQ(text(dialog, item.id), item.text) << item.id;
        EXPECT_EQ(LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0)), defaultButton);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    // Here the handler reads the texts directly, without the timer, and IDCANCEL ends each dialog.
    answerer.handleDialog([&](HWND dialog) {
        expectTexts(dialog,
                    {{IDC_WATCH_LABEL, "Input Watch Variable"}, {IDC_WATCH_NAME, ""}, {IDC_WATCH_ADD, "&Add"},
                     {IDC_WATCH_DELETE, "&Delete"}, {IDC_WATCH_CANCEL, "&Cancel"}},
                    IDC_WATCH_ADD);
    });
    qxdebug::debugWatchDialog(nullptr);
    answerer.handleDialog([&](HWND dialog) {
        expectTexts(dialog,
                    {{IDC_EVAL_NAMELABEL, "Enter variable name"}, {IDC_EVAL_NAME, ""}, {IDC_EVAL_VALUELABEL, "Value"},
                     {IDC_EVAL_VALUE, ""}, {IDC_EVAL_MODIFY, "&Modify"}, {IDC_EVAL_EVALUATE, "&Evaluate"},
                     {IDC_EVAL_CANCEL, "Cancel"}},
                    IDC_EVAL_EVALUATE);
    });
    qxdebug::debugEvaluateDialog(nullptr);
    // Every dialog and message that came up goes into the failure text, so an unexpected extra one
    // can be seen by name.
    std::string came;
    for (const DialogAnswerer::Seen& seen : answerer.seen)
        came += " \"" + seen.caption + "\": \"" + seen.text + "\"";
    EXPECT_EQ(answerer.seen.size(), 2u) << "came up:" << came;
}

// A program whose variables are damaged or out of reach, and names and values a user may type
// wrong: "????" or a message, nothing written where it should not be, and both programs live on.
const char* const damaged =
    "#COMPILE EXE\r\n"                                         // 1
    "#DIM ALL\r\n"                                             // 2
    "GLOBAL n AS LONG\r\n"                                     // 3
    "GLOBAL s AS STRING\r\n"                                   // 4
    "GLOBAL big AS STRING\r\n"                                 // 5
    "GLOBAL m() AS LONG\r\n"                                   // 6
    "GLOBAL p AS LONG PTR\r\n"                                 // 7
    "GLOBAL q AS LONG PTR\r\n"                                 // 8
    "FUNCTION QxMain () AS LONG\r\n"                           // 9
    "  n = 11: s = \"abcdef\"\r\n"                             // 10
    "  DIM m(1 TO 3, 5 TO 9)\r\n"                              // 11
    "  DIM buf(0 TO 3) AS LONG\r\n"                            // 12
    "  buf(0) = &H7FFFFFF0: buf(1) = &H41424344\r\n"           // 13
    "  q = VARPTR(big): @q = VARPTR(buf(1))\r\n"               // 14: big's length reads as 2 GB
    "  p = 16\r\n"                                             // 15: p points at no memory
    "  @q = 0\r\n"                                             // 16: stopped here
    "  #DEBUG PRINT \"n\" + STR$(n) + \" s=\" + s + \"|\" + STR$(buf(1))\r\n" // 17
    "END FUNCTION\r\n";                                        // 18
constexpr int DamagedStop = 16;

TEST_F(DebuggerDialogs, BadNamesAndDamagedVariablesShowUnknownAndWriteNothing)
{
    compile(damaged);
    debugFile();
    ASSERT_GT(stopLine(), 0);
    runTo(DamagedStop);
    // 300 characters, more than the 255 that both the name box and a watch name keep.
    const std::string longName(300, 'n');
    std::vector<std::string> boxes;
    inDialog(IDM_DEBUG_EVALUATE, [&](HWND dialog) {
        for (const Case c : std::initializer_list<Case>{
                 {"m(2, 7", "0"},               // the closing parenthesis is taken as read
                 {"m(2, 7))", "0"},
                 {"m((2, 7)", "????"},
                 {"m(", "????"},
                 {"m(2,", "????"},
                 {"m)", "????"},
                 {"@p[3", "????"},              // the closing bracket is required
                 {"\"abc", "abc"},               // a literal up to the end
                 {"\"", ""},
                 {"m(2, 99999999999)", "????"},
                 {"m(-2147483649, 5)", "????"},
                 {"m(2, 1E300)", "????"},
                 {"p", "16"},
                 {"@p", "0"},                   // unreadable memory reads as zeros
                 {"@p[100000000]", "0"},
                 {"big", "DCBA"},               // a length no string has: only what is there
                 {"n", "11"},
             })
            EXPECT_EQ(evaluate(dialog, c.name), c.value) << c.name;
        EXPECT_EQ(evaluate(dialog, longName), "????");
        // Exactly 255 characters. p = 16 reads as 0, so the second @ dereferences a null pointer.
        EXPECT_EQ(evaluate(dialog, std::string(254, '@') + "p"), "????") << "a null pointer on the way";
        EXPECT_EQ(evaluate(dialog, "m(" + std::string(250, '9') + ", 5)"), "????");
        std::string nested;
        while (nested.size() < 250)
            nested += "m(";
        // "m(" repeated 125 times, 250 characters, never closed.
        EXPECT_EQ(evaluate(dialog, nested), "????");
        setText(dialog, IDC_EVAL_NAME, "");
        // EM_REPLACESEL inserts text as a paste does, which is cut to the box's limit;
        // SetDlgItemTextA would not be.
        SendDlgItemMessageA(dialog, IDC_EVAL_NAME, EM_REPLACESEL, TRUE, LPARAM(longName.c_str())); // pasted
        EXPECT_EQ(text(dialog, IDC_EVAL_NAME), std::string(255, 'n')) << "the name box takes 255 characters";
        // Setting the text directly bypasses the 255 limit, and trailing spaces do not count as
        // part of the name.
        EXPECT_EQ(evaluate(dialog, "n" + std::string(300, ' ')), "11");

        EXPECT_EQ(modify(dialog, "@p", "5"), "0") << "nothing can be written where nothing is";
        EXPECT_EQ(modify(dialog, "big", "xy"), "DCBA");
        EXPECT_EQ(modify(dialog, "m(9, 9)", "5"), "????");
        EXPECT_EQ(modify(dialog, "nothing", "5"), "????");
        // "twelve" is refused with a message, and the value box keeps the typed text. An empty
        // value is refused the same way, leaving n at 11.
        modify(dialog, "n", "twelve");
        EXPECT_EQ(text(dialog, IDC_EVAL_VALUE), "twelve") << "the text stays for correcting";
        modify(dialog, "n", "");
        EXPECT_EQ(evaluate(dialog, "n"), "11");
        // Like s = "xy" earlier, the write keeps s's length of six characters, so only six z's are
        // stored.
        EXPECT_EQ(modify(dialog, "s", std::string(400, 'z')), "zzzzzz");
        click(dialog, IDC_EVAL_CANCEL);
    });
    // seen[0] is the Evaluate dialog itself; the two not-a-number messages follow it in order.
    ASSERT_GE(answerer.seen.size(), 3u);
    EXPECT_EQ(answerer.seen[1].text, "The value is not a number:\r\ntwelve");
    EXPECT_EQ(answerer.seen[2].text, "The value is not a number:\r\n");

    addWatch(longName);
    ASSERT_EQ(debugSession().watches.count(), 1u);
    EXPECT_EQ(debugSession().watches[0].name.size(), 255u);
    EXPECT_EQ(debugSession().watches[0].value, "????");

    command(IDM_DEBUG_RUN);
    ASSERT_TRUE(ended());
    // The printed line shows that no refused write reached the program: n is still 11 and buf(1)
    // is still 1094861636, that is &H41424344.
    EXPECT_EQ(printed(), (std::vector<std::string>{"n 11 s=zzzzzz| 1094861636"}));
}

TEST_F(DebuggerDialogs, WithoutAStoppedProgramEvaluateShowsUnknownAndWatchKeepsTheName)
{
    compile(variables);
    debugFile();
    ASSERT_GT(stopLine(), 0);
    command(IDM_DEBUG_RUN);
    ASSERT_TRUE(ended());
    // The program has ended, so nothing can be read, ERR included. Modify has nothing to write
    // into, and the watch keeps its name with an empty value.
    expectValues({{"n", "????"}, {"ERR", "????"}});
    inDialog(IDM_DEBUG_EVALUATE, [](HWND dialog) {
        modify(dialog, "n", "5");
        click(dialog, IDC_EVAL_CANCEL);
    });
    addWatch("n");
    EXPECT_EQ(watchRows(), (std::vector<std::string>{"n = "}));
}

} // namespace
