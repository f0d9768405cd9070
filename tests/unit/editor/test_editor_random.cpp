// Long random sequences of typing, deletes, pastes, line commands and undos, run against the
// editor and against a deliberately simple model of the same rules: after every step the
// texts agree and the store keeps its invariants, and undoing everything restores the exact
// original bytes while the history was not cut.
#include "editor/edit_keys.h"
#include "editor/editor.h"
#include "recording_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace qxedit;

namespace {

// The text as plain lines, with the editing rules written the obvious way. Like the editor it
// keeps its lines right-trimmed: a keystroke run may leave trailing blanks, which go when the
// run ends or another action is recorded (lines of blanks only are kept).
struct Model {
    std::vector<std::string> lines;
    int line = 0;
    int col = 0;
    int pending = 0; // the run being typed: 100 characters, 300 Delete, 700 Backspace

    void trimAll()
    {
        for (auto& l : lines) {
            const auto end = l.find_last_not_of(' ');
            if (end != std::string::npos)
                l.resize(end + 1);
        }
    }
    // Ends the run being typed.
    void commit()
    {
        if (pending != 0)
            trimAll();
        pending = 0;
    }
    void run(int kind)
    {
        if (pending != kind)
            commit();
    }

    std::string& at(int l)
    {
        while (static_cast<int>(lines.size()) <= l)
            lines.emplace_back();
        return lines[static_cast<std::size_t>(l)];
    }
    void padTo(std::string& s, int c)
    {
        if (static_cast<int>(s.size()) < c)
            s.resize(static_cast<std::size_t>(c), ' ');
    }

    void type(char c)
    {
        run(100);
        std::string& s = at(line);
        const int n = static_cast<int>(s.size());
        if (col >= MaxLineLength || (col < n && n >= MaxLineLength))
            return;
        padTo(s, col);
        s.insert(static_cast<std::size_t>(col), 1, c);
        ++col;
        pending = 100;
    }
    void backspace()
    {
        run(700);
        if (col > 0 && line >= static_cast<int>(lines.size())) {
            --col; // below the text there is nothing to remove
        } else if (col > 0) {
            std::string& s = at(line);
            padTo(s, col);
            s.erase(static_cast<std::size_t>(col - 1), 1);
            --col;
            pending = 700;
        } else if (line > 0) {
            std::string& prev = at(line - 1);
            col = static_cast<int>(prev.size());
            if (line < static_cast<int>(lines.size())) {
                prev += lines[static_cast<std::size_t>(line)];
                lines.erase(lines.begin() + line);
                pending = 700;
            }
            --line;
        }
    }
    void del()
    {
        run(300);
        if (line >= static_cast<int>(lines.size()))
            return; // the empty line below the text has nothing to delete
        std::string& s = at(line);
        if (col < static_cast<int>(s.size())) {
            s.erase(static_cast<std::size_t>(col), 1);
            pending = 300;
        } else if (line + 1 < static_cast<int>(lines.size())) {
            padTo(s, col);
            s += lines[static_cast<std::size_t>(line) + 1];
            lines.erase(lines.begin() + line + 1);
            pending = 300;
        }
    }
    void enter()
    {
        commit();
        std::string& s = at(line);
        const std::string tail = col < static_cast<int>(s.size()) ? s.substr(static_cast<std::size_t>(col)) : "";
        s.resize(std::min<std::size_t>(s.size(), static_cast<std::size_t>(col)));
        trimAll(); // the recorded line split trims the lines before the tail goes in
        lines.insert(lines.begin() + line + 1, tail);
        ++line;
        col = 0;
    }
    void paste(std::vector<std::string> pieces)
    {
        if (pieces.size() == 1 && pieces[0].empty())
            return; // nothing to paste
        commit();
        trimAll();
        // Below the text the pasted text ends with a line break, and that break is the one
        // between the new last line and the empty line under it.
        const bool below = line >= static_cast<int>(lines.size());
        if (below && (pieces.size() == 1 || !pieces.back().empty()))
            pieces.emplace_back();
        pasteAt(pieces);
        if (below)
            lines.pop_back();
    }
    void pasteAt(const std::vector<std::string>& pieces)
    {
        std::string& s = at(line);
        padTo(s, col);
        const std::string tail = s.substr(static_cast<std::size_t>(col));
        s.resize(static_cast<std::size_t>(col));
        if (pieces.size() == 1) {
            s += pieces[0] + tail;
            col += static_cast<int>(pieces[0].size());
        } else {
            s += pieces[0];
            // The lines in between lose their trailing blanks, even lines of blanks only.
            for (std::size_t i = 1; i < pieces.size(); ++i) {
                std::string piece = pieces[i];
                if (i + 1 < pieces.size())
                    piece.erase(piece.find_last_not_of(' ') + 1);
                lines.insert(lines.begin() + line + static_cast<std::ptrdiff_t>(i), piece);
            }
            line += static_cast<int>(pieces.size()) - 1;
            col = static_cast<int>(pieces.back().size());
            lines[static_cast<std::size_t>(line)] += tail;
        }
        trimAll();
    }
    // The text between two positions goes; the caret goes to the earlier one. A delete
    // command takes a line it empties with it; the first half of an insertion leaves it.
    void removeBetween(int line1, int col1, int line2, int col2, bool command)
    {
        commit();
        if (line2 < line1 || (line2 == line1 && col2 < col1)) {
            std::swap(line1, line2);
            std::swap(col1, col2);
        }
        line = line1;
        col = col1;
        if (line1 >= static_cast<int>(lines.size()))
            return; // below the text nothing is selected
        trimAll(); // recording the removed text trims
        const std::string last = at(line2);
        std::string& first = at(line1);
        first.resize(static_cast<std::size_t>(col1), ' ');
        if (col2 < static_cast<int>(last.size()))
            first += last.substr(static_cast<std::size_t>(col2));
        if (line2 > line1)
            lines.erase(lines.begin() + line1 + 1, lines.begin() + line2 + 1);
        else if (command && first.empty())
            lines.erase(lines.begin() + line1);
        trimAll();
    }
    void deleteLine()
    {
        commit();
        trimAll();
        if (line < static_cast<int>(lines.size()))
            lines.erase(lines.begin() + line);
        col = 0;
    }
    void duplicateLine()
    {
        commit();
        const std::string copy = at(line);
        lines.insert(lines.begin() + line + 1, copy);
        ++line;
        col = static_cast<int>(copy.size());
    }

