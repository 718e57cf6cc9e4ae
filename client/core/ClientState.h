#pragma once
// The client's run-time state: one instance for the life of the program, owned by
// the main window, read and written only on the user-interface thread.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/core/DateTime.h"
#include "client/core/Providers.h"
#include "client/settings/core/ColorScheme.h"
#include "client/tray/core/TrayIconStyle.h"

namespace norvela {

struct ClientState {
    std::string AppFolder;    // folder of the program file, ending in the path separator
    std::string RequestText;  // the poll request datagram (bytes)
    ProviderTable Providers;

    std::int16_t NumIP = 0;     // current provider, 0..4
    std::int32_t TimeOut = 60;  // poll period, seconds
    std::int16_t Visible = 1;   // 1: the window of the current view is shown
    std::int16_t FormView = 0;  // 0: full view, 1: compact view
    double Top = 1000;          // twips; position of the current view's window at start
    double Left = 1000;
    double TCorrect = 0;  // added to every shown temperature
    bool ARun = false;    // start at log-on
    bool VerChk = true;   // new-version check on

    double Temper = -34.6;                // last received temperature, without TCorrect
    std::string DateText = "07.12.2012";  // date of the last measurement, as received
    std::string TimeText = "09:24";       // time of the last measurement, as received
    DateTime MeasuredAt = kZeroDate;

    std::int16_t TmprFrmt = 0;  // temperature format 0..9
    bool IfNotUpd = true;       // age notice only for stale data
    Color TimeColor = 255;      // age notice text colour
    std::int32_t NoticeDurationMs = 1500;
    std::int32_t NoticePeriodMs = 15000;
    std::int16_t ViewDiffTime = 1;  // age notice enabled
    std::int16_t FormTrans = 0;     // transparency level, percent

    std::vector<ColorScheme> Schemes;  // 0 "Default", 1 "Windows", then user schemes
    std::int16_t DefCScheme = 0;       // index of the current scheme
    std::int16_t CSchemeCount = 2;     // length of Schemes
    std::array<Color, 2> IndicatorColors{};
    TrayIconStyle TrayStyle;

    DateTime LastPoll = kZeroDate;
    DateTime LastVerCheck = kZeroDate;
    std::int32_t PaketsOut = 0;
    std::int32_t PaketsIn = 0;
    bool AgeShown = false;
    bool FirstRun = false;
};

}  // namespace norvela
