/*
 * Checks the two-language text table, the wording of system errors built on it, and the choice of
 * language from a locale name. The first tests build an English and a German table side by side
 * and query them by id, from bare lookup to filling in placeholders. The error test passes the
 * same tables to systemErrorText and compares the result with the C library's message. The locale
 * test needs no table.
 */
#include "strings/StringTable.h"

#include "strings/SystemErrorText.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <system_error>

namespace veilpost {
namespace {

TEST(StringTable, HoldsEveryIdInBothLanguages) {
    const StringTable en(Language::English), de(Language::German);
    for (int id = StringTable::kFirstId; id <= StringTable::kLastId; ++id) {
        if (id == 101 || id == 102) continue; // deliberately empty
        if (id >= 292 && id <= 299) continue; // kept free for other work
        // EXPECT lets the loop go on after a failure, so one run reports each empty text, with its
        // id.
        EXPECT_FALSE(en.text(id).empty()) << id;
        EXPECT_FALSE(de.text(id).empty()) << id;
    }
    // Ids outside the range, here 100 and the one after the last, give an empty text instead of
    // failing.
    EXPECT_EQ(en.text(100), "");
    EXPECT_EQ(en.text(StringTable::kLastId + 1), "");
}

// The comparison is exact, spelling included, so a reworded text in the table must be changed here
// too.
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
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the "e" of "en" would be read as part of \x9F.
    EXPECT_EQ(de.text(str::Close), "Schlie\xC3\x9F"
                                   "en");
    EXPECT_EQ(de.text(str::ProductTitle), "Quillfen Veilpost");
    // With start position 0, rfind can match only at the very beginning, so 0 means "starts with".
    // The middle of this long text is left unchecked.
    EXPECT_EQ(en.text(str::ScrambleStringPrompt).rfind("String to scramble: (e.g. \"mailto:", 0),
              0u);
    EXPECT_EQ(en.text(str::ScrambleStringPrompt).back(), ')');
}

TEST(StringTable, FormatFillsEveryPlaceholderWhereverItStands) {
    const StringTable en(Language::English), de(Language::German);
    EXPECT_EQ(en.format(str::ChangedSinceRead, {"the page"}),
              "the page was changed by someone else after it was read: the page was left "
              "unchanged");
    // The German text puts the second argument first, which shows that placeholders are filled by
    // number and not in order of appearance.
    EXPECT_EQ(de.format(str::LeftUnchanged, {"die Seite", "Kein Platz mehr auf dem Ger\xC3\xA4t"}),
              "Kein Platz mehr auf dem Ger\xC3\xA4t: die Seite blieb unver\xC3\xA4ndert");
    EXPECT_EQ(en.format(str::WouldBeReadAs, {"UTF-8", "KOI8-R"}),
              "the changed page would be read as UTF-8 instead of KOI8-R: the page was left "
              "unchanged");
    // A placeholder without its argument stays; a text without one is returned as it is.
    EXPECT_EQ(en.format(str::LargerThan, {"the page"}), "the page is larger than %2 MiB");
    EXPECT_EQ(en.format(str::Error, {"x"}), "Error");
}

TEST(SystemErrorText, EnglishAsTheCLibrarySaysItGermanFromTheTable) {
    const StringTable en(Language::English), de(Language::German);
    for (int number : {ENOENT,  EACCES, EPERM,        EROFS,  ENOSPC, EDQUOT, EIO,   EISDIR,
                       ENOTDIR, ELOOP,  ENAMETOOLONG, EMFILE, ENFILE, ENOMEM, EBUSY, ETXTBSY,
                       EXDEV,   EFBIG,  ESTALE,       EINVAL, EEXIST, EAGAIN}) {
        EXPECT_EQ(systemErrorText(number, en), std::generic_category().message(number)) << number;
        // A German text equal to the English one would mean that the number fell through to the C
        // library's wording.
        EXPECT_NE(systemErrorText(number, de), systemErrorText(number, en)) << number;
    }
    EXPECT_EQ(systemErrorText(ENOSPC, de), "Kein Platz mehr auf dem Ger\xC3\xA4t");
    // A number the table does not hold is worded by the C library, in either language.
    EXPECT_EQ(systemErrorText(EPIPE, de), std::generic_category().message(EPIPE));
}

TEST(LanguageForLocale, GermanOnlyForGerman) {
    EXPECT_EQ(languageForLocale("de"), Language::German);
    EXPECT_EQ(languageForLocale("de_DE.UTF-8"), Language::German);
    EXPECT_EQ(languageForLocale("de-AT"), Language::German);
    EXPECT_EQ(languageForLocale("DE"), Language::German);
    EXPECT_EQ(languageForLocale("en_US"), Language::English);
    EXPECT_EQ(languageForLocale("fr_FR"), Language::English);
    // Starting with "de" is not enough: the language code must end there or be followed by a
    // separator such as "_" or "-".
    EXPECT_EQ(languageForLocale("dev"), Language::English);
    EXPECT_EQ(languageForLocale(""), Language::English);
    EXPECT_EQ(languageForLocale("C"), Language::English);
}

} // namespace
} // namespace veilpost
