/*
 * Gives GUI tests a main window whose settings, files and outside effects stay under the test's
 * control. Settings live in an INI file in a temporary folder: store() fills it before start()
 * builds and loads the window, and stored() reads it afterwards. Boxes go to the scripted prompter
 * unless realPrompter is set, and documents or links the window opens are only recorded in lists.
 */
#include "WindowTest.h"

#include "filelist/FileListDocument.h"
#include "filelist/KeyCipher.h"
#include "shell/SettingsStore.h"

#include <QSettings>

namespace veilpost::testing_support {

WindowTest::WindowTest() = default;

// Discarded here, while the prompter and the other members the window was given still exist.
WindowTest::~WindowTest() {
    discardWindow();
}

QString WindowTest::settingsFile() const {
    return path("Veilpost.conf");
}

QString WindowTest::path(const char* name) const {
    return QString::fromStdString((temp / name).string());
}

// The local QSettings writes its changes out when it is destroyed on return.
void WindowTest::store(const SettingKey& key, const QString& value) {
    QSettings file(settingsFile(), QSettings::IniFormat);
    file.setValue(QStringLiteral("Options/") + QLatin1String(key.name), value);
}

QString WindowTest::stored(const SettingKey& key) const {
    if (m_settings) m_settings->sync(); // as when the program ends
    const QSettings file(settingsFile(), QSettings::IniFormat);
    // The marker text keeps a key that is absent apart from one stored as an empty string.
    return file
        .value(QStringLiteral("Options/") + QLatin1String(key.name), QStringLiteral("<missing>"))
        .toString();
}

FrmMain& WindowTest::start(const QString& argument, Language language) {
    // Makes a second start() within one test possible, on the same settings file.
    discardWindow();
    m_settings = std::make_unique<SettingsStore>(
        std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat));
    m_window = std::make_unique<FrmMain>(
        FrmMainDependencies{.settings = *m_settings,
                            .prompter = realPrompter != nullptr ? *realPrompter : prompter,
                            .fileAssociation = association,
                            .language = language,
                            .programFolder = QStringLiteral("/opt/veilpost/bin"),
                            .openDocument = [this](const QString& file) { opened.append(file); },
                            .openUrl =
                                [this](const QUrl& url) {
                                    browsed.append(url);
                                    return browserStarts;
                                }});
    m_window->Load(argument);
    return *m_window;
}

// The window goes first because it was built on *m_settings.
void WindowTest::discardWindow() {
    m_window.reset();
    m_settings.reset();
}

QString WindowTest::createFile(const char* name, const char* content) {
    writeFile(temp / name, content);
    return path(name);
}

QString WindowTest::createFileList(const char* name, const QStringList& entries) {
    std::vector<std::string> texts;
    for (const QString& entry : entries)
        texts.push_back(entry.toStdString());
    // Saved with the built-in key and a fixed time text, so the header does not depend on the
    // clock.
    SaveFileListDocument(temp / name, texts, "01.01.2026 10:00:00", kBuiltInCipherKey);
    return path(name);
}

} // namespace veilpost::testing_support
