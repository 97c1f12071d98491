// A browser reads "&#65" and, where no letter, digit or "=" follows, "&copy" in an attribute
// value as references: a link that holds one leads to the same place after a scramble and after
// the descramble back, in every link mode.
#include "codec/HtmlReferences.h"
#include "codec/Utf8.h"
#include "descramble/DescrambleRun.h"
#include "scramble/ScrambleRun.h"
#include "support/NamedCase.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace references_without_semicolon {
namespace {

using testing_support::kEnglish;
using testing_support::readFile;
using testing_support::ScriptedHost;
using testing_support::TempDir;
using testing_support::writeFile;

// An attribute value as a browser reads it.
std::string readAsAttributeValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size();) {
        if (const auto reference = htmlReferenceAt(value, i)) {
            const std::size_t after = i + reference->length;
            // A number reference such as "&#65" ends where its digits end, whatever follows, so
            // the exception below is for names alone. A reference has at least one character after
            // its "&", so i + 1 stays inside the value.
            const bool named = value[i + 1] != '#';
            const bool text =
                named && value[after - 1] != ';' && after < value.size() &&
                (std::isalnum(static_cast<unsigned char>(value[after])) || value[after] == '=');
            if (!text) {
                appendUtf8(out, reference->character);
                // Some names stand for two characters; second is zero for the others.
                if (reference->second) appendUtf8(out, reference->second);
                i = after;
                continue;
            }
        }
        // For a name that is text, just its "&" is copied here; the letters after it follow one by
        // one in the next rounds.
        out += value[i++];
    }
    return out;
}

// The value of the page's one href, in whatever quotes it stands.
std::string hrefValue(const std::string& page) {
    // The page must hold "href=" directly followed by a quote; the 5 is the length of "href=".
    const std::size_t open = page.find("href=") + 5;
    const char quote = page[open];
    const std::size_t close = page.find(quote, open + 1);
    return page.substr(open + 1, close - open - 1);
}

// The generator starts from the same seed on each call, so a failing case fails again with the
// same page.
std::string scramble(const std::string& page, bool allLinks) {
    TempDir dir;
    writeFile(dir / "p.html", page);
    ScriptedHost host;
    ScrambleRandom random(1);
    const ScrambleRunOptions options{.links = {.filter = TagFilter::Both,
                                               .method = ScrambleMethod::Mixed,
                                               .allLinks = allLinks}};
    RunScramble({(dir / "p.html").string()}, options, host, kEnglish, random);
    return readFile(dir / "p.html");
}

std::string descramble(const std::string& page, bool allLinks) {
    TempDir dir;
    writeFile(dir / "p.html", page);
    ScriptedHost host;
    RunDescramble({(dir / "p.html").string()}, {.allLinks = allLinks}, host, kEnglish);
    return readFile(dir / "p.html");
}

struct LinkCase : testing_support::NamedCase<LinkCase> {
    std::string query; // after "mailto:a@b.de?"
};

class ReferencesWithoutSemicolon : public testing::TestWithParam<LinkCase> {};

TEST_P(ReferencesWithoutSemicolon, LinkLeadsWhereItLedAfterScrambleAndDescramble) {
    const std::string target = "mailto:a@b.de?" + GetParam().query;
    // Worked out from the untouched target, so both directions are measured against what the
    // browser read at first.
    const std::string reading = readAsAttributeValue(target);
    // Double quotes: every mode reaches the link; single quotes: only allLinks.
    for (const char quote : {'"', '\''}) {
        const std::string page = std::string("<a href=") + quote + target + quote + ">c</a>";
        for (const bool allLinks : {false, true}) {
            if (quote == '\'' && !allLinks) continue;
            const std::string scrambled = scramble(page, allLinks);
            // An untouched page would pass the comparison below without proving anything.
            ASSERT_NE(scrambled, page);
            EXPECT_EQ(readAsAttributeValue(hrefValue(scrambled)), reading) << scrambled;
            for (const bool allLinksBack : {false, true}) {
                const std::string back = descramble(scrambled, allLinksBack);
                // Without allLinks a link in single quotes need not come back, so its result is
                // not checked.
                if (quote == '\'' && !allLinksBack) continue;
                EXPECT_EQ(readAsAttributeValue(hrefValue(back)), reading) << back;
                // A link still scrambled would read the same too; the plain prefix shows that it
                // was really turned back.
                EXPECT_NE(back.find("mailto:a@b.de?"), std::string::npos) << back;
            }
        }
    }
}

// In "&#65&#49;" the value reads "A1". Written as "&#65" and a plain "1" it would become "&#651",
// one other character, so neighbours decide how a character may be written. Likewise "&#x41z"
// reads "Az", as "z" is no hex digit.
INSTANTIATE_TEST_SUITE_P(Values, ReferencesWithoutSemicolon,
                         testing::Values(LinkCase{"Number", "x=&#65"},
                                         LinkCase{"NumberBeforeText", "x=&#65&y=1"},
                                         LinkCase{"HexNumberBeforeALetter", "x=&#x41z"},
                                         LinkCase{"NumberBeforeAReferenceForADigit", "x=&#65&#49;"},
                                         LinkCase{"LegacyName", "x=&copy"},
                                         LinkCase{"LegacyNameBeforeSlash", "x=&copy/"},
                                         LinkCase{"LegacyNameBeforeEqualsIsText", "x=1&copy=2"},
                                         LinkCase{"LegacyNameBeforeALetterIsText", "x=1&region=2"}),
                         testing_support::caseName);

} // namespace
} // namespace references_without_semicolon
} // namespace veilpost
