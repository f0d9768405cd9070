// Finding variables by the names the user types, showing their values, and changing them.
#include "debugger/evaluator.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "debugger/eval_number.h"

namespace qxdebug {
namespace {

// Subscripts and indexes may be variables whose subscripts are variables in turn; deeper
// nesting than this is refused rather than followed.
constexpr int MaxNesting = 16;
// A chain of members deeper than this is refused (types may name each other in a circle).
constexpr int MaxMemberDepth = 64;
// Bytes of an array descriptor, and the most dimensions whose bounds fit in it.
constexpr std::size_t ArrayDescriptorSize = 116;
constexpr int MaxDimensions = 8;
// Memory is readable or not page by page; a zero-terminated string of unknown length is read
// in pieces that never cross a page.
constexpr std::uint32_t PageSize = 4096;

constexpr std::string_view IndexCharacters = " +.0123456789";
constexpr std::string_view SubscriptCharacters = " -+.0123456789";

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

std::uint64_t u64(const std::vector<std::uint8_t>& b)
{
    return std::uint64_t(u32(b, 0)) | std::uint64_t(u32(b, 4)) << 32;
}

bool nextIs(std::string_view text, std::size_t& pos, char c)
{
    skipBlanks(text, pos);
    return pos < text.size() && text[pos] == c;
}

std::string quoted(std::string_view bytes) { return "\"" + std::string(bytes) + "\""; }

// The bytes of text cut or padded with blanks to exactly length bytes.
std::string fitted(std::string_view text, std::uint32_t length)
{
    std::string out(text.substr(0, std::min<std::size_t>(text.size(), length)));
    out.resize(length, ' ');
    return out;
}

template <typename T>
std::string bytesOf(T value, std::size_t count = sizeof(T))
{
    std::string out(count, '\0');
    std::memcpy(out.data(), &value, std::min(count, sizeof(T)));
    return out;
}

// The low count bytes of an integer, little-endian.
std::string lowBytes(std::int64_t value, std::size_t count)
{
    std::string out(count, '\0');
    auto bits = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < count; ++i, bits >>= 8)
        out[i] = char(bits & 0xFF);
    return out;
}

} // namespace

int Evaluator::currentProcedure() const { return symbols_.procedureAt(target_.context().eip); }

std::uint8_t Evaluator::errorCode()
{
    std::uint8_t code = 0;
    target_.readBytes(target_.context().ebp - ErrorCodeOffset, &code, 1);
    return code;
}

std::string Evaluator::evaluate(std::string_view text)
{
    procedure_ = currentProcedure();
    std::size_t pos = 0;
    return termValue(text, pos, 0);
}

std::optional<VariableRef> Evaluator::find(std::string_view text)
{
    procedure_ = currentProcedure();
    std::size_t pos = 0;
    const Token name = readToken(text, pos);
    if (name.kind != TokenKind::Identifier)
        return std::nullopt;
    return lookup(name, text, pos, 0);
}

std::string Evaluator::termValue(std::string_view text, std::size_t& pos, int depth)
{
    if (depth > MaxNesting)
        return std::string(UnknownValue);
    const Token token = readToken(text, pos);
    switch (token.kind) {
    case TokenKind::Identifier: {
        const auto variable = lookup(token, text, pos, depth);
        std::string value = variable ? format(*variable) : std::string();
        return value.empty() ? std::string(UnknownValue) : value;
    }
    case TokenKind::Number:
        return token.text;
    case TokenKind::String:
        return quoted(token.text);
    case TokenKind::Other:
        break;
    }
    return std::string(UnknownValue);
}

std::optional<std::int64_t> Evaluator::indexTerm(std::string_view text, std::size_t& pos,
                                                 std::string_view allowed, int depth)
{
    // A literal with a sign ("-2") is read here as a number: the token reader starts numbers
    // at digits only, and arrays may have negative bounds.
    std::string sign;
    skipBlanks(text, pos);
    if (pos + 1 < text.size() && (text[pos] == '-' || text[pos] == '+') && text[pos + 1] >= '0' &&
        text[pos + 1] <= '9')
        sign = text[pos++];
    const std::string value = sign + termValue(text, pos, depth + 1);
    if (value.find_first_not_of(allowed) != std::string::npos)
        return std::nullopt;
    return roundHalfEven(parseNumber(value));
}

