/*
 * Finds the history window module beside the program and makes windows through its one creation
 * function, looked up by name.
 */
#include "client/history/ui/HistoryWindowLoader.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStandardPaths>

namespace norvela {

QString HistoryDatabasePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Norvela/history.sqlite");
}

QString HistoryWindowModulePath() {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') +
           QLatin1String(kHistoryWindowModuleName);
}

std::unique_ptr<HistoryWindow> CreateHistoryWindow(const QString& modulePath,
                                                   HistoryWindowArgs args, QString& error) {
    // Never unloaded: its windows, and the Qt classes it registers, live to the end.
    QLibrary module(modulePath);
    auto create =
        reinterpret_cast<CreateHistoryWindowFunction>(module.resolve(kCreateHistoryWindowName));
    // A module that will not load and one lacking the entry both end here; errorString gives the
    // reason.
    if (create == nullptr) {
        error = module.errorString();
        return nullptr;
    }
    // The raw window from the module becomes owned by the returned pointer.
    return std::unique_ptr<HistoryWindow>(create(std::move(args)));
}

}  // namespace norvela
