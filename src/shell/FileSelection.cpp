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
        if (!pieces[i].isEmpty())
            paths.append(QFileInfo(pieces[i]).isAbsolute() ? pieces[i]
                                                           : folder.filePath(pieces[i]));
    return paths;
}

QString selectionText(const QStringList& paths) {
    if (paths.size() <= 1) return paths.value(0);
    const QString folder = QFileInfo(paths.first()).path();
    QString text = folder;
    // Paths typed in full can lie in other folders; those keep their whole path, which
    // ParseSelectedFiles takes as it is.
    for (const QString& path : paths) {
        const QFileInfo file(path);
        text += u'\0' + (file.path() == folder ? file.fileName() : path);
    }
    return text;
}

} // namespace veilpost
