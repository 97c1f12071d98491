/*
 * Reads and writes option texts through a QSettings object that the store owns. Each access spells
 * out the full path, group, slash and key name, so no group has to be opened and closed around it.
 * isOn() goes through value() and therefore follows the key's default too.
 */
#include "shell/SettingsStore.h"

#include "settings/SettingsFile.h"

#include <QDir>
#include <QSettings>

namespace veilpost {
namespace {

const QString kGroup = QString::fromUtf8(kSettingsGroup);

QString keyPath(const SettingKey& key) {
    return kGroup + u'/' + QLatin1String(key.name);
}

} // namespace

SettingsStore::SettingsStore(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings)) {
}

// Defined here, where QSettings is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
SettingsStore::~SettingsStore() = default;

std::unique_ptr<QSettings> SettingsStore::userSettings() {
    // The same file as the command-line tool reads; Qt's own default for the organisation and
    // application "Veilpost" only when no home folder is known.
    const std::filesystem::path file = userSettingsFile();
    if (file.empty())
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                           QStringLiteral("Veilpost"), QStringLiteral("Veilpost"));
    return std::make_unique<QSettings>(QString::fromStdString(file.string()), QSettings::IniFormat);
}

QString SettingsStore::value(const SettingKey& key) const {
    const QVariant stored = m_settings->value(keyPath(key));
    // Validity, not emptiness, decides: a stored empty text wins over the default.
    if (stored.isValid()) return stored.toString();
    return key.defaultIsCurrentDirectory ? QDir::currentPath()
                                         : QString::fromUtf8(key.defaultValue);
}

bool SettingsStore::isOn(const SettingKey& key) const {
    return value(key) == QLatin1String("1");
}

void SettingsStore::setValue(const SettingKey& key, const QString& text) {
    m_settings->setValue(keyPath(key), text);
}

void SettingsStore::sync() {
    m_settings->sync();
}

QString SettingsStore::fileName() const {
    return m_settings->fileName();
}

} // namespace veilpost
