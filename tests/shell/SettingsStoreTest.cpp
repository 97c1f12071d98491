/*
 * Checks how settings travel between SettingsStore, the INI file beneath it and the reader the
 * core uses. The fixture's tests each work on a configuration file in a temporary folder and cover
 * defaults, flags and the layout on disk. The UserSettings tests tie the two sides together: both
 * must name the same file, and text written through QSettings must come back unchanged from
 * readSettingsValue, which takes the file's path and needs no store.
 */
#include "shell/SettingsStore.h"

#include "QtPrinters.h"
#include "settings/SettingsFile.h"
#include "support/TempDir.h"

#include <QDir>
#include <QSettings>
#include <gtest/gtest.h>

namespace veilpost {
namespace {

using testing_support::readFile;
using testing_support::TempDir;

class SettingsStoreTest : public ::testing::Test {
protected:
    QString file() const { return QString::fromStdString((temp / "Veilpost.conf").string()); }
    // Each call builds a new store on the same path, so a test can write through one store and
    // look the value up through another.
    SettingsStore open() const {
        return SettingsStore(std::make_unique<QSettings>(file(), QSettings::IniFormat));
    }

    TempDir temp;
};

TEST_F(SettingsStoreTest, MissingKeysGiveTheirDefaults) {
    const SettingsStore store = open();
    // Nothing has been written yet, so every value here comes from the key itself. In both option
    // groups the entry with index 2 is the one switched on, and the two folder settings fall back
    // to the current directory of the process.
    const std::vector<std::pair<SettingKey, QString>> defaults = {
        {settings::OptScramble0, "0"},
        {settings::OptScramble1, "0"},
        {settings::OptScramble2, "1"},
        {settings::OptSearchFor0, "0"},
        {settings::OptSearchFor1, "0"},
        {settings::OptSearchFor2, "1"},
        {settings::IncludeText, "1"},
        {settings::LoadOnStartup, "0"},
        {settings::LoadOnStartupFile, ""},
        {settings::SetFileAssoc, "0"},
        {settings::FilePath, QDir::currentPath()},
        {settings::SavePathTextFile, QDir::currentPath()},
        {settings::CipherKey, ""}};
    for (const auto& [key, expected] : defaults)
        EXPECT_EQ(store.value(key), expected) << key.name;
}

TEST_F(SettingsStoreTest, AFlagIsOnOnlyForExactlyOne) {
    SettingsStore store = open();
    // The comparison is on the exact text: no trimming, no number parsing and no words for true,
    // so "01" and "1 " both count as off.
    const std::vector<std::pair<QString, bool>> cases = {
        {"1", true},   {"0", false},  {"true", false}, {"True", false}, {"01", false},
        {" 1", false}, {"1 ", false}, {"", false},     {"-1", false}};
    for (const auto& [text, on] : cases) {
        store.setValue(settings::LoadOnStartup, text);
        EXPECT_EQ(store.isOn(settings::LoadOnStartup), on) << '"' << text.toStdString() << '"';
    }
}

TEST_F(SettingsStoreTest, WritesTextValuesUnderOptions) {
    {
        // The store is synced and gone before the file is read as plain text below.
        SettingsStore store = open();
        store.setValue(settings::IncludeText, "0");
        store.setValue(settings::FilePath, "/home/anna/my site");
        store.sync();
    }
    const std::string text = readFile(temp / "Veilpost.conf");
    EXPECT_NE(text.find("[Options]"), std::string::npos) << text;
    EXPECT_NE(text.find("IncludeText=0"), std::string::npos) << text;
    EXPECT_NE(text.find("FilePath=/home/anna/my site"), std::string::npos) << text;
    EXPECT_EQ(open().value(settings::FilePath), "/home/anna/my site");
}

TEST(UserSettings, LiveWhereTheCommandLineToolReadsThem) {
    const auto settings = SettingsStore::userSettings();
    EXPECT_EQ(settings->fileName().toStdString(), userSettingsFile().string());
    EXPECT_EQ(settings->format(), QSettings::IniFormat);
}

TEST(UserSettings, WhatTheWindowWritesTheCoreReadsBack) {
    TempDir temp;
    const QString file = QString::fromStdString((temp / "Veilpost.conf").string());
    // Backslash, quotes, semicolon, line break and comma all have a meaning in an INI file, so
    // this value survives only if the reader undoes the escaping that QSettings applied.
    const std::string awkward = "C:\\sites \"old\"; line\nbreak, comma";
    {
        SettingsStore store(std::make_unique<QSettings>(file, QSettings::IniFormat));
        store.setValue(settings::CipherKey, "ABC123");
        store.setValue(settings::LoadOnStartupFile, QString::fromStdString(awkward));
        store.setValue(settings::FilePath, QStringLiteral("/home/j\u00F6rg/sites"));
        store.sync();
    }
    EXPECT_EQ(readSettingsValue(temp / "Veilpost.conf", settings::CipherKey), "ABC123");
    EXPECT_EQ(readSettingsValue(temp / "Veilpost.conf", settings::LoadOnStartupFile), awkward);
    // The two escaped bytes are the UTF-8 form of U+00F6, the letter written above: the core hands
    // back UTF-8.
    EXPECT_EQ(readSettingsValue(temp / "Veilpost.conf", settings::FilePath),
              "/home/j\xC3\xB6rg/sites");
    // A key that was never written gives no value here, whereas SettingsStore answers the same key
    // with its default "1".
    EXPECT_EQ(readSettingsValue(temp / "Veilpost.conf", settings::IncludeText), std::nullopt);
}

} // namespace
} // namespace veilpost
