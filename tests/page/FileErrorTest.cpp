/*
 * Checks the words a failed page or file list read or write is reported in. Each table row pairs
 * an error code with its full English and German sentence, and a single parameterized body
 * compares both with what describeFileError and the code's own message() give.
 */
#include "page/FileError.h"

#include "support/NamedCase.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace veilpost {
namespace {

// The row's name goes to the base and the members follow in declaration order. The last two are
// both strings, so a swapped pair still compiles and shows only as a failing comparison.
struct FileErrorCase : testing_support::NamedCase<FileErrorCase> {
    // Not limited to codes from makeFileError: the SystemError row holds a plain std::errc code,
    // which must be described in both languages too.
    std::error_code error;
    std::string english;
    std::string german;
};

class FileErrorWords : public testing::TestWithParam<FileErrorCase> {};

// Every reason a page or file list could not be read or replaced reads in the user's language;
// the English words are the error's own message(), which the command-line tool prints.
TEST_P(FileErrorWords, InEnglishAndGerman) {
    const auto& c = GetParam();
    EXPECT_EQ(describeFileError(c.error, StringTable(Language::English)), c.english);
    // Compared with the same string as the line above, so the string table's English and message()
    // cannot drift apart unnoticed.
    EXPECT_EQ(c.error.message(), c.english);
    EXPECT_EQ(describeFileError(c.error, StringTable(Language::German)), c.german);
}

// TemporaryFailed reads differently by errno: EACCES blames the folder, ENOSPC names the full
// device. Without a FileRole the text speaks of the page; FileRole::FileList changes the subject.
// The reason in brackets for AttributesNotKept stays English in the German text. Some literals are
// split, as in "\xC3\x9F" "er", because a hex escape swallows every hex digit after it, and the e
// or b of the next word would count as one.
INSTANTIATE_TEST_SUITE_P(
    Faults, FileErrorWords,
    testing::Values(
        FileErrorCase{"FolderNotWritable", makeFileError(FileFault::TemporaryFailed, EACCES),
                      "the folder is not writable: the page was left unchanged",
                      "der Ordner ist nicht beschreibbar: die Seite blieb unver\xC3\xA4ndert"},
        FileErrorCase{"DiskFull", makeFileError(FileFault::TemporaryFailed, ENOSPC),
                      "No space left on device: the page was left unchanged",
                      "Kein Platz mehr auf dem Ger\xC3\xA4t: die Seite blieb unver\xC3\xA4ndert"},
        FileErrorCase{"ListOnDiskFull",
                      makeFileError(FileFault::TemporaryFailed, ENOSPC, FileRole::FileList),
                      "No space left on device: the file list was left unchanged",
                      "Kein Platz mehr auf dem Ger\xC3\xA4t: die Dateiliste blieb "
                      "unver\xC3\xA4ndert"},
        FileErrorCase{"ReadOnly", makeFileError(FileFault::ReadOnly, EACCES),
                      "the page is read-only", "die Seite ist schreibgesch\xC3\xBCtzt"},
        FileErrorCase{"NotRegularFile", makeFileError(FileFault::NotRegularFile, EINVAL),
                      "the page is not a regular file",
                      "die Seite ist keine regul\xC3\xA4re Datei"},
        FileErrorCase{"ChangedSinceRead", makeFileError(FileFault::ChangedSinceRead, ESTALE),
                      "the page was changed by someone else after it was read: the page was "
                      "left unchanged",
                      "die Seite wurde nach dem Lesen von jemand anderem ge\xC3\xA4ndert: die "
                      "Seite blieb unver\xC3\xA4ndert"},
        FileErrorCase{"OwnerNotKept", makeFileError(FileFault::OwnerNotKept, EPERM),
                      "the page's owner and group cannot be kept: the page was left unchanged",
                      "Besitzer und Gruppe lassen sich nicht \xC3\xBC"
                      "bernehmen: die Seite blieb unver\xC3\xA4ndert"},
        FileErrorCase{"AttributesNotKept", makeFileError(FileFault::AttributesNotKept, ENOTSUP),
                      "the page's extended attributes cannot be kept (Operation not supported): "
                      "the page was left unchanged",
                      "die erweiterten Attribute lassen sich nicht \xC3\xBC"
                      "bernehmen (Operation not supported): die Seite blieb unver\xC3\xA4ndert"},
        FileErrorCase{"TooLarge", makeFileError(FileFault::TooLarge, EFBIG),
                      "the page is larger than 256 MiB",
                      "die Seite ist gr\xC3\xB6\xC3\x9F"
                      "er als 256 MiB"},
        FileErrorCase{"Locked", makeFileError(FileFault::Locked, EWOULDBLOCK),
                      "the page is locked by another program: the page was left unchanged",
                      "die Seite ist von einem anderen Programm gesperrt: die Seite blieb "
                      "unver\xC3\xA4ndert"},
        FileErrorCase{"SystemError", std::make_error_code(std::errc::too_many_symbolic_link_levels),
                      "Too many levels of symbolic links",
                      "Zu viele Ebenen symbolischer Verkn\xC3\xBCpfungen"}),
    testing_support::caseName);

} // namespace
} // namespace veilpost
