#pragma once

#include <functional>

class QUrl;

namespace veilpost {

// Shows a web page or a local file in the desktop's browser; false when no browser could be
// started.
using UrlOpener = std::function<bool(const QUrl& url)>;

// The desktop's own opener (QDesktopServices::openUrl).
[[nodiscard]] bool openWithDesktop(const QUrl& url);

} // namespace veilpost
