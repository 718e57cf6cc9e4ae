// Qt's own dialogs speak the user's language.
#include "client/ui/QtTranslations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace norvela {
namespace {

TEST(QtTranslations, QtsOwnButtonsAreRussianUnderARussianLocale) {
    // The returned translator is owned by the caller. The test removes and deletes it itself, so
    // it expects the call to have installed it on the application.
    QTranslator* translator = LoadQtTranslations(QLocale(QLocale::Russian, QLocale::Russia));
    ASSERT_NE(translator, nullptr) << "Qt's Russian translation is missing";
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
    // Once it is removed and deleted, new boxes fall back to Qt's built-in English texts.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    QMessageBox english;
    english.setStandardButtons(QMessageBox::Cancel);
    EXPECT_EQ(english.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace norvela
