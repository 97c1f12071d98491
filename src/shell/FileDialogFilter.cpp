/*
 * Walks the "|"-separated pieces two at a time and rewrites each pair in the form Qt's dialogs
 * read.
 */
#include "shell/FileDialogFilter.h"

namespace veilpost {

QStringList qtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // An empty filter splits into one empty piece, so the loop body does not run.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
        }
        filters.append(parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return filters;
}

} // namespace veilpost
