#pragma once

#include "QtPrinters.h"
#include "ScriptedPrompter.h"
#include "settings/SettingsKeys.h"
#include "shell/FileAssociation.h"
#include "shell/FrmMain.h"
#include "strings/StringTable.h"
#include "support/TempDir.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace veilpost {
class SettingsStore;
}

namespace veilpost::testing_support {

// Records the programs it was asked to register.
class RecordingAssociation : public FileAssociation {
public:
    bool succeeds = true;
    QStringList programs;

    bool registerFileListType(const QString& programPath) override {
        programs.append(programPath);
        return succeeds;
    }
};

// A main window as the program starts it, over a settings file of the test's own that starts
// empty, with a scripted prompter, a recording file association and a recording opener.
class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    // Writes a setting before the window starts.
    void store(const SettingKey& key, const QString& value);
    // The setting as another program would read it from the file now; "<missing>" when absent.
    [[nodiscard]] QString stored(const SettingKey& key) const;

    // Creates the window over the settings file and runs its start-up with `argument`.
    FrmMain& start(const QString& argument = {}, Language language = Language::English);
    // Drops the window without a close request, as when the test ends.
    void discardWindow();
    [[nodiscard]] FrmMain& window() { return *m_window; }

    // The window's child named `name`; fails the test when there is none.
    template <typename T> T* find(const char* name) {
        T* found = m_window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << "no " << name;
        return found;
    }

    // A path in the test's folder, and a file created there.
    [[nodiscard]] QString path(const char* name) const;
    QString createFile(const char* name, const char* content = "<html></html>");
    // An enciphered file-list document with these entries.
    QString createFileList(const char* name, const QStringList& entries);

    TempDir temp;
    ScriptedPrompter prompter;
    // The prompter the window gets when set before start(), such as the program's own
    // QtPrompter; the scripted one otherwise.
    Prompter* realPrompter = nullptr;
    RecordingAssociation association;
    QStringList opened; // files handed to the desktop to open
    // Addresses handed to the browser, and what the browser opener answers.
    QList<QUrl> browsed;
    bool browserStarts = true;

private:
    [[nodiscard]] QString settingsFile() const;

    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<FrmMain> m_window;
};

} // namespace veilpost::testing_support
