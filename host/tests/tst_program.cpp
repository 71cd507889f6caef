// tillora.exe as the user starts it, in processes of its own under the
// stand-in engine DLL (set through the environment), and its resources.

#include "host_utils.h"
#include "support.h"
#include "win32_window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

std::wstring exePath()
{
    return programFolder() + L"\\tillora.exe";
}

// Owns one started process. A test that leaves early through a failed ASSERT still closes the
// handles and ends a process that is running.
struct Run
{
    // Zeroed so that the destructor finds a null handle and does nothing when the process was
    // never created.
    PROCESS_INFORMATION pi{};
    std::wstring logFile;

    ~Run()
    {
        if (pi.hProcess) {
            // A wait of 0 ms only asks for the state: WAIT_TIMEOUT means the process is still
            // running.
            if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(pi.hProcess, 99);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }

    // Returns the exit code, or STILL_ACTIVE (259) when the process has not ended within the time.
    // No test expects 259, so a timeout shows up as a wrong code.
    DWORD waitExit(DWORD ms = 20000)
    {
        waitUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, ms);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(pi.hProcess, &code);
        return code;
    }

    // Reads the file anew on each call, and a missing file gives an empty list. The tests call it
    // after waitExit(), when the process can no longer add lines.
    std::vector<std::string> log() const
    {
        std::vector<std::string> lines;
        std::ifstream in(logFile.c_str());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

// Starts tillora.exe with the stand-in engine's settings in its environment.
std::unique_ptr<Run> start(const std::map<std::wstring, std::wstring> &env, const std::wstring &arguments = L"",
                           const std::wstring &workingFolder = L"")
{
    // Gives each start a log of its own, program-run-1.log, program-run-2.log and so on, so two
    // instances running together do not mix their entries.
    static int runs = 0;
    auto run = std::make_unique<Run>();
    run->logFile = programFolder() + L"\\program-run-" + std::to_wstring(++runs) + L".log";
    // The counter begins again at 1 whenever the test program runs, so a file of the same name may
    // be left from last time.
    DeleteFileW(run->logFile.c_str());

    std::map<std::wstring, std::wstring> all = {{L"STUB_LOG", run->logFile}, {L"STUB_FIRST_FRAME", L"50"},
                                                 {L"STUB_FAIL", L""}};
    // The caller's settings replace the defaults above: {STUB_FAIL, view} overwrites the empty
    // value, while STUB_LOG and STUB_FIRST_FRAME stay.
    for (const auto &[k, v] : env)
        all[k] = v;
    // An empty value is passed as nullptr, which removes the variable. STUB_FAIL is therefore
    // absent from the child's environment unless a test asks for a failure.
    for (const auto &[k, v] : all)
        SetEnvironmentVariableW(k.c_str(), v.empty() ? nullptr : v.c_str());

    const std::wstring exe = exePath();
    std::wstring commandLine = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    // With no working folder given, null lets the child inherit the current directory of the test
    // program.
    const BOOL started = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        workingFolder.empty() ? nullptr : workingFolder.c_str(), &si, &run->pi);
    // The child received its own copy of the environment when it was created. Removing the
    // variables here does not affect it, and the next start begins without them.
    for (const auto &entry : all)
        SetEnvironmentVariableW(entry.first.c_str(), nullptr);
    if (!started) {
        ADD_FAILURE() << "tillora.exe did not start: " << GetLastError();
        return nullptr;
    }
    return run;
}

// The main windows of a process.
std::vector<HWND> mainWindowsOf(DWORD pid)
{
    // EnumWindows takes a plain function pointer, so its callback cannot capture. The process id
    // and the result list travel through its LPARAM instead.
    struct Search
    {
        DWORD pid;
        std::vector<HWND> found;
    } search{pid, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto *s = reinterpret_cast<Search *>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            // Both tests are needed: two instances have windows of the same class, and one process
            // may own windows of other classes.
            if (owner == s->pid && wcscmp(name, kMainWindowClass) == 0)
                s->found.push_back(window);
            // TRUE continues the enumeration, so the list gets every match and not just the first.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Gives null until a window is both visible and maximised, which lets the tests poll it while the
// program is starting.
HWND shownMainWindow(DWORD pid)
{
    for (HWND window : mainWindowsOf(pid))
        if (IsWindowVisible(window) && IsZoomed(window))
            return window;
    return nullptr;
}

TEST(Program, runsUntilTheWindowIsClosedAndExitsZero)
{
    auto run = start({}, L"one \"two words\"");
    ASSERT_TRUE(run);
    HWND main = nullptr;
    // The condition also stores the handle it finds, so main is valid once this check has passed.
    ASSERT_TRUE(waitUntil([&] { return (main = shownMainWindow(run->pi.dwProcessId)) != nullptr; }, 20000));
    wchar_t title[32] = {};
    GetWindowTextW(main, title, 32);
    EXPECT_STREQ(title, L"Tillora");

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run->waitExit(), 0u);
    const auto log = run->log();
    // Two entries and not three: the quoted blank stayed inside its argument on the way through
    // the program to the engine.
    EXPECT_EQ(linesStarting(log, "arg"), (std::vector<std::string>{"arg one", "arg two words"}));
    EXPECT_EQ(linesStarting(log, "release"), std::vector<std::string>{"release window=1 quit=0"});
    EXPECT_EQ(linesStarting(log, "register").size(), 6u);
}

TEST(Program, exitsOneUnseenWhenTheViewCannotBeMade)
{
    auto run = start({{L"STUB_FAIL", L"view"}});
    ASSERT_TRUE(run);
    // Watched until it ends: no window of the process is ever visible.
    bool seen = false;
    EXPECT_TRUE(waitUntil(
        [&] {
            // The flag is never set back, so a window that is visible during one poll and gone at
            // the next still counts as seen.
            for (HWND window : mainWindowsOf(run->pi.dwProcessId))
                seen = seen || IsWindowVisible(window);
            return WaitForSingleObject(run->pi.hProcess, 0) == WAIT_OBJECT_0;
        },
        20000));
    EXPECT_FALSE(seen);
    EXPECT_EQ(run->waitExit(), 1u);
    const auto log = run->log();
    EXPECT_TRUE(contains(log, "view"));
    // The run has to stop at the view: nothing is registered and no frame is drawn.
    EXPECT_TRUE(linesStarting(log, "register").empty());
    EXPECT_FALSE(contains(log, "frame"));
}

TEST(Program, loadsItsOwnDataWhenStartedElsewhere)
{
    // A decoy data folder in the working directory must not be used.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring elsewhere = std::wstring(temp) + L"tillora-elsewhere";
    // Fails without effect when the folder exists from an earlier run, so the result is not looked
    // at.
    CreateDirectoryW(elsewhere.c_str(), nullptr);
    CreateDirectoryW((elsewhere + L"\\data").c_str(), nullptr);
    // The stream is a temporary and closes at the end of this statement, so the decoy is written
    // before the program starts.
    std::ofstream((elsewhere + L"\\data\\app.so").c_str()) << "decoy\n";

    auto run = start({}, L"", elsewhere);
    ASSERT_TRUE(run);
    HWND main = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (main = shownMainWindow(run->pi.dwProcessId)) != nullptr; }, 20000));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run->waitExit(), 0u);
    const auto created = linesStarting(run->log(), "create");
    ASSERT_EQ(created.size(), 1u);
    const std::string own = utf8FromWide((programFolder() + L"\\data\\app.so").c_str());
    EXPECT_NE(created[0].find(" app=" + own + " "), std::string::npos) << created[0];
}

