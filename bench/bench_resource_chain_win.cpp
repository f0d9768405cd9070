// The resource chain's speed from the IDE: Compile File on a dialog script in the running IDE
// (wrap, RC.EXE through the command interpreter, QXRES.EXE), against the same two tools started
// and waited for directly by this program. The difference is what the IDE adds: reading and
// writing the script, the log and its verdict, the settings, the files it checks and deletes.
// Usage: BENCH_RESOURCE_CHAIN.EXE FOLDER RC.EXE QXRES.EXE [ROUNDS]
// FOLDER holds dlg.dlg and resource.h.
#include "build/compiler_win.h"
#include "build/resource_chain.h"
#include "build/resource_chain_win.h"
#include "resources/resource_ids.h"
#include "settings/settings_store_win.h"
#include "shell/document_win.h"
#include "shell/shell_state_win.h"
#include "shell/startup_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double nowMs()
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool exists(const std::string& name) { return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The tools by hand: the resource script written, then the same two command lines the IDE runs.
void byHand(const std::string& dir, const std::string& rc, const std::string& qxres)
{
    char comspec[MAX_PATH] = {};
    GetEnvironmentVariableA("comspec", comspec, sizeof comspec);
    qxbuild::RunProgram(std::string(comspec) + " /c " + rc + "  dlg.rc >" + dir + "\\dlg.rclog", true);
    qxbuild::RunProgram(qxres + " " + dir + "\\dlg.res", true);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: BENCH_RESOURCE_CHAIN FOLDER RC.EXE QXRES.EXE [ROUNDS]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string rc = argv[2];
    const std::string qxres = argv[3];
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;

    int exitCode = 0;
    if (!qxshell::startIde(GetModuleHandleA(nullptr), "", exitCode))
        return 1;
    const std::string key = qxsettings::settingsPlace().compilerKey;
    qxsettings::PutString(key, "RcCompiler", rc);
    qxsettings::PutString(key, "QxRes", qxres);
    qxsettings::PutString(key, "RcInclude", dir);
    qxsettings::PutString(key, "DispResults", "No");
    qxsettings::PutString(key, "CreateLog", "No");
    qxsettings::PutString(key, "BeepDone", "No");
    qxshell::OpenDocumentWindow(dir + "\\dlg.dlg", 0, true);
    pump();
    SetCurrentDirectoryA(dir.c_str());

    std::vector<double> chain, tools;
    for (int i = 0; i < rounds; ++i) {
        DeleteFileA((dir + "\\dlg.qxr").c_str());
        double start = nowMs();
        SendMessageA(qxshell::shell().frame, WM_COMMAND, IDM_RUN_COMPILE, 0);
        chain.push_back(nowMs() - start);
        if (!exists(dir + "\\dlg.qxr")) {
            std::fprintf(stderr, "the chain wrote no dlg.qxr\n");
            return 1;
        }
        DeleteFileA((dir + "\\dlg.qxr").c_str());
        start = nowMs();
        byHand(dir, rc, qxres);
        tools.push_back(nowMs() - start);
        if (!exists(dir + "\\dlg.qxr")) {
            std::fprintf(stderr, "the tools by hand wrote no dlg.qxr\n");
            return 1;
        }
        pump();
    }
    for (int i = 0; i < rounds; ++i)
        std::printf("round %d: chain %.1f ms, by hand %.1f ms\n", i + 1, chain[static_cast<std::size_t>(i)],
                    tools[static_cast<std::size_t>(i)]);
    // The IDE's own steps without any tool: the script's wrap, and the verdict and error search
    // on a log of one line per control.
    std::vector<double> own;
    std::string log;
    for (int i = 0; i < 2000; ++i)
        log += "dlg.rc(" + std::to_string(i + 7) + ") : warning RC4001 : a line the verdict reads past\r\n\r\n";
    for (int i = 0; i < rounds; ++i) {
        const double start = nowMs();
        std::string script;
        qxbuild::WrapDialogScript(dir + "\\dlg.dlg", script);
        qxbuild::ResourceCompileResult result;
        result.redirected = true;
        result.log = log;
        result.outputExists = true;
        const qxbuild::ResourceCompileVerdict verdict = qxbuild::judgeResourceCompile(result);
        const std::string shown = qxbuild::collapseBlankLines(verdict.text);
        const bool found = qxbuild::resourceErrorLine(shown).has_value();
        own.push_back(nowMs() - start + (found ? 1e9 : 0));
    }
    const double c = median(chain);
    const double t = median(tools);
    std::printf("chain from the IDE (Compile File):    %8.1f ms (median of %d)\n", c, rounds);
    std::printf("RC.EXE and QXRES.EXE started by hand: %8.1f ms\n", t);
    std::printf("chain less the tools by hand:         %8.1f ms = %.1f%% of the chain (noise of process starts)\n",
                c - t, 100.0 * (c - t) / c);
    const double o = median(own);
    std::printf("the IDE's own steps (wrap, verdict):  %8.1f ms = %.2f%% of the chain (target under 10%%)\n", o,
                100.0 * o / c);
    DestroyWindow(qxshell::shell().frame);
    pump();
    return 0;
}
