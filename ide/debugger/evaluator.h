// Variables of the stopped program by the names the user types: finding them through the
// symbol file in the procedure where the program stopped, showing their values by type, and
// writing new values into them. Everything reaches the program only through its DebugTarget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "debugger/debug_target.h"
#include "debugger/eval_token.h"
#include "debugger/symbol_file.h"

namespace qxdebug {

// The value shown for anything that cannot be found, read or shown.
inline constexpr std::string_view UnknownValue = "????";

// Where the program keeps its current error number: this many bytes below the frame base.
constexpr std::uint32_t ErrorCodeOffset = 116;

// The most bytes of one string the debugger reads to show it, and the longest string it pads
// when the user changes one; a longer length stored in the program is taken as damaged.
constexpr std::uint32_t MaxShownStringBytes = 65535;
constexpr std::uint32_t MaxWrittenStringBytes = 16u << 20;

// A variable found by name: where its bytes are, its type code (0-31), and how many bytes
// its value takes. Types 20 and 22 take the size the symbol file gives.
struct VariableRef {
    std::uint32_t address = 0;
    int type = 0;
    std::uint32_t size = 0;
};

class Evaluator {
public:
    Evaluator(const SymbolFile& symbols, DebugTarget& target) : symbols_(symbols), target_(target) {}

    // The procedure the stopped thread is in (0 outside every procedure).
    int currentProcedure() const;

    // The value text of the term at the start of text: a variable's value, a number's text,
    // a string literal in double quotes; UnknownValue when it cannot be shown.
    std::string evaluate(std::string_view text);

    // Writes the value text into the variable named; does nothing when the name is not found
    // or the type cannot be written.
    void modify(std::string_view name, std::string_view value);

    // The program's current error number.
    std::uint8_t errorCode();

    // The variable named at the start of text, or nothing when it cannot be found.
    std::optional<VariableRef> find(std::string_view text);

    // The value text of a variable found (empty for types that have no text).
    std::string format(const VariableRef& variable);

private:
    std::optional<VariableRef> lookup(const Token& name, std::string_view text, std::size_t& pos, int depth);
    bool applyPointer(VariableRef& v, const Token& name, std::string_view text, std::size_t& pos, int depth);
    bool applyArray(VariableRef& v, std::string_view text, std::size_t& pos, int depth);
    bool applyMembers(VariableRef& v, std::uint32_t typeNumber, std::string_view text, std::size_t& pos, int depth);
    std::optional<std::int64_t> indexTerm(std::string_view text, std::size_t& pos, std::string_view allowed, int depth);
    std::string termValue(std::string_view text, std::size_t& pos, int depth);
    std::uint32_t memberExtent(std::uint32_t ownerType, std::uint32_t offset) const;
    std::string readZString(std::uint32_t address, std::uint32_t size);

    const SymbolFile& symbols_;
    DebugTarget& target_;
    int procedure_ = 0; // current procedure while one evaluation runs
};

} // namespace qxdebug
