#include "shell/FileSelection.h"

#include <QDir>
#include <QFileInfo>

namespace veilpost {

QStringList ParseSelectedFiles(const QString& selection) {
    const QChar nul(u'\0');
    if (!selection.contains(nul)) return {selection};
    const QStringList pieces = selection.split(nul);
    const QDir folder(pieces.first());
    QStringList paths;
    for (qsizetype i = 1; i < pieces.size(); ++i)
        if (!pieces[i].isEmpty()) paths.append(folder.filePath(pieces[i]));
    return paths;
}

QString selectionText(const QStringList& paths) {
    if (paths.size() <= 1) return paths.value(0);
    QString text = QFileInfo(paths.first()).path();
    for (const QString& path : paths)
        text += u'\0' + QFileInfo(path).fileName();
    return text;
}

} // namespace veilpost
