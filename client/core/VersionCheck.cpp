#include "client/core/VersionCheck.h"

#include "common/core/Exchange.h"
#include "common/core/Version.h"

namespace norvela {

const std::string_view kNoticeProgram = NORVELA_NOTICE_PROGRAM;

VersionCheck::VersionCheck(ClientState& state, const Clock& clock, ProgramLauncher& launcher,
                           SendFn send)
    : state_(state), clock_(clock), launcher_(launcher), send_(std::move(send)) {}

std::string VersionCheck::NoticeProgramPath() const {
    return state_.AppFolder + std::string(kNoticeProgram);
}

void VersionCheck::DisableWhenNoticeMissing() {
    if (!launcher_.FileExists(NoticeProgramPath())) {
        state_.VerChk = false;  // in memory only; the stored value stays
    }
}

void VersionCheck::CheckNewVer() {
    DisableWhenNoticeMissing();
    if (state_.VerChk) {
        send_(kVersionRequest);
    }
    state_.LastVerCheck = clock_.Now();
}

void VersionCheck::VersionReply(std::int16_t major, std::int16_t minor) {
    if (IsNewerThanClient(major, minor)) {
        YesNewVer(Ver2Str(major, minor));
    }
}

std::vector<std::string> VersionCheck::NoticeArguments(std::string_view sVer) {
    return {"/v" + ToDotDecimal(sVer)};
}

void VersionCheck::YesNewVer(const std::string& sVer) {
    // An argument vector, not a command line: a folder with blanks or shell
    // characters in its name cannot change what is started.
    launcher_.StartDetached(NoticeProgramPath(), NoticeArguments(sVer));
}

}  // namespace norvela
