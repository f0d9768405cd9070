// Values shared by every edit control of the program: one copy, set through the controls'
// private messages and read by all of them.
#pragma once

#include <string>

namespace qxedit {

// How keywords are shown and written out.
enum class KeywordCase : int {
    Unchanged = 0, // as typed
    Upper = 1,     // upper case
    Mixed = 2,     // the keyword table's display form
};

// A stored keyword-case number as the editor takes it: 0, 1 or 2; anything else is Unchanged.
constexpr KeywordCase keywordCaseFrom(int stored)
{
    return stored >= 0 && stored <= 2 ? static_cast<KeywordCase>(stored) : KeywordCase::Unchanged;
}

struct EditorSettings {
    int tabSize = 4;                                // columns per tab stop, 1 to 8
    KeywordCase keywordCase = KeywordCase::Unchanged;
    bool highlight = true;                          // syntax highlighting on
    bool autoIndent = true;                         // indent new lines by their block
    bool keepLineLength = false;                    // a click beyond a line's end does not extend it
    bool findMode = false;                          // Find or Replace is selecting matches
    bool highContrast = false;                      // system high-contrast mode, read at class registration
    std::string win32HelpFile = "WIN32.HLP";        // where F1 looks up words that are no keywords
};

// The program's one copy.
EditorSettings& editorSettings();

} // namespace qxedit
