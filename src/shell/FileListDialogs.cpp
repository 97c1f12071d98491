#include "shell/FileListDialogs.h"

#include "filelist/FileListDocument.h"
#include "shell/QtText.h"
#include "shell/SettingsStore.h"

#include <QDateTime>
#include <QLocale>

namespace veilpost {
namespace {

// `format` without its time-zone fields ("t", outside quoted text), blanks tidied.
QString withoutTimeZone(const QString& format) {
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        if (!quoted && c == u't') continue;
        kept += c;
    }
    return kept.simplified();
}

} // namespace

FileDialogRequest fileListDialogRequest(const StringTable& strings, const SettingsStore& settings,
                                        int titleId, const QString& initialName) {
    const QString extension = QLatin1String(kFileListExtension.data(), kFileListExtension.size());
    FileDialogRequest request;
    request.title = qtText(strings.text(titleId));
    request.startFolder = settings.value(settings::SavePathTextFile);
    request.filter = qtText(strings.text(str::FileListType)) + QStringLiteral(" (*.") + extension +
                     QStringLiteral(")|*.") + extension;
    request.defaultExtension = extension;
    request.initialName = initialName;
    request.mustExist = false;
    return request;
}

QString lastModifiedText(const QLocale& locale, const QDateTime& time) {
    return locale.toString(time.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(time.time(), withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

} // namespace veilpost
