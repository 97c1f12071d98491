/*
 * Hands the URL to Qt's desktop services and returns their answer.
 */
#include "shell/UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace veilpost {

bool openWithDesktop(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace veilpost
