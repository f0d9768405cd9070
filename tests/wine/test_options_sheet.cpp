// The options sheet on the running IDE: its pages show the stored settings, confirming writes
// what they hold, cancelling writes nothing, and the editor font is only stored when it changed.
#include "editor/edit_protocol.h"
#include "editor/editor_settings.h"
#include "resources/resource_ids.h"
#include "settings/options_sheet_win.h"
#include "settings/settings_store_win.h"
#include "shell/document_win.h"
#include "shell/shell_state_win.h"
#include "shell/startup_win.h"

#include "dialog_answerer_win.h"
#include "message_pump_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace qxshell;

namespace {

// editorValue and compilerValue read back the stored strings, so each test checks what the sheet
// wrote rather than what its controls show.
std::string editorValue(const char* name) { return qxsettings::editorString(name); }
std::string compilerValue(const char* name) { return qxsettings::compilerString(name); }
// Writes straight into the compiler key that settingsPlace() names, the same place the sheet reads
// the compiler page from.
void putCompiler(const char* name, const std::string& text)
{
    qxsettings::PutString(qxsettings::settingsPlace().compilerKey, name, text);
}

// Reads at most 299 characters plus the terminator, which is enough for the paths these tests
// store.
std::string textOf(HWND page, int id)
{
    char text[300] = {};
    GetDlgItemTextA(page, id, text, sizeof text);
    return text;
}

// Only BST_CHECKED counts as on, so an indeterminate button reads as off.
bool isChecked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
// CheckDlgButton changes the state without sending BN_CLICKED, so the page sees the change only
// when it reads the control on OK, not as a click.
void check(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Collects every entry of a combo box in list order; each buffer holds a face name of up to
// LF_FACESIZE characters, with room to spare for sizes.
std::vector<std::string> items(HWND page, int id)
{
    std::vector<std::string> all;
    const LRESULT count = SendDlgItemMessageA(page, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[LF_FACESIZE + 8] = {};
        SendDlgItemMessageA(page, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        all.push_back(text);
    }
    return all;
}

std::string selected(HWND page, int id)
{
    const LRESULT index = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR)
        return "<none>";
    return items(page, id).at(static_cast<size_t>(index));
}

// Picks an item as the user would, so the page hears of it.
void choose(HWND page, int id, const std::string& text)
{
    // Looks the text up in the current entries, because the index can change between runs: the
    // face list depends on the installed fonts.
    const auto all = items(page, id);
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == text) {
            // CB_SETCURSEL alone does not notify the parent, so the CBN_SELCHANGE command is sent
            // by hand; that is what lets the page react, for example by refilling the size list
            // after a face change.
            SendDlgItemMessageA(page, id, CB_SETCURSEL, i, 0);
            SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
            return;
        }
    }
    // A non-fatal failure: the test goes on, and the sheet is still closed by the posted OK or
    // Cancel.
    ADD_FAILURE() << text << " is not in list " << id;
}

