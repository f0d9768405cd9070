// The dialect's keyword table: the display forms, the filters built from them, and the
// case-insensitive lookup that also brings a word into the chosen keyword case.
#include "editor/keyword_table.h"

#include "common/text.h"
#include "editor/basic_lexer.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace qxedit {

namespace {

// The display forms in ascending byte order: the spelling keyword case mode Mixed writes.
constexpr std::string_view displayForms[] = {
    "!", "#Compile", "#Debug", "#Dim", "#Else", "#ElseIf", "#EndIf", "#If", "#Include", "#Option",
    "#Register", "#Resource", "#Stack", "$Bel", "$Bs", "$Compile", "$Cr", "$CrLf", "$Debug",
    "$Dim", "$Dq", "$Else", "$ElseIf", "$EndIf", "$Eof", "$Esc", "$Ff", "$If", "$Include", "$Lf",
    "$Nul", "$Option", "$Register", "$Resource", "$Stack", "$Tab", "$Vt", "%Def", "%Qx_Con32",
    "%Qx_Dll16", "%Qx_Dll32", "%Qx_Exe", "%Qx_RevLetter", "%Qx_Revision", "'", "?", "Abs",
    "Accept", "Access", "Addr", "Alias", "All", "And", "Any", "Append", "Array", "As", "Asc",
    "Ascend", "Asciiz", "Asciz", "Asm", "At", "Atn", "Attach", "Attrib", "BDecl", "Base", "Baud",
    "Beep", "Bin$", "Binary", "Bit", "Bits%", "Bits&", "Bits?", "Bits??", "Bits???", "Break",
    "ByCopy", "ByRef", "ByVal", "Byte", "CByt", "CCur", "CCux", "CD", "CDbl", "CDecl", "CDwd",
    "CInt", "CLng", "CQud", "CSng", "CWrd", "Call", "Case", "Ceil", "Cext", "ChDir", "ChDrive",
    "Chr$", "Close", "Cls", "CodePtr", "Collate", "Color", "Comm", "Command$", "Con", "Connect",
    "ConsIn", "ConsName$", "ConsOut", "Console", "Cos", "Create", "CtsFlow", "Cur", "CurDir$",
    "Currency", "CurrencyX", "Cursor", "CursorX", "CursorY", "Cux", "CvByt", "CvCur", "CvCux",
    "CvDwd", "CvWrd", "Cvd", "Cve", "Cvi", "Cvl", "Cvq", "Cvs", "Data", "DataCount", "Date$",
    "Declare", "Decr", "DefByt", "DefCur", "DefCux", "DefDbl", "DefDwd", "DefExt", "DefInt",
    "DefLng", "DefQud", "DefSng", "DefStr", "DefWrd", "Default", "Delete", "Descend", "Dim",
    "Dir$", "DiskFree", "DiskSize", "Do", "Double", "Down", "DsrFlow", "DsrSens", "DtrFlow",
    "DtrLine", "Dword", "Else", "ElseIf", "End", "Environ$", "Eof", "Eqv", "Erase", "Err",
    "ErrApi", "ErrClear", "Error", "Exe", "Exit", "Exp", "Exp10", "Exp2", "Explicit", "Export",
    "Ext", "Extended", "Extract$", "Far", "FileAttr", "FileCopy", "FileName$", "Fill", "Fix",
    "Flow", "Flush", "For", "FormFeed", "Format$", "Frac", "FreeFile", "From", "Function", "Get",
    "Get$", "GetAttr", "GetStdErr", "GetStdIn", "GetStdOut", "Global", "GoSub", "GoTo", "Handle",
    "Hex$", "HiByt", "HiWrd", "Host", "ICase", "Idn", "If", "Imp", "In", "InKey$", "InShift",
    "InStat", "InStr", "Incr", "Inp", "Input", "Input#", "Input$", "Insert", "Int", "Integer",
    "Inv", "IsFalse", "IsTrue", "Iterate", "Kill", "LBound", "LCase$", "LPrint", "LPrint$", "LSet",
    "LTrim$", "Left", "Left$", "Len", "Let", "Lib", "Line", "LoByt", "LoWrd", "Loc", "Local",
    "Locate", "Lock", "Lof", "Log", "Log10", "Log2", "Long", "Loop", "MCase$", "Main", "MakDwd",
    "MakLng", "MakPtr", "Mat", "Max", "Max$", "Max%", "Max&", "Mid$", "Min", "Min$", "Min%",
    "Min&", "MkByt$", "MkCur$", "MkCux$", "MkDir", "MkDwd$", "MkWrd$", "Mkd$", "Mke$", "Mki$",
    "Mkl$", "Mkq$", "Mks$", "Mod", "Mouse", "MouseButtons", "MouseStat", "MouseX", "MouseY",
    "Move", "Name", "Next", "None", "Not", "Notify", "Null", "Oct$", "Of", "Off", "On", "Open",
    "Opt", "Option", "Optional", "Or", "Out", "Output", "PCopy", "Page", "Parity", "ParityChar",
    "ParityRepl", "ParityType", "Parse$", "ParseCount", "Peek", "Peek$", "Pointer", "Poke",
    "Poke$", "Port", "Preserve", "Print", "Print#", "Private", "Ptr", "Put", "Put$", "Quad",
    "QxMain", "RGB", "RSet", "RTrim$", "Random", "Randomize", "ReDim", "Read", "Read$", "Recv",
    "RegExpr", "RegRepl", "Register", "Rem", "Remain$", "Remove$", "Repeat$", "Replace", "Reset",
    "Resume", "Return", "Right", "Right$", "Ring", "Rlsd", "RmDir", "Rnd", "Rotate", "Round",
    "RtsFlow", "RxBuffer", "RxQue", "SDecl", "Scan", "Screen", "ScreenAttr", "ScreenX", "ScreenY",
    "Scroll", "Seek", "Select", "Send", "Server", "Set", "SetAttr", "SetEof", "Sgn", "Shared",
    "Shell", "Shift", "Signed", "Sin", "Single", "SizeOf", "Sleep", "Sort", "Space$", "Spc", "Sqr",
    "Static", "Status", "StdCall", "StdEof", "StdErr", "StdIn", "StdOut", "Step", "Stop", "Str$",
    "StrDelete$", "StrInsert$", "StrPtr", "StrReverse$", "String", "String$", "Sub", "Suspend",
    "Swap", "Tab", "TagArray", "Tally", "Tan", "Tcp", "Then", "Thread", "Time$", "TimeOut",
    "Timer", "To", "Toggle", "Trim$", "Trn", "TxBuffer", "TxQue", "Type", "UBound", "UCase",
    "UCase$", "Udp", "UnLock", "Union", "Until", "Up", "Using", "Val", "VarPtr", "Verify",
    "Version3", "Version4", "Version5", "WaitKey$", "WaitStat", "Wend", "While", "Width", "Width#",
    "WinMain", "With", "Word", "Write", "Write#", "XInpFlow", "XOutFlow", "Xor", "Zer",
};

// Walks the display forms at compile time so that the static_assert below can check the buffer
// size against the real table.
constexpr std::size_t longestForm()
{
    std::size_t longest = 0;
    for (std::string_view form : displayForms)
        longest = std::max(longest, form.size());
    return longest;
}

// Room for the upper-case copy of any word short enough to be a keyword.
constexpr std::size_t UpperBufferSize = 32;
// The lookup copies a word of up to longest_ characters into a buffer of this size; longest_ is
// computed from the same forms, so this check means that copy cannot run past the buffer.
static_assert(longestForm() <= UpperBufferSize);

// Only called on characters lexer::isLetter accepted, so that the result indexes the 26-by-26 pair
// table.
int letterIndex(char c)
{
    return qxcommon::upperAscii(c) - 'A';
}

// The first four characters of an upper-case word in one number, the first in the top byte and
// missing characters 0, so that numeric order is byte order of the prefixes.
std::uint32_t packPrefix(std::string_view upper)
{
    // Worked example: "AS" packs as A, S, 0, 0 and "ASC" as A, S, C, 0, so "AS" sorts first, as
    // byte order of the strings would put it.
    std::uint32_t prefix = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const unsigned char c = i < upper.size() ? static_cast<unsigned char>(upper[i]) : 0;
        prefix = (prefix << 8) | c;
    }
    return prefix;
}

} // namespace

