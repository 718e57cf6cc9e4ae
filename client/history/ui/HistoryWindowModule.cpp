// The history window module: frmHistory (Qt Charts) behind HistoryWindow, made through
// the one exported function the client looks up.
#include <QtGlobal>

#include "client/history/ui/HistoryWindow.h"

namespace norvela {
namespace {

class ModuleWindow final : public HistoryWindow {
public:
    explicit ModuleWindow(HistoryWindowArgs args) : window_(std::move(args.sources), args.options) {
        QObject::connect(&window_, &frmHistory::optionsChanged,
                         [changed = std::move(args.optionsChanged)](const HistoryOptions& o) {
                             if (changed) {
                                 changed(o);
                             }
                         });
    }
    QWidget* Widget() override { return &window_; }
    void ApplyScheme(const ColorScheme& scheme) override { window_.ApplyScheme(scheme); }
    void SetCorrection(double correction) override { window_.SetCorrection(correction); }
    void Reload() override { window_.Reload(); }

private:
    frmHistory window_;
};

}  // namespace
}  // namespace norvela

extern "C" Q_DECL_EXPORT norvela::HistoryWindow* NorvelaCreateHistoryWindow(
    norvela::HistoryWindowArgs args) {
    return new norvela::ModuleWindow(std::move(args));
}
