#pragma once

#include "settings/SettingsKeys.h"

#include <QString>
#include <memory>

class QSettings;

namespace veilpost {

// The program's per-user options: text values in group "Options" of a QSettings store.
class SettingsStore {
public:
    // Keeps its values in `settings`; tests pass a store in a file of their own.
    explicit SettingsStore(std::unique_ptr<QSettings> settings);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The user's store in userSettingsFile(), which the command-line tool reads too.
    [[nodiscard]] static std::unique_ptr<QSettings> userSettings();

    // The stored text, or the key's default while it is missing.
    [[nodiscard]] QString value(const SettingKey& key) const;
    // True only when the value is exactly "1"; "true", " 1" and the like are off.
    [[nodiscard]] bool isOn(const SettingKey& key) const;
    void setValue(const SettingKey& key, const QString& text);
    // Writes pending changes to the file.
    void sync();

    [[nodiscard]] QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace veilpost
