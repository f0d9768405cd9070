// Code generation for expressions, variables, calls and the built-in functions.
#include "codegen_internal.h"

#include "editor/keyword_table.h"

#include <cstring>

namespace qxcon {

namespace {

// Maps a relational operator to a signed condition code for integer compares and for str_cmp's
// result. Any operator not listed, in practice ">=", gives GE.
std::uint8_t signedCc(const std::string& op)
{
    if (op == "=") return cc::E;
    if (op == "<>") return cc::NE;
    if (op == "<") return cc::L;
    if (op == ">") return cc::G;
    if (op == "<=") return cc::LE;
    return cc::GE;
}

// Unsigned condition codes are needed after fcomip, which reports order only in CF and ZF, as an
// unsigned compare does. Anything not listed gives AE.
std::uint8_t unsignedCc(const std::string& op)
{
    if (op == "=") return cc::E;
    if (op == "<>") return cc::NE;
    if (op == "<") return cc::B;
    if (op == ">") return cc::A;
    if (op == "<=") return cc::BE;
    return cc::AE;
}

bool isRelational(const std::string& op)
{
    return op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=";
}

// Types match only if the base, length, UDT index and pointer flag all agree. BYREF and array
// passing use this, so LONG does not match DWORD and STRING * 8 does not match STRING * 10.
bool sameType(const Type& a, const Type& b)
{
    return a.base == b.base && a.length == b.length && a.udt == b.udt && a.pointer == b.pointer;
}

// setcc al; movzx eax, al; neg eax: the dialect's -1 for true, 0 for false.
void boolFromFlags(Asm& a, std::uint8_t cond)
{
    // OR-ing the condition into 0x90 selects the setcc form. The result is 0 or 1 in AL,
    // zero-extended and negated, so true becomes -1.
    a.bytes({0x0F, static_cast<std::uint8_t>(0x90 | cond), 0xC0, 0x0F, 0xB6, 0xC0, 0xF7, 0xD8});
}

} // namespace

// Saves the value just computed on the stack while the other operand is computed. A Float takes 12
// bytes of 80-bit extended value, and an Int or Str handle takes 4 bytes.
void CodeGen::spill(VC vc)
{
    if (vc == VC::Float)
        a_.bytes({0x83, 0xEC, 0x0C, 0xDB, 0x3C, 0x24});   // sub esp, 12; fstp tword [esp]
    else
        a_.pushEax();
}

// Undoes a Float spill: it loads the 80-bit value back into ST0 and frees the 12 bytes. It must
// pair with a spill of VC::Float.
void CodeGen::reloadFloat() { a_.bytes({0xDB, 0x2C, 0x24, 0x83, 0xC4, 0x0C}); }

void CodeGen::convert(ValueType& v, VC want, SourcePos pos)
{
    // Str never converts to a number, or a number to Str. Only Int and Float convert into each
    // other.
    if (v.vc == want)
        return;
    if (v.vc == VC::Str || want == VC::Str)
        throw CompileError(ErrorCode::TypeMismatch, pos);
    if (want == VC::Float) {
        // An unsigned value is pushed with a zero high dword and loaded as a 64-bit integer.
        // 0xFFFFFFFF therefore becomes 4294967295 and not -1. A signed value loads as a 32-bit
        // integer.
        if (v.isUnsigned)
            a_.bytes({0x6A, 0x00, 0x50, 0xDF, 0x2C, 0x24, 0x83, 0xC4, 0x08});
        else
            a_.bytes({0x50, 0xDB, 0x04, 0x24, 0x83, 0xC4, 0x04});
        // A converted value is always signed, and a Float made this way keeps 16 digits.
        v = {VC::Float, false, 16};
    } else {
        // through 64 bits, so that values up to 2^32 keep their low 32 bits
        a_.bytes({0x83, 0xEC, 0x08, 0xDF, 0x3C, 0x24, 0x58, 0x5A});
        v = {VC::Int, false, 16};
    }
}

void CodeGen::genExprAs(const Expr& e, VC want, SourcePos pos)
{
    ValueType v = genExpr(e);
    convert(v, want, pos);
}

ValueType CodeGen::genExpr(const Expr& e)
{
    switch (e.kind) {
    case ExprKind::Number:
        // An integer that fits 32 bits becomes an immediate load into EAX. The range test keeps,
        // for example, 3000000000 out of this path.
        if (e.isInteger && e.intValue >= INT32_MIN && e.intValue <= INT32_MAX) {
            a_.movEaxImm(static_cast<std::uint32_t>(static_cast<std::int32_t>(e.intValue)));
            return {VC::Int, false, 16};
        } else if (e.isInteger) {
            // whole numbers beyond 32 bits load exactly as 64-bit integers
            const std::int64_t v = e.intValue;
            std::string bytes(8, '\0');
            std::memcpy(bytes.data(), &v, 8);
            a_.bytes({0xDF, 0x2D});                          // fild qword [constant]
            a_.fixup(FixupKind::Data, literal(bytes));
            return {VC::Float, false, 19};
        } else {
            // A non-integer literal is stored as a double, so it carries only double precision
            // even when it is later stored into an EXT.
            double v = e.numValue;
            std::string bytes(8, '\0');
            std::memcpy(bytes.data(), &v, 8);
            a_.bytes({0xDD, 0x05});                          // fld qword [constant]
            a_.fixup(FixupKind::Data, literal(bytes));
            return {VC::Float, false, 16};
        }
    case ExprKind::String:
    case ExprKind::Constant:
        // An empty string is a null handle in EAX, with no library call. Every other string
        // literal goes through str_lit with its data address and length.
        if (e.text.empty()) {
            a_.bytes({0x31, 0xC0});
        } else {
            a_.pushImm(static_cast<std::uint32_t>(e.text.size()));
            a_.byte(0x68);
            a_.fixup(FixupKind::Data, literal(e.text));
            rt(Rt::str_lit, 8);
        }
        return {VC::Str, false, 0};
    case ExprKind::Designator:
        return genDesignatorValue(*e.des);
    case ExprKind::Unary: {
        // NOT is bitwise on a 32-bit integer, so with the -1/0 truth values NOT -1 gives 0 and NOT
        // 0 gives -1. A float operand is converted to Int first.
        if (e.op == "NOT") {
            genInt(*e.left);
            a_.bytes({0xF7, 0xD0});
            return {VC::Int, false, 16};
        }
        ValueType v = genExpr(*e.left);
        if (v.vc == VC::Str)
            throw CompileError(ErrorCode::TypeMismatch, e.pos);
        // Negation works in place, on EAX for an Int and on ST0 for a Float.
        if (v.vc == VC::Int)
            a_.bytes({0xF7, 0xD8});
        else
            a_.bytes({0xD9, 0xE0});
        // The result of negation always counts as signed.
        v.isUnsigned = false;
        return v;
    }
    case ExprKind::Binary:
        return genBinary(e);
    }
    throw CompileError(ErrorCode::SyntaxError, e.pos);
}

ValueType CodeGen::genBinaryOp(const std::string& op, const Expr& left, const Expr& right, SourcePos pos)
{
    // The struct only bundles the operands so the code below can refer to them as e.left, e.right
    // and e.pos.
    struct { const Expr* left; const Expr* right; SourcePos pos; } e{&left, &right, pos};
    // AND, OR and XOR work on whole 32-bit integers: the left value is pushed, the right is
    // computed, and the two are combined in EAX. With -1/0 truth values this also gives logical
    // results.
    if (op == "AND" || op == "OR" || op == "XOR") {
        genInt(*e.left);
        a_.pushEax();
        genInt(*e.right);
        a_.bytes({0x89, 0xC1, 0x58});
        a_.bytes({static_cast<std::uint8_t>(op == "AND" ? 0x21 : op == "OR" ? 0x09 : 0x31), 0xC8});
        return {VC::Int, false, 16};
    }
    // MOD and integer division go to the library with two 32-bit integers. The stack shuffle
    // leaves the left operand as the first argument.
    if (op == "MOD" || op == "\\") {
        genInt(*e.left);
        a_.pushEax();
        genInt(*e.right);
        a_.bytes({0x59, 0x50, 0x51});                        // pop ecx; push eax; push ecx
        rt(op == "MOD" ? Rt::imod : Rt::idiv, 8);
        return {VC::Int, false, 16};
    }
    // "/" and "^" always work in floating point, and each result keeps the larger digit count of
    // its operands. For example, 1 / 3 gives a Float even when both operands are Int.
    if (op == "^" || op == "/") {
        ValueType l = genExpr(*e.left);
        convert(l, VC::Float, e.left->pos);
        spill(VC::Float);
        ValueType r = genExpr(*e.right);
        convert(r, VC::Float, e.right->pos);
        const int digits = std::max(l.digits, r.digits);
        if (op == "/") {
            // The reload puts left in ST0 and right in ST1, and the popping divide leaves left /
            // right in ST0.
            reloadFloat();
            a_.bytes({0xDE, 0xF1});                          // st1 = st0 / st1, pop
            return {VC::Float, false, digits};
        }
        // powl(left, right) with both as 80 bits: left at [esp], right at [esp + 12]
        a_.bytes({0x83, 0xEC, 0x0C, 0xDB, 0x3C, 0x24});      // sub esp, 12; fstp tword [esp]
        a_.bytes({0xDB, 0x6C, 0x24, 0x0C, 0xDB, 0x2C, 0x24}); // fld tword [esp + 12]; fld tword [esp]
        a_.bytes({0xDB, 0x7C, 0x24, 0x0C, 0xDB, 0x3C, 0x24}); // fstp tword [esp + 12]; fstp tword [esp]
        rt(Rt::pow, 24);
        return {VC::Float, false, digits};
    }
    // Every other operator decides its path by the left operand's class: Str goes to concatenation
    // or comparison, and numbers go to integer or float arithmetic.
    ValueType l = genExpr(*e.left);
    if (l.vc == VC::Str) {
        a_.pushEax();
        ValueType r = genExpr(*e.right);
        if (r.vc != VC::Str)
            throw CompileError(ErrorCode::TypeMismatch, e.pos);
        // After pop ecx, push eax and push ecx, the left string is the first argument and the
        // right string the second.
        a_.bytes({0x59, 0x50, 0x51});
        if (op == "+") {
            rt(Rt::str_concat, 8);
            return {VC::Str, false, 0};
        }
        if (!isRelational(op))
            throw CompileError(ErrorCode::TypeMismatch, e.pos);
        // str_cmp returns an integer whose sign orders the two strings. Testing it against zero
        // with a signed condition turns it into -1 or 0.
        rt(Rt::str_cmp, 8);
        a_.bytes({0x85, 0xC0});
        boolFromFlags(a_, signedCc(op));
        return {VC::Int, false, 16};
    }
    // An unsigned left value is first converted to Float, which sends DWORD arithmetic down the
    // float path. 4000000000 + 1 is therefore never wrapped as a signed sum.
    if (l.isUnsigned)
        convert(l, VC::Float, e.left->pos);
    spill(l.vc);
    ValueType r = genExpr(*e.right);
    if (r.vc == VC::Str)
        throw CompileError(ErrorCode::TypeMismatch, e.pos);
    // Only two signed Ints stay in 32-bit integer arithmetic. These sums and products wrap
    // silently, and any operator other than +, -, * or a relation is rejected.
    if (l.vc == VC::Int && r.vc == VC::Int && !r.isUnsigned) {
        a_.bytes({0x89, 0xC1, 0x58});                        // mov ecx, eax; pop eax
        if (op == "+") a_.bytes({0x01, 0xC8});
        else if (op == "-") a_.bytes({0x29, 0xC8});
        else if (op == "*") a_.bytes({0x0F, 0xAF, 0xC1});
        else if (isRelational(op)) {
            a_.bytes({0x39, 0xC8});
            boolFromFlags(a_, signedCc(op));
        } else
            throw CompileError(ErrorCode::SyntaxError, e.pos);
        return {VC::Int, false, 16};
    }
    // A mixed result keeps the digits of its Float operand, and two Floats keep the larger count.
    // For example, a SINGLE times an Int keeps 7 digits.
    const int digits = l.vc == VC::Float ? (r.vc == VC::Float ? std::max(l.digits, r.digits) : l.digits) : r.digits;
    convert(r, VC::Float, e.right->pos);
    // A left Int was spilled as 4 bytes and loads with fild. A left Float was spilled as 12 bytes
    // and loads with reloadFloat.
    if (l.vc == VC::Int)
        a_.bytes({0xDB, 0x04, 0x24, 0x83, 0xC4, 0x04});      // fild dword [esp]; add esp, 4
    else
        reloadFloat();
    // now ST0 = left, ST1 = right
    if (op == "+") a_.bytes({0xDE, 0xC1});
    else if (op == "-") a_.bytes({0xDE, 0xE1});
    else if (op == "*") a_.bytes({0xDE, 0xC9});
    else if (isRelational(op)) {
        // fcomip compares left with right and pops once, and fstp st0 drops the right value. This
        // leaves the FPU stack as it was before the expression.
        a_.bytes({0xDF, 0xF1, 0xDD, 0xD8});                  // fcomip st1; fstp st0
        boolFromFlags(a_, unsignedCc(op));
        return {VC::Int, false, 16};
    } else
        throw CompileError(ErrorCode::SyntaxError, e.pos);
    return {VC::Float, false, digits};
}

const ProcInfo* CodeGen::findProc(const std::string& name) const
{
    auto it = procIndex_.find(name);
    // The pointer returned points into procs_, which stops growing once run has read every
    // procedure.
    return it == procIndex_.end() ? nullptr : &procs_[it->second];
}

namespace {

struct BuiltinInfo {
    const char* name;
    const char* suffix;
};

// Lists each built-in function with the suffix it must be written with. For example, LEFT must
// appear as LEFT$, while LEN takes no suffix.
constexpr BuiltinInfo builtins[] = {
    {"LEN", ""}, {"LEFT", "$"}, {"RIGHT", "$"}, {"MID", "$"}, {"STR", "$"}, {"VAL", ""},
    {"CHR", "$"}, {"ASC", ""}, {"UCASE", "$"}, {"LCASE", "$"}, {"TRIM", "$"}, {"LTRIM", "$"},
    {"RTRIM", "$"}, {"SPACE", "$"}, {"INSTR", ""}, {"LBOUND", ""}, {"UBOUND", ""},
    {"VARPTR", ""}, {"ERR", ""}, {"WAITKEY", "$"}, {"ABS", ""}, {"INT", ""}, {"FIX", ""},
    {"SQR", ""}};

bool isBuiltinName(const std::string& name)
{
    for (const BuiltinInfo& b : builtins)
        if (name == b.name)
            return true;
    return false;
}

} // namespace

bool isDialectKeyword(const std::string& name, const std::string& suffix)
{
    std::string word = name + suffix;
    // The name is tried first with its suffix, as in "LEFT$", and then bare. Both checks use the
    // editor's keyword table without case folding.
    if (qxedit::KeywordTable::instance().isKeyword(word, qxedit::KeywordCase::Unchanged))
        return true;
    word = name;
    return qxedit::KeywordTable::instance().isKeyword(word, qxedit::KeywordCase::Unchanged);
}

// A reserved name cannot be declared as a variable or parameter. It covers the editor's keywords,
// the statement words listed here and every built-in function name.
bool isReservedName(const std::string& name)
{
    if (isDialectKeyword(name, ""))
        return true;
    static const char* const words[] = {
        "PRINT", "IF", "THEN", "ELSE", "ELSEIF", "END", "FOR", "TO", "STEP", "NEXT", "DO", "LOOP",
        "WHILE", "WEND", "UNTIL", "SELECT", "CASE", "IS", "SUB", "FUNCTION", "CALL", "EXIT",
        "LOCAL", "GLOBAL", "DIM", "REDIM", "AS", "TYPE", "INCR", "DECR", "INPUT", "LINE", "ERROR",
        "SLEEP", "AND", "OR", "XOR", "NOT", "MOD", "BYVAL", "BYREF", "LET", "REM", "PTR"};
    for (const char* w : words)
        if (name == w)
            return true;
    return isBuiltinName(name);
}

bool CodeGen::isVariable(const Designator& d) const
{
    if (findVar(d.name))
        return true;
    return false;
}

// Leaves the address of a variable, array element, pointer target or TYPE member in EAX and
// returns its type. It may emit calls to arr_addr and set_err and may clobber ECX. A null
// wholeArray forbids naming an array without subscripts.
Type CodeGen::genAddress(const Designator& d, bool* wholeArray)
{
    const Var* found = findVar(d.name);
    if (!found) {
        // Without #DIM ALL a new name is a local of the procedure, typed by its suffix.
        if (isDialectKeyword(d.name, d.suffix) && !findProc(d.name))
            throw CompileError(ErrorCode::NotSupported, d.pos, d.name + d.suffix);
        // An implicit local is allowed only without #DIM ALL and inside a procedure. It also needs
        // no parentheses and must not be a procedure or built-in name. It is typed by its suffix,
        // or as Single without one.
        if (program_.dimAll || !cur_ || d.hasParens || findProc(d.name) || isBuiltinName(d.name))
            throw CompileError(ErrorCode::UndefinedName, d.pos, spelled(d));
        VarDecl decl;
        decl.pos = d.pos;
        decl.name = d.name;
        decl.suffix = d.suffix;
        found = &declareLocal(decl, Storage::Local);
    }
    const Var v = *found;
    // A suffix on a use must match the declared base, so if x was declared AS LONG, "x&" is
    // accepted and "x%" is a mismatch.
    if (!d.suffix.empty()) {
        const Type s = typeFromSuffix(d.suffix);
        if (s.base != v.type.base || v.type.pointer)
            throw CompileError(ErrorCode::TypeMismatch, d.pos, d.name + d.suffix);
    }
    // A global's address is an immediate with a data fixup, and a local or BYVAL parameter is EBP
    // plus its offset. A BYREF parameter's slot already holds the caller's address, so it is
    // loaded rather than computed.
    auto emitBase = [&] {
        switch (v.storage) {
        case Storage::Global:
            a_.byte(0xB8);
            a_.fixup(FixupKind::Data, static_cast<std::uint32_t>(v.offset));
            break;
        case Storage::Local:
        case Storage::ByVal:
            a_.leaEaxEbp(v.offset);
            break;
        case Storage::ByRef:
            a_.movEaxEbp(v.offset);
            break;
        }
    };
    Type t = v.type;
    if (v.isArray) {
        // A bare array name yields the address of its descriptor, for passing a whole array,
        // LBOUND, UBOUND or VARPTR.
        if (!d.hasParens || d.args.empty()) {
            if (!wholeArray)
                throw CompileError(ErrorCode::BadArray, d.pos, "subscripts expected for " + spelled(d));
            *wholeArray = true;
            emitBase();
            return t;
        }
        const std::size_t n = d.args.size();
        // At most three subscripts are allowed. When the declaration fixed the dimension count,
        // the use must match it; a count of 0, as with array parameters, accepts one to three.
        if (n > 3 || (v.dims && static_cast<int>(n) != v.dims))
            throw CompileError(ErrorCode::BadArray, d.pos, "wrong number of subscripts");
        // Subscripts are pushed from the third down, with 0 for any that are missing. arr_addr
        // therefore receives (descriptor, element size, count, s1, s2, s3), 24 bytes in all, and
        // returns the element address in EAX.
        for (std::size_t i = 3; i-- > 0;) {
            if (i < n) {
                genInt(*d.args[i]);
                a_.pushEax();
            } else {
                a_.bytes({0x6A, 0x00});
            }
        }
        a_.bytes({0x6A, static_cast<std::uint8_t>(n)});
        a_.pushImm(sizeOf(t));
        emitBase();
        a_.pushEax();
        rt(Rt::arr_addr, 24);
    } else {
        if (d.hasParens)
            throw CompileError(ErrorCode::BadArray, d.pos, spelled(d) + " is not an array");
        emitBase();
    }
    if (t.pointer) {
        if (d.derefs > 1)
            throw CompileError(ErrorCode::NotSupported, d.pos, "pointers to pointers");
        // With one dereference, EAX becomes the pointer's value and the type becomes the
        // pointed-at type. An index is scaled by that type's size, so index 3 on a LONG pointer
        // adds 12.
        if (d.derefs == 1) {
            a_.bytes({0x8B, 0x00});                          // mov eax, [eax]
            t.pointer = false;
            if (d.ptrIndex) {
                a_.pushEax();
                genInt(*d.ptrIndex);
                a_.bytes({0x69, 0xC0});                      // imul eax, eax, size
                a_.dword(sizeOf(t));
                a_.bytes({0x59, 0x01, 0xC8});                // pop ecx; add eax, ecx
            }
        } else if (!d.members.empty()) {
            throw CompileError(ErrorCode::TypeMismatch, d.pos, "use @" + spelled(d) + " for what it points at");
        }
    } else if (d.derefs) {
        throw CompileError(ErrorCode::TypeMismatch, d.pos, spelled(d) + " is not a pointer");
    }
    for (const Designator::Member& m : d.members) {
        if (t.base != BaseType::Udt || t.pointer)
            throw CompileError(ErrorCode::TypeMismatch, m.pos, m.name + ": not a TYPE member");
        const Udt& u = types_[static_cast<std::size_t>(t.udt)];
        const UdtMember* member = nullptr;
        // Duplicate member names were rejected in run, so at most one member matches.
        for (const UdtMember& um : u.members)
            if (um.name == m.name)
                member = &um;
        if (!member)
            throw CompileError(ErrorCode::UndefinedName, m.pos, m.name + " is no member of " + u.name);
        // A member at offset 0 needs no add.
        if (member->offset) {
            a_.byte(0x05);                                   // add eax, offset
            a_.dword(member->offset);
        }
        t = member->type;
        if (member->isArray) {
            if (!m.hasParens || m.args.size() != 1)
                throw CompileError(ErrorCode::BadArray, m.pos, "one subscript expected for " + m.name);
            a_.pushEax();
            genInt(*m.args[0]);
            // Subtracting the lower bound and comparing the result unsigned checks both ends at
            // once. With 1 TO 10, index 0 becomes 0xFFFFFFFF and fails, just like index 11. On
            // failure error 9 is set and element 0 is used.
            a_.byte(0x2D);                                   // sub eax, lower
            a_.dword(static_cast<std::uint32_t>(member->lower));
            a_.byte(0x3D);                                   // cmp eax, count
            a_.dword(static_cast<std::uint32_t>(member->upper - member->lower + 1));
            // The 0x0D jump distance must equal the bytes of "push 9", the import call and the
            // following "add" and "xor". Changing any of these instructions needs a new distance.
            a_.bytes({0x72, 0x0D, 0x6A, 0x09});              // jb ok; push 9
            a_.callImport(static_cast<std::uint32_t>(Rt::set_err));
            a_.bytes({0x83, 0xC4, 0x04, 0x31, 0xC0});        // add esp, 4; xor eax, eax
            a_.bytes({0x69, 0xC0});                          // ok: imul eax, eax, size
            a_.dword(sizeOf(t));
            a_.bytes({0x59, 0x01, 0xC8});
        } else if (m.hasParens) {
            throw CompileError(ErrorCode::BadArray, m.pos, m.name + " is not an array");
        }
    }
    return t;
}

// Expects the value's address in EAX. Ints end in EAX and Floats in ST0, and strings end as a
// fresh handle in EAX that the expression owns.
ValueType CodeGen::loadFrom(const Type& t)
{
    if (t.pointer) {
        a_.bytes({0x8B, 0x00});
        return {VC::Int, true, 16};
    }
    switch (t.base) {
    // BYTE and WORD are zero-extended but INTEGER is sign-extended. DWORD and pointer values are
    // marked unsigned, so later arithmetic treats them above 2^31 correctly.
    case BaseType::Byte: a_.bytes({0x0F, 0xB6, 0x00}); return {VC::Int, false, 16};
    case BaseType::Word: a_.bytes({0x0F, 0xB7, 0x00}); return {VC::Int, false, 16};
    case BaseType::Integer: a_.bytes({0x0F, 0xBF, 0x00}); return {VC::Int, false, 16};
    case BaseType::Long: a_.bytes({0x8B, 0x00}); return {VC::Int, false, 16};
    case BaseType::Dword: a_.bytes({0x8B, 0x00}); return {VC::Int, true, 16};
    case BaseType::Quad: a_.bytes({0xDF, 0x28}); return {VC::Float, false, 19};
    case BaseType::Single: a_.bytes({0xD9, 0x00}); return {VC::Float, false, 7};
    case BaseType::Double: a_.bytes({0xDD, 0x00}); return {VC::Float, false, 16};
    case BaseType::Ext: a_.bytes({0xDB, 0x28}); return {VC::Float, false, 18};
    // CUR and CUX are stored as scaled 64-bit integers, 10000 and 100 times the value. For
    // example, a stored 12345 loads as 1.2345 in CUR.
    case BaseType::Cur:
    case BaseType::Cux:
        a_.bytes({0xDF, 0x28});
        a_.pushImm(t.base == BaseType::Cur ? 10000 : 100);
        a_.bytes({0xDA, 0x34, 0x24, 0x83, 0xC4, 0x04});      // fidiv dword [esp]; add esp, 4
        return {VC::Float, false, 16};
    case BaseType::Str:
        // The handle is copied through str_copy, so the value can be freed or consumed without
        // touching the variable.
        a_.bytes({0xFF, 0x30});                              // push dword [eax]
        rt(Rt::str_copy, 4);
        return {VC::Str, false, 0};
    case BaseType::FixStr:
    case BaseType::Asciiz:
        // Fixed and ASCIIZ strings are turned into a new dynamic string from their address and
        // declared length.
        a_.pushImm(static_cast<std::uint32_t>(t.length));
        a_.pushEax();
        rt(t.base == BaseType::FixStr ? Rt::str_from_fixed : Rt::str_from_asciiz, 8);
        return {VC::Str, false, 0};
    case BaseType::Udt:
    case BaseType::None:
        break;
    }
    throw CompileError(ErrorCode::NotSupported, {}, "a whole TYPE variable as a value");
}

// Expects the target address in ECX and the value already converted to the target's class, in EAX
// or ST0. The VC argument is not used.
void CodeGen::storeTo(const Type& t, VC)
{
    if (t.pointer) {
        a_.bytes({0x89, 0x01});
        return;
    }
    switch (t.base) {
    case BaseType::Byte: a_.bytes({0x88, 0x01}); return;
    case BaseType::Word: case BaseType::Integer: a_.bytes({0x66, 0x89, 0x01}); return;
    case BaseType::Long: case BaseType::Dword: a_.bytes({0x89, 0x01}); return;
    case BaseType::Single: a_.bytes({0xD9, 0x19}); return;
    case BaseType::Double: a_.bytes({0xDD, 0x19}); return;
    case BaseType::Ext: a_.bytes({0xDB, 0x39}); return;
    case BaseType::Quad: a_.bytes({0xDF, 0x39}); return;
    case BaseType::Cur:
    case BaseType::Cux:
        // CUR and CUX multiply by their scale and store the rounded 64-bit integer, so 1.5 is
        // stored as 15000 in CUR.
        a_.pushImm(t.base == BaseType::Cur ? 10000 : 100);
        a_.bytes({0xDA, 0x0C, 0x24, 0x83, 0xC4, 0x04, 0xDF, 0x39});
        return;
    case BaseType::Str:
        // str_assign gets (address, new handle), so the variable's old string can be replaced in
        // place.
        a_.bytes({0x50, 0x51});
        rt(Rt::str_assign, 8);
        return;
    case BaseType::FixStr:
    case BaseType::Asciiz:
        // The fixed stores get (address, length, handle) and copy the text into the variable's
        // bytes.
        a_.pushEax();
        a_.pushImm(static_cast<std::uint32_t>(t.length));
        a_.byte(0x51);
        rt(t.base == BaseType::FixStr ? Rt::str_store_fixed : Rt::str_store_asciiz, 12);
        return;
    default:
        break;
    }
    throw CompileError(ErrorCode::NotSupported, {}, "assigning a whole TYPE variable");
}

void CodeGen::storeDesignator(const Designator& d, ValueType v)
{
    // The value is spilled first because computing the address can call the library and reuse EAX
    // and the FPU.
    spill(v.vc);
    Type t;
    // Inside a FUNCTION, its bare name with no parentheses writes the result slot, unless a
    // variable of that name exists.
    if (cur_ && cur_->proc->isFunction && d.name == cur_->proc->name && !findVar(d.name) && !d.hasParens) {
        a_.leaEaxEbp(resultOffset_);
        t = cur_->returnType;
    } else {
        t = genAddress(d);
    }
    if (t.base == BaseType::Udt && !t.pointer)
        throw CompileError(ErrorCode::NotSupported, d.pos, "assigning a whole TYPE variable");
    // The address moves to ECX so the value can be restored to EAX or ST0, converted to the
    // target's class and stored.
    a_.movEcxEax();
    if (v.vc == VC::Float)
        reloadFloat();
    else
        a_.popEax();
    convert(v, classOf(t), d.pos);
    storeTo(t, v.vc);
}

// Pushes the arguments in source order, matching the offsets run assigned, and calls the
// procedure, which pops them itself. The result is in EAX or ST0 as classed by the return type.
// Strings made for BYREF temporaries are freed afterwards.
ValueType CodeGen::genCall(const ProcInfo& pi, const std::vector<ExprP>& args, SourcePos pos)
{
    if (args.size() != pi.params.size())
        throw CompileError(ErrorCode::ArgumentCount, pos, spelled(*pi.proc));
    std::vector<std::int32_t> stringTemps;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Var& p = pi.params[i];
        const Expr& arg = *args[i];
        const bool isDes = arg.kind == ExprKind::Designator && isVariable(*arg.des);
        if (p.isArray) {
            bool whole = false;
            // An array parameter takes only a whole array variable whose element type matches
            // exactly; the descriptor's address is passed.
            if (!isDes)
                throw CompileError(ErrorCode::TypeMismatch, arg.pos, "array expected");
            Type t = genAddress(*arg.des, &whole);
            if (!whole || !sameType(t, p.type))
                throw CompileError(ErrorCode::TypeMismatch, arg.pos, "array of the parameter's type expected");
            a_.pushEax();
            continue;
        }
        if (p.storage == Storage::ByRef) {
            // A BYREF argument that is a variable of exactly the parameter's type passes its own
            // address, so the procedure can change it.
            if (isDes && designatorType(*arg.des).base != BaseType::None && sameType(designatorType(*arg.des), p.type)) {
                genAddress(*arg.des);
                a_.pushEax();
                continue;
            }
            if (p.type.base == BaseType::Udt)
                throw CompileError(ErrorCode::TypeMismatch, arg.pos, "variable of the TYPE expected");
            // Any other BYREF argument is evaluated into a new frame slot and the slot's address
            // is passed, so changes made by the procedure are lost. Each such argument adds to the
            // frame.
            const std::int32_t slot = allocFrame(sizeOf(p.type));
            ValueType v = genExpr(arg);
            convert(v, classOf(p.type), arg.pos);
            a_.bytes({0x8D, 0x8D});                          // lea ecx, [ebp + slot]
            a_.dword(static_cast<std::uint32_t>(slot));
            storeTo(p.type, v.vc);
            // Only dynamic string temporaries are remembered, since they hold a handle that must
            // be freed.
            if (p.type.base == BaseType::Str && !p.type.pointer)
                stringTemps.push_back(slot);
            a_.leaEaxEbp(slot);
            a_.pushEax();
            continue;
        }
        ValueType v = genExpr(arg);
        convert(v, classOf(p.type), arg.pos);
        // BYVAL Ints, pointers and string handles are pushed as one dword. A string passed by
        // value hands its handle to the procedure, which frees it at exit.
        if (v.vc != VC::Float) {
            a_.pushEax();
            continue;
        }
        switch (p.type.base) {
        // BYVAL floats are pushed in the parameter's own width, matching the sizes run used for
        // offsets. CUR and CUX are first scaled by 10000 or 100 and pushed as 64-bit integers.
        case BaseType::Single: a_.bytes({0x83, 0xEC, 0x04, 0xD9, 0x1C, 0x24}); break;
        case BaseType::Double: a_.bytes({0x83, 0xEC, 0x08, 0xDD, 0x1C, 0x24}); break;
        case BaseType::Ext: a_.bytes({0x83, 0xEC, 0x0C, 0xDB, 0x3C, 0x24}); break;
        case BaseType::Quad: a_.bytes({0x83, 0xEC, 0x08, 0xDF, 0x3C, 0x24}); break;
        default:
            a_.pushImm(p.type.base == BaseType::Cur ? 10000 : 100);
            a_.bytes({0xDA, 0x0C, 0x24, 0x83, 0xC4, 0x04});
            a_.bytes({0x83, 0xEC, 0x08, 0xDF, 0x3C, 0x24});
            break;
        }
    }
    a_.call(pi.label);
    ValueType result{VC::Int, false, 16};
    if (pi.proc->isFunction) {
        result.vc = classOf(pi.returnType);
        // Only a DWORD result is marked unsigned. SUBs still report an Int, which callers that
        // discard it ignore.
        result.isUnsigned = pi.returnType.base == BaseType::Dword;
        result.digits = digitsOf(pi.returnType);
    }
    if (!stringTemps.empty()) {
        // The result is saved across the str_free calls, which would clobber EAX.
        spill(result.vc);
        for (std::int32_t slot : stringTemps) {
            a_.bytes({0xFF, 0xB5});                          // push dword [ebp + slot]
            a_.dword(static_cast<std::uint32_t>(slot));
            rt(Rt::str_free, 4);
            // The slot is reset to zero after its string is freed.
            a_.bytes({0xC7, 0x85});                          // mov dword [ebp + slot], 0
            a_.dword(static_cast<std::uint32_t>(slot));
            a_.dword(0);
        }
        if (result.vc == VC::Float)
            reloadFloat();
        else
            a_.popEax();
    }
    return result;
}

