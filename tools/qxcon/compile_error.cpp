// The table of the compiler's error texts.
#include "compile_error.h"

namespace qxcon {

// Maps each error number to the fixed message line the log prints after the position line;
// CompileError's constructor calls it, so this text becomes the exception's what().
std::string errorText(ErrorCode code)
{
    // Every enumerator has its own case returning a literal, so a code added to the enum needs a
    // case here too, or it gets only the generic text below.
    switch (code) {
    case ErrorCode::SourceNotFound: return "Source file not found";
    case ErrorCode::SyntaxError: return "Syntax error";
    case ErrorCode::UndefinedName: return "Variable not defined";
    case ErrorCode::UndefinedProcedure: return "Undefined SUB or FUNCTION";
    case ErrorCode::TypeMismatch: return "Type mismatch";
    case ErrorCode::DuplicateDefinition: return "Duplicate definition";
    case ErrorCode::NotSupported: return "Not supported by this compiler";
    case ErrorCode::IncludeNotFound: return "Include file not found";
    case ErrorCode::RecursiveInclude: return "Recursive include";
    case ErrorCode::LineTooLong: return "Line too long";
    case ErrorCode::TooManyLines: return "Too many lines";
    case ErrorCode::NestingTooDeep: return "Nesting too deep";
    case ErrorCode::InvalidCharacter: return "Invalid character";
    case ErrorCode::MissingMain: return "FUNCTION QxMain not found";
    case ErrorCode::BlockNotClosed: return "Block not closed";
    case ErrorCode::ArgumentCount: return "Wrong number of arguments";
    case ErrorCode::CannotWrite: return "Cannot write output file";
    case ErrorCode::RuntimeMissing: return "Run-time library QXRT.DLL not found beside the compiler";
    case ErrorCode::ExpectedEnd: return "End of statement expected";
    case ErrorCode::BadArray: return "Array dimension error";
    case ErrorCode::ProgramTooLarge: return "Program too large";
    case ErrorCode::UnknownType: return "Unknown type";
    case ErrorCode::ExitOutside: return "EXIT outside its block";
    case ErrorCode::Unreadable: return "Cannot read file";
    case ErrorCode::ResourceNotFound: return "Resource file not found";
    case ErrorCode::DamagedResource: return "Resource file damaged";
    case ErrorCode::Internal: return "Internal compiler error";
    }
    // Reached only for a value outside the named enumerators, such as an integer cast into
    // ErrorCode; the log still gets a message line instead of an empty one.
    return "Compile error";
}

} // namespace qxcon
