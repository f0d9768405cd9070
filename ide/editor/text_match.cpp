// Occurrence searches within one line and the whole-word boundary test.
#include "editor/text_match.h"

#include "editor/case_fold.h"
#include "editor/keyword_case.h"

namespace qxedit {

namespace {

// A position outside the text counts as a boundary.
bool boundaryAt(std::string_view text, int pos)
{
    if (pos < 0 || pos >= static_cast<int>(text.size()))
        return true;
    return !isWordChar(text[static_cast<std::size_t>(pos)]);
}

bool wholeWordAt(std::string_view text, int pos, int length)
{
    return boundaryAt(text, pos - 1) && boundaryAt(text, pos + length);
}

} // namespace

bool isWordChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Bytes above 127 count as word characters, so accented letters never end a word; the
    // underscore does.
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u > 127;
}

std::string comparableText(std::string_view text, bool matchCase, KeywordCase keywordCase)
{
    std::string out;
    comparableTextInto(out, text, matchCase, keywordCase);
    return out;
}

void comparableTextInto(std::string& out, std::string_view text, bool matchCase, KeywordCase keywordCase)
{
    out.assign(text);
    // Folding ignores the keyword case, and keywords take the display case only when Match Case is
    // on.
    if (!matchCase) {
        foldInPlace(out);
        return;
    }
    applyKeywordCase(out, keywordCase);
}

int findForward(std::string_view text, std::string_view pattern, int from, bool wholeWord)
{
    if (from < 0)
        from = 0;
    const int length = static_cast<int>(pattern.size());
    for (auto at = text.find(pattern, static_cast<std::size_t>(from)); at != std::string_view::npos;
         at = text.find(pattern, at + 1)) {
        if (!wholeWord || wholeWordAt(text, static_cast<int>(at), length))
            return static_cast<int>(at);
    }
    return -1;
}

int findBackward(std::string_view text, std::string_view pattern, int limit, bool wholeWord)
{
    if (limit < 0)
        return -1;
    const int length = static_cast<int>(pattern.size());
    int found = -1;
    // The scan runs forward from the start and keeps the last accepted start position that is not
    // past limit, so the result is the occurrence nearest to limit.
    for (auto at = text.find(pattern); at != std::string_view::npos && static_cast<int>(at) <= limit;
         at = text.find(pattern, at + 1)) {
        if (!wholeWord || wholeWordAt(text, static_cast<int>(at), length))
            found = static_cast<int>(at);
    }
    return found;
}

} // namespace qxedit
