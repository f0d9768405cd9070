// Code generation for statements: each statement's line starts with its line stop when the
// program is built for debugging, and control structures jump within the procedure.
#include "codegen_internal.h"

#include <algorithm>

namespace qxcon {

namespace {

// A designator expression naming a compiler-made variable.
ExprP hiddenRef(const std::string& name, SourcePos pos)
{
    // The returned expression owns its Designator through a unique pointer, so code that uses
    // e->des (as genSelect does through selRef) must keep the ExprP alive for as long as it does.
    auto e = std::make_unique<Expr>();
    e->kind = ExprKind::Designator;
    e->pos = pos;
    e->des = std::make_unique<Designator>();
    e->des->name = name;
    e->des->pos = pos;
    return e;
}

} // namespace

// Makes a frame slot typed by value class (Int as Long, Float as Ext, Str as Str), so sizeOf gives
// the right width. hiddenCount_ only grows, so the names run #T1, #T2, … and never repeat. The
// entry stays in locals_ for the rest of the procedure, which lets later code find it by name like
// any local.
std::string CodeGen::hiddenLocal(VC vc)
{
    // '#' cannot start a name in the source, so these never meet the program's own names.
    const std::string name = "#T" + std::to_string(++hiddenCount_);
    Var v;
    v.name = name;
    v.type.base = vc == VC::Int ? BaseType::Long : vc == VC::Float ? BaseType::Ext : BaseType::Str;
    v.storage = Storage::Local;
    // framePos_, set by genStatement, records the statement on whose behalf this slot is asked
    // for.
    v.offset = allocFrame(sizeOf(v.type));
    locals_[name] = v;
    return name;
}

// Statements are generated in source order; each one emits its own line stop and error-byte sync
// inside genStatement.
void CodeGen::genBlock(const Block& b)
{
    for (const StmtP& s : b)
        genStatement(*s);
}

// Turns a computed value into a branch. A Str is a TypeMismatch. A Float is compared with zero and
// popped, so the x87 stack is empty afterwards. An Int is tested in EAX. With whenTrue the jump is
// taken on nonzero, otherwise on zero; genIf passes false so that a false condition skips the
// body.
void CodeGen::genTestJump(ValueType v, Asm::Label target, bool whenTrue, SourcePos pos)
{
    if (v.vc == VC::Str)
        throw CompileError(ErrorCode::TypeMismatch, pos);
    if (v.vc == VC::Float)
        a_.bytes({0xD9, 0xEE, 0xDF, 0xF1, 0xDD, 0xD8});      // fldz; fcomip st1; fstp st0
    else
        a_.bytes({0x85, 0xC0});                              // test eax, eax
    a_.jcc(whenTrue ? cc::NE : cc::E, target);
}

void CodeGen::genCondJump(const Expr& cond, Asm::Label target, bool whenTrue)
{
    genTestJump(genExpr(cond), target, whenTrue, cond.pos);
}

void CodeGen::genStatement(const Stmt& s)
{
    framePos_ = s.pos;
    // A DIM whose declarations all lack bounds only records names and emits no code, so it gets
    // neither a line stop nor an error-byte sync; one declaration with bounds makes the whole
    // statement count as code.
    const bool hasCode = s.kind != StmtKind::Nothing &&
                         !(s.kind == StmtKind::Dim && std::none_of(s.decls.begin(), s.decls.end(), [](const VarDecl& d) { return !d.bounds.empty(); }));
    // genDo emits its line stop itself, after binding its top label and only when there is a top
    // condition, so each pass back to the top reaches it.
    if (hasCode && s.kind != StmtKind::Do && s.kind != StmtKind::While)
        startLine(s.lineIndex);
    switch (s.kind) {
    case StmtKind::Dim:
    case StmtKind::Redim:
        genDim(s);
        break;
    case StmtKind::Assign: {
        const Designator& target = s.targets[0];
        // Only a target that isVariable accepts is asked for its type; any other gets None and
        // falls through to storeDesignator.
        const Type tt = isVariable(target) ? designatorType(target) : Type{BaseType::None};
        // A whole TYPE variable cannot go through storeDesignator, so only a plain designator of
        // the identical TYPE (same udt index, not a pointer) is accepted as its source.
        if (tt.base == BaseType::Udt && !tt.pointer) {
            // a whole TYPE variable: copied byte for byte from another of the same TYPE
            const bool same = s.value->kind == ExprKind::Designator && isVariable(*s.value->des) &&
                              designatorType(*s.value->des).base == BaseType::Udt &&
                              designatorType(*s.value->des).udt == tt.udt && !designatorType(*s.value->des).pointer;
            if (!same)
                throw CompileError(ErrorCode::TypeMismatch, s.value->pos, "a variable of the same TYPE expected");
            // The source address is pushed first because computing the target's address reuses
            // EAX; after the target moves to EDI the saved source is popped into ESI and
            // sizeOf(tt) bytes are copied.
            genAddress(*s.value->des);
            a_.pushEax();
            genAddress(target);
            a_.bytes({0x89, 0xC7, 0x5E, 0xB9});              // mov edi, eax; pop esi; mov ecx, size
            a_.dword(sizeOf(tt));
            a_.bytes({0xF3, 0xA4});                          // rep movsb
            break;
        }
        // Every other assignment evaluates the value first and lets storeDesignator convert and
        // store it.
        storeDesignator(target, genExpr(*s.value));
        break;
    }
    case StmtKind::Print:
        genPrint(s);
        break;
    case StmtKind::If:
        genIf(s);
        break;
    case StmtKind::For:
        genFor(s);
        break;
    case StmtKind::Do:
    case StmtKind::While:
        genDo(s);
        break;
    case StmtKind::Select:
        genSelect(s);
        break;
    case StmtKind::Call:
        genCallStmt(s);
        break;
    case StmtKind::Exit: {
        // EXIT SUB is allowed only inside a SUB and EXIT FUNCTION only inside a FUNCTION; both
        // jump to exitLabel_, the procedure's shared exit.
        if (s.exitWhat == "SUB" || s.exitWhat == "FUNCTION") {
            if ((s.exitWhat == "FUNCTION") != cur_->proc->isFunction)
                throw CompileError(ErrorCode::ExitOutside, s.pos, "EXIT " + s.exitWhat);
            a_.jmp(exitLabel_);
            break;
        }
        // loops_ is searched from the innermost loop outward, so in nested FOR loops EXIT FOR
        // leaves only the inner one, while a DO nested in a FOR still lets EXIT FOR reach the FOR.
        for (auto it = loops_.rbegin(); it != loops_.rend(); ++it)
            if (it->kind == s.exitWhat) {
                a_.jmp(it->exit);
                return;
            }
        throw CompileError(ErrorCode::ExitOutside, s.pos, "EXIT " + s.exitWhat);
    }
    case StmtKind::Incr:
    case StmtKind::Decr:
        genIncr(s, s.kind == StmtKind::Incr);
        break;
    case StmtKind::Input:
    case StmtKind::LineInput:
        genInput(s);
        break;
    case StmtKind::Error:
        // The error number is evaluated as Int and pushed; rt is told the 4 bytes of arguments.
        genInt(*s.value);
        a_.pushEax();
        rt(Rt::set_err, 4);
        break;
    case StmtKind::DebugPrint: {
        // Numbers are first turned into a string handle by str_int or str_num; a Str value is
        // already a handle in EAX, so all three classes meet at the same push for debug_print.
        ValueType v = genExpr(*s.value);
        if (v.vc == VC::Int) {
            // Int: the unsigned flag and the value make 8 argument bytes for str_int.
            a_.bytes({0x6A, static_cast<std::uint8_t>(v.isUnsigned ? 1 : 0), 0x50});
            rt(Rt::str_int, 8);
        } else if (v.vc == VC::Float) {
            // Float: rt is told 16 bytes, 4 for the digit count and 12 for the value placed on the
            // stack.
            a_.bytes({0x6A, static_cast<std::uint8_t>(v.digits), 0x83, 0xEC, 0x0C, 0xDB, 0x3C, 0x24});
            rt(Rt::str_num, 16);
        }
        a_.pushEax();
        rt(Rt::debug_print, 4);
        break;
    }
    case StmtKind::Sleep:
        genInt(*s.value);
        a_.pushEax();
        rt(Rt::sleep, 4);
        break;
    case StmtKind::FunctionReturn: {
        // Assigning to the function's result is only valid inside a FUNCTION; a SUB gets a syntax
        // error.
        if (!cur_->proc->isFunction)
            throw CompileError(ErrorCode::SyntaxError, s.pos, "FUNCTION = outside a FUNCTION");
        ValueType v = genExpr(*s.value);
        // The value is spilled while the result slot's address is formed, because that address
        // goes through EAX; ECX then holds it, the value comes back to EAX or ST(0), convert turns
        // it into the return type's class and storeTo writes it at [ECX].
        spill(v.vc);
        a_.leaEaxEbp(resultOffset_);
        a_.movEcxEax();
        if (v.vc == VC::Float)
            reloadFloat();
        else
            a_.popEax();
        convert(v, classOf(cur_->returnType), s.value->pos);
        storeTo(cur_->returnType, v.vc);
        break;
    }
    case StmtKind::Nothing:
        break;
    }
    // Statements that produced code, DO and WHILE included, end by syncing the error byte.
    if (hasCode)
        syncErrByte();
}

void CodeGen::genDim(const Stmt& s)
{
    // For each declaration an existing local is looked for first, then a global unless the
    // statement is LOCAL-scoped; an existing array can be resized, while anything else becomes a
    // new local.
    for (const VarDecl& d : s.decls) {
        auto local = locals_.find(d.name);
        auto global = globals_.find(d.name);
        Var* existing = local != locals_.end() ? &local->second : nullptr;
        if (!existing && s.scope != Stmt::Scope::Local && global != globals_.end())
            existing = &global->second;
        // REDIM always resizes; a plain DIM resizes only when the name is already an array and
        // bounds are given, e.g. DIM a(10) after an earlier boundless DIM a() sizes that same Var.
        const bool resize = s.kind == StmtKind::Redim || (s.scope == Stmt::Scope::Dim && existing && existing->isArray && !d.bounds.empty());
        if (existing && resize) {
            if (!existing->isArray)
                throw CompileError(ErrorCode::BadArray, d.pos, spelled(d) + " is not an array");
            // A repeated type or suffix must resolve to the original's base, length and TYPE,
            // otherwise it is a TypeMismatch.
            if (d.type.base != BaseType::None || !d.suffix.empty()) {
                const Type t = resolveType(d.type, d.suffix, d.pos);
                if (t.base != existing->type.base || t.length != existing->type.length || t.udt != existing->type.udt)
                    throw CompileError(ErrorCode::TypeMismatch, d.pos, spelled(d));
            }
            genArrayDim(*existing, d.bounds, d.pos, spelled(d));
            continue;
        }
        // A name already in locals_ is a duplicate here, while a global of the same name is not
        // checked on this path.
        if (local != locals_.end())
            throw CompileError(ErrorCode::DuplicateDefinition, d.pos, spelled(d));
        // Under dimAll, REDIM cannot bring an undeclared array into being.
        if (s.kind == StmtKind::Redim && program_.dimAll)
            throw CompileError(ErrorCode::UndefinedName, d.pos, spelled(d));
        Var& v = declareLocal(d, Storage::Local);
        if (v.type.base == BaseType::Udt && v.type.pointer == false && v.isArray && sizeOf(v.type) == 0)
            throw CompileError(ErrorCode::BadArray, d.pos);
        // An array declared without bounds is left for a later REDIM to size; its dims stays 0
        // until then.
        if (v.isArray && !d.bounds.empty())
            genArrayDim(v, d.bounds, d.pos, spelled(d));
    }
}

// Pushes three lower/upper pairs, the highest dimension first, with zeros for unused ones, then
// the dimension count, string flag, element size and descriptor address: ten dwords, the 40 bytes
// given to arr_dim. E.g. DIM a(5, 1 TO 3): dim 2 pushes 0, 0; dim 1 pushes 3, 1; dim 0 pushes 5,
// 0.
void CodeGen::genArrayDim(const Var& v, const std::vector<DimBound>& bounds, SourcePos pos,
                          const std::string& shownName)
{
    // dims is written to the stored entry, so the Var is looked up again by name to get a mutable
    // one.
    Var* target = nullptr;
    if (auto l = locals_.find(v.name); l != locals_.end())
        target = &l->second;
    else if (auto g = globals_.find(v.name); g != globals_.end())
        target = &g->second;
    if (!target)
        throw CompileError(ErrorCode::UndefinedName, pos, shownName);
    const int n = static_cast<int>(bounds.size());
    if (n < 1 || n > 3)
        throw CompileError(ErrorCode::BadArray, pos, "1 to 3 dimensions");
    // The first sizing fixes the dimension count, so a later REDIM with a different count, e.g. 2
    // then 3, fails.
    if (target->dims && target->dims != n)
        throw CompileError(ErrorCode::BadArray, pos, "wrong number of dimensions for " + shownName);
    target->dims = n;
    for (int d = 2; d >= 0; --d) {
        if (d < n) {
            genInt(*bounds[static_cast<std::size_t>(d)].upper);
            a_.pushEax();
            // A missing lower bound is pushed as 0.
            if (bounds[static_cast<std::size_t>(d)].lower) {
                genInt(*bounds[static_cast<std::size_t>(d)].lower);
                a_.pushEax();
            } else {
                a_.bytes({0x6A, 0x00});
            }
        } else {
            a_.bytes({0x6A, 0x00, 0x6A, 0x00});
        }
    }
    const Type& t = target->type;
    a_.bytes({0x6A, static_cast<std::uint8_t>(n)});
    // The flag is 1 only for non-pointer strings, whose elements are handles.
    a_.bytes({0x6A, static_cast<std::uint8_t>(t.base == BaseType::Str && !t.pointer ? 1 : 0)});
    a_.pushImm(sizeOf(t));
    Designator whole;
    whole.name = v.name;
    whole.pos = pos;
    bool isWhole = false;
    // With no subscripts genAddress yields the array's descriptor address, not an element's.
    genAddress(whole, &isWhole);
    a_.pushEax();
    rt(Rt::arr_dim, 40);
}

void CodeGen::genPrint(const Stmt& s)
{
    bool newline = true;
    for (const PrintItem& item : s.items) {
        if (item.expr) {
            ValueType v = genExpr(*item.expr);
            if (v.vc == VC::Str) {
                a_.pushEax();
                rt(Rt::print_str, 4);
            } else if (v.vc == VC::Int) {
                a_.bytes({0x6A, static_cast<std::uint8_t>(v.isUnsigned ? 1 : 0), 0x50});
                rt(Rt::print_int, 8);
            } else {
                a_.bytes({0x6A, static_cast<std::uint8_t>(v.digits), 0x83, 0xEC, 0x0C, 0xDB, 0x3C, 0x24});
                rt(Rt::print_num, 16);
            }
        }
        if (item.separator == ',')
            rt(Rt::print_zone, 0);
        // Only the last item decides: a trailing ';' or ',' suppresses the final newline, e.g.
        // PRINT a; leaves the cursor after a.
        newline = item.separator == 0;
    }
    if (newline)
        rt(Rt::print_nl, 0);
}

// Each condition jumps to next when false, and its body ends by jumping to end. For
// IF/ELSEIF/ELSE: cond0 to L1, body0, jmp end, L1: line stop, cond1 to L2, body1, jmp end, L2:
// else body, end.
void CodeGen::genIf(const Stmt& s)
{
    const Asm::Label end = a_.newLabel();
    Asm::Label next = a_.newLabel();
    for (std::size_t i = 0; i < s.conditions.size(); ++i) {
        if (i > 0) {
            a_.jmp(end);
            a_.bind(next);
            next = a_.newLabel();
            // branchLines[i - 1] is the line of the i-th ELSEIF; the bound check tolerates fewer
            // recorded lines than branches.
            if (i - 1 < s.branchLines.size())
                startLine(s.branchLines[i - 1]);
        }
        genCondJump(*s.conditions[i], next, false);
        genBlock(s.bodies[i]);
    }
    if (s.hasElse) {
        a_.jmp(end);
        a_.bind(next);
        genBlock(s.elseBody);
    } else {
        a_.bind(next);
    }
    a_.bind(end);
}

void CodeGen::genFor(const Stmt& s)
{
    const Designator& counter = *s.counter;
    // The counter is read and written many times per pass, so it must be a plain variable, not a
    // member, pointer target or element.
    if (!counter.members.empty() || counter.derefs || counter.hasParens)
        throw CompileError(ErrorCode::NotSupported, counter.pos, "FOR needs a plain variable");
    storeDesignator(counter, genExpr(*s.from));
    const Type t = designatorType(counter);
    const VC vc = classOf(t);
    if (vc == VC::Str || t.pointer)
        throw CompileError(ErrorCode::TypeMismatch, counter.pos);
    // 12 bytes fit either a dword or an extended float. TO and STEP are evaluated once into these
    // slots, so changing their source variables in the body does not change the loop.
    const std::int32_t toSlot = allocFrame(12);
    const std::int32_t stepSlot = allocFrame(12);
    auto storeSlot = [&](std::int32_t slot) {
        if (vc == VC::Int)
            a_.movEbpEax(slot);
        else {
            a_.bytes({0xDB, 0xBD});                          // fstp tword [ebp + slot]
            a_.dword(static_cast<std::uint32_t>(slot));
        }
    };
    auto loadSlotFloat = [&](std::int32_t slot) {
        a_.bytes({0xDB, 0xAD});                              // fld tword [ebp + slot]
        a_.dword(static_cast<std::uint32_t>(slot));
    };
    genExprAs(*s.to, vc, s.to->pos);
    storeSlot(toSlot);
    if (s.step)
        genExprAs(*s.step, vc, s.step->pos);
    else if (vc == VC::Int)
        a_.movEaxImm(1);
    else
        a_.bytes({0xD9, 0xE8});                              // fld1
    storeSlot(stepSlot);

    const Asm::Label body = a_.newLabel(), test = a_.newLabel(), exit = a_.newLabel(), down = a_.newLabel();
    // The test runs before the first pass, so FOR i = 5 TO 1 with the default step of 1 runs the
    // body zero times.
    a_.jmp(test);
    a_.bind(body);
    // EXIT FOR in the body jumps to exit; the context is pushed only while the body is generated.
    loops_.push_back({"FOR", exit});
    genBlock(s.body);
    loops_.pop_back();

    // The increment and test carry the NEXT line's stop.
    startLine(s.endLine);
    loadFrom(genAddress(counter));
    if (vc == VC::Int) {
        a_.bytes({0x03, 0x85});                              // add eax, [ebp + step]
        a_.dword(static_cast<std::uint32_t>(stepSlot));
    } else {
        loadSlotFloat(stepSlot);
        a_.bytes({0xDE, 0xC1});
    }
    storeDesignator(counter, {vc, false, 16});
    a_.bind(test);
    loadFrom(genAddress(counter));
    // A negative step branches to the downward test (continue while counter >= to), otherwise the
    // counter continues while <= to; a step of 0 counts as upward.
    if (vc == VC::Int) {
        a_.bytes({0x8B, 0x8D});                              // mov ecx, [ebp + step]
        a_.dword(static_cast<std::uint32_t>(stepSlot));
        a_.bytes({0x85, 0xC9});
        a_.jcc(0x8, down);                                   // js down
        a_.bytes({0x3B, 0x85});                              // cmp eax, [ebp + to]
        a_.dword(static_cast<std::uint32_t>(toSlot));
        a_.jcc(cc::LE, body);
        a_.jmp(exit);
        a_.bind(down);
        a_.bytes({0x3B, 0x85});
        a_.dword(static_cast<std::uint32_t>(toSlot));
        a_.jcc(cc::GE, body);
    } else {
        loadSlotFloat(stepSlot);
        // The flags say whether 0 is above the step, so as with Int only a negative step goes to
        // the downward test.
        a_.bytes({0xD9, 0xEE, 0xDF, 0xF1, 0xDD, 0xD8});      // compare 0 with step, pop it
        a_.jcc(cc::A, down);
        loadSlotFloat(toSlot);
        // to sits in ST(0) above the counter, so AE continues while to >= counter when going up,
        // and BE while to <= counter when going down.
        a_.bytes({0xDF, 0xF1, 0xDD, 0xD8});                  // to against counter, drop it
        a_.jcc(cc::AE, body);
        a_.jmp(exit);
        a_.bind(down);
        loadSlotFloat(toSlot);
        a_.bytes({0xDF, 0xF1, 0xDD, 0xD8});
        a_.jcc(cc::BE, body);
    }
    a_.bind(exit);
}

void CodeGen::genDo(const Stmt& s)
{
    // topUntil makes the top test leave when the condition is true (UNTIL) and otherwise when it
    // is false (WHILE); the bottom test jumps back to top when the loop should go on.
    const Asm::Label top = a_.newLabel(), exit = a_.newLabel();
    a_.bind(top);
    if (s.topCond) {
        startLine(s.lineIndex);
        genCondJump(*s.topCond, exit, s.topUntil);
    }
    loops_.push_back({s.kind == StmtKind::Do ? "DO" : "WHILE", exit});
    genBlock(s.body);
    loops_.pop_back();
    // The LOOP line's stop precedes the bottom test or the jump back.
    startLine(s.endLine);
    if (s.bottomCond)
        genCondJump(*s.bottomCond, top, !s.bottomUntil);
    else
        a_.jmp(top);
    a_.bind(exit);
}

void CodeGen::genSelect(const Stmt& s)
{
    // The selector is evaluated once into a hidden local, so each CASE compares against a stored
    // copy instead of evaluating the selector again.
    ValueType v = genExpr(*s.selector);
    // suppressSymbols_ is raised only around hiddenLocal and then restored to its earlier value,
    // not cleared.
    const bool saved = suppressSymbols_;
    suppressSymbols_ = true;
    const std::string sel = hiddenLocal(v.vc);
    suppressSymbols_ = saved;
    const ExprP selRef = hiddenRef(sel, s.pos);
    storeDesignator(*selRef->des, v);

    const Asm::Label end = a_.newLabel();
    // -1 means no clause yet; each later clause first ends the previous one with a jump to end and
    // binds that clause's next label.
    Asm::Label next = -1;
    for (const CaseClause& c : s.cases) {
        if (next >= 0) {
            a_.jmp(end);
            a_.bind(next);
        }
        next = a_.newLabel();
        // CASE ELSE has no items and runs its body unconditionally; its fresh next label is bound
        // after the loop.
        if (c.items.empty()) {
            genBlock(c.body);
            continue;
        }
        startLine(c.lineIndex);
        const Asm::Label body = a_.newLabel();
        for (const CaseItem& item : c.items) {
            // A range a TO b skips when sel >= a is false and matches when sel <= b; with CASE 1
            // TO 5 and selector 7 the first test passes and the second falls through to skip.
            if (item.to) {
                const Asm::Label skip = a_.newLabel();
                genTestJump(genBinaryOp(">=", *selRef, *item.from, item.from->pos), skip, false, item.from->pos);
                genTestJump(genBinaryOp("<=", *selRef, *item.to, item.to->pos), body, true, item.to->pos);
                a_.bind(skip);
            } else {
                // CASE IS uses its own operator; a plain item compares for equality.
                const std::string op = item.isOp.empty() ? "=" : item.isOp;
                genTestJump(genBinaryOp(op, *selRef, *item.from, item.from->pos), body, true, item.from->pos);
            }
        }
        // No item matched, so control moves on to the next clause.
        a_.jmp(next);
        a_.bind(body);
        genBlock(c.body);
    }
    if (next >= 0)
        a_.bind(next);
    a_.bind(end);
    if (v.vc == VC::Str) {
        // the selector's copy is released here rather than only at the procedure's end
        const Var& hv = locals_[sel];
        a_.bytes({0xFF, 0xB5});
        a_.dword(static_cast<std::uint32_t>(hv.offset));
        rt(Rt::str_free, 4);
        // The slot is set to 0 after the release so it no longer holds the freed handle.
        a_.bytes({0xC7, 0x85});
        a_.dword(static_cast<std::uint32_t>(hv.offset));
        a_.dword(0);
    }
}

void CodeGen::genCallStmt(const Stmt& s)
{
    const std::string name = s.callName + s.callSuffix;
    // Procedures are found by name without the suffix; the suffixed name is used only in messages.
    const ProcInfo* pi = findProc(s.callName);
    if (!pi && s.callName == "WAITKEY" && s.callSuffix == "$" && !findVar(s.callName)) {
        // "Press any key" ending: the key is read and its string released at once.
        if (!s.args.empty())
            throw CompileError(ErrorCode::ArgumentCount, s.pos, name);
        rt(Rt::waitkey, 0);
        a_.pushEax();
        rt(Rt::str_free, 4);
        return;
    }
    // Failing lookups are reported in order: a dialect keyword is NotSupported, a variable's name
    // means an assignment lacking "=", anything else is an undefined procedure.
    if (!pi) {
        if (isDialectKeyword(s.callName, s.callSuffix))
            throw CompileError(ErrorCode::NotSupported, s.pos, name);
        if (findVar(s.callName))
            throw CompileError(ErrorCode::SyntaxError, s.pos, "\"=\" expected");
        throw CompileError(ErrorCode::UndefinedProcedure, s.pos, name);
    }
    ValueType r = genCall(*pi, s.args, s.pos);
    // A function called as a statement has its result dropped: a Float is popped from the x87
    // stack, a string handle freed, and an Int left in EAX is simply ignored.
    if (pi->proc->isFunction) {
        if (r.vc == VC::Float)
            a_.bytes({0xDD, 0xD8});
        else if (r.vc == VC::Str) {
            a_.pushEax();
            rt(Rt::str_free, 4);
        }
    }
}

void CodeGen::genIncr(const Stmt& s, bool up)
{
    const Designator& d = s.targets[0];
    // The target's address is computed once and kept on the stack, so its subscripts are evaluated
    // only once.
    const Type t = genAddress(d);
    a_.pushEax();
    ValueType v = loadFrom(t);
    if (v.vc == VC::Str)
        throw CompileError(ErrorCode::TypeMismatch, d.pos);
    spill(v.vc);
    // The amount is computed in the target's class, defaulting to 1, while the old value waits
    // spilled on the stack.
    if (s.value)
        genExprAs(*s.value, v.vc, s.value->pos);
    else if (v.vc == VC::Int)
        a_.movEaxImm(1);
    else
        a_.bytes({0xD9, 0xE8});
    if (v.vc == VC::Int) {
        // The old value comes back from the stack before the two are combined, so DECR x, 3 gives
        // x - 3, not 3 - x.
        a_.bytes({0x89, 0xC1, 0x58});
        a_.bytes({static_cast<std::uint8_t>(up ? 0x01 : 0x29), 0xC8});
    } else {
        reloadFloat();
        a_.bytes({0xDE, static_cast<std::uint8_t>(up ? 0xC1 : 0xE1)});
    }
    // The address pushed at the start is popped into ECX, where storeTo writes.
    a_.popEcx();
    storeTo(t, v.vc);
}

void CodeGen::genInput(const Stmt& s)
{
    const bool line = s.kind == StmtKind::LineInput;
    // INPUT passes the question flag and the prompt, 8 bytes to input_begin; LINE INPUT passes
    // only the prompt, 4 bytes to line_input.
    if (!line)
        a_.bytes({0x6A, static_cast<std::uint8_t>(s.promptQuestion ? 1 : 0)});
    if (s.prompt)
        genExprAs(*s.prompt, VC::Str, s.prompt->pos);
    else
        a_.bytes({0x31, 0xC0});
    a_.pushEax();
    if (line) {
        rt(Rt::line_input, 4);
        // The target's declared type is used, or its suffix's type when it is undeclared, e.g. an
        // undeclared name$ takes a string.
        Type t = designatorType(s.targets[0]);
        if (t.base == BaseType::None)
            t = typeFromSuffix(s.targets[0].suffix);
        if (classOf(t) != VC::Str)
            throw CompileError(ErrorCode::TypeMismatch, s.targets[0].pos, "LINE INPUT needs a string variable");
        storeDesignator(s.targets[0], {VC::Str, false, 0});
        return;
    }
    rt(Rt::input_begin, 8);
    // Each target reads one field: a string is read as a handle, and anything else as a Float with
    // 16 digits, left to storeDesignator to convert to the variable's type.
    for (const Designator& d : s.targets) {
        Type t = designatorType(d);
        if (t.base == BaseType::None)
            t = typeFromSuffix(d.suffix);
        if (classOf(t) == VC::Str) {
            rt(Rt::input_field, 0);
            storeDesignator(d, {VC::Str, false, 0});
        } else {
            rt(Rt::input_number, 0);
            storeDesignator(d, {VC::Float, false, 16});
        }
    }
}

} // namespace qxcon
