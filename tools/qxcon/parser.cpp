// Recursive-descent parsing of the dialect's subset.
#include "parser.h"

#include <set>

namespace qxcon {

namespace {

// Builds a Program from the token vector by recursive descent, moving a single cursor p_ through
// the tokens. run handles the top level (directives, GLOBAL, TYPE, SUB and FUNCTION); procedures
// and control statements parse their bodies through parseBlock with a stop predicate, and
// parseStatement dispatches each statement on its leading keyword. Expressions descend through one
// method per precedence level, from OR and XOR down to primaries and designators. depth_ counts
// nesting across blocks and expressions through DepthGuard, operators_ counts binary operators
// within one statement, and every error is thrown as CompileError and ends the parse, since
// nothing here catches it.
class Parser {
public:
    explicit Parser(const std::vector<Token>& t) : t_(t) {}

    // Empty statements are skipped first; each branch leaves the cursor at a statement end that
    // the next eatEnd consumes. Any other name at top level is refused, so executable code must
    // sit inside a procedure.
    Program run()
    {
        Program prog;
        while (!at(Tok::Eof)) {
            if (eatEnd())
                continue;
            const Token& tok = cur();
            if (tok.kind == Tok::Directive) {
                topDirective(prog);
            } else if (isWord("GLOBAL")) {
                next();
                parseDeclList(prog.globals, true);
                endStatement();
            } else if (isWord("TYPE")) {
                prog.types.push_back(parseType());
            } else if (isWord("SUB") || isWord("FUNCTION")) {
                prog.procedures.push_back(parseProcedure());
            } else if (isWord("DECLARE")) {
                skipToEol(); // procedures are found wherever they are defined
            } else if (tok.kind == Tok::Ident) {
                throw CompileError(ErrorCode::NotSupported, tok.pos, tok.text + " outside a SUB or FUNCTION");
            } else {
                throw CompileError(ErrorCode::SyntaxError, tok.pos);
            }
        }
        return prog;
    }

private:
    // ---- token access ----
    const Token& cur() const { return t_[p_]; }
    // Lookahead is clamped to the last token, the Eof the lexer always appends, so peeking past
    // the end reads Eof instead of leaving the vector.
    const Token& peek(int k = 1) const { return t_[std::min(p_ + k, t_.size() - 1)]; }
    bool at(Tok k) const { return cur().kind == k; }
    // Never moves past the last token, so cur() stays valid once Eof is reached.
    void next() { if (p_ + 1 < t_.size()) ++p_; }
    // A suffix disqualifies a keyword: END$ is a name, not END.
    bool isWord(const char* w) const { return cur().kind == Tok::Ident && cur().suffix.empty() && cur().text == w; }
    bool isWordAt(int k, const char* w) const { const Token& x = peek(k); return x.kind == Tok::Ident && x.suffix.empty() && x.text == w; }
    bool isOp(const char* o) const { return cur().kind == Tok::Op && cur().text == o; }
    bool eatWord(const char* w) { if (isWord(w)) { next(); return true; } return false; }
    bool eatOp(const char* o) { if (isOp(o)) { next(); return true; } return false; }
    void expectWord(const char* w)
    {
        if (!eatWord(w))
            throw CompileError(ErrorCode::SyntaxError, cur().pos, std::string(w) + " expected");
    }
    void expectOp(const char* o)
    {
        if (!eatOp(o))
            throw CompileError(ErrorCode::SyntaxError, cur().pos, std::string("\"") + o + "\" expected");
    }
    // Checks but does not consume the name; callers read its suffix from cur() and then call
    // next() themselves.
    std::string expectName()
    {
        if (!at(Tok::Ident))
            throw CompileError(ErrorCode::SyntaxError, cur().pos, "name expected");
        std::string n = cur().text;
        return n;
    }
    bool atStatementEnd() const { return at(Tok::Eol) || at(Tok::Eof) || isOp(":"); }
    // Skips empty statements; true when it skipped anything.
    bool eatEnd()
    {
        bool any = false;
        while (at(Tok::Eol) || isOp(":")) {
            next();
            any = true;
        }
        return any;
    }
    // Only checks for Eol, Eof or ':'; the terminator is left for eatEnd.
    void endStatement()
    {
        if (!atStatementEnd())
            throw CompileError(ErrorCode::ExpectedEnd, cur().pos);
    }
    void skipToEol()
    {
        while (!at(Tok::Eol) && !at(Tok::Eof))
            next();
    }

    // Raises depth_ for its lifetime and throws NestingTooDeep once it exceeds maxNesting. Blocks,
    // one-line bodies, expressions, designators, NOT, unary signs and primaries each take one, so
    // deep statement nesting and deep expressions count against the same limit.
    struct DepthGuard {
        DepthGuard(Parser& p, SourcePos pos) : p_(p)
        {
            if (++p_.depth_ > maxNesting)
                throw CompileError(ErrorCode::NestingTooDeep, pos);
        }
        ~DepthGuard() { --p_.depth_; }
        Parser& p_;
    };

