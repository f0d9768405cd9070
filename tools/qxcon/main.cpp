// QXCON: compiles a BASIC source to a console program; the log beside the source says how.
#include "compiler.h"
#include "self_path.h"

#include <cstdio>

int main(int argc, char** argv)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    qxcon::CompileRequest request;
    if (!qxcon::parseCommandLine(words, request)) {
        std::fputs("Usage: QXCON \"source\" /Q /L [/Ipath;path] [/D]\n", stderr);
        return 2;
    }
    request.runtimeDir = qxcon::selfDirectory(argc > 0 ? argv[0] : nullptr);
    const qxcon::CompileResult result = qxcon::compileFile(request);
    std::fputs(result.log.c_str(), stdout);
    return result.ok ? 0 : 1;
}
