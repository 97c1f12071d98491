/*
 * Turns a failure into a warning box with a numbered title. The exception overloads reduce what
 * they are given to a number and a description, put the optional lead in front, and pass both to
 * the first overload, which composes title and text and calls the prompter.
 */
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
    showStandardError(prompter, owner, strings, failure, QString());
}

void showStandardError(Prompter& prompter, QWidget* owner, const StringTable& strings,
                       const std::exception& failure, const QString& lead) {
    int number = 0;
    QString description;
    // The pointer form of dynamic_cast yields null instead of throwing when the failure is of
    // another type.
    if (const auto* store = dynamic_cast<const XMLConfigurationError*>(&failure)) {
        number = store->number();
        description = qtText(store->description());
    } else {
        const auto* system = dynamic_cast<const std::system_error*>(&failure);
        number = system != nullptr ? system->code().value() : 0;
        description = QString::fromLocal8Bit(failure.what());
    }
    // Lead "A" and description "B" become "A", an empty line and "B"; an empty lead adds no blank
    // lines.
    if (!lead.isEmpty()) description = lead + QStringLiteral("\r\n\r\n") + description;
    showStandardError(prompter, owner, strings, number, description);
}

} // namespace veilpost