    // The text as saved: lines right-trimmed, trailing empty lines dropped, one final CR LF.
    std::string text() const
    {
        std::string out;
        for (const auto& l : lines) {
            const auto end = l.find_last_not_of(' ');
            out += (end == std::string::npos ? std::string() : l.substr(0, end + 1)) + "\r\n";
        }
        while (out.size() >= 4 && out.compare(out.size() - 4, 4, "\r\n\r\n") == 0)
            out.resize(out.size() - 2);
        return out.empty() && !lines.empty() ? "\r\n" : out;
    }
};

class RandomEditing : public testing::TestWithParam<unsigned> {
protected:
    RandomEditing() : editor(host, settings)
    {
        settings.autoIndent = false;
        editor.setFontMetrics(8, 16);
        editor.resize(100 * 8, 30 * 16);
    }

    void moveCaret(int line, int col)
    {
        editor.commitPendingUndo(); // as a click does
        editor.removeSelection();
        EditState& s = editor.state();
        s.caretRow = line - s.topLine;
        s.caretCol = col - s.leftColumn;
        model.commit();
        model.line = line;
        model.col = col;
    }

    void checkStore(int step)
    {
        const EditState& s = editor.state();
        ASSERT_LE(s.store.lineCount, MaxLines) << step;
        for (int l = 0; l <= MaxLines; ++l) {
            const std::string& text = s.store.lines[static_cast<std::size_t>(l)];
            if (l >= s.store.lineCount) {
                ASSERT_TRUE(text.empty()) << "slot " << l << " after the last line, step " << step;
                if (l > s.store.lineCount + 2)
                    break;
                continue;
            }
            ASSERT_EQ(text.find_first_of("\r\n\t"), std::string::npos) << step;
        }
        ASSERT_GE(editor.caretLine(), 0);
        ASSERT_LE(editor.caretLine(), s.store.lineCount) << "the caret stays on a line or the one below";
        ASSERT_GE(editor.caretColumn(), 0);
        ASSERT_LE(editor.caretColumn(), s.store.columnLimit);
    }

