#pragma once
// Qt's own texts (the buttons and captions of the colour chooser, the input and message
// boxes) in the user's language, from the Qt translations installed on the system.

class QLocale;
class QTranslator;

namespace norvela {

// Installs Qt's translation for `locale` in the application. Returns the translator, or
// nullptr when the system has none for that language (Qt's texts then stay English).
QTranslator* LoadQtTranslations(const QLocale& locale);

}  // namespace norvela
