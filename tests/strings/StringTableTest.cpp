#include "strings/StringTable.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

TEST(StringTable, HoldsEveryIdInBothLanguages) {
    const StringTable en(Language::English), de(Language::German);
    for (int id = StringTable::kFirstId; id <= StringTable::kLastId; ++id) {
        if (id == 101 || id == 102) continue; // deliberately empty
        EXPECT_FALSE(en.text(id).empty()) << id;
        EXPECT_FALSE(de.text(id).empty()) << id;
    }
    EXPECT_EQ(en.text(100), "");
    EXPECT_EQ(en.text(StringTable::kLastId + 1), "");
}

TEST(StringTable, KeepsTheTextsLetterForLetter) {
    const StringTable en(Language::English), de(Language::German);
    EXPECT_EQ(en.text(str::Hexdecimal), "Hexdecimal");
    EXPECT_EQ(en.text(str::AllFilesProcessed), "All files processed succesfully!");
    EXPECT_EQ(en.text(str::AnErrorOccured), "An error occured:");
    EXPECT_EQ(en.text(str::FileListEmpty), "File list ist empty and can not be saved!");
    EXPECT_EQ(en.text(str::WorkInProgress), "Work in progress, press 'ESC' to cancel ...");
    EXPECT_EQ(en.text(str::DescrambleStringPrompt),
              "String to descramble: (e.g. \"&&#x6D;&&#x61;&&#105;&&#x6C;&&#x74;...\")");
    EXPECT_EQ(de.text(str::FileNotFound), "Datein nicht gefunden:");
    EXPECT_EQ(de.text(str::Close), "Schlie\xC3\x9F"
                                   "en");
    EXPECT_EQ(de.text(str::ProductTitle), "Quillfen Veilpost");
    EXPECT_EQ(en.text(str::ScrambleStringPrompt).rfind("String to scramble: (e.g. \"mailto:", 0),
              0u);
    EXPECT_EQ(en.text(str::ScrambleStringPrompt).back(), ')');
}

TEST(LanguageForLocale, GermanOnlyForGerman) {
    EXPECT_EQ(languageForLocale("de"), Language::German);
    EXPECT_EQ(languageForLocale("de_DE.UTF-8"), Language::German);
    EXPECT_EQ(languageForLocale("de-AT"), Language::German);
    EXPECT_EQ(languageForLocale("DE"), Language::German);
    EXPECT_EQ(languageForLocale("en_US"), Language::English);
    EXPECT_EQ(languageForLocale("fr_FR"), Language::English);
    EXPECT_EQ(languageForLocale("dev"), Language::English);
    EXPECT_EQ(languageForLocale(""), Language::English);
    EXPECT_EQ(languageForLocale("C"), Language::English);
}

} // namespace
} // namespace veilpost