// Works out a designator's type without emitting code. It returns None for an unknown name, a bare
// array, a member of a non-TYPE or a missing member, and callers treat None as "not a plain
// variable".
Type CodeGen::designatorType(const Designator& d)
{
    const Var* v = findVar(d.name);
    if (!v)
        return Type{BaseType::None};
    Type t = v->type;
    if (v->isArray && (!d.hasParens || d.args.empty()))
        return Type{BaseType::None};
    if (t.pointer && d.derefs)
        t.pointer = false;
    for (const Designator::Member& m : d.members) {
        if (t.base != BaseType::Udt)
            return Type{BaseType::None};
        const Udt& u = types_[static_cast<std::size_t>(t.udt)];
        bool found = false;
        for (const UdtMember& um : u.members)
            if (um.name == m.name) {
                t = um.type;
                found = true;
            }
        if (!found)
            return Type{BaseType::None};
    }
    return t;
}

ValueType CodeGen::genDesignatorValue(const Designator& d)
{
    // Variables come first, then built-ins, then FUNCTIONs. A name that is none of these falls
    // through to genAddress, which may declare it implicitly.
    if (!findVar(d.name)) {
        if (auto b = genBuiltin(d))
            return *b;
        if (const ProcInfo* pi = findProc(d.name)) {
            if (!pi->proc->isFunction)
                throw CompileError(ErrorCode::TypeMismatch, d.pos, spelled(d) + " is a SUB");
            if (!d.suffix.empty() && typeFromSuffix(d.suffix).base != pi->returnType.base)
                throw CompileError(ErrorCode::TypeMismatch, d.pos, d.name + d.suffix);
            // A FUNCTION call cannot be followed by member access or a dereference.
            if (!d.members.empty() || d.derefs)
                throw CompileError(ErrorCode::NotSupported, d.pos);
            return genCall(*pi, d.args, d.pos);
        }
    }
    Type t = genAddress(d);
    return loadFrom(t);
}

