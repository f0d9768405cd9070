// The syntax tree the parser builds and the code generator walks.
#pragma once

#include "compile_error.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qxcon {

// Scalar and string kinds of the dialect; the numbers are the symbol file's type codes.
enum class BaseType : std::uint8_t {
    Byte = 0, Word = 1, Dword = 2, Integer = 4, Long = 5, Quad = 8,
    Single = 10, Double = 11, Ext = 12, Cur = 13, Cux = 14,
    Udt = 20, Asciiz = 21, FixStr = 22, Str = 23,
    None = 255,
};

struct TypeSpec {
    BaseType base = BaseType::None;
    int length = 0;          // STRING * n and ASCIIZ * n: bytes
    std::string udtName;     // TYPE name for Udt
    bool pointer = false;    // AS ... PTR
    SourcePos pos;
};

struct Expr;
using ExprP = std::unique_ptr<Expr>;

// name[suffix][(args)][.member[(args)]]..., @name, @name[index]
struct Designator {
    SourcePos pos;
    int derefs = 0;                 // leading @ count
    std::string name;               // upper case
    std::string suffix;
    bool hasParens = false;         // name(...) or name()
    std::vector<ExprP> args;
    ExprP ptrIndex;                 // @p[i]
    struct Member {
        std::string name;
        SourcePos pos;
        bool hasParens = false;
        std::vector<ExprP> args;
    };
    std::vector<Member> members;
};

enum class ExprKind { Number, String, Designator, Unary, Binary, Constant };

struct Expr {
    ExprKind kind = ExprKind::Number;
    SourcePos pos;
    // Number
    bool isInteger = false;
    std::int64_t intValue = 0;
    double numValue = 0;
    // String literal or string constant bytes
    std::string text;
    // Designator (variables, elements, calls of functions and built-ins)
    std::unique_ptr<Designator> des;
    // Unary / Binary: op is the operator text in upper case ("-", "NOT", "+", "AND", "<=", ...)
    std::string op;
    ExprP left, right;
};

struct Stmt;
using StmtP = std::unique_ptr<Stmt>;
using Block = std::vector<StmtP>;

struct DimBound {
    ExprP lower;   // may be null: the lower bound is 0
    ExprP upper;
};

struct VarDecl {
    SourcePos pos;
    std::string name;
    std::string suffix;
    bool isArray = false;           // declared with parentheses
    std::vector<DimBound> bounds;   // empty for a dynamic array "a()"
    TypeSpec type;                  // base None: from the suffix
};

enum class StmtKind {
    Dim,        // LOCAL / DIM / GLOBAL (scope says which)
    Redim,
    Assign,
    Print,
    If,
    For,
    Do,
    While,
    Select,
    Call,
    Exit,
    Incr,
    Decr,
    Input,
    LineInput,
    Error,
    DebugPrint,
    Sleep,
    FunctionReturn,  // FUNCTION = expr
    Nothing,
};

struct PrintItem {
    ExprP expr;           // may be null (a bare separator)
    char separator = 0;   // ';', ',' or 0 after the item
};

struct CaseItem {
    ExprP from;           // value, or lower end of a range
    ExprP to;             // upper end of "a TO b", else null
    std::string isOp;     // "IS <" and the like: the operator, else ""
};

struct CaseClause {
    int lineIndex = 0;
    std::vector<CaseItem> items;  // empty for CASE ELSE
    Block body;
};

struct Stmt {
    StmtKind kind = StmtKind::Nothing;
    SourcePos pos;
    int lineIndex = 0;          // global line of the statement's first token, 0-based
    // Dim / Redim
    enum class Scope { Local, Global, Dim } scope = Scope::Dim;
    std::vector<VarDecl> decls;
    // Assign / Incr / Decr / Input / LineInput target(s)
    std::vector<Designator> targets;
    ExprP value;                // Assign value, Incr amount, Error number, Sleep, DebugPrint
    // Print
    std::vector<PrintItem> items;
    // If: conditions[i] guards bodies[i]; elseBody; the line of each ELSEIF / ELSE
    std::vector<ExprP> conditions;
    std::vector<Block> bodies;
    std::vector<int> branchLines;
    Block elseBody;
    bool hasElse = false;
    int elseLine = -1;
    int endLine = -1;           // END IF / NEXT / LOOP / WEND / END SELECT line
    // For
    std::unique_ptr<Designator> counter;
    ExprP from, to, step;
    Block body;
    // Do / While: condition at the top (DO WHILE/UNTIL, WHILE) or at the bottom (LOOP ...)
    ExprP topCond, bottomCond;
    bool topUntil = false, bottomUntil = false;
    // Select
    ExprP selector;
    std::vector<CaseClause> cases;
    // Call
    std::string callName;
    std::string callSuffix;         // as written after the name, "$" for WAITKEY$
    std::vector<ExprP> args;
    // Exit: "SUB", "FUNCTION", "FOR", "DO"
    std::string exitWhat;
    // Input prompt (may be null)
    ExprP prompt;
    bool promptQuestion = true;
};

struct Param {
    SourcePos pos;
    std::string name;
    std::string suffix;
    bool byVal = false;
    bool isArray = false;
    TypeSpec type;
};

struct Procedure {
    SourcePos pos;
    bool isFunction = false;
    std::string name;           // upper case
    std::string suffix;
    std::vector<Param> params;
    TypeSpec returnType;
    Block body;
    int startLine = 0;          // SUB / FUNCTION line
    int endLine = 0;            // END SUB / END FUNCTION line
};

struct TypeMember {
    SourcePos pos;
    std::string name;
    TypeSpec type;
    bool isArray = false;
    std::int32_t lower = 0, upper = 0;
};

struct TypeDef {
    SourcePos pos;
    std::string name;
    std::vector<TypeMember> members;
};

// A name as the source spells it, type suffix included, for the log's messages.
template <class Named>
std::string spelled(const Named& x)
{
    return x.name + x.suffix;
}

struct Program {
    bool dimAll = false;
    std::string resourceFile; // the .QXR named by #RESOURCE; empty without one
    SourcePos resourcePos;    // where that name stands
    std::vector<VarDecl> globals;
    std::vector<TypeDef> types;
    std::vector<Procedure> procedures;
};

} // namespace qxcon