    // ---- top level ----
    void topDirective(Program& prog)
    {
        // Each directive is accepted in both its # and $ spelling; any other directive at top
        // level is refused.
        const Token& d = cur();
        if (d.text == "#COMPILE" || d.text == "$COMPILE") {
            next();
            if (!eatWord("EXE"))
                throw CompileError(ErrorCode::NotSupported, cur().pos, "only #COMPILE EXE");
            endStatement();
        } else if (d.text == "#DIM" || d.text == "$DIM") {
            next();
            expectWord("ALL");
            prog.dimAll = true;
            endStatement();
        } else if (d.text == "#RESOURCE" || d.text == "$RESOURCE") {
            const SourcePos directive = d.pos;
            next();
            // The file name must be a nonempty string, and a second #RESOURCE is reported at its
            // directive as a duplicate.
            if (!at(Tok::String) || cur().text.empty())
                throw CompileError(ErrorCode::SyntaxError, cur().pos, "#RESOURCE needs a file name in quotes");
            if (!prog.resourceFile.empty())
                throw CompileError(ErrorCode::DuplicateDefinition, directive, "#RESOURCE");
            prog.resourceFile = cur().text;
            prog.resourcePos = cur().pos;
            next();
            endStatement();
        } else {
            throw CompileError(ErrorCode::NotSupported, d.pos, d.text);
        }
    }

    // Consumes a type name plus an optional PTR or POINTER. STRING * n becomes FixStr with n in
    // 1..16000000, ASCIIZ and ASCIZ require the * n, and any other name outside the table becomes
    // Udt without being checked against the declared TYPEs here.
    TypeSpec parseTypeName()
    {
        TypeSpec ts;
        ts.pos = cur().pos;
        if (!at(Tok::Ident))
            throw CompileError(ErrorCode::SyntaxError, cur().pos, "type expected");
        const std::string w = cur().text;
        next();
        static const std::pair<const char*, BaseType> simple[] = {
            {"BYTE", BaseType::Byte}, {"WORD", BaseType::Word}, {"DWORD", BaseType::Dword},
            {"INTEGER", BaseType::Integer}, {"LONG", BaseType::Long}, {"QUAD", BaseType::Quad},
            {"SINGLE", BaseType::Single}, {"DOUBLE", BaseType::Double}, {"EXT", BaseType::Ext},
            {"EXTENDED", BaseType::Ext}, {"CUR", BaseType::Cur}, {"CURRENCY", BaseType::Cur},
            {"CUX", BaseType::Cux}, {"CURRENCYX", BaseType::Cux}};
        bool found = false;
        for (const auto& [name, base] : simple)
            if (w == name) {
                ts.base = base;
                found = true;
            }
        if (!found) {
            if (w == "STRING" || w == "ASCIIZ" || w == "ASCIZ") {
                ts.base = w == "STRING" ? BaseType::Str : BaseType::Asciiz;
                if (eatOp("*")) {
                    if (!at(Tok::Number) || !cur().isInteger || cur().intValue < 1 || cur().intValue > 16000000)
                        throw CompileError(ErrorCode::SyntaxError, cur().pos, "string length expected");
                    ts.length = static_cast<int>(cur().intValue);
                    next();
                    if (ts.base == BaseType::Str)
                        ts.base = BaseType::FixStr;
                } else if (ts.base == BaseType::Asciiz) {
                    throw CompileError(ErrorCode::SyntaxError, cur().pos, "ASCIIZ needs * length");
                }
            } else {
                ts.base = BaseType::Udt;
                ts.udtName = w;
            }
        }
        if (eatWord("PTR") || eatWord("POINTER"))
            ts.pointer = true;
        return ts;
    }

    // Parses TYPE name through END TYPE with one member per statement: name [(a [TO b])] AS type.
    // A single bound sets only upper, so lower keeps the TypeMember default; upper below lower is
    // BadArray, and dynamic STRING members are refused.
    TypeDef parseType()
    {
        TypeDef td;
        td.pos = cur().pos;
        next();
        td.name = expectName();
        next();
        endStatement();
        while (true) {
            eatEnd();
            if (at(Tok::Eof))
                throw CompileError(ErrorCode::BlockNotClosed, td.pos, "TYPE without END TYPE");
            if (isWord("END") && isWordAt(1, "TYPE")) {
                next();
                next();
                endStatement();
                return td;
            }
            TypeMember m;
            m.pos = cur().pos;
            m.name = expectName();
            if (!cur().suffix.empty())
                throw CompileError(ErrorCode::SyntaxError, cur().pos, "member names take AS, not a suffix");
            next();
            if (eatOp("(")) {
                m.isArray = true;
                std::int32_t a = constInt();
                if (eatWord("TO")) {
                    m.lower = a;
                    m.upper = constInt();
                } else {
                    m.upper = a;
                }
                if (m.upper < m.lower)
                    throw CompileError(ErrorCode::BadArray, m.pos);
                expectOp(")");
            }
            expectWord("AS");
            m.type = parseTypeName();
            if (m.type.base == BaseType::Str)
                throw CompileError(ErrorCode::NotSupported, m.type.pos, "dynamic strings in a TYPE: use STRING * n");
            endStatement();
            td.members.push_back(std::move(m));
        }
    }

