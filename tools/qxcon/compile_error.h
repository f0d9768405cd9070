// The compiler's error numbers and texts, and the exception that carries one to the log.
#pragma once

#include <stdexcept>
#include <string>

namespace qxcon {

enum class ErrorCode {
    SourceNotFound = 400,
    SyntaxError = 401,
    UndefinedName = 402,
    UndefinedProcedure = 403,
    TypeMismatch = 404,
    DuplicateDefinition = 405,
    NotSupported = 406,
    IncludeNotFound = 407,
    RecursiveInclude = 408,
    LineTooLong = 409,
    TooManyLines = 410,
    NestingTooDeep = 411,
    InvalidCharacter = 412,
    MissingMain = 413,
    BlockNotClosed = 414,
    ArgumentCount = 415,
    CannotWrite = 416,
    RuntimeMissing = 417,
    ExpectedEnd = 418,
    BadArray = 419,
    ProgramTooLarge = 420,
    UnknownType = 421,
    ExitOutside = 422,
    Unreadable = 423,
    ResourceNotFound = 424,
    DamagedResource = 425,
    Internal = 499,
};

// The message line of the log for an error number.
std::string errorText(ErrorCode code);

// A source position: file number counted from 1, line and column counted from 1.
struct SourcePos {
    int file = 1;
    int line = 1;
    int column = 1;
};

// Thrown where compilation cannot go on; the driver writes it to the log.
class CompileError : public std::runtime_error {
public:
    CompileError(ErrorCode code, SourcePos pos, const std::string& detail = {})
        : std::runtime_error(errorText(code)), code_(code), pos_(pos), detail_(detail) {}
    ErrorCode code() const { return code_; }
    SourcePos pos() const { return pos_; }
    // Extra words for the message line (the name concerned), possibly empty.
    const std::string& detail() const { return detail_; }

private:
    ErrorCode code_;
    SourcePos pos_;
    std::string detail_;
};

} // namespace qxcon
