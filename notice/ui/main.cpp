// Brisnel: the notice that a newer Norvela has been published. Started by the client as
// "Brisnel /v1.09"; shows the number until the user double-clicks the announcement or
// closes the window.

#include <QApplication>

#include <vector>

#include "common/ui/DisplayPlatform.h"
#include "common/ui/SkipTaskbar.h"
#include "notice/core/NoticeCommandLine.h"
#include "notice/ui/PreviousInstance.h"
#include "notice/ui/frmBrisnel.h"

int main(int argc, char** argv) {
    // Stays on top on a Wayland session too (through Xwayland), as the client does.
    norvela::DisplayPlatformChoice platform(argc, argv);
    QApplication app(argc, argv);
    platform.Release();
    norvela::KeepWindowsOutOfTaskbar();

    // A notice is already open: it carries on and this one ends without a window.
    const std::unique_ptr<QLockFile> instanceLock = norvela::TakeInstanceLock();
    if (!instanceLock) {
        return 0;
    }

    std::vector<std::u32string> arguments;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i) {
        arguments.push_back(all[i].toStdU32String());
    }
    const auto VerCif = norvela::ParseNoticeCommandLine(norvela::JoinArguments(arguments));
    if (!VerCif) {
        return 0;
    }

    norvela::frmBrisnel window(*VerCif);
    QObject::connect(&window, &norvela::frmBrisnel::Unloaded, &app,
                     [] { QCoreApplication::exit(0); });
    window.show();
    return QApplication::exec();
}