std::optional<VariableRef> Evaluator::lookup(const Token& name, std::string_view text, std::size_t& pos,
                                             int depth)
{
    if (name.kind != TokenKind::Identifier || name.text.empty())
        return std::nullopt;
    const bool paren = nextIs(text, pos, '(');
    const bool anyType = name.type == AnyType;
    const int wanted = !anyType && paren ? name.type + ArrayTypeOffset : name.type;

    const auto record = symbols_.findVariable(name.text);
    if (!record)
        return std::nullopt;

    // A local of the current procedure wins at once; otherwise the last fitting global, in
    // every procedure and outside them alike.
    std::optional<VariableInstance> chosen, candidate;
    for (const VariableInstance& instance : symbols_.instances(*record)) {
        const bool isArray = instance.type >= ArrayTypeOffset && instance.type < 2 * ArrayTypeOffset;
        const bool fits = instance.type == wanted ||
                          (anyType && (paren ? isArray : instance.type < ArrayTypeOffset));
        if (!fits)
            continue;
        if (procedure_ != 0 && instance.procedure == procedure_) {
            chosen = instance;
            break;
        }
        if (instance.procedure == 0)
            candidate = instance;
    }
    if (!chosen && candidate && candidate->storage != 0)
        chosen = candidate;
    if (!chosen || chosen->type >= 2 * ArrayTypeOffset)
        return std::nullopt;

    VariableRef v;
    v.type = chosen->type;
    const int fixedSize = typeSize(chosen->type);
    v.size = fixedSize != 0 ? std::uint32_t(fixedSize) : chosen->size;
    const VariableLocation location = symbols_.locate(*chosen, target_.context().ebp);
    v.address = location.indirect ? target_.readDword(location.address) : location.address;

    if ((chosen->storage & StoragePointer) && !applyPointer(v, name, text, pos, depth))
        return std::nullopt;
    if (v.type >= ArrayTypeOffset && !applyArray(v, text, pos, depth))
        return std::nullopt;
    if (v.type == TypeUserDefined && !applyMembers(v, chosen->typeNumber, text, pos, depth))
        return std::nullopt;
    if (v.address == 0)
        return std::nullopt;
    return v;
}

// A pointer shows itself without @; each @ follows it once; [i] or [i, j OF m] indexes it.
bool Evaluator::applyPointer(VariableRef& v, const Token& name, std::string_view text, std::size_t& pos,
                             int depth)
{
    if (name.derefs == 0) {
        v.type = 2;
        v.size = 4;
    }
    for (int i = 0; i < name.derefs && v.address != 0; ++i)
        v.address = target_.readDword(v.address);
    if (!nextIs(text, pos, '['))
        return true;
    ++pos;

    // A term may carry "OF bound"; only the bound after the second term counts.
    auto readOf = [&](bool required) -> std::optional<std::int64_t> {
        std::size_t at = pos;
        const Token word = readToken(text, at);
        if (word.kind != TokenKind::Identifier || word.text != "OF" || word.derefs != 0 ||
            word.type != AnyType)
            return required ? std::nullopt : std::optional<std::int64_t>(0);
        pos = at;
        return indexTerm(text, pos, IndexCharacters, depth);
    };

    const auto i = indexTerm(text, pos, IndexCharacters, depth);
    if (!i || !readOf(false))
        return false;
    // Addresses are 32 bits wide: the element index is taken modulo 2^32, as the program does.
    std::uint32_t index = std::uint32_t(*i);
    if (nextIs(text, pos, ',')) {
        ++pos;
        const auto j = indexTerm(text, pos, IndexCharacters, depth);
        if (!j)
            return false;
        const auto m = readOf(true);
        if (!m)
            return false;
        index += std::uint32_t(*j) * (std::uint32_t(*m) + 1);
    }
    if (!nextIs(text, pos, ']'))
        return false;
    ++pos;
    v.address += index * v.size;
    v.type %= ArrayTypeOffset;
    return true;
}

