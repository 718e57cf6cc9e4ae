#pragma once
// The history window as the client sees it. The window and all it needs of Qt Charts
// live in a module of their own (HistoryWindowModule.cpp), which the client loads the
// first time the window is opened (HistoryWindowLoader.h): a client that never shows its
// history never loads the chart libraries.

#include <functional>
#include <memory>

#include "client/history/ui/frmHistory.h"

class QWidget;

namespace norvela {

class HistoryWindow {
public:
    virtual ~HistoryWindow() = default;

    // The window itself (owned by this object).
    virtual QWidget* Widget() = 0;
    // frmHistory's calls of the same names.
    virtual void ApplyScheme(const ColorScheme& scheme) = 0;
    virtual void SetCorrection(double correction) = 0;
    virtual void Reload() = 0;
};

// What the window is made from: its data, its options, and where the options the user
// changes in it go.
struct HistoryWindowArgs {
    frmHistory::Sources sources;
    HistoryOptions options;
    std::function<void(const HistoryOptions&)> optionsChanged;
};

// The module's one entry, by this name: a new window, owned by the caller.
using CreateHistoryWindowFunction = HistoryWindow* (*)(HistoryWindowArgs args);
inline constexpr char kCreateHistoryWindowName[] = "NorvelaCreateHistoryWindow";

}  // namespace norvela
