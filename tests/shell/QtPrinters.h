/*
 * Prints QString and QStringList readably in GoogleTest failures, from Qt's namespace so that
 * argument-dependent lookup finds the overloads.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Readable Qt texts in test failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '{';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Two entries print as {"a", "b"}.
        if (i > 0) *out << ", ";
        PrintTo(texts[i], out);
    }
    *out << '}';
}
QT_END_NAMESPACE
