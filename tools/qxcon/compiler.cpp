// The compiler driver: loading, parsing, code generation, the image, the symbol file and the
// log, with every failure turned into one error line.
#include "compiler.h"

#include "codegen.h"
#include "compile_error.h"
#include "lexer.h"
#include "parser.h"
#include "pe_writer.h"
#include "qxd_writer.h"
#include "resource_image.h"
#include "runtime_imports.h"
#include "source_loader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace qxcon {

namespace fs = std::filesystem;

namespace {

// Uppercases byte by byte; the cast to unsigned char keeps bytes above 0x7F from reaching toupper
// as negative values. Lets options such as /d and /i match in either case.
std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Gives the absolute, normalised form used for the program name and the file list in the symbol
// file.
std::string absoluteName(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    // If the absolute form cannot be built, the path is kept as given instead of failing the
    // compile.
    if (ec)
        return path;
    // lexically_normal works on the text alone, so dir/./a/../b.bas becomes dir/b.bas even when
    // the file does not exist.
    return p.lexically_normal().string();
}

// Replaces the file whole; the stream is tested after close, so a failure while flushing buffered
// bytes also returns false.
bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

bool readAll(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Binary mode keeps CR LF pairs and zero bytes, so two copies of a file can be compared
    // exactly.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Only a hard read error counts as failure; reaching end of input is the normal way the copy
    // stops.
    return !in.bad();
}

bool writeText(const std::string& path, const std::string& text)
{
    return writeBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Places the run-time library beside the program: copied from the compiler's folder, or
// already there.
bool placeRuntime(const std::string& runtimeDir, const std::string& programPath)
{
    std::error_code ec;
    const fs::path target = fs::path(programPath).parent_path() / runtimeDllName;
    // An empty runtimeDir stands for the current folder.
    const fs::path source = fs::path(runtimeDir.empty() ? "." : runtimeDir) / runtimeDllName;
    // With no copy beside the compiler, the result depends only on whether the program's folder
    // already holds one.
    if (!fs::is_regular_file(source, ec))
        return fs::is_regular_file(target, ec);
    // equivalent returns false with ec set when the target does not exist yet, so a first copy
    // still goes through the steps below.
    if (fs::equivalent(source, target, ec))
        return true;
    std::string want, have;
    if (!readAll(source.string(), want))
        return fs::is_regular_file(target, ec);
    // An identical copy is not rewritten.
    if (readAll(target.string(), have) && have == want)
        return true;
    // Otherwise the target, missing or different, is overwritten with the compiler's copy.
    return writeBytes(target.string(), std::vector<std::uint8_t>(want.begin(), want.end()));
}

// Addresses are imageBase plus the section RVA plus the generator's offset: a procedure at code
// offset 0x40 is recorded at imageBase + codeRva + 0x40.
qxdwriter::SymbolDescription describe(const LoadedSource& src, const GeneratedProgram& gen, const ImageLayout& layout)
{
    qxdwriter::SymbolDescription d;
    d.dataBase = imageBase + layout.dataRva;
    d.resetAddress = imageBase + codeRva + gen.resetOffset;
    for (const std::string& f : src.files)
        d.files.push_back(absoluteName(f));
    for (const SourceSegment& s : src.segments)
        d.segments.push_back({static_cast<std::uint16_t>(s.file), static_cast<std::uint16_t>(s.lineCount), 1});
    // Unlike the addresses above, the first line's start is kept as an RVA without imageBase; with
    // no lines it keeps its default.
    if (!gen.lineStart.empty())
        d.firstLineOffset = codeRva + gen.lineStart[0];
    d.lineSizes = gen.lineSize;
    // The symbol file's size field reaches the procedure's last byte (the debugger takes start
    // to start + size, both ends included), so it is one less than the code bytes; a byte
    // count would hand each procedure's first byte to the one before it.
    for (const SymbolProcedure& p : gen.procedures)
        d.procedures.push_back({p.number, static_cast<std::int32_t>(imageBase + codeRva + p.start),
                                static_cast<std::int32_t>(p.size) - 1});
    // Entries with the same name, such as a global X and a local X in two procedures, are grouped
    // as instances of one variable in first-seen order. Names are compared exactly, so case
    // matters.
    std::map<std::string, std::size_t> byName;
    for (const SymbolVariable& v : gen.variables) {
        auto it = byName.find(v.name);
        if (it == byName.end()) {
            it = byName.emplace(v.name, d.variables.size()).first;
            d.variables.push_back({v.name, 0, {}});
        }
        qxdwriter::Instance in;
        in.type = v.type;
        in.procedure = v.procedure;
        in.storage = v.storage;
        in.address = v.address;
        in.size = v.size;
        in.typeNumber = v.typeNumber;
        d.variables[it->second].instances.push_back(in);
    }
    for (const SymbolType& t : gen.types) {
        qxdwriter::UserType ut;
        ut.number = t.number;
        for (const SymbolMember& m : t.members) {
            qxdwriter::Member mm;
            mm.name = m.name;
            mm.type = m.type;
            mm.typeNumber = m.typeNumber;
            mm.offset = m.offset;
            mm.array = m.array;
            mm.elementSize = m.elementSize;
            mm.lowerBound = m.lower;
            mm.upperBound = m.upper;
            ut.members.push_back(mm);
        }
        d.types.push_back(ut);
    }
    return d;
}

// Builds two lines, each ended by CR LF: "Error 404 in file(line:column)", then the message text
// and any detail.
std::string errorLog(const std::vector<std::string>& files, const std::string& mainName, const CompileError& e)
{
    const SourcePos pos = e.pos();
    std::string file = mainName;
    // pos.file counts from 1 into the loaded file list. A number outside it, or an error raised
    // before loading filled the list, falls back to the source as named on the command line.
    if (pos.file >= 1 && pos.file <= static_cast<int>(files.size()))
        file = files[static_cast<std::size_t>(pos.file - 1)];
    // Lines and columns below 1 print as 1, so position {2, 0, 5} gives (1:5) in the second file.
    std::string text = "Error " + std::to_string(static_cast<int>(e.code())) + " in " + file + "(" +
                       std::to_string(std::max(pos.line, 1)) + ":" + std::to_string(std::max(pos.column, 1)) + ")\r\n";
    text += e.what();
    if (!e.detail().empty()) {
        std::string detail = e.detail();
        // Control bytes in the detail, such as a CR or LF from a file name or reason, become '?'
        // so the message stays on one log line.
        for (char& c : detail)
            if (static_cast<unsigned char>(c) < 0x20)
                c = '?';
        // The detail is cut to its first 200 bytes.
        text += ": " + detail.substr(0, 200);
    }
    return text + "\r\n";
}

// The .QXR a program names: as given (from the current folder), then beside the main source,
// then in each include folder; read and checked.
ResourceImage loadResources(const Program& tree, const CompileRequest& request)
{
    // The name as written comes first, taken from the current folder; an absolute name is tried
    // only as is.
    std::vector<fs::path> candidates = {fs::path(tree.resourceFile)};
    if (!fs::path(tree.resourceFile).is_absolute()) {
        candidates.push_back(fs::path(request.source).parent_path() / tree.resourceFile);
        for (const std::string& dir : request.includeDirs)
            candidates.push_back(fs::path(dir) / tree.resourceFile);
    }
    // The first existing candidate is the one used. If it is unreadable or damaged, the error is
    // raised at once and later folders are not searched.
    for (const fs::path& candidate : candidates) {
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec))
            continue;
        std::string bytes;
        if (!readAll(candidate.string(), bytes))
            throw CompileError(ErrorCode::Unreadable, tree.resourcePos, candidate.string());
        ResourceImage image;
        std::string why;
        if (!readResourceImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), image, why))
            throw CompileError(ErrorCode::DamagedResource, tree.resourcePos, candidate.string() + ": " + why);
        return image;
    }
    // All three errors point at resourcePos, the place in the source that named the file.
    throw CompileError(ErrorCode::ResourceNotFound, tree.resourcePos, tree.resourceFile);
}

} // namespace