// A function-local static is built once, on the first call, so every caller shares one table.
const KeywordTable& KeywordTable::instance()
{
    static const KeywordTable table;
    return table;
}

// Builds every index from displayForms: the upper-case copies, the longest length, the
// first-two-letter filter and the prefix groups that isKeyword searches.
KeywordTable::KeywordTable()
{
    const std::size_t count = std::size(displayForms);
    display_.reserve(count);
    upper_.reserve(count);
    for (std::string_view form : displayForms) {
        display_.emplace_back(form);
        std::string upper(form);
        std::transform(upper.begin(), upper.end(), upper.begin(), qxcommon::upperAscii);
        upper_.push_back(std::move(upper));
        // Words longer than this are rejected before any copying or searching.
        longest_ = std::max(longest_, form.size());
        // Forms such as "#Dim" or "?" set no pair; the lookup applies the pair filter only to
        // words that start with a letter.
        if (form.size() >= 2 && lexer::isLetter(form[0]) && lexer::isLetter(form[1]))
            firstTwo_[letterIndex(form[0])][letterIndex(form[1])] = true;
    }

    // Entries ordered by their packed prefix (display order is not upper-case order: CByt comes
    // before Call), then one group per distinct prefix pointing at its first entry.
    std::vector<std::uint32_t> packed(count);
    byPrefix_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Each entry's prefix is computed once here, so the sort comparator below only compares
        // numbers.
        packed[i] = packPrefix(upper_[i]);
        byPrefix_[i] = i;
    }
    // stable_sort keeps display order among entries that share a prefix. For example, the five
    // "Bits" forms stay together in one group, in the order they are listed.
    std::stable_sort(byPrefix_.begin(), byPrefix_.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return packed[a] < packed[b]; });
    // byPrefix_ is now sorted, so equal prefixes are adjacent; a new group starts wherever the
    // prefix changes, and it records the position k in byPrefix_, not the entry index.
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t prefix = packed[byPrefix_[k]];
        if (prefixes_.empty() || prefixes_.back().prefix != prefix)
            prefixes_.push_back({prefix, k});
    }
}

