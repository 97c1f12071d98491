// Scrambling and then descrambling a page gives the page back, and a browser reads the
// scrambled page as the original.
#include "codec/HtmlReferences.h"
#include "codec/Utf8.h"
#include "descramble/DescrambleRun.h"
#include "scramble/ScrambleRun.h"
#include "support/NamedCase.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <ostream>

namespace veilpost {
namespace {

using testing_support::readFile;
using testing_support::ScriptedHost;
using testing_support::TempDir;
using testing_support::writeFile;

using testing_support::kEnglish;

// What a browser shows of page text: every character reference as its character(s).
std::string withReferencesResolved(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (const auto reference = htmlReferenceAt(text, i)) {
            appendUtf8(out, reference->character);
            if (reference->second) appendUtf8(out, reference->second);
            i += reference->length;
        } else {
            out += text[i++];
        }
    }
    return out;
}

struct RoundTripCase : testing_support::NamedCase<RoundTripCase> {
    std::string page;
    std::string address; // must not be readable in the scrambled page
};

class RoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, EveryMethodGivesThePageBack) {
    for (const ScrambleMethod method :
         {ScrambleMethod::Decimal, ScrambleMethod::Hexadecimal, ScrambleMethod::Mixed}) {
        SCOPED_TRACE(static_cast<int>(method));
        TempDir dir;
        const std::string path = (dir / "p.htm").string();
        writeFile(path, GetParam().page);
        ScriptedHost scrambleHost, descrambleHost;
        ScrambleRandom random(7);
        const ScrambleRunOptions options{
            .links = {.filter = TagFilter::Both, .method = method, .includeText = true}};
        RunScramble({path}, options, scrambleHost, kEnglish, random);
        const std::string scrambled = readFile(path);
        EXPECT_EQ(scrambled.find(GetParam().address), std::string::npos) << scrambled;
        EXPECT_EQ(withReferencesResolved(scrambled), withReferencesResolved(GetParam().page))
            << scrambled;

        RunDescramble({path}, {}, descrambleHost, kEnglish);
        EXPECT_EQ(readFile(path), GetParam().page);
        // No fragment took in one of the page's own references around an address.
        for (const ReplacementRecord& record : descrambleHost.records) {
            if (record.kind != RecordKind::ReplacedTextFragment) continue;
            for (std::size_t amp = record.oldTag.find('&'); amp != std::string::npos;
                 amp = record.oldTag.find('&', amp + 1)) {
                const auto reference = htmlReferenceAt(record.oldTag, amp);
                ASSERT_TRUE(reference) << record.oldTag;
                EXPECT_FALSE(reference->character == ' ' || reference->character == '<' ||
                             reference->character == '>' || record.oldTag[amp + 1] != '#')
                    << record.oldTag;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundTripTest,
    testing::Values(
        RoundTripCase{"MailingListSender",
                      "<pre>From: John &lt;john@example.org&gt;\r\nDate: today</pre>",
                      "john@example.org"},
        RoundTripCase{"EscapedMarkup",
                      "<pre>&lt;form action=&quot;mailto:john@example.org&quot;&gt;</pre>",
                      "john@example.org"},
        RoundTripCase{"NumbersOfLeadCharacters",
                      "<p>&#60;john@example.org&#62; or&#32;jane@example.org&#x3E;</p>",
                      "@example.org"},
        RoundTripCase{"NoBreakSpaces",
                      "<p>Mail:&nbsp;john@example.org,\xC2\xA0jane@example.org</p>",
                      "@example.org"},
        RoundTripCase{"LinkAndText",
                      "<p><a href=\"mailto:john@example.org\">&lt;john@example.org&gt;</a></p>",
                      "john@example.org"}),
    testing_support::caseName);

} // namespace
} // namespace veilpost