    // Accepts an optional minus and an integer literal up to 0x7FFFFFFF, so -5 gives -5 but
    // -2147483648 is refused, because its digits exceed the limit before negation.
    std::int32_t constInt()
    {
        bool neg = eatOp("-");
        if (!at(Tok::Number) || !cur().isInteger || cur().intValue > 0x7FFFFFFF)
            throw CompileError(ErrorCode::SyntaxError, cur().pos, "whole number expected");
        std::int32_t v = static_cast<std::int32_t>(cur().intValue);
        next();
        return neg ? -v : v;
    }

    // startLine is taken at the SUB or FUNCTION word and endLine at the END that closes it. The
    // header takes an optional parenthesized parameter list and, for FUNCTION only, AS type; the
    // body ends at the END word matching the header, and both closing words are consumed.
    Procedure parseProcedure()
    {
        Procedure pr;
        pr.pos = cur().pos;
        pr.startLine = cur().lineIndex;
        pr.isFunction = isWord("FUNCTION");
        next();
        pr.name = expectName();
        pr.suffix = cur().suffix;
        next();
        if (eatOp("(")) {
            if (!isOp(")")) {
                do {
                    pr.params.push_back(parseParam());
                } while (eatOp(","));
            }
            expectOp(")");
        }
        if (pr.isFunction && eatWord("AS"))
            pr.returnType = parseTypeName();
        endStatement();
        const char* endWord = pr.isFunction ? "FUNCTION" : "SUB";
        pr.body = parseBlock([&] { return isWord("END") && isWordAt(1, endWord); },
                             pr.pos, pr.isFunction ? "FUNCTION without END FUNCTION" : "SUB without END SUB");
        pr.endLine = cur().lineIndex;
        next();
        next();
        endStatement();
        return pr;
    }

    // BYVAL sets byVal, while BYREF is accepted and leaves the default. Empty parentheses after
    // the name mark an array parameter; AS type is optional, leaving type at its default when a
    // suffix or nothing gives it.
    Param parseParam()
    {
        Param pa;
        pa.pos = cur().pos;
        if (eatWord("BYVAL"))
            pa.byVal = true;
        else
            eatWord("BYREF");
        if (isWord("OPTIONAL"))
            throw CompileError(ErrorCode::NotSupported, cur().pos, "OPTIONAL");
        pa.name = expectName();
        pa.suffix = cur().suffix;
        next();
        if (eatOp("(")) {
            expectOp(")");
            pa.isArray = true;
        }
        if (eatWord("AS"))
            pa.type = parseTypeName();
        return pa;
    }

    // Declarations after LOCAL / GLOBAL / DIM / REDIM: name[(bounds)] [AS type], ...
    void parseDeclList(std::vector<VarDecl>& out, bool)
    {
        // firstOfRun is the index of the earliest name that the next AS may still give a type.
        std::size_t firstOfRun = out.size();
        do {
            VarDecl d;
            d.pos = cur().pos;
            d.name = expectName();
            d.suffix = cur().suffix;
            next();
            if (eatOp("(")) {
                d.isArray = true;
                if (!isOp(")")) {
                    do {
                        DimBound b;
                        ExprP first = parseExpr();
                        if (eatWord("TO")) {
                            b.lower = std::move(first);
                            b.upper = parseExpr();
                        } else {
                            b.upper = std::move(first);
                        }
                        d.bounds.push_back(std::move(b));
                    } while (eatOp(","));
                    // Bounds are expressions, checked here only for count; empty parentheses give
                    // an array with no bounds, which REDIM then refuses.
                    if (d.bounds.size() > 3)
                        throw CompileError(ErrorCode::NotSupported, d.pos, "more than 3 dimensions");
                }
                expectOp(")");
            }
            if (eatWord("AS")) {
                d.type = parseTypeName();
                // "LOCAL a, b AS LONG": the type covers the names before it that have none
                for (std::size_t k = out.size(); k-- > firstOfRun;) {
                    if (out[k].type.base != BaseType::None || !out[k].suffix.empty())
                        break;
                    out[k].type = d.type;
                }
                // The + 1 skips the slot this declaration is about to take, so for LOCAL a, b AS
                // LONG, c a later AS can reach back to c but never to b.
                firstOfRun = out.size() + 1;
            }
            out.push_back(std::move(d));
        } while (eatOp(","));
    }

    // ---- blocks and statements ----
    template <class StopFn>
    Block parseBlock(StopFn stop, SourcePos open, const char* unclosed)
    {
        // Parses statements until stop() holds, leaving the cursor on the stop word for the caller
        // to consume. Eof, a block-end word that belongs to another block, or a new SUB or
        // FUNCTION header each report BlockNotClosed at the opener's position with the given text;
        // FUNCTION followed by = is a return statement and does not end the block.
        DepthGuard guard(*this, open);
        Block block;
        while (true) {
            eatEnd();
            if (at(Tok::Eof))
                throw CompileError(ErrorCode::BlockNotClosed, open, unclosed);
            if (stop())
                return block;
            if (isBlockEndWord())
                throw CompileError(ErrorCode::BlockNotClosed, open, unclosed);
            if (isWord("SUB") || (isWord("FUNCTION") && !isOpAt(1, "=")))
                throw CompileError(ErrorCode::BlockNotClosed, open, unclosed);
            block.push_back(parseStatement());
            // Each statement must end at Eol, Eof or ':', so two statements on one line need a
            // colon.
            if (!atStatementEnd())
                throw CompileError(ErrorCode::ExpectedEnd, cur().pos);
        }
    }
    bool isOpAt(int k, const char* o) const { return peek(k).kind == Tok::Op && peek(k).text == o; }

