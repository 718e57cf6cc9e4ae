#pragma once
// The version check: every two hours, counted from the last check and tested when a
// measurement arrives, the client asks the server for the newest published version and
// starts the notice program when the answer is newer than its own.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "client/core/ClientState.h"
#include "client/core/Clock.h"

namespace norvela {

// File name of the notice program in the client's folder ("Brisnel.dll" on Windows,
// "Brisnel" elsewhere); the build names it for the platform.
extern const std::string_view kNoticeProgram;

// Files and processes as the version check needs them; the application gives the real
// ones, tests record the calls.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    virtual bool FileExists(const std::string& path) = 0;
    // Starts program with the arguments, detached, without a shell; not waited for.
    // Throws std::runtime_error when the program cannot be started.
    virtual void StartDetached(const std::string& program,
                               const std::vector<std::string>& args) = 0;
};

class VersionCheck {
public:
    using SendFn = std::function<bool(std::string_view)>;

    VersionCheck(ClientState& state, const Clock& clock, ProgramLauncher& launcher, SendFn send);

    // Full path of the notice program.
    std::string NoticeProgramPath() const;
    // Start-up: a missing notice program switches the check off in memory.
    void DisableWhenNoticeMissing();
    // Sends "v" when the check is on; moves LastVerCheck in any case.
    void CheckNewVer();
    // A version reply: starts the notice program when the pair is newer than the client.
    void VersionReply(std::int16_t major, std::int16_t minor);
    // Starts the notice program for a version text such as "1,09".
    void YesNewVer(const std::string& sVer);
    // The notice program's arguments for a version text: {"/v1.09"}.
    static std::vector<std::string> NoticeArguments(std::string_view sVer);

private:
    ClientState& state_;
    const Clock& clock_;
    ProgramLauncher& launcher_;
    SendFn send_;
};

}  // namespace norvela