// An array element through the array's descriptor: data pointer at 0, "exists" bit 4 of byte
// 4, dimension count at byte 7, and per dimension a multiplier and the two bounds.
bool Evaluator::applyArray(VariableRef& v, std::string_view text, std::size_t& pos, int depth)
{
    if (!nextIs(text, pos, '('))
        return false;
    ++pos;
    const std::vector<std::uint8_t> descriptor = target_.readMemory(v.address, ArrayDescriptorSize);
    if (!(descriptor[4] & 4))
        return false;
    const int dimensions = descriptor[7];
    if (dimensions < 1 || dimensions > MaxDimensions)
        return false;
    const std::uint32_t data = u32(descriptor, 0);
    const std::uint32_t elementSize = u32(descriptor, 20);

    std::uint32_t index = 0;
    int count = 0;
    for (;;) {
        if (count >= dimensions)
            return false;
        const auto subscript = indexTerm(text, pos, SubscriptCharacters, depth);
        if (!subscript)
            return false;
        const std::size_t at = 20 + 12 * std::size_t(count);
        const auto lower = static_cast<std::int32_t>(u32(descriptor, at + 4));
        const auto upper = static_cast<std::int32_t>(u32(descriptor, at + 8));
        if (*subscript < lower || *subscript > upper)
            return false;
        const std::uint32_t multiplier = count == 0 ? 1 : u32(descriptor, at);
        index += std::uint32_t(*subscript - lower) * multiplier;
        ++count;
        if (!nextIs(text, pos, ','))
            break;
        ++pos;
    }
    if (count != dimensions)
        return false;
    skipBlanks(text, pos);
    if (pos < text.size())
        ++pos; // the closing parenthesis
    v.address = data + index * elementSize;
    v.type %= ArrayTypeOffset;
    return true;
}

// .member and .member(i) while the value is a user-defined type.
bool Evaluator::applyMembers(VariableRef& v, std::uint32_t typeNumber, std::string_view text,
                             std::size_t& pos, int depth)
{
    const std::uint32_t wholeSize = v.size;
    std::uint32_t offsetInVariable = 0; // where the member found so far starts in the variable
    std::uint32_t owner = 0, ownerOffset = 0; // the last member's owning type and offset in it
    std::optional<std::uint32_t> elementSize; // bytes of one element, for an array member
    for (int level = 0; v.type == TypeUserDefined; ++level) {
        if (level >= MaxMemberDepth || !nextIs(text, pos, '.'))
            return false;
        ++pos;
        const Token member = readToken(text, pos);
        if (member.kind != TokenKind::Identifier || member.text.empty())
            return false;
        const bool isArray = nextIs(text, pos, '(');
        const auto record = symbols_.findMember(member.text, isArray, typeNumber);
        if (!record)
            return false;
        v.address += record->memberOffset;
        offsetInVariable += record->memberOffset;
        v.type = record->memberType;
        owner = typeNumber;
        ownerOffset = record->memberOffset;
        elementSize.reset();
        if (isArray) {
            ++pos;
            const auto subscript = indexTerm(text, pos, SubscriptCharacters, depth);
            if (!subscript || *subscript < record->lowerBound || *subscript > record->upperBound)
                return false;
            const std::uint32_t skip = std::uint32_t(*subscript - record->lowerBound) * record->elementSize;
            v.address += skip;
            offsetInVariable += skip;
            elementSize = record->elementSize;
            skipBlanks(text, pos);
            if (pos < text.size())
                ++pos; // the closing parenthesis
            v.type %= ArrayTypeOffset;
        }
        if (v.type == TypeUserDefined)
            typeNumber = record->memberTypeNumber;
    }
    // Member records carry no size: a string member takes the bytes up to the next member of
    // its type, never more than is left of the whole variable.
    const int fixedSize = typeSize(unsigned(v.type));
    const std::uint32_t left = offsetInVariable < wholeSize ? wholeSize - offsetInVariable : 0;
    if (fixedSize != 0)
        v.size = std::uint32_t(fixedSize);
    else
        v.size = std::min(elementSize ? *elementSize : memberExtent(owner, ownerOffset), left);
    return true;
}

// Bytes from a member at offset to the next member of the same type, or "unlimited".
std::uint32_t Evaluator::memberExtent(std::uint32_t ownerType, std::uint32_t offset) const
{
    const auto next = symbols_.nextMemberOffset(ownerType, offset);
    return next ? *next - offset : std::numeric_limits<std::uint32_t>::max();
}

std::string Evaluator::readZString(std::uint32_t address, std::uint32_t size)
{
    if (size != 0) {
        const auto bytes = target_.readMemory(address, std::min(size, MaxShownStringBytes));
        const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t(0));
        return std::string(bytes.begin(), end);
    }
    std::string out;
    while (out.size() < MaxShownStringBytes) {
        const std::uint32_t at = address + std::uint32_t(out.size());
        const std::uint32_t piece = std::min<std::uint32_t>(PageSize - at % PageSize,
                                                            MaxShownStringBytes - std::uint32_t(out.size()));
        const auto bytes = target_.readMemory(at, piece);
        const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t(0));
        out.append(bytes.begin(), end);
        if (end != bytes.end())
            break;
    }
    return out;
}

