#pragma once

#include <QString>
#include <string>

namespace veilpost {

// A core text (UTF-8) as Qt text, and back.
[[nodiscard]] inline QString qtText(const std::string& text) {
    return QString::fromStdString(text);
}
[[nodiscard]] inline std::string coreText(const QString& text) {
    return text.toStdString();
}

// A string-table text for a label without a buddy. Such a label shows "&" literally, so the
// table's "&&" (one "&" where the toolkit reads access keys) becomes a single "&".
[[nodiscard]] QString labelText(const std::string& text);

} // namespace veilpost
