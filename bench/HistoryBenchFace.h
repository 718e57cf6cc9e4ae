#pragma once
// What the history window benchmark needs of a face (bench/ui: Qt, bench/win: Win32).
#include "client/history/core/HistoryOptions.h"
#include "client/history/core/HistoryView.h"

namespace norvela::bench {

// Sets the face up as the client has it when the history window opens: a window with
// text on the screen.
void StartFace(int argc, char** argv);
// Closes what StartFace opened.
void EndFace();

// Opens the history window over `sources` on `options.ChartPeriod`, its chart about
// `columns` pixels wide, paints it once and closes it.
void OpenHistoryWindow(const HistorySources& sources, const HistoryOptions& options, int columns);

// CPU time of the process so far, in milliseconds.
double CpuMs();

}  // namespace norvela::bench
