#include "audit/PageBytesAudit.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

// One byte that is no Shift_JIS (0x81 before a blank) in a page that declares Shift_JIS.
const std::string kBrokenShiftJis =
    "<meta charset=\"Shift_JIS\"><p>\x81 <a href=\"mailto:info@example.jp\">mail</a></p>";

TEST(PageBytesAudit, APageThatCannotBeReadFailsWithTheRunsReasonInsteadOfComingOutClean) {
    const PageBytesAudit english = AuditPageBytes(kBrokenShiftJis, StringTable(Language::English));
    EXPECT_TRUE(english.failed());
    EXPECT_EQ(english.failure, "cannot be read as Shift_JIS without loss");
    EXPECT_TRUE(english.findings.empty());
    EXPECT_EQ(AuditPageBytes(kBrokenShiftJis, StringTable(Language::German)).failure,
              "lässt sich nicht ohne Verlust als Shift_JIS lesen");
}

TEST(PageBytesAudit, ReadsThePageInItsEncodingBeforeAuditing) {
    // windows-1252 by its bytes: "é" is 0xE9, one character, so the address stands at column 7.
    const PageBytesAudit page = AuditPageBytes("<p>\xE9 (a@b.de)</p>", englishStrings());
    EXPECT_FALSE(page.failed());
    ASSERT_EQ(page.findings.size(), 1u);
    EXPECT_EQ(page.findings[0].text, "a@b.de");
    EXPECT_EQ(page.findings[0].column, 7u);
    // A page read as UTF-8 is always read: the byte that is no UTF-8 is named instead.
    const PageBytesAudit utf8 =
        AuditPageBytes("<meta charset=\"utf-8\"><p>x\xE9y@b.de</p>", englishStrings());
    EXPECT_FALSE(utf8.failed());
    ASSERT_EQ(utf8.findings.size(), 1u);
    EXPECT_EQ(utf8.findings[0].reason, AuditReason::NotUtf8);
}

} // namespace
} // namespace veilpost
