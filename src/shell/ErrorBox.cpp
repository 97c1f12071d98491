#include "shell/ErrorBox.h"

#include "filelist/XMLConfigurationError.h"
#include "shell/Prompter.h"
#include "shell/QtText.h"

#include <system_error>

namespace veilpost {

void showStandardError(Prompter& prompter, QWidget* owner, const StringTable& strings, int number,
                       const QString& description) {
    const QString title =
        qtText(strings.text(str::Error)) + QStringLiteral(" (") + QString::number(number) + u')';
    const QString text =
        qtText(strings.text(str::AnErrorOccured)) + QStringLiteral("\r\n\r\n") + description;
    prompter.warn(owner, title, text);
}

void showStandardError(Prompter& prompter, QWidget* owner, const StringTable& strings,
                       const std::exception& failure) {
    if (const auto* store = dynamic_cast<const XMLConfigurationError*>(&failure)) {
        showStandardError(prompter, owner, strings, store->number(), qtText(store->description()));
        return;
    }
    const auto* system = dynamic_cast<const std::system_error*>(&failure);
    showStandardError(prompter, owner, strings, system != nullptr ? system->code().value() : 0,
                      QString::fromLocal8Bit(failure.what()));
}

} // namespace veilpost
