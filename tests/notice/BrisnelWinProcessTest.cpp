// The built Brisnel.dll, started beside this test program as the client starts it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr DWORD kWaitMs = 20000;

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

class Notice {
public:
    // Starts `program` with the command line "<quoted program> <arguments>".
    Notice(const std::wstring& program, const std::wstring& arguments) {
        std::wstring commandLine = L"\"" + program + L"\"";
        if (!arguments.empty()) {
            commandLine += L" " + arguments;
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started_ = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                  nullptr, nullptr, &startup, &process_);
        EXPECT_TRUE(started_) << "error " << GetLastError();
    }
    explicit Notice(const std::wstring& arguments)
        : Notice(ProgramFolder() + L"Brisnel.dll", arguments) {}
    Notice(const Notice&) = delete;
    Notice& operator=(const Notice&) = delete;
    ~Notice() {
        if (started_) {
            TerminateProcess(process_.hProcess, 9);
            WaitForSingleObject(process_.hProcess, kWaitMs);
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
    }

    bool Running() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

    // The exit code once the process has ended by itself, -1 when it keeps running.
    long long ExitCode() const {
        if (WaitForSingleObject(process_.hProcess, kWaitMs) != WAIT_OBJECT_0) {
            return -1;
        }
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

    // The visible notice window of this process, once it shows (nullptr if it never does).
    HWND WaitForWindow() const {
        for (DWORD waited = 0; waited < kWaitMs && Running(); waited += 50) {
            if (HWND window = FindWindowOf(process_.dwProcessId)) {
                return window;
            }
            Sleep(50);
        }
        return nullptr;
    }

    // Ends the process as a crash would: no clean-up of its own runs.
    void Crash() {
        TerminateProcess(process_.hProcess, 3);
        WaitForSingleObject(process_.hProcess, kWaitMs);
    }

private:
    static HWND FindWindowOf(DWORD processId) {
        struct Search {
            DWORD processId;
            HWND found;
        } search{processId, nullptr};
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                auto* s = reinterpret_cast<Search*>(param);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                wchar_t name[32] = {};
                GetClassNameW(window, name, 32);
                if (owner == s->processId && IsWindowVisible(window) &&
                    std::wstring(name) == L"frmBrisnel") {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    BOOL started_ = FALSE;
    PROCESS_INFORMATION process_{};
};

TEST(BrisnelWinProcess, CommandLineWithoutLowerCaseMarkerEndsWithoutWindow) {
    for (const std::wstring arguments : {L"", L"/V1.09", L"1.09", L"-v1.09"}) {
        Notice notice(arguments);
        EXPECT_EQ(notice.ExitCode(), 0) << "arguments of " << arguments.size() << " chars";
    }
}

TEST(BrisnelWinProcess, ShowsItsWindowAndEndsWhenItCloses) {
    Notice notice(L"/v1.09");
    const HWND window = notice.WaitForWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(notice.ExitCode(), 0);
}

TEST(BrisnelWinProcess, QuotedPathWithBlanksIsSkipped) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder =
        std::wstring(temp) + L"Brisnel test " + std::to_wstring(GetCurrentProcessId()) + L"\\";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring copy = folder + L"Brisnel.dll";
    ASSERT_TRUE(CopyFileW((ProgramFolder() + L"Brisnel.dll").c_str(), copy.c_str(), FALSE));
    {
        Notice notice(copy, L"/v 2.10");
        EXPECT_NE(notice.WaitForWindow(), nullptr);
    }
    DeleteFileW(copy.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST(BrisnelWinProcess, SecondNoticeEndsAtOnceAndTheFirstCarriesOn) {
    Notice first(L"/v1.09");
    const HWND window = first.WaitForWindow();
    ASSERT_NE(window, nullptr);

    Notice second(L"/v2.00");
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST(BrisnelWinProcess, CrashedNoticeDoesNotBlockTheNext) {
    Notice crashed(L"/v1.09");
    ASSERT_NE(crashed.WaitForWindow(), nullptr);
    crashed.Crash();

    Notice next(L"/v1.10");
    EXPECT_NE(next.WaitForWindow(), nullptr);
    EXPECT_TRUE(next.Running());
}

}  // namespace
