// Texts the frame shows that follow rules of their own.
#include "shell/frame_texts.h"

namespace qxshell {

namespace {

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

std::string signedText(int n) { return n < 0 ? std::to_string(n) : " " + std::to_string(n); }

} // namespace

std::string caretPositionText(int line, int column) { return signedText(line) + " :" + signedText(column); }

std::string windowListHelp(std::string_view itemText)
{
    std::string_view text = trimBlanks(itemText.substr(0, 255));
    const auto blank = text.find(' ');
    text = blank == std::string_view::npos ? std::string_view{} : trimBlanks(text.substr(blank));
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

} // namespace qxshell