    // Plain END is not included; it reaches parseStatement's refused list.
    bool isBlockEndWord() const
    {
        if (isWord("END"))
            return isWordAt(1, "IF") || isWordAt(1, "SELECT") || isWordAt(1, "SUB") || isWordAt(1, "FUNCTION") || isWordAt(1, "TYPE");
        return isWord("ELSE") || isWord("ELSEIF") || isWord("NEXT") || isWord("LOOP") || isWord("WEND") || isWord("CASE");
    }

    // Position and lineIndex come from the current token, so callers call make before consuming
    // the keyword; CALL calls it afterwards and thus records the procedure name's position.
    StmtP make(StmtKind k)
    {
        auto s = std::make_unique<Stmt>();
        s->kind = k;
        s->pos = cur().pos;
        s->lineIndex = cur().lineIndex;
        return s;
    }

    StmtP parseStatement()
    {
        // The operator budget is per statement and is reset whenever a statement starts, including
        // each statement inside a one-line IF.
        operators_ = 0;
        const Token& tok = cur();
        if (isBlockEndWord())
            throw CompileError(ErrorCode::SyntaxError, tok.pos, tok.text + " without its block");
        if (tok.kind == Tok::Directive) {
            // Only #DEBUG PRINT or $DEBUG PRINT is accepted as a statement directive; both tokens
            // are consumed before the expression.
            if ((tok.text == "#DEBUG" || tok.text == "$DEBUG") && isWordAt(1, "PRINT")) {
                StmtP s = make(StmtKind::DebugPrint);
                next();
                next();
                s->value = parseExpr();
                return s;
            }
            throw CompileError(ErrorCode::NotSupported, tok.pos, tok.text);
        }
        // A leading @ is a pointer dereference, so the statement is an assignment through a
        // pointer.
        if (tok.kind == Tok::Op && tok.text == "@")
            return parseAssignOrCall();
        if (tok.kind != Tok::Ident)
            throw CompileError(ErrorCode::SyntaxError, tok.pos);
        // A suffixed first word is never a keyword, so PRINT$ = 1 assigns to a variable.
        if (!tok.suffix.empty())
            return parseAssignOrCall();
        const std::string& w = tok.text;
        if (w == "LOCAL" || w == "DIM" || w == "GLOBAL") {
            if (w == "GLOBAL")
                throw CompileError(ErrorCode::NotSupported, tok.pos, "GLOBAL inside a SUB or FUNCTION");
            StmtP s = make(StmtKind::Dim);
            s->scope = w == "LOCAL" ? Stmt::Scope::Local : Stmt::Scope::Dim;
            next();
            parseDeclList(s->decls, false);
            return s;
        }
        if (w == "REDIM") {
            StmtP s = make(StmtKind::Redim);
            next();
            if (isWord("PRESERVE"))
                throw CompileError(ErrorCode::NotSupported, cur().pos, "REDIM PRESERVE");
            parseDeclList(s->decls, false);
            // REDIM needs explicit bounds on every name: REDIM a() or REDIM x fails with BadArray.
            for (const VarDecl& d : s->decls)
                if (!d.isArray || d.bounds.empty())
                    throw CompileError(ErrorCode::BadArray, d.pos);
            return s;
        }
        if (w == "LET") {
            next();
            return parseAssignOrCall();
        }
        if (w == "PRINT")
            return parsePrint();
        if (w == "IF")
            return parseIf();
        if (w == "FOR")
            return parseFor();
        if (w == "DO")
            return parseDo();
        if (w == "WHILE")
            return parseWhile();
        if (w == "SELECT")
            return parseSelect();
        if (w == "CALL") {
            next();
            StmtP s = make(StmtKind::Call);
            s->callName = expectName();
            s->callSuffix = cur().suffix;
            next();
            if (eatOp("(")) {
                if (!isOp(")"))
                    do
                        s->args.push_back(parseExpr());
                    while (eatOp(","));
                expectOp(")");
            }
            return s;
        }
        if (w == "EXIT") {
            StmtP s = make(StmtKind::Exit);
            next();
            // exitWhat keeps the keyword's text; whether an enclosing block of that kind exists is
            // not checked here.
            if (isWord("SUB") || isWord("FUNCTION") || isWord("FOR") || isWord("DO")) {
                s->exitWhat = cur().text;
                next();
                return s;
            }
            throw CompileError(ErrorCode::NotSupported, cur().pos, "EXIT needs SUB, FUNCTION, FOR or DO");
        }
        // The amount after a comma is optional; without it value stays null.
        if (w == "INCR" || w == "DECR") {
            StmtP s = make(w == "INCR" ? StmtKind::Incr : StmtKind::Decr);
            next();
            s->targets.push_back(parseDesignator());
            if (eatOp(","))
                s->value = parseExpr();
            return s;
        }
        if (w == "INPUT")
            return parseInput(false);
        // LINE is consumed here and INPUT by parseInput's own next().
        if (w == "LINE" && isWordAt(1, "INPUT")) {
            next();
            return parseInput(true);
        }
        if (w == "ERROR") {
            StmtP s = make(StmtKind::Error);
            next();
            s->value = parseExpr();
            return s;
        }
        if (w == "SLEEP") {
            StmtP s = make(StmtKind::Sleep);
            next();
            s->value = parseExpr();
            return s;
        }
        // FUNCTION = expr sets the function result; the two-token lookahead separates it from a
        // FUNCTION header, which parseBlock treats as an unclosed block.
        if (w == "FUNCTION" && isOpAt(1, "=")) {
            StmtP s = make(StmtKind::FunctionReturn);
            next();
            next();
            s->value = parseExpr();
            return s;
        }
        // Statements outside the supported subset are refused by name rather than being read as
        // procedure calls.
        static const std::set<std::string> refused = {
            "END", "GOTO", "GOSUB", "RETURN", "ON", "OPEN", "CLOSE", "STATIC", "ERASE", "SWAP",
            "ITERATE", "RESUME", "DATA", "READ", "RESTORE", "LOCATE", "COLOR", "CLS", "SHELL",
            "MAT", "ARRAY", "TYPE", "REGISTER", "ASM", "STOP", "BEEP", "WRITE", "GET", "PUT",
            "LSET", "RSET", "POKE", "RANDOMIZE", "SHARED", "DECLARE", "INCLUDE"};
        if (refused.count(w))
            throw CompileError(ErrorCode::NotSupported, tok.pos, w);
        // Any other word starts an assignment or a call to a procedure of that name.
        return parseAssignOrCall();
    }

