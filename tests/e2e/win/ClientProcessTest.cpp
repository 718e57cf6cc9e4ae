// The Windows client programs end to end under wine: the real .exe polls a stand-in
// server on 127.0.0.1:25002, shows and stores the measurement, asks for the version,
// starts the notice program with the version's argument and, asked to close, writes its
// state and ends with exit code 0; it records each new reading once in its history file.
// The registry is the real one of the wine prefix.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "client/history/core/SqliteHistoryStore.h"
#include "client/settings/win/RegistrySettingsStore.h"
#include "client/win/frmMain.h"
#include "common/core/Exchange.h"
#include "common/core/Version.h"
#include "common/win/WideText.h"

namespace norvela::testing {
namespace {

namespace fs = std::filesystem;

// The stand-in server: one UDP socket on 127.0.0.1:25002.
class StandInServer {
public:
    StandInServer() {
        WSADATA data{};
        WSAStartup(MAKEWORD(2, 2), &data);
        socket_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        local.sin_port = htons(25002);
        bound_ = bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
        DWORD timeout = 15000;
        setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
                   sizeof timeout);
    }
    ~StandInServer() {
        closesocket(socket_);
        WSACleanup();
    }
    bool Bound() const { return bound_; }
    // The next request (empty on time-out); the reply goes back to its sender.
    std::string Receive() {
        char buffer[512];
        int length = sizeof from_;
        const int got = recvfrom(socket_, buffer, sizeof buffer, 0,
                                 reinterpret_cast<sockaddr*>(&from_), &length);
        return got < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(got));
    }
    void Reply(const std::string& text) {
        sendto(socket_, text.data(), static_cast<int>(text.size()), 0,
               reinterpret_cast<sockaddr*>(&from_), sizeof from_);
    }

private:
    SOCKET socket_ = INVALID_SOCKET;
    sockaddr_in from_{};
    bool bound_ = false;
};

// A top-level window of a process by its class (the dialogs' class is "#32770").
HWND FindProcessWindow(DWORD processId, const wchar_t* className) {
    struct Search {
        DWORD processId;
        const wchar_t* className;
        HWND found = nullptr;
    } search{processId, className};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (pid == s->processId && std::wstring(name) == s->className) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindOwnerWindow(DWORD processId) {
    return FindProcessWindow(processId, kOwnerClass);
}

// Ends the session as wine does at log-off: every top-level window is asked
// WM_QUERYENDSESSION and told WM_ENDSESSION, process by process.
void EndSession() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION wineboot{};
    std::wstring commandLine = L"wineboot.exe --end-session";
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &wineboot));
    EXPECT_EQ(WaitForSingleObject(wineboot.hProcess, 60000), WAIT_OBJECT_0);
    CloseHandle(wineboot.hProcess);
    CloseHandle(wineboot.hThread);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Waits for a condition that another process brings about.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 15000) {
    for (DWORD waited = 0; !done(); waited += 50) {
        if (waited >= timeoutMs) {
            return false;
        }
        Sleep(50);
    }
    return true;
}

struct ClientProgram {
    const char* name;
    const char* path;
    std::string_view buildTag;
};

void PrintTo(const ClientProgram& program, std::ostream* out) {
    *out << program.name;
}

class ClientProcessTest : public ::testing::TestWithParam<ClientProgram> {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / (std::string("norvela-e2e-") + GetParam().name + "-" +
                                               std::to_string(GetCurrentProcessId()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        program_ = folder_ / fs::path(GetParam().path).filename();
        fs::copy_file(GetParam().path, program_);
        fs::copy_file(NORVELA_NOTICE_STAND_IN, folder_ / "Brisnel.dll");
        RegDeleteTreeW(HKEY_CURRENT_USER, kRegistrySettingsRoot);
        store_.WriteSetting("Settings", "NumIP", "3");
        store_.WriteSetting("Settings", "InetIP", "127.0.0.1");
    }
    void TearDown() override {
        if (process_.hProcess != nullptr) {
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process_.hProcess, 99);
            }
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        RegDeleteTreeW(HKEY_CURRENT_USER, kRegistrySettingsRoot);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    void Start() {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring commandLine = L"\"" + program_.wstring() + L"\"";
        ASSERT_TRUE(CreateProcessW(program_.wstring().c_str(), commandLine.data(), nullptr, nullptr,
                                   FALSE, 0, nullptr, folder_.wstring().c_str(), &startup,
                                   &process_));
    }

    // Closes the program: WM_CLOSE to its owner window.
    void Close() {
        HWND owner = nullptr;
        ASSERT_TRUE(
            WaitFor([&] { return (owner = FindOwnerWindow(process_.dwProcessId)) != nullptr; }));
        PostMessageW(owner, WM_CLOSE, 0, 0);
    }

    // After a close or the session's end: status 0, and where and how the window was is
    // written.
    void ExpectEndedInOrderWithTheWindowStateWritten() {
        ASSERT_EQ(WaitForSingleObject(process_.hProcess, 15000), WAIT_OBJECT_0);
        DWORD exitCode = 99;
        GetExitCodeProcess(process_.hProcess, &exitCode);
        EXPECT_EQ(exitCode, 0u);
        EXPECT_EQ(store_.ReadSetting("Settings", "FormView", ""), "0");
        EXPECT_EQ(store_.ReadSetting("Settings", "Visible", ""), "1");
        EXPECT_NE(store_.ReadSetting("Settings", "Left", ""), "");
    }

    fs::path folder_;
    fs::path program_;
    RegistrySettingsStore store_;
    PROCESS_INFORMATION process_{};
};

TEST_P(ClientProcessTest, PollsShowsStoresChecksTheVersionStartsTheNoticeAndEndsOrderly) {
    StandInServer server;
    ASSERT_TRUE(server.Bound()) << "port 25002 is taken";
    Start();

    EXPECT_EQ(server.Receive(), BuildRequestText(GetParam().buildTag, kClientMajor, kClientMinor));
    server.Reply("07.12.2012 09:24 -7.4");
    // The first data reply asks for the newest version at once.
    ASSERT_EQ(server.Receive(), "v");
    server.Reply("1.09");

    const fs::path noticeLine = folder_ / "notice-command-line.txt";
    ASSERT_TRUE(WaitFor([&] { return fs::exists(noticeLine) && fs::file_size(noticeLine) > 0; }));
    EXPECT_EQ(ReadFile(noticeLine), "\"" + (folder_ / "Brisnel.dll").string() + "\" /v1.09");

    EXPECT_EQ(store_.ReadSetting("Settings", "Date", ""), "07.12.2012");
    EXPECT_EQ(store_.ReadSetting("Settings", "Time", ""), "09:24");
    std::string temper = store_.ReadSetting("Settings", "Temper", "");
    std::replace(temper.begin(), temper.end(), ',', '.');  // the user's decimal separator
    EXPECT_EQ(temper, "-7.4");

    Close();
    ExpectEndedInOrderWithTheWindowStateWritten();
}

// "DD.MM.YYYY HH:MM" of the local time `minutesAgo` minutes ago: a time the client takes.
std::string LocalStamp(int minutesAgo) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{};
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= static_cast<ULONGLONG>(minutesAgo) * 60 * 10000000;
    FILETIME then{t.LowPart, t.HighPart}, local{};
    FileTimeToLocalFileTime(&then, &local);
    SYSTEMTIME st{};
    FileTimeToSystemTime(&local, &st);
    char text[32];
    std::snprintf(text, sizeof text, "%02u.%02u.%04u %02u:%02u", st.wDay, st.wMonth, st.wYear,
                  st.wHour, st.wMinute);
    return text;
}