// Replaces everything after the last dot of the file name; the extension argument carries its own
// dot.
std::string changeExtension(const std::string& path, const std::string& extension)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder, so a.dir/prog becomes a.dir/prog.log and
    // not a.log, while prog.bas becomes prog.log.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + extension;
    return path.substr(0, dot) + extension;
}

bool parseCommandLine(const std::vector<std::string>& words, CompileRequest& request)
{
    // The include list follows /I unquoted, so a folder with blanks arrives as several words:
    // the words after /I up to the next option belong to it.
    std::vector<std::string> joined;
    for (const std::string& w : words) {
        // Joining needs at least two words already collected, so a /I given as the very first word
        // takes no following words. Any word without a leading slash after an /I list is appended
        // to it, including a source name.
        const bool continuesIncludes = joined.size() > 1 && upper(joined.back()).rfind("/I", 0) == 0 &&
                                       !w.empty() && w[0] != '/';
        if (continuesIncludes)
            joined.back() += " " + w;
        else
            joined.push_back(w);
    }
    // The order of tests matters. An existing file becomes the source even if its name looks like
    // an option, and only the first such word is used.
    for (const std::string& w : joined) {
        const std::string u = upper(w);
        std::error_code ec;
        if (request.source.empty() && !w.empty() && fs::is_regular_file(w, ec)) {
            request.source = w;
        } else if (u == "/Q" || u == "/L") {
            // quiet and log: the log is always written
        } else if (u == "/D") {
            request.debug = true;
        } else if (u.rfind("/I", 0) == 0) {
            std::string list = w.substr(2);
            std::size_t from = 0;
            // Splits on ';' and drops empty entries: /IC:\inc;;D:\lib; gives C:\inc and D:\lib.
            // The <= lets a list that ends exactly at a separator still run once.
            while (from <= list.size()) {
                std::size_t semi = list.find(';', from);
                std::string dir = list.substr(from, semi == std::string::npos ? std::string::npos : semi - from);
                if (!dir.empty())
                    request.includeDirs.push_back(dir);
                if (semi == std::string::npos)
                    break;
                from = semi + 1;
            }
        } else if (request.source.empty() && !w.empty() && w[0] != '/') {
            request.source = w; // a source that does not exist: reported in the log
        }
    }
    // False only when no word could serve as the source.
    return !request.source.empty();
}