    RecordingHost host;
    EditorSettings settings;
    Editor editor;
    Model model;
};

TEST_P(RandomEditing, AgreesWithTheModelAndUndoesToTheOriginal)
{
    std::mt19937 rng(GetParam());
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // One to three short pieces of letters and blanks, joined by CR LF into `text`.
    auto randomPieces = [&](std::string& text) {
        std::vector<std::string> pieces(static_cast<std::size_t>(pick(3) + 1));
        for (auto& piece : pieces) {
            for (int k = pick(6); k > 0; --k)
                piece += static_cast<char>(pick(4) == 0 ? ' ' : 'a' + pick(26));
            text += (&piece == &pieces.front() ? "" : "\r\n") + piece;
        }
        return pieces;
    };
    const std::string original = "sub main\r\n    print \"x\"\r\n\r\n    y = 2\r\nend sub\r\n";
    editor.loadText(original);
    model.lines = {"sub main", "    print \"x\"", "", "    y = 2", "end sub"};

    // Most runs stop before the history would drop its oldest action, so that undoing
    // everything must give back the original; the others run long and only compare.
    const bool longRun = GetParam() > 150;
    for (int step = 0; step < (longRun ? 600 : 400) && (longRun || editor.undoHistory().size() < UndoHistory::MaxRecords - 2); ++step) {
        const int count = editor.state().store.lineCount;
        switch (pick(13)) {
        case 0:
        case 1: { // move somewhere in the text, or just after a line's end
            const int line = pick(std::max(count, 1));
            moveCaret(line, pick(static_cast<int>(editor.state().store.lines[static_cast<std::size_t>(line)].size()) + 3));
            break;
        }
        case 2:
        case 3:
        case 4: // a few letters
            for (int k = pick(4) + 1; k > 0; --k) {
                const char c = static_cast<char>('a' + pick(26));
                editor.typeChar(c, {});
                model.type(c);
            }
            break;
        case 5:
            editor.typeChar(8, {});
            model.backspace();
            break;
        case 6:
            editor.keyDown(KeyDelete, {});
            model.del();
            break;
        case 7:
            if (editor.caretLine() < count) {
                editor.typeChar(13, {});
                model.enter();
            }
            break;
        case 8:
            if (editor.caretLine() < count && count > 1) {
                editor.deleteLine();
                model.deleteLine();
            }
            break;
        case 9:
            if (editor.caretLine() < count) {
                editor.duplicateLine();
                model.duplicateLine();
            }
            break;
        case 10: {
            // Anywhere, the last line and the empty line below the text included.
            std::string text;
            const auto pieces = randomPieces(text);
            editor.pasteText(text);
            model.paste(pieces);
            break;
        }
        case 11:
        case 12: { // select a range either way, then type, delete or paste over it
            const int line1 = pick(std::max(count, 1));
            const int line2 = pick(std::max(count, 1));
            const int col1 = pick(static_cast<int>(editor.state().store.lines[static_cast<std::size_t>(line1)].size()) + 3);
            const int col2 = pick(static_cast<int>(editor.state().store.lines[static_cast<std::size_t>(line2)].size()) + 3);
            if (line1 == line2 && col1 == col2)
                break;
            editor.setSelection(col1, col2, line1, line2);
            model.commit();
            switch (pick(5)) {
            case 0: {
                const char c = static_cast<char>('a' + pick(26));
                editor.typeChar(c, {});
                model.removeBetween(line1, col1, line2, col2, false);
                model.type(c);
                break;
            }
            case 1:
                editor.keyDown(KeyDelete, {});
                model.removeBetween(line1, col1, line2, col2, true);
                break;
            case 2:
                editor.typeChar(8, {});
                model.removeBetween(line1, col1, line2, col2, true);
                break;
            case 3:
                editor.typeChar(13, {});
                model.removeBetween(line1, col1, line2, col2, false);
                model.enter();
                break;
            case 4: {
                std::string text;
                const auto pieces = randomPieces(text);
                editor.pasteText(text);
                model.removeBetween(line1, col1, line2, col2, false);
                model.paste(pieces);
                break;
            }
            }
            break;
        }
        }
        checkStore(step);
        ASSERT_EQ(editor.collectText(KeywordCase::Unchanged), model.text()) << "step " << step;
        ASSERT_EQ(editor.caretLine(), model.line) << "step " << step;
    }
    if (longRun)
        return;
    editor.commitPendingUndo();
    ASSERT_FALSE(editor.undoHistory().truncated());
    while (!editor.undoHistory().empty())
        editor.undo();
    EXPECT_EQ(editor.collectText(KeywordCase::Unchanged), original);
    EXPECT_FALSE(editor.state().store.modified);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomEditing, testing::Range(1u, 201u));

} // namespace
