/*
 * Checks how one value is read from INI text, how the path of the user's settings file follows
 * from the environment, and how a value is read from a file on disk. Throughout, a key that is
 * absent gives no value, which differs from a key that is present with an empty one.
 */
#include "settings/SettingsFile.h"

#include "support/NamedCase.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace veilpost {
namespace {

using testing_support::TempDir;
using testing_support::writeFile;

// The first string of each case below goes to the base and names the case; the other two fill
// these fields.
struct IniCase : testing_support::NamedCase<IniCase> {
    std::string ini;
    std::optional<std::string> expected;
};

class FindSettingsValueTest : public testing::TestWithParam<IniCase> {};

TEST_P(FindSettingsValueTest, ReadsTheCipherKey) {
    EXPECT_EQ(findSettingsValue(GetParam().ini, settings::CipherKey), GetParam().expected);
}

// In QuotedWithEscapes the file holds "a\\b \"c\", d" with its outer quotes, and the value read is
// a\b "c", d.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindSettingsValueTest,
    testing::Values(IniCase{"Empty", "", std::nullopt},
                    IniCase{"Plain", "[Options]\nCipherKey=ABC\n", "ABC"},
                    IniCase{"CrLfAndBlanks", "[Options]\r\n CipherKey = ABC \r\n", "ABC"},
                    IniCase{"OtherGroupOnly", "[General]\nCipherKey=ABC\n", std::nullopt},
                    IniCase{"GroupEndsAtTheNext", "[Options]\n[Other]\nCipherKey=ABC\n",
                            std::nullopt},
                    IniCase{"LongerKeyIsAnother", "[Options]\nCipherKeyOld=ABC\n", std::nullopt},
                    IniCase{"QuotedWithEscapes", "[Options]\nCipherKey=\"a\\\\b \\\"c\\\", d\"\n",
                            "a\\b \"c\", d"},
                    IniCase{"LastOneWins", "[Options]\nCipherKey=A\nCipherKey=B\n", "B"},
                    IniCase{"EmptyValue", "[Options]\nCipherKey=\n", ""},
                    IniCase{"NoFinalLineBreak", "[Options]\nCipherKey=XYZ", "XYZ"}),
    testing_support::caseName);

TEST(UserSettingsFile, FollowsXdgConfigHomeThenHome) {
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because the setenv calls below may invalidate what getenv returned. The pointers
    // still tell an unset variable from an empty one.
    const std::string savedConfig = oldConfig ? oldConfig : "";
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    ::setenv("HOME", "/home/anna", 1);
    EXPECT_EQ(userSettingsFile(), "/cfg/Veilpost/Veilpost.conf");
    ::setenv("XDG_CONFIG_HOME", "", 1);
    // An empty XDG_CONFIG_HOME counts as unset, so HOME decides.
    EXPECT_EQ(userSettingsFile(), "/home/anna/.config/Veilpost/Veilpost.conf");
    ::unsetenv("HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(userSettingsFile(), "");
    // Both variables are unset by now, so one that was unset at the start needs no restoring. The
    // checks above are EXPECT, so a failed one still gets here.
    if (oldConfig) ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

TEST(ReadSettingsValue, MissingFileGivesNothing) {
    TempDir dir;
    EXPECT_EQ(readSettingsValue(dir / "none.conf", settings::CipherKey), std::nullopt);
    // An empty path, as userSettingsFile gives without either variable, reads as a missing file.
    EXPECT_EQ(readSettingsValue({}, settings::CipherKey), std::nullopt);
    writeFile(dir / "v.conf", "[Options]\nCipherKey=K1\n");
    EXPECT_EQ(readSettingsValue(dir / "v.conf", settings::CipherKey), "K1");
}

} // namespace
} // namespace veilpost
