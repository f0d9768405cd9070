// The painter's tokenizer: splits one line into runs of equal colour with keywords in the
// chosen case, so that a row is drawn with one TextOut per run.
#include "editor/row_layout.h"

#include "editor/basic_lexer.h"
#include "editor/keyword_table.h"

namespace qxedit {

namespace {

using namespace lexer;

// Collects tokens into runs: the pending run grows while tokens keep its colour and is closed
// only when a token needs another one, so adjacent runs always differ in colour.
class RunBuilder {
public:
    RunBuilder(RowLayout& layout, bool coloured) : layout_(layout), coloured_(coloured) {}

    void add(std::string_view text, TextColour colour)
    {
        if (text.empty())
            return;
        // Without highlighting, or in high contrast, everything keeps the text colour; the
        // tokens still run so that keywords get their case.
        if (!coloured_)
            colour = TextColour::Text;
        if (!layout_.runs.empty() && layout_.runs.back().colour == colour) {
            layout_.runs.back().text += text;
        } else {
            layout_.runs.push_back({static_cast<int>(layout_.displayed.size()), std::string(text), colour});
        }
        layout_.displayed += text;
    }

private:
    RowLayout& layout_;
    bool coloured_;
};

} // namespace

RowLayout layoutRow(std::string_view line, const RowStyle& style)
{
    RowLayout layout;
    if (line.empty())
        return layout;
    if (!style.sourceMode || (!style.highlight && style.keywordCase == KeywordCase::Unchanged)) {
        layout.runs.push_back({0, std::string(line), TextColour::Text});
        layout.displayed = line;
        return layout;
    }

    layout.displayed.reserve(line.size());
    RunBuilder out(layout, style.highlight && !style.highContrast);
    const KeywordTable& table = KeywordTable::instance();
    const std::size_t n = line.size();
    std::string word;
    std::size_t pos = 0;
    while (pos < n) {
        const char c = line[pos];
        if (isLetter(c)) {
            std::size_t end = scanWord(line, pos);
            word.assign(line.substr(pos, end - pos));
            // After ")." the word names a member of what the brackets return (x(1).Print), so it
            // is never a keyword.
            const bool member = pos >= 3 && line[pos - 1] == '.' && line[pos - 2] == ')';
            if (member || !lookUpWord(word, style.keywordCase)) {
                out.add(word, TextColour::Text);
                pos = end;
                continue;
            }
            end = pos + word.size(); // THEN? leaves the "?" for the next token
            // ASM and REM turn the rest of the row into inline assembler or a remark.
            const bool assembler = equalsUpper(word, "ASM");
            if (assembler || equalsUpper(word, "REM")) {
                const TextColour colour = assembler ? TextColour::Assembler : TextColour::Comment;
                out.add(word, colour);
                out.add(line.substr(end), colour);
                break;
            }
            out.add(word, TextColour::Keyword);
            pos = end;
        } else if (c == '!') {
            out.add(line.substr(pos), TextColour::Assembler);
            break;
        } else if (c == '\'') {
            out.add(line.substr(pos), TextColour::Comment);
            break;
        } else if (c == '?') {
            out.add(line.substr(pos, 1), TextColour::Keyword);
            ++pos;
        } else if (c == '_') {
            // A lone underscore continues the statement on the next line; what follows it on
            // this line is a remark.
            out.add(line.substr(pos, 1), TextColour::Text);
            out.add(line.substr(pos + 1), TextColour::Comment);
            break;
        } else if (c == '"') {
            const std::size_t end = scanString(line, pos);
            out.add(line.substr(pos, end - pos), TextColour::Text);
            pos = end;
        } else if (c == '#' || c == '$' || c == '%') {
            const std::size_t end = skipNameChars(line, pos + 1);
            word.assign(line.substr(pos, end - pos));
            const bool keyword = table.isKeyword(word, style.keywordCase);
            out.add(word, keyword ? TextColour::Keyword : TextColour::Text);
            pos = end;
        } else if (isHigh(c)) {
            const std::size_t end = skipNameChars(line, pos);
            out.add(line.substr(pos, end - pos), TextColour::Text);
            pos = end;
        } else if (isDigit(c) || c == '.') {
            const std::size_t end = scanNumber(line, pos);
            out.add(line.substr(pos, end - pos), TextColour::Text);
            pos = end;
        } else {
            out.add(line.substr(pos, 1), TextColour::Text);
            ++pos;
        }
    }
    return layout;
}

} // namespace qxedit
