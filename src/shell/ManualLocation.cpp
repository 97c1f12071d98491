/*
 * Works out where the manual lies on disk. findManual builds one file name from language and
 * format, tries it in each folder of manualFolders in turn and returns the first path that is an
 * existing file. Nothing is cached, so each call looks at the disk again.
 */
#include "shell/ManualLocation.h"

#include <QDir>
#include <QFileInfo>

namespace veilpost {

ManualFormat platformManualFormat() {
#ifdef Q_OS_LINUX
    return ManualFormat::Html;
#else
    return ManualFormat::WebArchive;
#endif
}

QString manualFileName(Language language, ManualFormat format) {
    QString name =
        language == Language::German ? QStringLiteral("Manual.de") : QStringLiteral("Manual");
    return name + (format == ManualFormat::Html ? QStringLiteral(".html") : QStringLiteral(".mht"));
}

QStringList manualFolders(const QString& programFolder) {
    const QDir program(programFolder);
    // cleanPath resolves ".." by text alone: from "/src/build/bin" the last entry becomes
    // "/src/resources/manual".
    return {QDir::cleanPath(program.absolutePath()),
            QDir::cleanPath(
                program.absoluteFilePath(QStringLiteral(VEILPOST_DATA_FROM_BIN "/veilpost"))),
            QDir::cleanPath(program.absoluteFilePath(QStringLiteral("../../resources/manual")))};
}

QString findManual(const QString& programFolder, Language language, ManualFormat format) {
    const QString name = manualFileName(language, format);
    const QStringList folders = manualFolders(programFolder);
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isFile()) return path;
    }
    // first() needs a non-empty list, which manualFolders guarantees with its fixed entries.
    return QDir(folders.first()).filePath(name);
}

} // namespace veilpost