// Returns nullopt when the name is not a built-in. Otherwise it emits the call and returns the
// result's class. Library arguments are pushed from last to first, so the first source argument is
// the first cdecl argument.
std::optional<ValueType> CodeGen::genBuiltin(const Designator& d)
{
    const BuiltinInfo* info = nullptr;
    for (const BuiltinInfo& b : builtins)
        if (d.name == b.name)
            info = &b;
    if (!info)
        return std::nullopt;
    // The suffix must be exactly the table's, so both LEFT and LEN$ are errors.
    if (d.suffix != info->suffix)
        throw CompileError(ErrorCode::SyntaxError, d.pos, d.name + info->suffix + " expected");
    const std::string n = d.name;
    const auto& args = d.args;
    // need checks that the argument count is between lo and hi. When any argument is required,
    // parentheses must be present, and built-ins never take members or dereferences.
    auto need = [&](std::size_t lo, std::size_t hi) {
        if (args.size() < lo || args.size() > hi || (lo > 0 && !d.hasParens))
            throw CompileError(ErrorCode::ArgumentCount, d.pos, n + info->suffix);
        if (!d.members.empty() || d.derefs)
            throw CompileError(ErrorCode::SyntaxError, d.pos);
    };
    const ValueType intResult{VC::Int, false, 16};
    const ValueType strResult{VC::Str, false, 0};
    if (n == "ERR") {
        need(0, 0);
        // ERR reads the error number straight from the data section.
        a_.byte(0xA1);                                       // mov eax, [error number]
        a_.fixup(FixupKind::Data, errDataOffset);
        return intResult;
    }
    if (n == "WAITKEY") {
        need(0, 0);
        rt(Rt::waitkey, 0);
        return strResult;
    }
    if (n == "LEN") {
        need(1, 1);
        const Expr& x = *args[0];
        if (x.kind == ExprKind::Designator && isVariable(*x.des)) {
            Type t = designatorType(*x.des);
            // For a TYPE or fixed-length variable, LEN is its byte size, known while compiling.
            // For example, a STRING * 20 gives 20. Any other argument is converted to a string and
            // measured at run time.
            if (t.base == BaseType::Udt || t.base == BaseType::FixStr) {
                a_.movEaxImm(sizeOf(t));
                return intResult;
            }
        }
        genExprAs(x, VC::Str, x.pos);
        a_.pushEax();
        rt(Rt::str_len, 4);
        return intResult;
    }
    if (n == "LEFT" || n == "RIGHT") {
        need(2, 2);
        genInt(*args[1]);
        a_.pushEax();
        genExprAs(*args[0], VC::Str, args[0]->pos);
        a_.pushEax();
        // The count is pushed before the string, so the library receives (string, count).
        rt(n == "LEFT" ? Rt::left : Rt::right, 8);
        return strResult;
    }
    if (n == "MID") {
        need(2, 3);
        if (args.size() == 3) {
            genInt(*args[2]);
            a_.pushEax();
        } else {
            // Without a length, MID passes -1 as the third argument.
            a_.bytes({0x6A, 0xFF});
        }
        genInt(*args[1]);
        a_.pushEax();
        genExprAs(*args[0], VC::Str, args[0]->pos);
        a_.pushEax();
        rt(Rt::mid, 12);
        return strResult;
    }
    if (n == "STR") {
        need(1, 1);
        ValueType v = genExpr(*args[0]);
        if (v.vc == VC::Str)
            throw CompileError(ErrorCode::TypeMismatch, args[0]->pos);
        if (v.vc == VC::Int) {
            // An integer is pushed as (value, unsigned flag), so a DWORD prints without a sign.
            a_.bytes({0x6A, static_cast<std::uint8_t>(v.isUnsigned ? 1 : 0), 0x50});
            rt(Rt::str_int, 8);
        } else {
            // A Float is passed as its 80-bit value followed by its digit count, so STR of a
            // SINGLE prints 7 significant digits.
            a_.bytes({0x6A, static_cast<std::uint8_t>(v.digits)});
            a_.bytes({0x83, 0xEC, 0x0C, 0xDB, 0x3C, 0x24});    // the value as 80 bits
            rt(Rt::str_num, 16);
        }
        return strResult;
    }
    if (n == "VAL") {
        need(1, 1);
        genExprAs(*args[0], VC::Str, args[0]->pos);
        a_.pushEax();
        rt(Rt::val, 4);
        return ValueType{VC::Float, false, 16};
    }
    if (n == "CHR" || n == "SPACE") {
        need(1, 1);
        genInt(*args[0]);
        a_.pushEax();
        rt(n == "CHR" ? Rt::chr : Rt::space, 4);
        return strResult;
    }
    if (n == "ASC" || n == "UCASE" || n == "LCASE") {
        need(1, 1);
        genExprAs(*args[0], VC::Str, args[0]->pos);
        a_.pushEax();
        rt(n == "ASC" ? Rt::asc : n == "UCASE" ? Rt::ucase : Rt::lcase, 4);
        return n == "ASC" ? intResult : strResult;
    }
    if (n == "TRIM" || n == "LTRIM" || n == "RTRIM") {
        need(1, 1);
        // TRIM passes mode 3, LTRIM mode 1 and RTRIM mode 2.
        a_.bytes({0x6A, static_cast<std::uint8_t>(n == "TRIM" ? 3 : n == "LTRIM" ? 1 : 2)});
        genExprAs(*args[0], VC::Str, args[0]->pos);
        a_.pushEax();
        rt(Rt::trim, 8);
        return strResult;
    }
    if (n == "INSTR") {
        need(2, 2);
        // The second string is pushed first, so instr receives (first, second) in source order.
        genExprAs(*args[1], VC::Str, args[1]->pos);
        a_.pushEax();
        genExprAs(*args[0], VC::Str, args[0]->pos);
        a_.pushEax();
        rt(Rt::instr, 8);
        return intResult;
    }
    if (n == "LBOUND" || n == "UBOUND") {
        need(1, 2);
        // The library gets (descriptor, dimension, upper flag), with the dimension defaulting to
        // 1. The array is checked after the other arguments are pushed, which affects only which
        // error is reported.
        a_.bytes({0x6A, static_cast<std::uint8_t>(n == "UBOUND" ? 1 : 0)});
        if (args.size() == 2) {
            genInt(*args[1]);
            a_.pushEax();
        } else {
            a_.bytes({0x6A, 0x01});
        }
        const Expr& x = *args[0];
        bool whole = false;
        if (x.kind != ExprKind::Designator || !isVariable(*x.des))
            throw CompileError(ErrorCode::BadArray, x.pos, "array expected");
        genAddress(*x.des, &whole);
        if (!whole)
            throw CompileError(ErrorCode::BadArray, x.pos, "array expected");
        a_.pushEax();
        rt(Rt::arr_bound, 12);
        return intResult;
    }
    if (n == "VARPTR") {
        need(1, 1);
        const Expr& x = *args[0];
        if (x.kind != ExprKind::Designator || !isVariable(*x.des))
            throw CompileError(ErrorCode::TypeMismatch, x.pos, "variable expected");
        bool whole = false;
        // The address left in EAX by genAddress is the result, typed as an unsigned Int. For a
        // bare array it is the descriptor's address.
        genAddress(*x.des, &whole);
        return ValueType{VC::Int, true, 16};
    }
    if (n == "ABS") {
        need(1, 1);
        ValueType v = genExpr(*args[0]);
        if (v.vc == VC::Str)
            throw CompileError(ErrorCode::TypeMismatch, args[0]->pos);
        // Signed integers use a branchless absolute value. For -5, cdq gives EDX = -1, the xor
        // gives 4 and subtracting -1 gives 5. Unsigned values come back unchanged, and floats go
        // through fabs.
        if (v.vc == VC::Int && !v.isUnsigned)
            a_.bytes({0x99, 0x31, 0xD0, 0x29, 0xD0});        // cdq; xor eax, edx; sub eax, edx
        else if (v.vc == VC::Float)
            a_.bytes({0xD9, 0xE1});
        return v;
    }
    // INT, FIX, SQR: through the library with a double
    need(1, 1);
    ValueType v = genExpr(*args[0]);
    if (v.vc == VC::Str)
        throw CompileError(ErrorCode::TypeMismatch, args[0]->pos);
    // INT and FIX of an integer return it unchanged, with no call. SQR always goes through the
    // library.
    if (v.vc == VC::Int && n != "SQR")
        return v;
    convert(v, VC::Float, args[0]->pos);
    // The value is pushed as 80 bits in a 12-byte slot, and the Float result keeps the argument's
    // digit count.
    a_.bytes({0x83, 0xEC, 0x0C, 0xDB, 0x3C, 0x24});
    rt(n == "INT" ? Rt::int_ : n == "FIX" ? Rt::fix : Rt::sqr, 12);
    return ValueType{VC::Float, false, v.digits};
}

} // namespace qxcon
