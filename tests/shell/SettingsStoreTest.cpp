#include "shell/SettingsStore.h"

#include "QtPrinters.h"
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
    SettingsStore open() const {
        return SettingsStore(std::make_unique<QSettings>(file(), QSettings::IniFormat));
    }

    TempDir temp;
};

TEST_F(SettingsStoreTest, MissingKeysGiveTheirDefaults) {
    const SettingsStore store = open();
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
    EXPECT_TRUE(settings->fileName().endsWith("/Veilpost/Veilpost.conf"))
        << settings->fileName().toStdString();
    EXPECT_EQ(settings->format(), QSettings::NativeFormat);
}

} // namespace
} // namespace veilpost
