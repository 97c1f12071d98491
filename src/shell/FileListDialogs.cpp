/*
 * Builds the one request that both opening and saving a file list use, so the two share folder,
 * filter and extension.
 */
#include "shell/FileListDialogs.h"

#include "filelist/FileListDocument.h"
#include "shell/QtText.h"
#include "shell/SettingsStore.h"

namespace veilpost {

FileDialogRequest fileListDialogRequest(const StringTable& strings, const SettingsStore& settings,
                                        int titleId, const QString& initialName) {
    // The extension is held without a dot; the filter below puts "*." before it, so "vpl" gives
    // "*.vpl".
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

} // namespace veilpost