// The history through the real program: the file in %LOCALAPPDATA%\Norvela (its folder
// made), each new reading in it once, a repeated reply not again.
TEST_P(ClientProcessTest, RecordsEachNewReadingOnceInTheHistoryFile) {
    store_.WriteSetting("Settings", "TimeOut", "1");  // a poll every second
    store_.WriteSetting("History", "FrostAlert", "True");
    StandInServer server;
    ASSERT_TRUE(server.Bound()) << "port 25002 is taken";
    wchar_t saved[MAX_PATH] = {};
    const bool hadLocal = GetEnvironmentVariableW(L"LOCALAPPDATA", saved, MAX_PATH) > 0;
    SetEnvironmentVariableW(L"LOCALAPPDATA", folder_.wstring().c_str());
    Start();
    SetEnvironmentVariableW(L"LOCALAPPDATA", hadLocal ? saved : nullptr);

    const std::vector<std::string> readings{LocalStamp(2) + " 1.5", LocalStamp(2) + " 1.5",
                                            LocalStamp(1) + " -3.0"};
    std::size_t replied = 0;
    while (replied < readings.size()) {
        const std::string request = server.Receive();
        ASSERT_FALSE(request.empty()) << "the client stopped polling";
        if (request == "v") {
            server.Reply(VersionText(kClientMajor, kClientMinor));  // no newer version
        } else {
            server.Reply(readings[replied++]);
        }
    }
    // One more request: the last reply has been handled.
    ASSERT_FALSE(server.Receive().empty());
    Close();
    ASSERT_EQ(WaitForSingleObject(process_.hProcess, 15000), WAIT_OBJECT_0);

    const fs::path file = folder_ / "Norvela" / "history.sqlite";
    ASSERT_TRUE(fs::exists(file));
    std::vector<std::pair<double, std::string>> rows;
    SqliteHistoryStore(file.string(), SqliteHistoryStore::Mode::Read, 1000)
        .Scan(0, INT64_MAX, true,
              [&](const StoredReading& r) { rows.emplace_back(r.Value, std::string(r.Address)); });
    EXPECT_EQ(rows, (std::vector<std::pair<double, std::string>>{{1.5, "127.0.0.1"},
                                                                 {-3.0, "127.0.0.1"}}));
}

// Log-off writes the state, whether the client runs normally or waits in its options
// dialog (here the first run's, which comes before the socket is bound).
TEST_P(ClientProcessTest, TheSessionsEndWritesTheState) {
    for (const bool dialogOpen : {false, true}) {
        SCOPED_TRACE(dialogOpen ? "options dialog open" : "running");
        RegDeleteTreeW(HKEY_CURRENT_USER, kRegistrySettingsRoot);
        store_.WriteSetting("Settings", "InetIP", "127.0.0.1");
        if (!dialogOpen) {
            store_.WriteSetting("Settings", "NumIP", "3");
        }
        Start();
        ASSERT_TRUE(WaitFor([&] {
            return FindOwnerWindow(process_.dwProcessId) != nullptr &&
                   (!dialogOpen || FindProcessWindow(process_.dwProcessId, L"#32770") != nullptr);
        }));
        EndSession();
        ExpectEndedInOrderWithTheWindowStateWritten();
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
        process_ = {};
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ClientProcessTest,
    ::testing::Values(ClientProgram{"Norvela", NORVELA_E2E_CLIENT, kBuildTagNorvela},
                      ClientProgram{"NorvelaX", NORVELA_E2E_CLIENTX, kBuildTagNorvelaX}),
    [](const auto& program) { return std::string(program.param.name); });

}  // namespace
}  // namespace norvela::testing
