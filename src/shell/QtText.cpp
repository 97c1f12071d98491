/*
 * Prepares core text for plain labels: "A && B" becomes "A & B".
 */
#include "shell/QtText.h"

namespace veilpost {

QString labelText(const std::string& text) {
    return qtText(text).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

} // namespace veilpost