    // Parses a designator and decides by what follows: = makes an assignment, otherwise a call,
    // which must be a plain name. Foo(1, 2) alone takes the parenthesized arguments, Foo 1, 2
    // reads a list, and Foo alone has none; Foo(1) + 2 and Foo (1), 2 fail with ExpectedEnd,
    // because the parentheses were already read into the designator.
    StmtP parseAssignOrCall()
    {
        StmtP s = make(StmtKind::Assign);
        Designator d = parseDesignator();
        if (eatOp("=")) {
            s->targets.push_back(std::move(d));
            s->value = parseExpr();
            return s;
        }
        if (d.derefs || !d.members.empty() || d.ptrIndex)
            throw CompileError(ErrorCode::SyntaxError, cur().pos, "\"=\" expected");
        s->kind = StmtKind::Call;
        s->callName = d.name;
        s->callSuffix = d.suffix;
        if (d.hasParens && atStatementEnd()) {
            s->args = std::move(d.args);
        } else if (!d.hasParens && !atStatementEnd() && !isWord("ELSE")) {
            do
                s->args.push_back(parseExpr());
            while (eatOp(","));
        } else if (d.hasParens) {
            throw CompileError(ErrorCode::ExpectedEnd, cur().pos);
        }
        return s;
    }

    // Each item is an optional expression plus an optional ; or , separator, and an item without a
    // separator ends the statement. PRINT a; b gives (a, ;) then (b, none), while PRINT a; keeps
    // the trailing ; on its only item.
    StmtP parsePrint()
    {
        StmtP s = make(StmtKind::Print);
        next();
        while (!atStatementEnd() && !isWord("ELSE")) {
            PrintItem item;
            if (!isOp(";") && !isOp(","))
                item.expr = parseExpr();
            if (isOp(";") || isOp(",")) {
                item.separator = cur().text[0];
                next();
            }
            const bool stop = item.separator == 0;
            s->items.push_back(std::move(item));
            if (stop)
                break;
        }
        return s;
    }

    // An optional string prompt must be followed by ; or ,, and a comma clears promptQuestion.
    // INPUT reads a comma list of targets, LINE INPUT exactly one.
    StmtP parseInput(bool line)
    {
        StmtP s = make(line ? StmtKind::LineInput : StmtKind::Input);
        next();
        if (at(Tok::String)) {
            auto e = std::make_unique<Expr>();
            e->kind = ExprKind::String;
            e->pos = cur().pos;
            e->text = cur().text;
            next();
            if (eatOp(","))
                s->promptQuestion = false;
            else
                expectOp(";");
            s->prompt = std::move(e);
        }
        do
            s->targets.push_back(parseDesignator());
        while (!line && eatOp(","));
        return s;
    }

