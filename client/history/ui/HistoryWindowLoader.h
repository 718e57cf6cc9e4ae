#pragma once
// Loads the history window module on first use and makes windows from it.

#include <QString>
#include <memory>

#include "client/history/ui/HistoryWindow.h"

namespace norvela {

// The module's file name; it lies next to the client program.
inline constexpr char kHistoryWindowModuleName[] = "NorvelaHistory.so";

// $XDG_DATA_HOME/Norvela/history.sqlite (by default ~/.local/share/Norvela/history.sqlite).
QString HistoryDatabasePath();

// The module next to the running program (its folder; the tests' and benchmarks' too).
QString HistoryWindowModulePath();

// A new history window from the module at `modulePath`, loaded on the first call and
// kept loaded for the rest of the run. Nothing when the module cannot be loaded, with
// the reason in `error`.
std::unique_ptr<HistoryWindow> CreateHistoryWindow(const QString& modulePath,
                                                   HistoryWindowArgs args, QString& error);

}  // namespace norvela
