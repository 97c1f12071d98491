/*
 * Carries the option controls of the main window to and from the settings store. Button i of a
 * group belongs to key i of that group's key array, so both arrays must keep the same order.
 */
#include "shell/OptionSettings.h"

#include "shell/SettingsStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>

namespace veilpost {
namespace {

void restoreGroup(QButtonGroup& group, const std::array<QRadioButton*, 3>& buttons,
                  const std::array<SettingKey, 3>& keys, const SettingsStore& settings) {
    // An exclusive group refuses to switch its selected button off.
    group.setExclusive(false);
    // With keys 0 and 2 on, pass 0 checks button 0, pass 1 leaves button 1 off, and pass 2 clears
    // all three before checking button 2.
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        const bool on = settings.isOn(keys[index]);
        // The group is not exclusive during the loop, so the other buttons must be cleared by
        // hand.
        if (on)
            for (QRadioButton* other : buttons)
                other->setChecked(false);
        buttons[index]->setChecked(on);
    }
    group.setExclusive(true);
}

} // namespace

void restoreOptions(const MainWindowUi& ui, const SettingsStore& settings) {
    if (settings.isOn(settings::IncludeText)) ui.chkIncludeText->setChecked(true);
    restoreGroup(*ui.optScrambleMethodGroup, ui.optScrambleMethod, settings::ScrambleMethodKeys,
                 settings);
    restoreGroup(*ui.optSearchForGroup, ui.optSearchFor, settings::SearchForKeys, settings);
}

void saveOptions(const MainWindowUi& ui, SettingsStore& settings) {
    const QString off = QStringLiteral("0");
    const QString on = QStringLiteral("1");
    // All keys go to "0" first, or the choice of an earlier save would stay on beside the new one.
    for (const SettingKey& key : settings::ScrambleMethodKeys)
        settings.setValue(key, off);
    for (const SettingKey& key : settings::SearchForKeys)
        settings.setValue(key, off);
    settings.setValue(settings::IncludeText, ui.chkIncludeText->isChecked() ? on : off);
    for (std::size_t index = 0; index < 3; ++index)
        if (ui.optScrambleMethod[index]->isChecked())
            settings.setValue(settings::ScrambleMethodKeys[index], on);
    for (std::size_t index = 0; index < 3; ++index)
        if (ui.optSearchFor[index]->isChecked())
            settings.setValue(settings::SearchForKeys[index], on);
    settings.sync();
}

} // namespace veilpost