    StmtP parseIf()
    {
        StmtP s = make(StmtKind::If);
        next();
        s->conditions.push_back(parseExpr());
        expectWord("THEN");
        // Anything after THEN on the same line makes a one-line IF; trailing comments never reach
        // the parser, so IF x THEN followed by a comment is a block IF.
        if (!at(Tok::Eol) && !at(Tok::Eof)) {
            // one-line IF: statements up to the line end, optionally ELSE and more
            s->bodies.emplace_back(parseLineStatements());
            // ELSE binds to the nearest one-line IF: in IF a THEN IF b THEN x ELSE y the inner
            // IF's statements stop at ELSE, and the inner IF takes it.
            if (eatWord("ELSE")) {
                s->hasElse = true;
                s->elseBody = parseLineStatements();
            }
            if (!at(Tok::Eol) && !at(Tok::Eof))
                throw CompileError(ErrorCode::ExpectedEnd, cur().pos);
            return s;
        }
        // The first body and each ELSEIF body stop at ELSEIF, ELSE or END IF, and each ELSEIF's
        // line is recorded in branchLines.
        auto stop = [&] { return isWord("ELSEIF") || isWord("ELSE") || (isWord("END") && isWordAt(1, "IF")); };
        s->bodies.push_back(parseBlock(stop, s->pos, "IF without END IF"));
        while (isWord("ELSEIF")) {
            s->branchLines.push_back(cur().lineIndex);
            next();
            s->conditions.push_back(parseExpr());
            expectWord("THEN");
            endStatement();
            s->bodies.push_back(parseBlock(stop, s->pos, "IF without END IF"));
        }
        if (isWord("ELSE")) {
            s->hasElse = true;
            s->elseLine = cur().lineIndex;
            next();
            if (isWord("IF"))
                throw CompileError(ErrorCode::SyntaxError, cur().pos, "write ELSEIF");
            // The ELSE body stops only at END IF, so a later ELSE or ELSEIF is a block-end word
            // there and reports the IF as not closed.
            s->elseBody = parseBlock([&] { return isWord("END") && isWordAt(1, "IF"); }, s->pos, "IF without END IF");
        }
        // endLine is the END IF line, and both END and IF are consumed.
        s->endLine = cur().lineIndex;
        next();
        next();
        return s;
    }

    // Collects colon-separated statements up to the line end or an ELSE, which the caller handles.
    // FOR, DO, WHILE and SELECT are refused here because their bodies span lines.
    Block parseLineStatements()
    {
        DepthGuard guard(*this, cur().pos);
        Block b;
        while (true) {
            while (eatOp(":")) {}
            if (at(Tok::Eol) || at(Tok::Eof) || isWord("ELSE"))
                return b;
            if (isWord("IF") || isWord("FOR") || isWord("DO") || isWord("WHILE") || isWord("SELECT")) {
                // a nested one-line IF is fine; block statements are not on one line
                if (!isWord("IF"))
                    throw CompileError(ErrorCode::NotSupported, cur().pos, "block statement in a one-line IF");
            }
            b.push_back(parseStatement());
            if (!atStatementEnd() && !isWord("ELSE"))
                throw CompileError(ErrorCode::ExpectedEnd, cur().pos);
        }
    }

    // After NEXT an optional name must match the counter's name text; suffixes are not compared,
    // so NEXT i$ closes FOR i.
    StmtP parseFor()
    {
        StmtP s = make(StmtKind::For);
        next();
        s->counter = std::make_unique<Designator>(parseDesignator());
        expectOp("=");
        s->from = parseExpr();
        expectWord("TO");
        s->to = parseExpr();
        if (eatWord("STEP"))
            s->step = parseExpr();
        endStatement();
        s->body = parseBlock([&] { return isWord("NEXT"); }, s->pos, "FOR without NEXT");
        s->endLine = cur().lineIndex;
        next();
        if (at(Tok::Ident)) {
            if (cur().text != s->counter->name)
                throw CompileError(ErrorCode::SyntaxError, cur().pos, "NEXT names another variable");
            next();
        }
        return s;
    }

    // A WHILE or UNTIL condition may follow DO or LOOP but not both; topUntil and bottomUntil
    // record whether UNTIL rather than WHILE was written.
    StmtP parseDo()
    {
        StmtP s = make(StmtKind::Do);
        next();
        if (isWord("WHILE") || isWord("UNTIL")) {
            s->topUntil = isWord("UNTIL");
            next();
            s->topCond = parseExpr();
        }
        endStatement();
        s->body = parseBlock([&] { return isWord("LOOP"); }, s->pos, "DO without LOOP");
        s->endLine = cur().lineIndex;
        next();
        if (isWord("WHILE") || isWord("UNTIL")) {
            if (s->topCond)
                throw CompileError(ErrorCode::SyntaxError, cur().pos, "condition at both ends of DO");
            s->bottomUntil = isWord("UNTIL");
            next();
            s->bottomCond = parseExpr();
        }
        return s;
    }

    StmtP parseWhile()
    {
        StmtP s = make(StmtKind::While);
        next();
        s->topCond = parseExpr();
        endStatement();
        s->body = parseBlock([&] { return isWord("WEND"); }, s->pos, "WHILE without WEND");
        s->endLine = cur().lineIndex;
        next();
        return s;
    }

    // CASE ELSE may appear at most once and must come last; other clauses take a comma list of
    // items, each IS op expr, a single value, or a from TO to range. Each clause body stops at the
    // next CASE or END SELECT, so only a statement before the first CASE can lead to CASE
    // expected.
    StmtP parseSelect()
    {
        StmtP s = make(StmtKind::Select);
        next();
        expectWord("CASE");
        s->selector = parseExpr();
        endStatement();
        eatEnd();
        auto stop = [&] { return isWord("CASE") || (isWord("END") && isWordAt(1, "SELECT")); };
        while (isWord("CASE")) {
            CaseClause c;
            c.lineIndex = cur().lineIndex;
            next();
            if (eatWord("ELSE")) {
                if (s->hasElse)
                    throw CompileError(ErrorCode::SyntaxError, cur().pos, "second CASE ELSE");
                s->hasElse = true;
            } else {
                if (s->hasElse)
                    throw CompileError(ErrorCode::SyntaxError, cur().pos, "CASE after CASE ELSE");
                do {
                    CaseItem item;
                    if (eatWord("IS")) {
                        // Each comparison operator the lexer yields (=, <>, <, >, <=, >=) occurs
                        // in this string, so a substring search accepts exactly those among them
                        // that follow IS.
                        if (!at(Tok::Op) || std::string("=<><=>=<>").find(cur().text) == std::string::npos)
                            throw CompileError(ErrorCode::SyntaxError, cur().pos, "comparison expected");
                        item.isOp = cur().text;
                        next();
                        item.from = parseExpr();
                    } else {
                        item.from = parseExpr();
                        if (eatWord("TO"))
                            item.to = parseExpr();
                    }
                    c.items.push_back(std::move(item));
                } while (eatOp(","));
            }
            endStatement();
            c.body = parseBlock(stop, s->pos, "SELECT without END SELECT");
            s->cases.push_back(std::move(c));
        }
        if (!(isWord("END") && isWordAt(1, "SELECT")))
            throw CompileError(ErrorCode::SyntaxError, cur().pos, "CASE expected");
        s->endLine = cur().lineIndex;
        next();
        next();
        return s;
    }