// Runs load, tokenize, parse, generate, resources, layout, then writes the program, the run-time
// library and the symbols in that order. It always writes a log, on success or failure.
CompileResult compileFile(const CompileRequest& request)
{
    CompileResult result;
    result.logPath = changeExtension(request.source, ".log");
    // The program name is made absolute so the log names it fully. The symbol file sits beside it
    // as name.exe.QXD.
    const std::string program = absoluteName(changeExtension(request.source, ".exe"));
    const std::string symbols = program + ".QXD";
    std::vector<std::string> files;
    try {
        LoadedSource src = loadSource(request.source, request.includeDirs);
        // Copied out at once so that errors thrown by later stages can still name the right file.
        files = src.files;
        const std::vector<Token> tokens = tokenize(src);
        const Program tree = parseProgram(tokens);
        GeneratedProgram gen = generateProgram(tree, static_cast<int>(src.lines.size()), request.debug);
        if (!tree.resourceFile.empty())
            gen.image.resources = loadResources(tree, request);
        ImageLayout layout;
        const std::vector<std::uint8_t> image = buildImage(gen.image, &layout);
        std::error_code ec;
        // Any old symbol file is deleted first, so a build without /D or a failed write leaves no
        // older symbols beside the new program.
        fs::remove(symbols, ec);
        if (!writeBytes(program, image))
            throw CompileError(ErrorCode::CannotWrite, {1, 1, 1}, program);
        // The run-time library is checked only after the program is written, so a missing DLL
        // still leaves the new .exe on disk while the compile reports failure.
        if (!placeRuntime(request.runtimeDir, program))
            throw CompileError(ErrorCode::RuntimeMissing, {1, 1, 1});
        if (request.debug) {
            std::string why;
            if (!qxdwriter::writeSymbolFile(describe(src, gen, layout), symbols, &why))
                throw CompileError(ErrorCode::CannotWrite, {1, 1, 1}, symbols + " " + why);
        }
        result.ok = true;
        result.programPath = program;
        result.log = "Target compilation:  " + program + "\r\n" +
                     std::to_string(src.lines.size()) + " lines, " + std::to_string(gen.image.code.size()) +
                     " bytes of code, " + std::to_string(gen.image.dataSize) + " bytes of data" +
                     (request.debug ? ", with debugging information" : "") + "\r\n";
    } catch (const CompileError& e) {
        result.log = errorLog(files, request.source, e);
    } catch (const std::bad_alloc&) {
        // Running out of memory at any stage is reported as error 420.
        result.log = errorLog(files, request.source, CompileError(ErrorCode::ProgramTooLarge, {1, 1, 1}, "out of memory"));
    } catch (const std::exception& e) {
        // Any other exception becomes error 499, with its what() text as the detail.
        result.log = errorLog(files, request.source, CompileError(ErrorCode::Internal, {1, 1, 1}, e.what()));
    }
    // A log that cannot be written turns even a successful compile into a failure.
    if (!writeText(result.logPath, result.log))
        result.ok = false;
    return result;
}

} // namespace qxcon