bool KeywordTable::isKeyword(std::string& word, KeywordCase mode) const
{
    const std::size_t length = word.size();
    // An empty word, or one longer than any form, cannot match; the second test also keeps the
    // copy into the fixed buffer in bounds.
    if (length == 0 || length > longest_)
        return false;
    // A word that starts with a letter needs a second letter, and a pair some keyword starts with.
    if (lexer::isLetter(word[0])) {
        // A word starting with a letter but lacking a second letter, such as "X" or "A1", is
        // rejected here without a search.
        if (length == 1 || !lexer::isLetter(word[1]))
            return false;
        if (!firstTwo_[letterIndex(word[0])][letterIndex(word[1])])
            return false;
    }

    std::array<char, UpperBufferSize> buffer;
    // Only the first `length` bytes of the buffer are written and read; the remaining bytes are
    // never read.
    std::transform(word.begin(), word.end(), buffer.begin(), qxcommon::upperAscii);
    const std::string_view upper(buffer.data(), length);

    const std::uint32_t prefix = packPrefix(upper);
    // A binary search over the distinct prefixes; words sharing their first four characters then
    // need a linear scan of only their own group.
    const auto group = std::lower_bound(prefixes_.begin(), prefixes_.end(), prefix,
                                        [](const PrefixGroup& g, std::uint32_t p) { return g.prefix < p; });
    if (group == prefixes_.end() || group->prefix != prefix)
        return false;
    // A group runs up to the first position of the next group, or to the end of byPrefix_ for the
    // last group.
    const std::size_t end = group + 1 == prefixes_.end() ? byPrefix_.size() : (group + 1)->first;
    for (std::size_t k = group->first; k < end; ++k) {
        const std::uint32_t entry = byPrefix_[k];
        // Matching prefixes are not enough: "CURSORX" shares the CURS group with Cursor and
        // CursorY, so the whole upper-case text is compared.
        if (upper_[entry] != upper)
            continue;
        // The forms have the word's length, so the rewrite never moves the rest of a line.
        if (mode == KeywordCase::Upper)
            word = upper_[entry];
        else if (mode == KeywordCase::Mixed)
            word = display_[entry];
        return true;
    }
    return false;
}

// Reads the shared keyword-case setting on every call, so a change to the setting affects the next
// lookup.
bool isKeyword(std::string& word)
{
    return KeywordTable::instance().isKeyword(word, editorSettings().keywordCase);
}

} // namespace qxedit