    // ---- expressions ----
    Designator parseDesignator()
    {
        // Reads @ prefixes counted in derefs, the name, an optional argument list in parentheses
        // that may be empty, an [index] only after at least one @, then any chain of .member
        // parts, each with optional arguments. Member suffixes are not stored.
        DepthGuard guard(*this, cur().pos);
        Designator d;
        d.pos = cur().pos;
        while (eatOp("@"))
            ++d.derefs;
        if (!at(Tok::Ident))
            throw CompileError(ErrorCode::SyntaxError, cur().pos, "name expected");
        d.name = cur().text;
        d.suffix = cur().suffix;
        next();
        if (isOp("(")) {
            next();
            d.hasParens = true;
            if (!isOp(")"))
                do
                    d.args.push_back(parseExpr());
                while (eatOp(","));
            expectOp(")");
        }
        if (d.derefs && isOp("[")) {
            next();
            d.ptrIndex = parseExpr();
            expectOp("]");
        }
        while (isOp(".")) {
            next();
            Designator::Member m;
            m.pos = cur().pos;
            m.name = expectName();
            next();
            if (eatOp("(")) {
                m.hasParens = true;
                if (!isOp(")"))
                    do
                        m.args.push_back(parseExpr());
                    while (eatOp(","));
                expectOp(")");
            }
            d.members.push_back(std::move(m));
        }
        return d;
    }

    ExprP binary(std::string op, ExprP l, ExprP r, SourcePos pos)
    {
        // Long operator chains (through line continuations) would make the tree as deep as
        // the chain is long; one statement keeps to a bounded number of operators.
        if (++operators_ > maxOperators)
            throw CompileError(ErrorCode::NestingTooDeep, pos, "expression too long");
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::Binary;
        e->op = std::move(op);
        e->pos = pos;
        e->left = std::move(l);
        e->right = std::move(r);
        return e;
    }

