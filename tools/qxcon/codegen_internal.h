// The code generator's shared state, split over codegen.cpp (declarations, procedures, the
// program), codegen_expr.cpp (expressions, variables) and codegen_stmt.cpp (statements).
#pragma once

#include "codegen.h"
#include "runtime_imports.h"
#include "x86_asm.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qxcon {

// How a value sits while it is worked on: Int in EAX, Float in ST(0) (the only x87 register
// in use), Str as a string handle in EAX that the holder owns.
enum class VC { Int, Float, Str };

struct ValueType {
    VC vc = VC::Int;
    bool isUnsigned = false;   // a DWORD loaded as it is
    int digits = 16;           // significant digits when a Float is printed
};

// A resolved type: the base kind with its length or user-defined type.
struct Type {
    BaseType base = BaseType::Long;
    int length = 0;            // fixed strings
    int udt = -1;              // index into types_
    bool pointer = false;
};

struct UdtMember {
    std::string name;
    Type type;
    std::uint32_t offset = 0;
    bool isArray = false;
    std::int32_t lower = 0, upper = 0;
};

struct Udt {
    std::string name;
    std::vector<UdtMember> members;
    std::uint32_t size = 0;
};

enum class Storage { Global, Local, ByRef, ByVal };

struct Var {
    std::string name;
    Type type;                 // element type for arrays
    bool isArray = false;
    int dims = 0;              // 0: not yet known (dynamic array)
    Storage storage = Storage::Local;
    std::int32_t offset = 0;   // data offset (globals) or EBP offset
};

struct ProcInfo {
    const Procedure* proc = nullptr;
    std::uint16_t number = 0;
    Type returnType;
    std::vector<Var> params;   // with their frame offsets
    std::uint32_t paramBytes = 0;
    Asm::Label label = 0;
};

struct LoopContext {
    std::string kind;          // "FOR" or "DO"
    Asm::Label exit = 0;
};

class CodeGen {
public:
    CodeGen(const Program& program, int lineCount, bool debug);
    GeneratedProgram run();

    // ---- codegen.cpp ----
    Type resolveType(const TypeSpec& spec, const std::string& suffix, SourcePos pos, bool allowNone = false);
    static Type typeFromSuffix(const std::string& suffix);
    std::uint32_t sizeOf(const Type& t) const;
    static VC classOf(const Type& t);
    static int digitsOf(const Type& t);
    std::uint8_t typeCode(const Type& t) const;
    const Var* findVar(const std::string& name) const;
    Var& declareLocal(const VarDecl& d, Storage storage);
    std::int32_t allocFrame(std::uint32_t size);
    void genProcedure(ProcInfo& pi);
    void startLine(int lineIndex);
    void syncErrByte();
    void recordSymbol(const Var& v, std::uint16_t procedure);
    std::uint32_t literal(const std::string& bytes);
    void rt(Rt f, std::uint32_t argBytes);

    // ---- codegen_expr.cpp ----
    ValueType genExpr(const Expr& e);
    void genExprAs(const Expr& e, VC want, SourcePos pos);
    void genInt(const Expr& e) { genExprAs(e, VC::Int, e.pos); }
    void convert(ValueType& v, VC want, SourcePos pos);
    void spill(VC vc);            // value to the CPU stack
    void reloadFloat();           // spilled float back to ST(0), ST(0) moves to ST(1)
    ValueType genBinary(const Expr& e) { return genBinaryOp(e.op, *e.left, *e.right, e.pos); }
    ValueType genBinaryOp(const std::string& op, const Expr& left, const Expr& right, SourcePos pos);
    ValueType genDesignatorValue(const Designator& d);
    std::optional<ValueType> genBuiltin(const Designator& d);
    ValueType genCall(const ProcInfo& pi, const std::vector<ExprP>& args, SourcePos pos);
    // Address of a variable, element or member in EAX; returns its type. wholeArray: the
    // designator names an array without subscripts (its descriptor).
    Type genAddress(const Designator& d, bool* wholeArray = nullptr);
    ValueType loadFrom(const Type& t);           // value at [EAX]
    void storeTo(const Type& t, VC vc);          // value (EAX/ST0/handle) to [ECX]
    void storeDesignator(const Designator& d, ValueType v);
    bool isVariable(const Designator& d) const;
    const ProcInfo* findProc(const std::string& name) const;
    Type designatorType(const Designator& d);    // without generating code

    const Program& program_;
    int lineCount_;
    bool debug_;
    Asm a_;
    std::vector<std::uint8_t> data_;
    std::uint32_t dataSize_ = 0;
    std::map<std::string, std::uint32_t> literals_;
    std::vector<Udt> types_;
    std::map<std::string, Var> globals_;
    std::vector<ProcInfo> procs_;
    std::map<std::string, std::size_t> procIndex_;
    std::vector<std::int64_t> lineStart_;
    int lastLine_ = -1;
    GeneratedProgram out_;

    // the procedure being generated
    ProcInfo* cur_ = nullptr;
    std::map<std::string, Var> locals_;
    std::int32_t frameUsed_ = 0;
    std::int32_t resultOffset_ = 0;
    Asm::Label exitLabel_ = 0;
    std::vector<LoopContext> loops_;
    bool suppressSymbols_ = false;
    SourcePos framePos_;          // where the last frame slot was asked for

    // ---- codegen_stmt.cpp ----
    void genBlock(const Block& b);
    void genStatement(const Stmt& s);
    void genDim(const Stmt& s);
    void genPrint(const Stmt& s);
    void genIf(const Stmt& s);
    void genFor(const Stmt& s);
    void genDo(const Stmt& s);
    void genSelect(const Stmt& s);
    void genCallStmt(const Stmt& s);
    void genIncr(const Stmt& s, bool up);
    void genInput(const Stmt& s);
    // shownName: the array's name as the source spells it, for messages.
    void genArrayDim(const Var& v, const std::vector<DimBound>& bounds, SourcePos pos, const std::string& shownName);
    void genCondJump(const Expr& cond, Asm::Label target, bool whenTrue);
    void genTestJump(ValueType v, Asm::Label target, bool whenTrue, SourcePos pos);
    std::string hiddenLocal(VC vc);
    int hiddenCount_ = 0;
};

// Error byte: the frame keeps the current error number at EBP - 116.
inline constexpr std::int32_t errByteOffset = -116;
// Frame bytes below EBP kept for the error byte and its neighbours.
inline constexpr std::int32_t reservedFrame = 120;
// The program's error number lives at data offset 0.
inline constexpr std::uint32_t errDataOffset = 0;
inline constexpr std::uint32_t arrayDescriptorSize = 116;
inline constexpr std::int32_t maxFrameBytes = 512 * 1024;

// Names that a variable or parameter cannot take: statement words and built-in functions.
bool isReservedName(const std::string& upperName);
// Whether a name (with its suffix) is one of the dialect's keywords.
bool isDialectKeyword(const std::string& upperName, const std::string& suffix);

} // namespace qxcon
