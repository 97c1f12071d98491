/*
 * Makes the program the desktop's handler for its file lists. registerFileListType either relies
 * on the desktop entry that an installation placed, or writes an entry and a MIME package into the
 * user's data folder and has the caches rebuilt. Static functions build the contents of both
 * files, and the tools run through m_runTool, so the creator of the object decides what really
 * gets started.
 */
#include "shell/DesktopFileAssociation.h"

#include "shell/QtText.h"
#include "strings/StringTable.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace veilpost {
namespace {

// Creates missing parent folders first. QSaveFile writes to a temporary file that commit() moves
// into place; commit() also returns false after a failed write(), and the old file then stays as
// it was.
bool writeFile(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(bytes);
    return file.commit();
}

// Escaped because the name goes into XML text, where a bare "&" or "<" would break the package.
QString fileListTypeName(Language language) {
    return qtText(StringTable(language).text(str::FileListType)).toHtmlEscaped();
}

} // namespace

DesktopFileAssociation::DesktopFileAssociation(QString dataFolder, ToolRunner runTool)
    : m_dataFolder(std::move(dataFolder)), m_runTool(std::move(runTool)) {
}

QString DesktopFileAssociation::userDataFolder() {
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    if (!configured.isEmpty()) return configured;
    return QDir::homePath() + QStringLiteral("/.local/share");
}

bool DesktopFileAssociation::runInstalledTool(const QString& program,
                                              const QStringList& arguments) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) return true;
    // execute() gives -2 when the program cannot start and -1 when it crashes, so both count as
    // failure.
    return QProcess::execute(path, arguments) == 0;
}

// A "$" in the path ends up as two backslashes and "$": one backslash from the loop, doubled
// afterwards. A backslash ends up as four. Doubling before the loop would miss the backslashes the
// loop adds.
QString DesktopFileAssociation::execLine(const QString& programPath) {
    // Inside double quotes `"`, `` ` ``, `$` and `\` take a backslash; a literal "%" is "%%".
    QString quoted;
    for (const QChar c : programPath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c == u'%' ? QStringLiteral("%%") : QString(c);
    }
    // The Exec value is itself a string value, in which a backslash is written twice.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + QStringLiteral("\" %f");
}

QByteArray DesktopFileAssociation::desktopEntry(const QString& programPath) {
    // Both values go into a single arg() call: a folder "a%2" is written "a%%2", and a second,
    // chained arg() would replace that %2 with the MIME type.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Veilpost\n"
                                         "Comment=Hide e-mail and web addresses in web pages\n"
                                         "Exec=%1\n"
                                         "Terminal=false\n"
                                         "Categories=Development;WebDevelopment;\n"
                                         "MimeType=%2;\n")
                              .arg(execLine(programPath), QLatin1String(kMimeType));
    return entry.toUtf8();
}

QByteArray DesktopFileAssociation::mimePackage() {
    const QString package =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\"%1\">\n"
            "    <comment>%2</comment>\n"
            "    <comment xml:lang=\"de\">%3</comment>\n"
            "    <glob pattern=\"*.vpl\" case-sensitive=\"true\"/>\n"
            "  </mime-type>\n"
            "</mime-info>\n")
            .arg(QLatin1String(kMimeType), fileListTypeName(Language::English),
                 fileListTypeName(Language::German));
    return package.toUtf8();
}

QString DesktopFileAssociation::installedDesktopEntry(const QString& programPath) {
    // With a macro value of "../share", /opt/v/bin/veilpost leads to
    // /opt/v/share/applications/veilpost.desktop; cleanPath removes the "..".
    const QDir bin = QFileInfo(programPath).absoluteDir();
    const QString entry = QDir::cleanPath(bin.absoluteFilePath(
        QStringLiteral(VEILPOST_DATA_FROM_BIN "/applications/") + QLatin1String(kDesktopFileName)));
    return QFileInfo(entry).isFile() ? entry : QString();
}

bool DesktopFileAssociation::registerFileListType(const QString& programPath) {
    const auto makeDefault = [this] {
        return m_runTool(
            QStringLiteral("xdg-mime"),
            {QStringLiteral("default"), QLatin1String(kDesktopFileName), QLatin1String(kMimeType)});
    };
    if (!installedDesktopEntry(programPath).isEmpty()) return makeDefault();
    const QDir data(m_dataFolder);
    const QString applications = data.filePath(QStringLiteral("applications"));
    const QString mime = data.filePath(QStringLiteral("mime"));
    if (!writeFile(applications + u'/' + QLatin1String(kDesktopFileName),
                   desktopEntry(programPath)))
        return false;
    if (!writeFile(mime + QStringLiteral("/packages/veilpost.xml"), mimePackage())) return false;
    // The order matters: the caches are rebuilt from files already on disk, and the default is set
    // last, once type and entry are known. A failing tool stops the chain.
    return m_runTool(QStringLiteral("update-mime-database"), {mime}) &&
           m_runTool(QStringLiteral("update-desktop-database"), {applications}) && makeDefault();
}

} // namespace veilpost