TEST(Program, aSecondInstanceOpensAWindowOfItsOwn)
{
    auto first = start({});
    auto second = start({});
    ASSERT_TRUE(first && second);
    HWND a = nullptr, b = nullptr;
    // Both windows must be found in the same poll, which proves that the instances are open side
    // by side and not one after the other.
    ASSERT_TRUE(waitUntil(
        [&] {
            a = shownMainWindow(first->pi.dwProcessId);
            b = shownMainWindow(second->pi.dwProcessId);
            return a && b;
        },
        20000));
    EXPECT_NE(a, b);
    PostMessageW(a, WM_CLOSE, 0, 0);
    EXPECT_EQ(first->waitExit(), 0u);
    // Checked after the first process has ended, so closing one instance must leave the other's
    // window alone.
    EXPECT_TRUE(IsWindowVisible(b));
    PostMessageW(b, WM_CLOSE, 0, 0);
    EXPECT_EQ(second->waitExit(), 0u);
}

// ---- resources

struct Module
{
    // Mapped as data, so none of the program's code runs. The handle serves for reading resources
    // and is null when the file cannot be loaded.
    HMODULE handle = LoadLibraryExW(exePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ~Module()
    {
        if (handle)
            FreeLibrary(handle);
    }
};

// Returns a copy of the resource, or an empty string when it does not exist or cannot be locked.
std::string resourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    HRSRC info = FindResourceW(module, name, type);
    if (!info)
        return {};
    // The memory belongs to the loaded module and is not freed separately. Copying it into a
    // string keeps the bytes usable after the module is released.
    HGLOBAL data = LoadResource(module, info);
    const auto *bytes = static_cast<const char *>(LockResource(data));
    return bytes ? std::string(bytes, SizeofResource(module, info)) : std::string();
}

