// Code generation: types, declarations, procedures with their frames, and the program's
// start-up code.
#include "codegen_internal.h"

#include <algorithm>

namespace qxcon {

// Every entry of lineStart_ starts at -1, which means the line has no code yet. startLine fills in
// code offsets, and run turns the vector into the line table.
CodeGen::CodeGen(const Program& program, int lineCount, bool debug)
    : program_(program), lineCount_(lineCount), debug_(debug),
      lineStart_(static_cast<std::size_t>(lineCount), -1)
{
}

// ---- types ----

Type CodeGen::typeFromSuffix(const std::string& s)
{
    Type t;
    if (s == "?") t.base = BaseType::Byte;
    else if (s == "??") t.base = BaseType::Word;
    else if (s == "???") t.base = BaseType::Dword;
    else if (s == "%") t.base = BaseType::Integer;
    else if (s == "&") t.base = BaseType::Long;
    else if (s == "&&") t.base = BaseType::Quad;
    else if (s == "!") t.base = BaseType::Single;
    else if (s == "#") t.base = BaseType::Double;
    else if (s == "##") t.base = BaseType::Ext;
    else if (s == "@") t.base = BaseType::Cur;
    else if (s == "@@") t.base = BaseType::Cux;
    else if (s == "$") t.base = BaseType::Str;
    else t.base = BaseType::None;
    return t;
}

// Merges an AS clause with a name suffix into one Type. Without an AS type the suffix decides
// alone. With an AS type, a UDT is looked up by name and any suffix given must agree with it.
Type CodeGen::resolveType(const TypeSpec& spec, const std::string& suffix, SourcePos pos, bool allowNone)
{
    Type fromSuffix = typeFromSuffix(suffix);
    if (spec.base == BaseType::None) {
        // A bare name with neither AS nor suffix is an error under #DIM ALL. Otherwise it defaults
        // to Single. Passing allowNone keeps None, so the caller can choose its own default.
        if (fromSuffix.base == BaseType::None && !allowNone) {
            if (program_.dimAll)
                throw CompileError(ErrorCode::SyntaxError, pos, "AS type or a type suffix expected");
            fromSuffix.base = BaseType::Single;
        }
        return fromSuffix;
    }
    Type t;
    t.base = spec.base;
    t.length = spec.length;
    t.pointer = spec.pointer;
    if (spec.base == BaseType::Udt) {
        // The search covers only types_ as filled so far. run adds TYPEs in source order, so a
        // member or variable can name only a TYPE defined before it.
        auto it = std::find_if(types_.begin(), types_.end(), [&](const Udt& u) { return u.name == spec.udtName; });
        if (it == types_.end())
            throw CompileError(ErrorCode::UnknownType, spec.pos, spec.udtName);
        // t.udt is an index into types_. sizeOf and genAddress use it directly to reach the Udt's
        // size and members.
        t.udt = static_cast<int>(it - types_.begin());
    }
    // A suffix may only repeat the AS type and can never go with a pointer. For example, "x& AS
    // LONG" passes, but "x% AS LONG" and "p& AS LONG PTR" throw.
    if (fromSuffix.base != BaseType::None && (fromSuffix.base != t.base || t.pointer))
        throw CompileError(ErrorCode::TypeMismatch, pos, "suffix and AS type differ");
    return t;
}

// Returns the bytes a value of the type takes in memory. A pointer always takes 4 bytes, whatever
// it points at.
std::uint32_t CodeGen::sizeOf(const Type& t) const
{
    if (t.pointer)
        return 4;
    switch (t.base) {
    case BaseType::Byte: return 1;
    case BaseType::Word: case BaseType::Integer: return 2;
    // Str is 4 bytes because the variable holds only a handle to the text, which the run-time
    // library owns.
    case BaseType::Dword: case BaseType::Long: case BaseType::Single: case BaseType::Str: return 4;
    case BaseType::Quad: case BaseType::Double: case BaseType::Cur: case BaseType::Cux: return 8;
    case BaseType::Ext: return 10;
    // Fixed strings and ASCIIZ strings take exactly their declared length, with no rounding.
    // Callers such as allocFrame and the global layout round up to 4 themselves.
    case BaseType::FixStr: case BaseType::Asciiz: return static_cast<std::uint32_t>(t.length);
    // A UDT's size is the sum of its members' sizes, computed once in run. No padding is added
    // between members.
    case BaseType::Udt: return types_[static_cast<std::size_t>(t.udt)].size;
    case BaseType::None: return 4;
    }
    return 4;
}

// Puts a type into one of three value classes. Int values are computed in EAX, Float values in ST0
// of the FPU, and Str values as a string handle in EAX. Pointers count as Int. Every base not
// listed, including Udt and None, falls into Float.
VC CodeGen::classOf(const Type& t)
{
    if (t.pointer)
        return VC::Int;
    switch (t.base) {
    case BaseType::Byte: case BaseType::Word: case BaseType::Dword: case BaseType::Integer: case BaseType::Long:
        return VC::Int;
    case BaseType::Str: case BaseType::FixStr: case BaseType::Asciiz:
        return VC::Str;
    default:
        return VC::Float;
    }
}

// Gives the significant digits that STR and the arithmetic keep for a float type. Single gets 7,
// Quad 19 and Ext 18; Double, Cur, Cux and all others get 16.
int CodeGen::digitsOf(const Type& t)
{
    switch (t.base) {
    case BaseType::Single: return 7;
    case BaseType::Quad: return 19;
    case BaseType::Ext: return 18;
    default: return 16;
    }
}

// The symbol file stores the raw BaseType value as the type code. Reordering the enum therefore
// changes what the symbol file means.
std::uint8_t CodeGen::typeCode(const Type& t) const { return static_cast<std::uint8_t>(t.base); }

// ---- data, frames, lines ----

std::uint32_t CodeGen::literal(const std::string& bytes)
{
    // Literals are shared by content, so the same byte string emitted twice points at one data
    // offset.
    auto it = literals_.find(bytes);
    if (it != literals_.end())
        return it->second;
    // The literal's offset is the current end of the data section, which lies after the 16
    // reserved bytes and any globals laid out so far.
    const auto at = static_cast<std::uint32_t>(data_.size());
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    // Each literal is padded with zeros to a 4-byte boundary, so the next literal or global starts
    // aligned.
    while (data_.size() % 4)
        data_.push_back(0);
    // The whole data section, including literals, is capped at 0x4000000 bytes.
    if (data_.size() > 0x4000000)
        throw CompileError(ErrorCode::ProgramTooLarge, {});
    literals_[bytes] = at;
    return at;
}

void CodeGen::rt(Rt f, std::uint32_t argBytes)
{
    a_.callImport(static_cast<std::uint32_t>(f));
    if (argBytes) {
        // 0x83 0xC4 with an 8-bit immediate is "add esp, n". It drops the arguments the caller
        // pushed, so every rt call pops its own arguments. The byte holds argBytes directly;
        // callers pass at most 24.
        a_.bytes({0x83, 0xC4, static_cast<std::uint8_t>(argBytes)});
    }
}

std::int32_t CodeGen::allocFrame(std::uint32_t size)
{
    // Sizes are rounded up to a multiple of 4, so every slot stays dword aligned. For example, a
    // 5-byte fixed string takes 8 bytes.
    size = (size + 3) / 4 * 4;
    frameUsed_ += static_cast<std::int32_t>(size);
    // the program's stack is 1 MB: a procedure's frame keeps well inside it
    if (frameUsed_ > maxFrameBytes)
        throw CompileError(ErrorCode::ProgramTooLarge, framePos_, "LOCAL variables over 512 KB; use GLOBAL or a dynamic array");
    // Slots grow downward from EBP. With frameUsed_ at R, allocating 4 bytes returns -(R + 4), the
    // lowest address of the new slot.
    return -frameUsed_;
}

void CodeGen::startLine(int lineIndex)
{
    // Only strictly increasing line indices are recorded. Code that comes back to an earlier line,
    // or an index outside 0..lineCount_-1, leaves the first recorded start in place.
    if (lineIndex <= lastLine_ || lineIndex < 0 || lineIndex >= lineCount_)
        return;
    lastLine_ = lineIndex;
    lineStart_[static_cast<std::size_t>(lineIndex)] = a_.size();
    // In a debug build each line with code begins with int3, and the line table's start offsets
    // point at that byte.
    if (debug_)
        a_.int3();
}

void CodeGen::syncErrByte()
{
    // The frame copy of the error byte exists only in debug builds. In a release build this emits
    // nothing.
    if (!debug_)
        return;
    a_.bytes({0x8A, 0x15});                  // mov dl, [error number]
    a_.fixup(FixupKind::Data, errDataOffset);
    // This writes the current error number into a fixed slot of the running frame. The slot must
    // lie inside reservedFrame, which is why every frame starts at frameUsed_ = reservedFrame.
    a_.bytes({0x88, 0x55, 0x8C});            // mov [ebp - 116], dl
}

void CodeGen::recordSymbol(const Var& v, std::uint16_t procedure)
{
    // Symbols are turned off while run emits the start-up code, so temporaries of the start-up
    // frame get no entries.
    if (suppressSymbols_)
        return;
    SymbolVariable s;
    s.name = v.name;
    // The type code gains 32 for an array; the byte keeps the base type in its low bits.
    s.type = static_cast<std::uint8_t>(typeCode(v.type) + (v.isArray ? 32 : 0));
    s.procedure = procedure;
    switch (v.storage) {
    // The storage codes are fixed values of the symbol format: 0x02 global, 0x01 local, 0x20 BYREF
    // and 0x40 BYVAL. The pointer flag 0x800 is ORed onto them.
    case Storage::Global: s.storage = 0x02; break;
    case Storage::Local: s.storage = 0x01; break;
    case Storage::ByRef: s.storage = 0x20; break;
    case Storage::ByVal: s.storage = 0x40; break;
    }
    if (v.type.pointer)
        s.storage |= 0x800;
    // For a global the address is the offset in the data section. For a local or parameter it is
    // the signed offset from EBP.
    s.address = v.offset;
    // A pointer's size entry records the size of what it points at, not the 4 bytes of the pointer
    // itself. The 16-bit size field is capped at 0xFFFF.
    const std::uint32_t size = v.type.pointer ? sizeOf(Type{v.type.base, v.type.length, v.type.udt, false}) : sizeOf(v.type);
    s.size = static_cast<std::uint16_t>(std::min<std::uint32_t>(size, 0xFFFF));
    // The typeNumber is the UDT index plus one, matching the numbers run gives to SymbolType,
    // which start at 1.
    s.typeNumber = static_cast<std::uint16_t>(v.type.udt + 1);
    out_.variables.push_back(s);
}

// ---- declarations ----

const Var* CodeGen::findVar(const std::string& name) const
{
    // Locals, including parameters, are searched before globals, so a local hides a global of the
    // same name.
    auto l = locals_.find(name);
    if (l != locals_.end())
        return &l->second;
    auto g = globals_.find(name);
    if (g != globals_.end())
        return &g->second;
    return nullptr;
}

Var& CodeGen::declareLocal(const VarDecl& d, Storage storage)
{
    // framePos_ is recorded first so that allocFrame can point its frame-overflow error at this
    // declaration.
    framePos_ = d.pos;
    // A new local is rejected if it is a keyword, if it repeats a local or parameter of the same
    // procedure, or if it has the name of a SUB or FUNCTION. A global of the same name is allowed
    // and is hidden.
    if (isReservedName(d.name))
        throw CompileError(ErrorCode::DuplicateDefinition, d.pos, spelled(d) + " is a keyword");
    if (locals_.count(d.name))
        throw CompileError(ErrorCode::DuplicateDefinition, d.pos, spelled(d));
    if (procIndex_.count(d.name))
        throw CompileError(ErrorCode::DuplicateDefinition, d.pos, spelled(d) + " is a SUB or FUNCTION");
    Var v;
    v.name = d.name;
    v.type = resolveType(d.type, d.suffix, d.pos);
    v.isArray = d.isArray;
    v.dims = static_cast<int>(d.bounds.size());
    v.storage = storage;
    // An array local holds only its descriptor, arrayDescriptorSize bytes, in the frame. The
    // elements are created at run time.
    v.offset = allocFrame(v.isArray ? arrayDescriptorSize : sizeOf(v.type));
    // The reference returned is to the copy stored in locals_, not to the local v. genAddress goes
    // on to use it as the declared variable.
    Var& placed = locals_[d.name] = v;
    // Outside a procedure cur_ is null and the symbol is filed under procedure 0.
    recordSymbol(placed, cur_ ? cur_->number : 0);
    return placed;
}

// ---- procedures ----

void CodeGen::genProcedure(ProcInfo& pi)
{
    const Procedure& p = *pi.proc;
    cur_ = &pi;
    // Locals and open loops are per procedure. The frame restarts at reservedFrame, so the error
    // byte slot stays below any local.
    locals_.clear();
    loops_.clear();
    frameUsed_ = reservedFrame;
    // Parameters go into locals_ with the positive EBP offsets run gave them. They take no frame
    // space, but they get symbols under this procedure's number.
    for (const Var& param : pi.params) {
        locals_[param.name] = param;
        recordSymbol(param, pi.number);
    }
    resultOffset_ = 0;
    // A FUNCTION's result lives in a frame slot that assignments to the function's name write to.
    // The slot is read back at the exit label.
    if (p.isFunction)
        resultOffset_ = allocFrame(sizeOf(pi.returnType));

    const std::uint32_t start = a_.size();
    a_.bind(pi.label);
    // Both "sub esp" and the "mov ecx" count are emitted with a zero dword. The frame size is
    // known only after the body, when both are patched.
    a_.bytes({0x55, 0x89, 0xE5, 0x81, 0xEC});        // push ebp; mov ebp, esp; sub esp, n
    const std::uint32_t frameAt = a_.size();
    a_.dword(0);
    // The rep stosd clears the whole frame from ESP upward. Every local, string handle and array
    // descriptor therefore starts at zero, which is what str_free and arr_erase are given if the
    // body never set them.
    a_.bytes({0x89, 0xE7, 0xB9});                    // mov edi, esp; mov ecx, n / 4
    const std::uint32_t countAt = a_.size();
    a_.dword(0);
    a_.bytes({0x31, 0xC0, 0xF3, 0xAB});              // xor eax, eax; rep stosd
    syncErrByte();
    // EXIT SUB and EXIT FUNCTION jump to exitLabel_, so they also pass through the release code
    // below.
    exitLabel_ = a_.newLabel();

    genBlock(p.body);

    // The END line's start covers the release code and the epilogue.
    startLine(p.endLine);
    a_.bind(exitLabel_);
    // Release the procedure's own strings and arrays.
    for (const auto& [name, v] : locals_) {
        if (v.storage == Storage::ByRef || v.storage == Storage::Global)
            continue;
        if (v.isArray) {
            // arr_erase gets the descriptor's address, not its contents, so it can reset the
            // descriptor in place.
            a_.leaEaxEbp(v.offset);
            a_.pushEax();
            rt(Rt::arr_erase, 4);
        } else if (v.type.base == BaseType::Str && !v.type.pointer) {
            a_.bytes({0xFF, 0xB5});                   // push dword [ebp + d]
            a_.dword(static_cast<std::uint32_t>(v.offset));
            rt(Rt::str_free, 4);
        }
    }
    if (p.isFunction) {
        a_.leaEaxEbp(resultOffset_);
        // A string result is returned as the stored handle itself, not a copy. The slot is not in
        // locals_, so nothing frees it here, and the caller takes ownership.
        if (classOf(pi.returnType) == VC::Str)
            a_.bytes({0x8B, 0x00});                   // the handle moves to the caller
        else
            loadFrom(pi.returnType);
    }
    if (debug_) {
        // The error number is read into DL before "leave". After "leave" EBP is the caller's
        // again, so the store below lands in the caller's frame slot.
        a_.bytes({0x8A, 0x15});
        a_.fixup(FixupKind::Data, errDataOffset);
    }
    a_.byte(0xC9);                                    // leave
    if (debug_)
        a_.bytes({0x88, 0x55, 0x8C});                 // the caller's frame sees the error number
    // "ret n" pops the parameters, so the callee cleans up and genCall never adjusts ESP after a
    // call. The 16-bit immediate is why run caps paramBytes at 0xFFFF.
    if (pi.paramBytes) {
        a_.byte(0xC2);
        a_.byte(static_cast<std::uint8_t>(pi.paramBytes));
        a_.byte(static_cast<std::uint8_t>(pi.paramBytes >> 8));
    } else {
        a_.byte(0xC3);
    }
    // The frame includes every slot allocated during the body, such as BYREF temporaries. The
    // count patched in is frame / 4 dwords for rep stosd.
    const std::uint32_t frame = static_cast<std::uint32_t>((frameUsed_ + 3) / 4 * 4);
    a_.patch32(frameAt, frame);
    a_.patch32(countAt, frame / 4);
    // The procedure's symbol range runs from its label through its "ret".
    out_.procedures.push_back({pi.number, start, a_.size() - start});
    cur_ = nullptr;
}

// ---- the program ----

GeneratedProgram CodeGen::run()
{
    // The error number first, then the globals; literals follow as the code needs them.
    data_.assign(16, 0);

    // TYPEs are checked and laid out in source order, before any procedure or global, because
    // resolveType finds only TYPEs already in types_.
    for (const TypeDef& td : program_.types) {
        if (std::any_of(types_.begin(), types_.end(), [&](const Udt& u) { return u.name == td.name; }))
            throw CompileError(ErrorCode::DuplicateDefinition, td.pos, td.name);
        Udt u;
        u.name = td.name;
        SymbolType st;
        // TYPE numbers start at 1, so number 0 can stand for "no TYPE" in the udt + 1 fields.
        st.number = static_cast<std::uint16_t>(types_.size() + 1);
        for (const TypeMember& m : td.members) {
            for (const UdtMember& other : u.members)
                if (other.name == m.name)
                    throw CompileError(ErrorCode::DuplicateDefinition, m.pos, m.name);
            // A TYPE naming itself gets this message. Otherwise resolveType would report it as
            // unknown, since it is not in types_ yet.
            if (m.type.base == BaseType::Udt && m.type.udtName == td.name)
                throw CompileError(ErrorCode::UnknownType, m.type.pos, "a TYPE cannot hold itself");
            UdtMember um;
            um.name = m.name;
            // A member takes its type from the AS clause alone; an untyped member defaults to
            // Single.
            um.type = resolveType(m.type, "", m.pos);
            um.offset = u.size;
            um.isArray = m.isArray;
            um.lower = m.lower;
            um.upper = m.upper;
            // The element count is computed in 64 bits, so bounds near the 32-bit limits cannot
            // overflow. For example, 1 TO 10 gives 10 and 0 TO 0 gives 1.
            const std::uint64_t count = m.isArray ? static_cast<std::uint64_t>(static_cast<std::int64_t>(m.upper) - m.lower + 1) : 1;
            const std::uint64_t bytes = count * sizeOf(um.type);
            // A TYPE is capped at 0x1000000 bytes. Members are packed with no alignment, so each
            // offset is simply the running size.
            if (bytes + u.size > 0x1000000)
                throw CompileError(ErrorCode::ProgramTooLarge, m.pos, "TYPE too large");
            u.size += static_cast<std::uint32_t>(bytes);
            SymbolMember sm;
            sm.name = um.name;
            sm.type = typeCode(um.type);
            sm.typeNumber = static_cast<std::uint16_t>(um.type.udt + 1);
            sm.offset = um.offset;
            sm.array = um.isArray;
            sm.elementSize = static_cast<std::uint16_t>(std::min<std::uint32_t>(sizeOf(um.type), 0xFFFF));
            sm.lower = um.lower;
            sm.upper = um.upper;
            st.members.push_back(sm);
            u.members.push_back(um);
        }
        types_.push_back(u);
        out_.types.push_back(st);
    }

    // Procedures: numbers, parameter frames, labels.
    for (const Procedure& p : program_.procedures) {
        // Procedure names are unique across SUBs and FUNCTIONs. Later checks on locals and globals
        // use procIndex_, so it must be complete before any of them run.
        if (procIndex_.count(p.name))
            throw CompileError(ErrorCode::DuplicateDefinition, p.pos, spelled(p));
        ProcInfo pi;
        pi.proc = &p;
        // Procedure numbers start at 1; number 0 is used for globals in the symbols.
        pi.number = static_cast<std::uint16_t>(procs_.size() + 1);
        pi.label = a_.newLabel();
        if (p.isFunction) {
            // allowNone lets a FUNCTION with neither suffix nor AS clause reach the Long default
            // below, instead of Single.
            pi.returnType = resolveType(p.returnType, p.suffix, p.pos, true);
            if (pi.returnType.base == BaseType::None)
                pi.returnType.base = BaseType::Long;
            // A FUNCTION can return only a value that fits EAX or ST0. UDTs and fixed strings,
            // which have no handle, are rejected.
            if (pi.returnType.base == BaseType::Udt || pi.returnType.base == BaseType::FixStr ||
                pi.returnType.base == BaseType::Asciiz)
                throw CompileError(ErrorCode::NotSupported, p.pos, "FUNCTION returning this type");
        }
        std::vector<std::uint32_t> sizes;
        for (const Param& pa : p.params) {
            Var v;
            v.name = pa.name;
            v.type = resolveType(pa.type, pa.suffix, pa.pos);
            v.isArray = pa.isArray;
            v.storage = pa.byVal ? Storage::ByVal : Storage::ByRef;
            // BYVAL accepts only scalars and dynamic strings. BYREF fixed-length strings are also
            // refused, so a fixed string can reach a procedure only inside an array or TYPE.
            if (pa.byVal && (pa.isArray || v.type.base == BaseType::Udt || v.type.base == BaseType::FixStr ||
                             v.type.base == BaseType::Asciiz))
                throw CompileError(ErrorCode::NotSupported, pa.pos, "BYVAL of this type");
            if (!pa.byVal && !pa.isArray && (v.type.base == BaseType::FixStr || v.type.base == BaseType::Asciiz))
                throw CompileError(ErrorCode::NotSupported, pa.pos, "fixed-length string parameters");
            for (const Var& other : pi.params)
                if (other.name == v.name)
                    throw CompileError(ErrorCode::DuplicateDefinition, pa.pos, spelled(pa));
            // Each argument's stack size is 4 bytes for an address, an integer or a string handle.
            // For BYVAL floats it is the width genCall pushes: 4 for Single, 12 for Ext, and 8 for
            // Double, Quad, Cur and Cux.
            std::uint32_t size = 4;
            if (pa.byVal && classOf(v.type) == VC::Float)
                size = v.type.base == BaseType::Single ? 4 : v.type.base == BaseType::Ext ? 12 : 8;
            sizes.push_back(size);
            pi.params.push_back(v);
        }
        // The first parameter is pushed first, so the last lies nearest the return address.
        for (std::size_t i = 0; i < p.params.size(); ++i)
            if (isReservedName(p.params[i].name))
                throw CompileError(ErrorCode::DuplicateDefinition, p.params[i].pos, spelled(p.params[i]) + " is a keyword");
        // EBP + 8 is the first byte past the saved EBP and the return address. Offsets are given
        // from the last parameter back to the first.
        std::uint32_t offset = 8;
        for (std::size_t i = pi.params.size(); i-- > 0;) {
            pi.params[i].offset = static_cast<std::int32_t>(offset);
            offset += sizes[i];
        }
        // For example, BYVAL a& and BYVAL b# have sizes 4 and 8. b gets EBP + 8, a gets EBP + 16,
        // and paramBytes is 20 - 8 = 12.
        pi.paramBytes = offset - 8;
        if (pi.paramBytes > 0xFFFF)
            throw CompileError(ErrorCode::ProgramTooLarge, p.pos, "parameters");
        procIndex_[p.name] = procs_.size();
        procs_.push_back(pi);
    }
    // The program must define QxMain; the lookup uses the upper-case name.
    auto mainIt = procIndex_.find("QXMAIN");
    if (mainIt == procIndex_.end()) {
        SourcePos at{1, 1, 1};
        throw CompileError(ErrorCode::MissingMain, at);
    }
    const ProcInfo& mainProc = procs_[mainIt->second];
    // QxMain's integer result becomes the exit code passed to Rt::exit.
    if (!mainProc.proc->isFunction || !mainProc.params.empty() || classOf(mainProc.returnType) != VC::Int)
        throw CompileError(ErrorCode::MissingMain, mainProc.proc->pos, "QxMain must be a FUNCTION without parameters");

    // Globals.
    for (const VarDecl& d : program_.globals) {
        // Globals are checked against keywords, each other and procedure names, but not against
        // locals, which may hide them.
        if (isReservedName(d.name))
            throw CompileError(ErrorCode::DuplicateDefinition, d.pos, spelled(d) + " is a keyword");
        if (globals_.count(d.name))
            throw CompileError(ErrorCode::DuplicateDefinition, d.pos, spelled(d));
        if (procIndex_.count(d.name))
            throw CompileError(ErrorCode::DuplicateDefinition, d.pos, spelled(d) + " is a SUB or FUNCTION");
        Var v;
        v.name = d.name;
        v.type = resolveType(d.type, d.suffix, d.pos);
        v.isArray = d.isArray;
        v.dims = static_cast<int>(d.bounds.size());
        v.storage = Storage::Global;
        // A global gets its own size, or a descriptor for an array, rounded to 4 bytes and
        // zero-filled. Its offset is its position in data_, reached through a data fixup.
        const std::uint32_t size = v.isArray ? arrayDescriptorSize : sizeOf(v.type);
        v.offset = static_cast<std::int32_t>(data_.size());
        // Globals are laid out before any code runs genProcedure, so literals emitted later always
        // follow them.
        data_.resize(data_.size() + (size + 3) / 4 * 4, 0);
        if (data_.size() > 0x4000000)
            throw CompileError(ErrorCode::ProgramTooLarge, d.pos, "globals too large");
        globals_[d.name] = v;
        recordSymbol(v, 0);
    }

    // Start-up: a frame with the error byte, the run-time library, global arrays, QxMain,
    // then the end of the program with QxMain's result.
    suppressSymbols_ = true;
    // Start-up code goes first in the code, so entryOffset 0 is its push ebp. It uses the same
    // zeroed, patched frame as a procedure.
    frameUsed_ = reservedFrame;
    a_.bytes({0x55, 0x89, 0xE5, 0x81, 0xEC});
    const std::uint32_t frameAt = a_.size();
    a_.dword(0);
    a_.bytes({0x89, 0xE7, 0xB9});
    const std::uint32_t countAt = a_.size();
    a_.dword(0);
    a_.bytes({0x31, 0xC0, 0xF3, 0xAB});
    // Rt::init gets the data address of the error number, so the library can set the same byte
    // that ERR reads.
    a_.byte(0x68);
    a_.fixup(FixupKind::Data, errDataOffset);
    rt(Rt::init, 4);
    a_.bytes({0xDB, 0xE3});   // fninit: 64-bit precision, so QUAD and EXT keep all their digits
    // Global arrays declared with bounds are dimensioned at start-up, in source order, before
    // QxMain runs. Arrays without bounds are left with a zero descriptor.
    for (const VarDecl& d : program_.globals)
        if (d.isArray && !d.bounds.empty())
            genArrayDim(globals_[d.name], d.bounds, d.pos, spelled(d));
    a_.call(mainProc.label);
    a_.pushEax();
    rt(Rt::exit, 4);
    // The start-up frame is patched after genArrayDim, which may have allocated temporaries in it.
    const std::uint32_t frame = static_cast<std::uint32_t>((frameUsed_ + 3) / 4 * 4);
    a_.patch32(frameAt, frame);
    a_.patch32(countAt, frame / 4);
    // resetOffset marks a second way out that ends the program with exit code 0, apart from the
    // path through QxMain.
    out_.resetOffset = a_.size();
    a_.pushImm(0);
    rt(Rt::exit, 4);
    suppressSymbols_ = false;

    // Bodies are generated only after every TYPE, procedure signature and global is known. A call
    // can therefore reach a procedure defined later in the source.
    for (ProcInfo& pi : procs_)
        genProcedure(pi);
    // endOfLines is the end of the last procedure, which closes the last line that has code.
    const std::uint32_t endOfLines = a_.size();
    // resolve fills in the targets of calls and jumps to labels. Failure means a label was used
    // but never bound.
    if (!a_.resolve())
        throw CompileError(ErrorCode::SyntaxError, {}, "internal label error");

    // Line table: a line without code shares the offset of the next line that has some.
    // A line's code runs to the next line's first byte, so a procedure's prologue (push ebp
    // up to the error byte, emitted before its first line starts) is counted in the line
    // before it: the previous procedure's END line. It stays there on purpose: a line stop on
    // the header line would come before the frame is set up, and Step Over tells a deeper
    // call from the same frame by comparing EBP at each stop.
    out_.lineStart.assign(static_cast<std::size_t>(lineCount_), 0);
    // Lines without code keep size 0.
    out_.lineSize.assign(static_cast<std::size_t>(lineCount_), 0);
    std::uint32_t nextStart = endOfLines;
    for (int i = lineCount_ - 1; i >= 0; --i) {
        const auto idx = static_cast<std::size_t>(i);
        if (lineStart_[idx] >= 0) {
            out_.lineStart[idx] = static_cast<std::uint32_t>(lineStart_[idx]);
            out_.lineSize[idx] = nextStart - out_.lineStart[idx];
            nextStart = out_.lineStart[idx];
        } else {
            out_.lineStart[idx] = nextStart;
        }
    }

    // The image gets the code bytes, their data and import fixups, the data section, and one
    // import library with the run-time function names.
    out_.image.code = a_.bytes();
    out_.image.fixups = a_.fixups();
    out_.image.entryOffset = 0;
    out_.image.data = data_;
    out_.image.dataSize = static_cast<std::uint32_t>(data_.size());
    out_.image.dllName = runtimeDllName;
    for (const char* name : runtimeFunctionNames)
        out_.image.imports.push_back(name);
    // out_ is moved out, so run produces its result once per CodeGen.
    return std::move(out_);
}

GeneratedProgram generateProgram(const Program& program, int lineCount, bool debug)
{
    return CodeGen(program, lineCount, debug).run();
}

} // namespace qxcon
