// Replace All inside the edit control: what it replaces, what it skips, the undo records it
// leaves and where the caret ends.
#include "editor/edit_protocol.h"
#include "editor/editor.h"
#include "recording_host.h"

#include <gtest/gtest.h>

#include <string>

using namespace qxedit;

namespace {

class ReplaceAllTest : public testing::Test {
protected:
    ReplaceAllTest() : editor(host, settings)
    {
        editor.setFontMetrics(8, 16);
        editor.resize(80 * 8, 20 * 16);
    }

    void load(const std::string& text)
    {
        editor.loadText(text);
        host.calls.clear();
    }

    std::string text() const { return editor.collectText(KeywordCase::Unchanged); }

    int replace(const std::string& what, const std::string& with, bool matchCase = false, bool wholeWord = false)
    {
        // The request carries search text and replacement as one string split by a zero byte.
        // requestText is a member because the request points to it, so it outlives the call and
        // can be read back afterwards. replaceAll returns -1 when something was replaced and 0
        // when nothing was.
        requestText = what + '\0' + with;
        request = {99, 0, 0, flag(matchCase), flag(wholeWord), &requestText};
        return editor.replaceAll(request);
    }

    RecordingHost host;
    EditorSettings settings;
    Editor editor;
    std::string requestText;
    ReplaceRequest request{};
};

TEST_F(ReplaceAllTest, ReplacesEveryOccurrenceAsTheOptionsSay)
{
    struct Case {
        const char* text;
        const char* what;
        const char* with;
        bool matchCase;
        bool wholeWord;
        KeywordCase keywordCase;
        const char* expected;
    };
    // Replaced text is not searched again ("aaa" becomes six a's, not more). Replacing a text with
    // itself still counts as a replacement. The search ignores case unless match case is on, and
    // then the lines are compared in keyword case. Whole word leaves "if1" alone and treats
    // underscore as a boundary.
    const Case cases[] = {
        {"a1 a2 a3\r\n", "a", "bb", false, false, KeywordCase::Unchanged, "bb1 bb2 bb3\r\n"},
        {"aaa\r\n", "a", "aa", false, false, KeywordCase::Unchanged, "aaaaaa\r\n"},
        {"x\r\nab\r\n", "ab", "ab", false, false, KeywordCase::Unchanged, "x\r\nab\r\n"},
        {"Print x\r\n", "print", "PRINT", false, false, KeywordCase::Unchanged, "PRINT x\r\n"},
        {"Print x\r\nprint y\r\n", "print", "? ", true, false, KeywordCase::Unchanged, "Print x\r\n?  y\r\n"},
        {"print x\r\n", "PRINT", "?", true, false, KeywordCase::Upper, "? x\r\n"},
        {"i = i + if1\r\n", "i", "j", false, true, KeywordCase::Unchanged, "j = j + if1\r\n"},
        {"a_b ab\r\n", "a", "c", false, true, KeywordCase::Unchanged, "c_b ab\r\n"},
    };
    for (const Case& c : cases) {
        settings.keywordCase = c.keywordCase;
        load(c.text);
        EXPECT_EQ(replace(c.what, c.with, c.matchCase, c.wholeWord), -1) << c.text;
        EXPECT_EQ(text(), c.expected) << c.text << " / " << c.what;
        EXPECT_EQ(request.result, 0);
    }
}

TEST_F(ReplaceAllTest, TheCaretGoesToTheLastReplacementAndTheRequestSaysWhere)
{
    load("a1 a2 a3\r\nzz\r\n");
    // The caret starts on row 1, away from where the replacements end, so its move is visible.
    editor.state().caretRow = 1;
    ASSERT_EQ(replace("a", "bb"), -1);
    EXPECT_EQ(editor.caretLine(), 0);
    // "bb1 bb2 " is 8 characters, so column 8 is just before the last replacement.
    EXPECT_EQ(editor.caretColumn(), 8) << "before the last bb";
    EXPECT_EQ(request.line, 0);
    EXPECT_EQ(request.column, 8);
    // requestText is overwritten with the last replacement's record: the new text, a zero byte,
    // then the old text.
    EXPECT_EQ(requestText, std::string("bb\0a", 4)) << "the request holds the last replacement's record";
    EXPECT_TRUE(editor.state().store.modified);
    const auto* vpos = host.last("vpos");
    ASSERT_TRUE(vpos);
    EXPECT_EQ(vpos->a, 0) << "the thumb ends at the line shown at the top";
    const auto* self = host.last("self");
    ASSERT_TRUE(self);
    EXPECT_EQ(self->a, EDM_PROCLIST) << "the procedure list is rebuilt";
    EXPECT_EQ(host.count("post"), 1) << "one undo-state notice for the whole run";
}

TEST_F(ReplaceAllTest, NothingToReplaceChangesNothing)
{
    // An empty text, a text that is absent, and a text of 258 characters longer than every line
    // must change nothing, record no undo and make no host call.
    for (const std::string& what : {std::string(), std::string("q"), std::string(258, 'x')}) {
        load("abc\r\nxxxx\r\n");
        EXPECT_EQ(replace(what, "z"), 0) << what;
        EXPECT_EQ(text(), "abc\r\nxxxx\r\n");
        EXPECT_FALSE(editor.state().store.modified);
        EXPECT_TRUE(editor.undoHistory().empty());
        EXPECT_TRUE(host.calls.empty()) << what;
    }
}

TEST_F(ReplaceAllTest, EachReplacementIsUndoneOnItsOwnAndKeepsTheTextAsItStood)
{
    load("Print a\r\nx\r\nPRINT b print\r\n");
    ASSERT_EQ(replace("print", "WRITE"), -1);
    EXPECT_EQ(text(), "WRITE a\r\nx\r\nWRITE b WRITE\r\n");
    EXPECT_EQ(editor.undoHistory().size(), 3u);
    EXPECT_EQ(editor.undoHistory().newest().kind, UndoKind::Replacement);
    EXPECT_EQ(editor.undoHistory().newest().text, std::string("WRITE\0print", 11)) << "as it stood, not folded";
    editor.undo();
    EXPECT_EQ(text(), "WRITE a\r\nx\r\nWRITE b print\r\n");
    editor.undo();
    EXPECT_EQ(text(), "WRITE a\r\nx\r\nPRINT b print\r\n");
    editor.undo();
    // Undoing every record restores the text and clears modified.
    EXPECT_EQ(text(), "Print a\r\nx\r\nPRINT b print\r\n");
    EXPECT_FALSE(editor.state().store.modified);
}

TEST_F(ReplaceAllTest, LinesMayGrowPastTheTypingLimit)
{
    load(std::string(250, 'a') + "\r\n");
    // 250 a's become 500 characters on one line.
    ASSERT_EQ(replace("a", "bc"), -1);
    EXPECT_EQ(editor.state().store.lines[0], [] {
        std::string s;
        for (int i = 0; i < 250; ++i)
            s += "bc";
        return s;
    }());
}

TEST_F(ReplaceAllTest, AFullStoreWithAHitOnEveryLine)
{
    std::string all;
    for (int i = 0; i < MaxLines; ++i)
        all += "to be or not to be\r\n";
    load(all);
    ASSERT_EQ(editor.state().store.lineCount, MaxLines);
    // Every line has two whole-word hits. The caret ends on the last line at column 16, just after
    // "to to be or not ".
    ASSERT_EQ(replace("to", "to to", false, true), -1);
    EXPECT_EQ(editor.state().store.lines[0], "to to be or not to to be");
    EXPECT_EQ(editor.state().store.lines[MaxLines - 1], "to to be or not to to be");
    EXPECT_EQ(editor.caretLine(), MaxLines - 1);
    EXPECT_EQ(editor.caretColumn(), 16);
    // The history keeps at most MaxRecords entries, so the oldest replacements drop out.
    EXPECT_EQ(editor.undoHistory().size(), static_cast<std::size_t>(UndoHistory::MaxRecords));
    editor.undo();
    // One undo reverses only the last replacement on the last line.
    EXPECT_EQ(editor.state().store.lines[MaxLines - 1], "to to be or not to be");
    EXPECT_TRUE(editor.state().store.modified) << "older replacements can no longer be undone";
}

} // namespace
