// Programs compiled with #RESOURCE and run under Windows: the program still runs, and Windows'
// own resource functions (FindResource, LoadResource, the Enum family) find in it exactly the
// resources of the .RES file its .QXR was converted from.
#include "process_win.h"
#include "qxr_writer.h"
#include "res_reader.h"
#include "resource_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

using namespace qxtest;

namespace {

// One resource that the walk reached: its type and name in the form identOf gives, its language,
// and its bytes, or "<not found>" if the lookup by that language failed.
struct Found {
    std::string type, name;
    WORD language = 0;
    std::string data;
};

// Integer ids become "#" followed by the number, so id 5 gives "#5"; string names are kept as they
// are. This is the form the test's map keys and its "#17" check compare against.
std::string identOf(LPCSTR id)
{
    return IS_INTRESOURCE(id) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(id)) : std::string(id);
}

// Shared by the three callbacks, which receive its address through their LONG_PTR parameter.
struct Walk {
    HMODULE module;
    std::vector<Found> found;
    std::string type, name;
};

// The innermost level of the walk: for each language of a name, looks the resource up again under
// that language and copies its bytes into a Found.
BOOL CALLBACK onLanguage(HMODULE module, LPCSTR type, LPCSTR name, WORD language, LONG_PTR param)
{
    Walk& w = *reinterpret_cast<Walk*>(param);
    Found f{identOf(type), identOf(name), language, {}};
    HRSRC info = FindResourceExA(module, type, name, language);
    if (info) {
        HGLOBAL loaded = LoadResource(module, info);
        const DWORD size = SizeofResource(module, info);
        const char* bytes = static_cast<const char*>(LockResource(loaded));
        // If the lock fails, data stays empty and the comparison against the .RES bytes then
        // fails.
        if (bytes)
            f.data.assign(bytes, size);
    } else {
        f.data = "<not found>";
    }
    w.found.push_back(f);
    // Returning TRUE keeps the enumeration going over the remaining languages.
    return TRUE;
}

// Returns TRUE whatever the inner enumeration does, so one failing name does not stop the walk
// over the others; onType below does the same for types.
BOOL CALLBACK onName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param)
{
    EnumResourceLanguagesA(module, type, name, onLanguage, param);
    return TRUE;
}

BOOL CALLBACK onType(HMODULE module, LPSTR type, LONG_PTR param)
{
    EnumResourceNamesA(module, type, onName, param);
    return TRUE;
}

// Every resource Windows finds in the program, through its resource functions.
std::vector<Found> resourcesOf(const std::string& program)
{
    Walk w{};
    // Loading as a data file maps the image for its resources without running any of its code.
    w.module = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_NE(w.module, nullptr) << program << " " << GetLastError();
    if (!w.module)
        return {};
    EnumResourceTypesA(w.module, onType, reinterpret_cast<LONG_PTR>(&w));
    // Safe to free here because every Found holds its own copy of the bytes, made by assign.
    FreeLibrary(w.module);
    return w.found;
}

} // namespace

// For each fixture, reads the .RES, converts it to a .QXR, compiles a program that uses it, runs
// that program, and then compares what Windows finds in it with the .RES.
TEST(ResourcePrograms, WindowsFindsTheResourcesOfTheResFile)
{
    for (const char* fixture : {"program", "user_types", "german", "languages"}) {
        SCOPED_TRACE(fixture);
        TempDir dir;
        qxres::ResourceSet set;
        std::ostringstream console;
        // An ASSERT failure here ends the whole test, so the fixtures after this one are skipped
        // too.
        ASSERT_GT(qxres::ReadResFile(walk::fixturePath(std::string(fixture) + ".res"), set, console), 0u);
        const std::vector<unsigned char> qxr = qxres::buildQxrFile(set);
        dir.write("res.qxr", qxr);
        writeFile(dir, "prog.bas",
                  "#RESOURCE \"res.qxr\"\r\nFUNCTION QxMain () AS LONG\r\n  PRINT \"with resources\"\r\n"
                  "  FUNCTION = 3\r\nEND FUNCTION\r\n");
        const Compiled c = compileWithQxcon(dir, "prog.bas");
        ASSERT_TRUE(c.ok) << c.log;

        const ProcessRun run = runProcess("\"" + c.program + "\"", windowsPath(dir.path("")), "",
                                          windowsPath(dir.path("run.out")));
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 3u);
        EXPECT_EQ(run.output, "with resources\r\n");

        // What the .RES holds, less the dialog-include entry the converter never keeps, under the
        // one language the converted image gives every resource.
        std::map<std::pair<std::string, std::string>, std::vector<std::string>> expected;
        // Counts every kept entry, so a name given in two languages counts twice.
        std::size_t expectedCount = 0;
        // The expected side is read with the walk reader, not with qxres, so it does not depend on
        // the code that built the .QXR.
        for (const walk::Resource& r : walk::readRes(walk::readFile(walk::fixturePath(std::string(fixture) + ".res")))) {
            if (r.type == "#17")
                continue;
            expected[{r.type, r.name}].emplace_back(r.data.begin(), r.data.end());
            ++expectedCount;
        }
        const std::vector<Found> found = resourcesOf(c.program);
        // Each kept .RES entry must show up exactly once in the image.
        EXPECT_EQ(found.size(), expectedCount);
        std::map<std::pair<std::string, std::string>, std::size_t> seen;
        for (const Found& f : found) {
            EXPECT_EQ(f.language, 0x409) << f.type << " " << f.name;
            const auto group = expected.find({f.type, f.name});
            ASSERT_NE(group, expected.end()) << f.type << " " << f.name;
            // A name that the .RES gives in two languages is reached through its first entry.
            if (group->second.size() == 1)
                EXPECT_EQ(f.data, group->second[0]) << f.type << " " << f.name;
            else
                EXPECT_NE(std::find(group->second.begin(), group->second.end(), f.data), group->second.end())
                    << f.type << " " << f.name;
            // The operator[] calls here and in the check below start any new key at zero, so a key
            // that is expected but never found compares as 0 against its entry count.
            ++seen[{f.type, f.name}];
        }
        for (const auto& [key, datas] : expected)
            EXPECT_EQ(seen[key], datas.size()) << key.first << " " << key.second;
    }
}