    // Precedence from loosest to tightest: OR and XOR, AND, NOT, relations, + and -, MOD,
    // backslash, * and /, unary sign, ^, primaries. So a + b MOD c is a + (b MOD c), and binary
    // levels are left associative: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2 = 64.
    ExprP parseExpr()
    {
        DepthGuard guard(*this, cur().pos);
        return parseOr();
    }
    ExprP parseOr()
    {
        ExprP l = parseAnd();
        while (isWord("OR") || isWord("XOR")) {
            std::string op = cur().text;
            SourcePos pos = cur().pos;
            next();
            l = binary(op, std::move(l), parseAnd(), pos);
        }
        // EQV and IMP are recognized only to be refused, once the OR chain has ended.
        if (isWord("EQV") || isWord("IMP"))
            throw CompileError(ErrorCode::NotSupported, cur().pos, cur().text);
        return l;
    }
    ExprP parseAnd()
    {
        ExprP l = parseNot();
        while (isWord("AND")) {
            SourcePos pos = cur().pos;
            next();
            l = binary("AND", std::move(l), parseNot(), pos);
        }
        return l;
    }
    ExprP parseNot()
    {
        // NOT covers everything down to the relational level, so NOT a = b is NOT (a = b);
        // repeated NOT nests, each level taking a DepthGuard.
        if (isWord("NOT")) {
            DepthGuard guard(*this, cur().pos);
            auto e = std::make_unique<Expr>();
            e->kind = ExprKind::Unary;
            e->op = "NOT";
            e->pos = cur().pos;
            next();
            e->left = parseNot();
            return e;
        }
        return parseRelation();
    }
    ExprP parseRelation()
    {
        ExprP l = parseAdd();
        // Relations chain left to right: a < b < c compares the result of a < b with c.
        while (at(Tok::Op) && (isOp("=") || isOp("<>") || isOp("<") || isOp(">") || isOp("<=") || isOp(">="))) {
            std::string op = cur().text;
            SourcePos pos = cur().pos;
            next();
            l = binary(op, std::move(l), parseAdd(), pos);
        }
        return l;
    }
    ExprP parseAdd()
    {
        ExprP l = parseMod();
        while (isOp("+") || isOp("-")) {
            std::string op = cur().text;
            SourcePos pos = cur().pos;
            next();
            l = binary(op, std::move(l), parseMod(), pos);
        }
        return l;
    }
    ExprP parseMod()
    {
        ExprP l = parseIntDiv();
        while (isWord("MOD")) {
            SourcePos pos = cur().pos;
            next();
            l = binary("MOD", std::move(l), parseIntDiv(), pos);
        }
        return l;
    }
    ExprP parseIntDiv()
    {
        ExprP l = parseMul();
        while (isOp("\\")) {
            SourcePos pos = cur().pos;
            next();
            l = binary("\\", std::move(l), parseMul(), pos);
        }
        return l;
    }
    ExprP parseMul()
    {
        ExprP l = parseUnary();
        while (isOp("*") || isOp("/")) {
            std::string op = cur().text;
            SourcePos pos = cur().pos;
            next();
            l = binary(op, std::move(l), parseUnary(), pos);
        }
        return l;
    }
    ExprP parseUnary()
    {
        // Unary signs bind looser than ^, so -2 ^ 2 is -(2 ^ 2) = -4; a plus sign produces no
        // node.
        if (isOp("-") || isOp("+")) {
            DepthGuard guard(*this, cur().pos);
            const bool neg = isOp("-");
            SourcePos pos = cur().pos;
            next();
            ExprP inner = parseUnary();
            if (!neg)
                return inner;
            auto e = std::make_unique<Expr>();
            e->kind = ExprKind::Unary;
            e->op = "-";
            e->pos = pos;
            e->left = std::move(inner);
            return e;
        }
        return parsePower();
    }
    ExprP parsePower()
    {
        ExprP l = parsePrimary();
        while (isOp("^")) {
            SourcePos pos = cur().pos;
            next();
            ExprP r;
            // The exponent may carry its own sign, as in 2 ^ -1; without one it is a single
            // primary, which keeps ^ left associative.
            if (isOp("-") || isOp("+"))
                r = parseUnary();
            else
                r = parsePrimary();
            l = binary("^", std::move(l), std::move(r), pos);
        }
        return l;
    }
    ExprP parsePrimary()
    {
        DepthGuard guard(*this, cur().pos);
        const Token& tok = cur();
        auto e = std::make_unique<Expr>();
        e->pos = tok.pos;
        switch (tok.kind) {
        case Tok::Number:
            e->kind = ExprKind::Number;
            // Only integer-type suffixes keep a literal integral: 5 and 5& are integers, 5! and 5#
            // are not, and a literal too large for 64 bits never is.
            e->isInteger = tok.isInteger && (tok.suffix.empty() || tok.suffix == "%" || tok.suffix == "&" || tok.suffix == "&&" || tok.suffix == "?" || tok.suffix == "??" || tok.suffix == "???");
            e->intValue = tok.intValue;
            // For integer tokens numValue comes from intValue even when the suffix makes the
            // expression non-integer, so 5! still holds 5.
            e->numValue = tok.isInteger ? static_cast<double>(tok.intValue) : tok.numValue;
            next();
            return e;
        case Tok::String:
            e->kind = ExprKind::String;
            e->text = tok.text;
            next();
            return e;
        case Tok::Directive: {
            static const std::pair<const char*, const char*> constants[] = {
                {"$CRLF", "\r\n"}, {"$CR", "\r"}, {"$LF", "\n"}, {"$TAB", "\t"}, {"$DQ", "\""},
                {"$SPC", " "}, {"$ESC", "\x1b"}, {"$BEL", "\a"}, {"$BS", "\b"}, {"$FF", "\f"},
                {"$VT", "\v"}, {"$EOF", "\x1a"}};
            for (const auto& [name, text] : constants)
                if (tok.text == name) {
                    e->kind = ExprKind::String;
                    e->text = text;
                    next();
                    return e;
                }
            // $NUL is handled apart because its text is a NUL character: taken from the const
            // char* table it would stop at the NUL and give an empty string.
            if (tok.text == "$NUL") {
                e->kind = ExprKind::String;
                e->text = std::string(1, '\0');
                next();
                return e;
            }
            throw CompileError(ErrorCode::NotSupported, tok.pos, tok.text);
        }
        case Tok::Op:
            // Parentheses produce no node; the inner expression is returned directly.
            if (tok.text == "(") {
                next();
                ExprP inner = parseExpr();
                expectOp(")");
                return inner;
            }
            // @ starts a dereferencing designator, handled together with names below.
            if (tok.text == "@")
                break;
            throw CompileError(ErrorCode::SyntaxError, tok.pos);
        case Tok::Ident:
            break;
        default:
            throw CompileError(ErrorCode::SyntaxError, tok.pos, "expression expected");
        }
        e->kind = ExprKind::Designator;
        e->des = std::make_unique<Designator>(parseDesignator());
        return e;
    }

    // Refers to the caller's tokens, so the vector must outlive the Parser, as it does in
    // parseProgram.
    const std::vector<Token>& t_;
    // Index into t_, moved only by next() and never past the final Eof.
    std::size_t p_ = 0;
    int depth_ = 0;
    // Counts binary operators in the current statement and is reset by parseStatement.
    int operators_ = 0;
    static constexpr int maxOperators = 2000;
};

} // namespace

Program parseProgram(const std::vector<Token>& tokens) { return Parser(tokens).run(); }

} // namespace qxcon
