#include "shell/Language.h"

#include "QtPrinters.h"
#include "strings/StringTable.h"
#include "shell/QtText.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

TEST(LanguageForUiLanguages, IsGermanOnlyWhenTheFirstInterfaceLanguageIs) {
    struct Case {
        const char* name;
        QStringList uiLanguages;
        Language expected;
    };
    const std::vector<Case> cases = {
        {"German, Germany", {"de-DE", "de", "en-US"}, Language::German},
        {"German, Austria", {"de-AT"}, Language::German},
        {"German alone", {"de"}, Language::German},
        {"English before German", {"en-GB", "de-DE"}, Language::English},
        {"French", {"fr-FR", "fr"}, Language::English},
        {"Danish is no German", {"da-DK"}, Language::English},
        {"no language", {}, Language::English},
    };
    for (const Case& c : cases)
        EXPECT_EQ(languageForUiLanguages(c.uiLanguages), c.expected) << c.name;
}

TEST(LabelText, ShowsTheTablesDoubleAmpersandAsOne) {
    EXPECT_EQ(labelText(StringTable(Language::English).text(str::DescrambleStringPrompt)),
              QStringLiteral("String to descramble: (e.g. \"&#x6D;&#x61;&#105;&#x6C;&#x74;...\")"));
    EXPECT_EQ(labelText("A && B &&& C"), QStringLiteral("A & B && C"));
}

} // namespace
} // namespace veilpost