std::string Evaluator::format(const VariableRef& v)
{
    if (v.address == 0)
        return {};
    const auto read = [&](std::size_t count) { return target_.readMemory(v.address, count); };
    switch (v.type) {
    case 0:
        return formatDecimal(read(1)[0]);
    case 1: {
        const auto b = read(2);
        return formatDecimal(std::uint16_t(b[0] | b[1] << 8));
    }
    case 2:
        return formatDecimal(u32(read(4), 0));
    case 4: {
        const auto b = read(2);
        return formatDecimal(std::int16_t(std::uint16_t(b[0] | b[1] << 8)));
    }
    case 5:
        return formatDecimal(static_cast<std::int32_t>(u32(read(4), 0)));
    case 8:
        return formatDecimal(static_cast<std::int64_t>(u64(read(8))));
    case 10: {
        float f;
        std::memcpy(&f, read(4).data(), 4);
        return formatSingle(f);
    }
    case 11: {
        double d;
        std::memcpy(&d, read(8).data(), 8);
        return formatDecimal(d);
    }
    case 12: {
        static_assert(std::numeric_limits<long double>::digits == 64, "long double must be the x87 80-bit type");
        long double x = 0;
        std::memcpy(&x, read(10).data(), 10);
        return formatDecimal(x);
    }
    case 13:
        return formatDecimal(static_cast<long double>(static_cast<std::int64_t>(u64(read(8)))) / 10000);
    case 14:
        return formatDecimal(static_cast<long double>(static_cast<std::int64_t>(u64(read(8)))) / 100);
    case TypeZString:
        return quoted(readZString(v.address, v.size));
    case TypeFixedString: {
        const auto bytes = read(std::min(v.size, MaxShownStringBytes));
        return quoted(std::string(bytes.begin(), bytes.end()));
    }
    case TypeDynamicString: {
        const std::uint32_t handle = target_.readDword(v.address);
        if (handle == 0)
            return quoted("");
        const std::uint32_t length = std::min(target_.readDword(handle - 4), MaxShownStringBytes);
        const auto bytes = target_.readMemory(handle, length);
        return quoted(std::string(bytes.begin(), bytes.end()));
    }
    default:
        return {};
    }
}

void Evaluator::modify(std::string_view name, std::string_view value)
{
    procedure_ = currentProcedure();
    std::size_t pos = 0;
    const Token token = readToken(name, pos);
    if (token.kind != TokenKind::Identifier)
        return;
    const auto found = lookup(token, name, pos, 0);
    if (!found)
        return;
    const VariableRef v = *found;

    if (v.type < TypeZString) {
        const long double x = parseNumber(value);
        auto writeInteger = [&](long double scaled, std::size_t count) {
            if (const auto n = roundHalfEven(scaled))
                target_.writeMemory(v.address, lowBytes(*n, count));
        };
        switch (v.type) {
        case 0: case 3: writeInteger(x, 1); break;
        case 1: case 4: writeInteger(x, 2); break;
        case 2: case 18: case 5: case 6: case 7: writeInteger(x, 4); break;
        case 8: case 9: writeInteger(x, 8); break;
        case 10: target_.writeMemory(v.address, bytesOf(static_cast<float>(x))); break;
        case 11: case 15: target_.writeMemory(v.address, bytesOf(static_cast<double>(x))); break;
        case 12: case 16: target_.writeMemory(v.address, bytesOf(x, 10)); break;
        case 13: writeInteger(parseNumber(value, 4), 8); break;
        case 14: writeInteger(parseNumber(value, 2), 8); break;
        default: break; // 17, 19, 20: nothing to write
        }
        return;
    }

    switch (v.type) {
    case TypeZString:
    case 24: {
        // Never past the declared size, always terminated; with no declared size, never longer
        // than the string already there.
        const std::uint32_t room = v.size != 0 ? v.size - 1
                                               : std::uint32_t(readZString(v.address, 0).size());
        std::string bytes(value.substr(0, std::min<std::size_t>(value.size(), room)));
        bytes += '\0';
        target_.writeMemory(v.address, bytes);
        break;
    }
    case TypeFixedString:
    case 25:
        if (v.size <= MaxWrittenStringBytes)
            target_.writeMemory(v.address, fitted(value, v.size));
        break;
    case TypeDynamicString:
    case 26: {
        const std::uint32_t handle = target_.readDword(v.address);
        if (handle == 0)
            break;
        const std::uint32_t length = target_.readDword(handle - 4);
        if (length <= MaxWrittenStringBytes)
            target_.writeMemory(handle, fitted(value, length));
        break;
    }
    default:
        break; // 27 and above: no type to write
    }
}

} // namespace qxdebug
