// Texts the frame shows that follow rules of their own.
#include "shell/frame_texts.h"

#include "common/text.h"
#include "shell/file_names.h"

namespace qxshell {

namespace {

// A number that is not negative gets a blank where a minus sign would stand, so 12 and -1 start in
// the same column: 12 gives " 12".
std::string signedText(int n) { return n < 0 ? std::to_string(n) : " " + std::to_string(n); }

} // namespace

std::string caretPositionText(int line, int column) { return signedText(line) + " :" + signedText(column); }

std::string windowListHelp(std::string_view itemText)
{
    // Looks at no more than 255 characters. The first word (a mnemonic such as "&2") and the
    // blanks after it are dropped. Text with no blank gives an empty name: "Make '' the active
    // window".
    std::string_view text = qxcommon::trim(itemText.substr(0, 255), " ");
    const auto blank = text.find(' ');
    text = blank == std::string_view::npos ? std::string_view{} : qxcommon::trim(text.substr(blank), " ");
    return "Make '" + std::string(text) + "' the active window";
}

std::string newDocumentName(int number) { return "NoName" + std::to_string(number) + ".Bas"; }

std::string fileFilter()
{
    return "Source files (*.bas,*.bi,*.inc)|*.bas;*.bi;*.inc;*.qxi;*.qxp|"
           "Resource files (*.dlg,*.h,*.rc)|*.dlg;*.h;*.rc|"
           "Text files (*.txt)|*.txt|"
           "All files (*.*)|*.*";
}

std::string dialogFilter(std::string_view filter)
{
    std::string result(filter);
    for (char& c : result)
        if (c == '|')
            c = '\0';
    result.push_back('\0');
    return result;
}

bool filterShowsAllFiles(std::string_view filter, int index)
{
    // Descriptions and patterns alternate: entry i's pattern is piece 2i - 1 (from 0).
    for (int piece = 0; piece < 2 * index && index > 0; ++piece) {
        const auto bar = filter.find('|');
        const std::string_view text = filter.substr(0, bar);
        if (piece == 2 * index - 1)
            return text == "*.*";
        if (bar == std::string_view::npos)
            return false;
        filter.remove_prefix(bar + 1);
    }
    return false;
}

std::string sourceSaveName(const std::string& chosen, bool sourceMode, bool allFilesShown)
{
    // Only source documents get ".bas", and an empty answer stays empty.
    if (!sourceMode || allFilesShown || chosen.empty() || !ExtensionPart(chosen).empty())
        return chosen;
    return chosen + ".bas";
}

} // namespace qxshell