#pragma pack(push, 2)
// Has to match the stored bytes exactly. Two-byte packing makes an entry 14 bytes; default
// alignment would pad it to 16 and misread every entry after the first.
struct GroupIconEntry
{
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct GroupIconHeader
{
    WORD reserved, type, count;
};
#pragma pack(pop)

TEST(Resources, carryTheIconInSevenSizes)
{
    Module module;
    ASSERT_NE(module.handle, nullptr);
    const std::string group = resourceBytes(module.handle, MAKEINTRESOURCEW(kProgramIconId), RT_GROUP_ICON);
    ASSERT_GE(group.size(), sizeof(GroupIconHeader));
    const auto *header = reinterpret_cast<const GroupIconHeader *>(group.data());
    ASSERT_EQ(header->count, 7);
    // With a header of 6 bytes and 7 entries of 14, the resource must be exactly 104 bytes.
    // Checking this first keeps the loop below inside the data.
    ASSERT_EQ(group.size(), sizeof(GroupIconHeader) + 7 * sizeof(GroupIconEntry));
    const auto *entries = reinterpret_cast<const GroupIconEntry *>(group.data() + sizeof(GroupIconHeader));
    std::vector<int> sizes;
    for (int i = 0; i < 7; ++i) {
        // The width is a single byte, so 256 does not fit and is stored as 0.
        sizes.push_back(entries[i].width == 0 ? 256 : entries[i].width);
        EXPECT_EQ(entries[i].bitCount, 32);
        // The entry names its image by resource id, and that image must be as long as the entry
        // says. A missing image gives length 0 and fails here too.
        EXPECT_EQ(resourceBytes(module.handle, MAKEINTRESOURCEW(entries[i].id), RT_ICON).size(), entries[i].bytes);
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));
}

std::wstring versionString(const std::vector<char> &info, const wchar_t *name)
{
    struct Translation
    {
        WORD language, codePage;
    } *translation = nullptr;
    UINT size = 0;
    // The pointer received points into info, so nothing is freed and info has to stay alive while
    // it is used. The size check covers the four bytes read below.
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translation), &size) ||
        size < sizeof(Translation))
        return L"(no translation)";
    wchar_t path[128];
    // Language and code page name the string table as eight hexadecimal digits: 0x0409 and 0x04b0
    // with "ProductName" give \StringFileInfo\040904b0\ProductName.
    swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage, name);
    wchar_t *value = nullptr;
    if (!VerQueryValueW(info.data(), path, reinterpret_cast<void **>(&value), &size))
        return L"(missing)";
    return value;
}

TEST(Resources, carryTheVersion)
{
    const std::wstring exe = exePath();
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT fixedSize = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &fixedSize));
    // MAKELONG takes the low word first, so each half holds 0 above 73. Together the two halves
    // read 0.73.0.73.
    EXPECT_EQ(fixed->dwFileVersionMS, DWORD(MAKELONG(73, 0)));
    EXPECT_EQ(fixed->dwFileVersionLS, DWORD(MAKELONG(73, 0)));
    EXPECT_EQ(fixed->dwProductVersionMS, DWORD(MAKELONG(73, 0)));
    EXPECT_EQ(fixed->dwProductVersionLS, DWORD(MAKELONG(73, 0)));
    EXPECT_EQ(fixed->dwFileType, DWORD(VFT_APP));
    // Only the bits named in the mask are valid, so the others are cleared before the check that
    // no flag is set.
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);

    const std::map<std::wstring, std::wstring> expected = {
        {L"ProductName", L"Tillora"},         {L"FileDescription", L"Tillora"},
        {L"InternalName", L"tillora"},        {L"OriginalFilename", L"tillora.exe"},
        {L"FileVersion", L"0.73.0+73"},       {L"ProductVersion", L"0.73.0+73"},
    };
    for (const auto &[name, value] : expected)
        EXPECT_EQ(versionString(info, name.c_str()), value) << std::string(name.begin(), name.end());
}

TEST(Resources, carryTheManifest)
{
    Module module;
    ASSERT_NE(module.handle, nullptr);
    const std::string manifest = resourceBytes(module.handle, MAKEINTRESOURCEW(1), RT_MANIFEST);
    // The parts are searched as plain text, so a different quoting or spacing of the same XML
    // would fail as well.
    for (const char *part : {"level=\"asInvoker\"", "uiAccess=\"false\"", ">PerMonitorV2</dpiAwareness>",
                             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"})
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
}

} // namespace
