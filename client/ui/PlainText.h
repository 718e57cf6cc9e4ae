#pragma once
// Texts from outside (the server's date and time, stored settings) shown letter for
// letter: Qt reads a text that looks like markup as rich text, in labels and tool tips.

#include <QString>
#include <QTextDocument>

namespace norvela {

// A tool tip showing `text` as it is, line breaks included.
inline QString PlainToolTip(const QString& text) {
    if (!Qt::mightBeRichText(text)) {
        return text;
    }
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

}  // namespace norvela