HWND showPage(HWND sheet, int index)
{
    // PSM_SETCURSEL creates a page's window the first time it is shown, so a page's controls can
    // only be read after it has been selected here.
    SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// Indices of the pages in the sheet's tab order, as PSM_SETCURSEL takes them.
enum Page { Editor = 0, Compiler = 1, General = 2 };

// What a test does with the open sheet; it runs from the sheet's own message loop.
std::function<void(HWND)>& sheetAction()
{
    // A function-local static that outlives each runSheet call; it is set before the sheet opens
    // and invoked from the timer.
    static std::function<void(HWND)> action;
    return action;
}
// Set by the dialog answerer when the sheet window appears, and read by runSheetAction, which has
// no other way to find the sheet.
HWND openSheet = nullptr;

// A thread timer, with no window, fires from inside the sheet's modal loop; without it the test
// could act only after ShowOptions returns, when the sheet is gone.
void CALLBACK runSheetAction(HWND, UINT, UINT_PTR timer, DWORD)
{
    // Killed first so the action runs once, even though the loop keeps running until the posted OK
    // or Cancel is handled.
    KillTimer(nullptr, timer);
    sheetAction()(openSheet);
}

class OptionsSheetTest : public testing::Test {
protected:
    // The IDE is started once for the whole suite with an empty command line; the pump lets the
    // messages from startup be handled before the first test.
    static void SetUpTestSuite()
    {
        int exitCode = 0;
        ASSERT_TRUE(startIde(GetModuleHandleA(nullptr), "", exitCode));
        pump();
    }

    // Drops this test's dialog handler so it cannot answer a dialog opened by the next test.
    void TearDown() override { answers_.clear(); }

    // Opens the sheet, lets `act` work on it, then confirms (OK) or cancels it.
    qxsettings::OptionsResult runSheet(bool confirm, std::function<void(HWND)> act)
    {
        // act and confirm are captured by value because the stored function outlives this call; OK
        // or Cancel is posted only after act, so messages that act queued are handled before the
        // sheet closes.
        sheetAction() = [act, confirm](HWND sheet) {
            act(sheet);
            PostMessageA(sheet, WM_COMMAND, confirm ? IDOK : IDCANCEL, 0);
        };
        // When the sheet appears, its handle is remembered and a 10 ms timer is armed; the action
        // then runs from the timer, after this callback has returned.
        answers_.handleDialog([](HWND sheet) {
            openSheet = sheet;
            SetTimer(nullptr, 0, 10, runSheetAction);
        });
        // ShowOptions blocks until the sheet closes; the pump then handles whatever the close left
        // in the queue.
        const qxsettings::OptionsResult result = qxsettings::ShowOptions(shell().frame);
        pump();
        return result;
    }

    DialogAnswerer answers_;
};

TEST_F(OptionsSheetTest, PagesShowTheStoredValuesAndCancellingWritesNothing)
{
    // Each stored value maps to a control checked below: KeyWordCase "2" shows as mixed case,
    // IDEState "2" as the last state, NewFileWindow "1" as maximize, and "No" for NoLineExtension
    // as an unchecked keep-length box.
    qxsettings::putEditorString("AutoHighLight", "Yes");
    qxsettings::putEditorString("NoLineExtension", "No");
    qxsettings::putEditorString("AutoIndent", "Yes");
    qxsettings::putEditorString("TabSize", "6");
    qxsettings::putEditorString("KeyWordCase", "2");
    qxsettings::putEditorString("AutosaveEdit", "No");
    qxsettings::putEditorString("BakEdit", "Yes");
    qxsettings::putEditorString("OpenPath", "X:\\help\\w32.hlp");
    qxsettings::putEditorString("IDEState", "2");
    qxsettings::putEditorString("NewFileWindow", "1");
    putCompiler("Compiler", "C:\\nowhere\\qxc.exe"); // shown as stored, though it does not exist
    putCompiler("Include", "a ; b");
    putCompiler("AnimateDelay", "slow");
    putCompiler("BeepDone", "Yes");
    putCompiler("CreateLog", "No");

    std::string caption;
    // false cancels the sheet; the caption is copied inside the action because the sheet window no
    // longer exists once runSheet returns.
    const INT_PTR result = runSheet(false, [&](HWND sheet) {
        char text[64] = {};
        GetWindowTextA(sheet, text, sizeof text);
        caption = text;
        HWND editor = showPage(sheet, Editor);
        EXPECT_TRUE(isChecked(editor, IDC_OPT_HIGHLIGHT));
        EXPECT_FALSE(isChecked(editor, IDC_OPT_KEEPLENGTH));
        EXPECT_TRUE(isChecked(editor, IDC_OPT_AUTOINDENT));
        EXPECT_EQ(items(editor, IDC_OPT_TABSIZE), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
        EXPECT_EQ(selected(editor, IDC_OPT_TABSIZE), "6");
        EXPECT_TRUE(isChecked(editor, IDC_OPT_CASE_MIXED));
        EXPECT_FALSE(isChecked(editor, IDC_OPT_CASE_NONE));
        // Changes are made on every page before cancelling, so the checks after the sheet show
        // that none of them was written.
        check(editor, IDC_OPT_HIGHLIGHT, false);

        HWND compiler = showPage(sheet, Compiler);
        EXPECT_EQ(textOf(compiler, IDC_OPT_COMPILER), "C:\\nowhere\\qxc.exe");
        EXPECT_EQ(textOf(compiler, IDC_OPT_INCLUDE), "a ; b");
        EXPECT_EQ(textOf(compiler, IDC_OPT_ANIMATE), "slow");
        EXPECT_TRUE(isChecked(compiler, IDC_OPT_BEEPDONE));
        EXPECT_FALSE(isChecked(compiler, IDC_OPT_CREATELOG));
        SetDlgItemTextA(compiler, IDC_OPT_COMPILER, "changed.exe");

        HWND general = showPage(sheet, General);
        EXPECT_FALSE(isChecked(general, IDC_OPT_AUTOSAVE));
        EXPECT_TRUE(isChecked(general, IDC_OPT_BAKEDIT));
        EXPECT_EQ(textOf(general, IDC_OPT_HELPFILE), "X:\\help\\w32.hlp");
        EXPECT_TRUE(isChecked(general, IDC_OPT_STATE_LAST));
        EXPECT_TRUE(isChecked(general, IDC_OPT_NEWWIN_MAXIMIZE));
        SetDlgItemTextA(general, IDC_OPT_HELPFILE, "changed.hlp");
        check(general, IDC_OPT_AUTOSAVE, true);
    }).sheetResult;
    // The stored values are still the ones put before the sheet opened, although each of them was
    // changed on its page.
    EXPECT_EQ(caption, "QX/CON Options");
    // sheetResult is 0 for a cancelled sheet and positive for a confirmed one (see the next test).
    EXPECT_EQ(result, 0);
    EXPECT_EQ(editorValue("AutoHighLight"), "Yes");
    EXPECT_EQ(compilerValue("Compiler"), "C:\\nowhere\\qxc.exe");
    EXPECT_EQ(editorValue("OpenPath"), "X:\\help\\w32.hlp");
    EXPECT_EQ(editorValue("AutosaveEdit"), "No");
}

TEST_F(OptionsSheetTest, ConfirmingWritesWhatThePagesHold)
{
    // The running editor settings are set to match the stored ones, so the false values expected
    // later prove that confirming the sheet changed them, not that they were never set.
    qxsettings::putEditorString("AutoHighLight", "Yes");
    qxsettings::putEditorString("AutoIndent", "Yes");
    qxedit::editorSettings().highlight = true;
    qxedit::editorSettings().autoIndent = true;
    qxsettings::putEditorString("NoLineExtension", "No");
    qxsettings::putEditorString("TabSize", "4");
    qxsettings::putEditorString("KeyWordCase", "0");
    qxsettings::putEditorString("IDEState", "0");
    qxsettings::putEditorString("NewFileWindow", "0");
    putCompiler("MinimizeIde", "No");
    // Opens a document so a running editor exists while the sheet is confirmed; it is closed at
    // the end of the test.
    HWND document = NewFile(); // program source: takes the new tab size
    pump();
    ASSERT_NE(document, nullptr);

    const INT_PTR result = runSheet(true, [](HWND sheet) {
        HWND editor = showPage(sheet, Editor);
        check(editor, IDC_OPT_HIGHLIGHT, false);
        check(editor, IDC_OPT_KEEPLENGTH, true);
        check(editor, IDC_OPT_AUTOINDENT, false);
        choose(editor, IDC_OPT_TABSIZE, "3");
        // Checks Upper within the range that runs from None to Mixed; the sheet stores Upper as
        // "1", between the "0" stored above and the "2" the previous test showed as Mixed.
        CheckRadioButton(editor, IDC_OPT_CASE_NONE, IDC_OPT_CASE_MIXED, IDC_OPT_CASE_UPPER);

        HWND compiler = showPage(sheet, Compiler);
        // The blanks around the path, the empty RC compiler, the unbalanced quote and "12x" are
        // all stored exactly as typed: the expectations below show that the sheet neither trims
        // nor checks them.
        SetDlgItemTextA(compiler, IDC_OPT_COMPILER, " D:\\my tools\\qxc.exe ");
        SetDlgItemTextA(compiler, IDC_OPT_RCCOMPILER, "");
        SetDlgItemTextA(compiler, IDC_OPT_QXRES, "qxres.exe");
        SetDlgItemTextA(compiler, IDC_OPT_INCLUDE, "\"C:\\inc");
        SetDlgItemTextA(compiler, IDC_OPT_RCINCLUDE, "E:\\rc");
        SetDlgItemTextA(compiler, IDC_OPT_ANIMATE, "12x");
        check(compiler, IDC_OPT_MINIMIZE, true);
        check(compiler, IDC_OPT_DISPRESULTS, false);

        HWND general = showPage(sheet, General);
        check(general, IDC_OPT_ASKEXIT, true);
        SetDlgItemTextA(general, IDC_OPT_HELPFILE, "Y:\\api.hlp");
        // Maximize is stored as IDEState "1", and Never as NewFileWindow "2".
        CheckRadioButton(general, IDC_OPT_STATE_NORMAL, IDC_OPT_STATE_LAST, IDC_OPT_STATE_MAXIMIZE);
        CheckRadioButton(general, IDC_OPT_NEWWIN_DEFAULT, IDC_OPT_NEWWIN_NEVER, IDC_OPT_NEWWIN_NEVER);
    }).sheetResult;
    EXPECT_GT(result, 0);
    EXPECT_EQ(editorValue("AutoHighLight"), "No");
    EXPECT_EQ(editorValue("NoLineExtension"), "Yes");
    EXPECT_EQ(editorValue("AutoIndent"), "No");
    EXPECT_EQ(editorValue("TabSize"), "3");
    EXPECT_EQ(editorValue("KeyWordCase"), "1");
    EXPECT_EQ(compilerValue("Compiler"), " D:\\my tools\\qxc.exe ");
    EXPECT_EQ(compilerValue("RcCompiler"), "");
    EXPECT_EQ(compilerValue("QxRes"), "qxres.exe");
    EXPECT_EQ(compilerValue("Include"), "\"C:\\inc");
    EXPECT_EQ(compilerValue("RcInclude"), "E:\\rc");
    EXPECT_EQ(compilerValue("AnimateDelay"), "12x");
    EXPECT_EQ(compilerValue("MinimizeIde"), "Yes");
    EXPECT_EQ(compilerValue("DispResults"), "No");
    EXPECT_EQ(editorValue("AskExit"), "Yes");
    EXPECT_EQ(editorValue("OpenPath"), "Y:\\api.hlp");
    EXPECT_EQ(editorValue("IDEState"), "1");
    EXPECT_EQ(editorValue("NewFileWindow"), "2");

    // The running editors follow at once.
    const qxedit::EditorSettings& settings = qxedit::editorSettings();
    EXPECT_EQ(settings.keywordCase, qxedit::KeywordCase::Upper);
    EXPECT_EQ(settings.win32HelpFile, "Y:\\api.hlp");
    EXPECT_TRUE(settings.keepLineLength);
    EXPECT_EQ(settings.tabSize, 3);
    EXPECT_FALSE(settings.highlight);
    EXPECT_FALSE(settings.autoIndent);

    // Switched back on, they take effect at once too.
    runSheet(true, [](HWND sheet) {
        HWND editor = showPage(sheet, Editor);
        check(editor, IDC_OPT_HIGHLIGHT, true);
        check(editor, IDC_OPT_AUTOINDENT, true);
    });
    EXPECT_TRUE(settings.highlight);
    EXPECT_TRUE(settings.autoIndent);
    // AskExit was stored as "Yes" by the first sheet; it is set back to "No" before the document
    // is closed.
    qxsettings::putEditorString("AskExit", "No");
    SendMessageA(document, WM_CLOSE, 0, 0);
    pump();
}

TEST_F(OptionsSheetTest, TheEditorFontIsStoredOnlyWhenItChanged)
{
    // The fixed-pitch faces this system has.
    std::vector<std::string> faces;
    // The face list is read from a cancelled sheet; it holds only fixed-pitch faces, so the
    // proportional Arial must not be among them.
    runSheet(false, [&](HWND sheet) { faces = items(showPage(sheet, Editor), IDC_OPT_FACE); });
    ASSERT_FALSE(faces.empty());
    for (const std::string& face : faces)
        EXPECT_NE(face, "Arial");
    // The default face is among them (the test prefix offers Liberation Mono under its name).
    EXPECT_NE(std::find(faces.begin(), faces.end(), "Courier New"), faces.end());

    // Another face keeps the size shown when it has that size.
    std::string keptSize;
    // The size is chosen first and the face second, and the size is read after the face change,
    // because choosing a face refills the size list.
    runSheet(false, [&](HWND sheet) {
        HWND editor = showPage(sheet, Editor);
        choose(editor, IDC_OPT_SIZE, "20");
        choose(editor, IDC_OPT_FACE, faces.back());
        keptSize = selected(editor, IDC_OPT_SIZE);
    });
    EXPECT_EQ(keptSize, "20");

    // A stored listed face and size: shown, and confirming leaves them and the editors alone.
    const std::string face = faces.back();
    qxsettings::putEditorString("Font", face);
    std::string size;
    runSheet(false, [&](HWND sheet) { size = selected(showPage(sheet, Editor), IDC_OPT_SIZE); });
    qxsettings::putEditorString("FontSize", size);
    std::string shownFace;
    std::string shownSize;
    // Confirming without touching the face or size reports no font change and leaves the stored
    // face as it was.
    bool fontChanged = runSheet(true, [&](HWND sheet) {
        HWND editor = showPage(sheet, Editor);
        shownFace = selected(editor, IDC_OPT_FACE);
        shownSize = selected(editor, IDC_OPT_SIZE);
    }).fontChanged;
    EXPECT_EQ(shownFace, face);
    EXPECT_EQ(shownSize, size);
    EXPECT_FALSE(fontChanged);
    EXPECT_EQ(editorValue("Font"), face);

    // A stored face that is not listed, or a size the face does not offer: the first one is
    // shown, and confirming without touching them keeps what was stored.
    for (const char* stored : {"Arial", "No Such Face"}) {
        qxsettings::putEditorString("Font", stored);
        qxsettings::putEditorString("FontSize", "13");
        fontChanged = runSheet(true, [&](HWND sheet) { shownFace = selected(showPage(sheet, Editor), IDC_OPT_FACE); })
                          .fontChanged;
        EXPECT_EQ(shownFace, faces.front()) << stored;
        EXPECT_EQ(editorValue("Font"), stored);
        EXPECT_EQ(editorValue("FontSize"), "13");
        EXPECT_FALSE(fontChanged) << stored;
    }
    // Picking the face the box shows stores it, with the size shown.
    fontChanged = runSheet(true, [&](HWND sheet) {
        HWND editor = showPage(sheet, Editor);
        choose(editor, IDC_OPT_FACE, faces.front());
        shownSize = selected(editor, IDC_OPT_SIZE);
    }).fontChanged;
    EXPECT_EQ(editorValue("Font"), faces.front());
    EXPECT_EQ(editorValue("FontSize"), shownSize);
    EXPECT_TRUE(fontChanged);
}

TEST_F(OptionsSheetTest, TheOptionsCommandGivesTheFrameANewStoredFont)
{
    // An unlisted face is stored, so choosing the first listed face is a change the sheet must
    // store.
    qxsettings::putEditorString("Font", "No Such Face");
    // The frame's font handle is kept, so the check at the end can show that the frame took a new
    // font.
    const HFONT before = shell().editorFont;
    // The action and the dialog handler are set by hand instead of through runSheet, because here
    // the sheet is opened by the frame's Options command and not by ShowOptions.
    sheetAction() = [](HWND sheet) {
        HWND editor = showPage(sheet, Editor);
        choose(editor, IDC_OPT_FACE, items(editor, IDC_OPT_FACE).front());
        PostMessageA(sheet, WM_COMMAND, IDOK, 0);
    };
    answers_.handleDialog([](HWND sheet) {
        openSheet = sheet;
        SetTimer(nullptr, 0, 10, runSheetAction);
    });
    // The frame's command handler runs the sheet modally; the action fires from the timer inside
    // that loop.
    SendMessageA(shell().frame, WM_COMMAND, IDM_WINDOW_OPTIONS, 0);
    pump();
    EXPECT_NE(editorValue("Font"), "No Such Face");
    EXPECT_NE(shell().editorFont, before);
}

TEST_F(OptionsSheetTest, TabSizeOneFromTheSheetIsTheEditorsTabSize)
{
    // The document starts with tab size 4, so a tab of one column shows that the sheet's "1"
    // reached the running editor.
    qxsettings::putEditorString("TabSize", "4");
    HWND document = NewFile();
    pump();
    ASSERT_NE(document, nullptr);
    // "1" is the smallest entry in the tab size list.
    runSheet(true, [](HWND sheet) { choose(showPage(sheet, Editor), IDC_OPT_TABSIZE, "1"); });
    EXPECT_EQ(editorValue("TabSize"), "1");
    EXPECT_EQ(qxedit::editorSettings().tabSize, 1);
    // 300 is the child id of the document's edit control.
    HWND edit = GetDlgItem(document, 300);
    // A tab and then x are typed; with a tab size of 1 the tab advances one column, giving " x"
    // followed by the line's "\r\n".
    SendMessageA(edit, WM_CHAR, '\t', 0);
    SendMessageA(edit, WM_CHAR, 'x', 0);
    std::string text;
    SendMessageA(edit, qxedit::EDM_GETTEXT, reinterpret_cast<WPARAM>(&text), 0);
    EXPECT_EQ(text, " x\r\n") << "Tab goes to the next column";
    // The modified flag is cleared so the document closes without asking to save.
    SendMessageA(edit, qxedit::EDM_SETMODIFY, 0, 0);
    SendMessageA(document, WM_CLOSE, 0, 0);
    pump();
    // The stored tab size is put back to 4 for the tests that follow.
    qxsettings::putEditorString("TabSize", "4");
}

} // namespace
