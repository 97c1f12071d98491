/*
 * Checks searching and replacing in text, both with case folding and byte for byte. Positions and
 * lengths are in bytes, so a folded match can differ in length from its needle. The folding search
 * is also compared with a slow character-by-character reference on random text. The replace
 * functions edit the string in place and return how many matches they replaced.
 */
#include "search/TextSearch.h"

#include "codec/CaseFold.h"
#include "codec/Utf8.h"
#include "support/FoldingLetters.h"

#include <gtest/gtest.h>
#include <random>

namespace veilpost {
namespace {

constexpr auto npos = std::string::npos;
using testing_support::kKelvin;
using testing_support::kLongS;

std::optional<TextMatch> find(std::string_view text, std::string needle, std::size_t from = 0) {
    return CaseInsensitivePattern(std::move(needle)).findIn(text, from);
}

TEST(CaseInsensitivePattern, FindsAsciiInAnyCase) {
    auto m = find("<A HREF=\"x\">", "href=\"");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->pos, 3u);
    EXPECT_EQ(m->length, 6u);
    // The needle has to match without a gap: the blank before "=" is not skipped.
    EXPECT_FALSE(find("<a href =\"x\">", "href="));
    EXPECT_FALSE(find("abc", ""));
    EXPECT_FALSE(find("", "a"));
}

TEST(CaseInsensitivePattern, HonoursTheStartPosition) {
    const std::string text = "Mailto:a mailto:b MAILTO:c";
    // Starting at 1 passes over the match at 0. The later ones begin at 9 and 18, so a start at 19
    // finds nothing.
    auto m = find(text, "mailto:", 1);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->pos, 9u);
    EXPECT_EQ(find(text, "mailto:", 10)->pos, 18u);
    EXPECT_FALSE(find(text, "mailto:", 19));
}

TEST(CaseInsensitivePattern, FoldsNonAsciiCharacters) {
    // The position counts bytes: the sharp s takes two, which puts the match at 8 and not 7. The
    // literal is split because the "e" would otherwise be read as part of the hex escape.
    EXPECT_EQ(find("Stra\xC3\x9F"
                   "e \xC3\x89T\xC3\x89",
                   "\xC3\xA9t\xC3\xA9")
                  ->pos,
              8u);
    // A match may be longer or shorter in bytes than the needle.
    auto m = find("x" + kKelvin + "ey", "key");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->pos, 1u);
    // The Kelvin sign takes three bytes in UTF-8, plus one each for "e" and "y".
    EXPECT_EQ(m->length, 5u);
    m = find("a" + kLongS + "=1", "s=");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->pos, 1u);
    // The long s takes two bytes, and "=" one.
    EXPECT_EQ(m->length, 3u);
    // The needle is folded too, so a three-byte needle matches a single byte of text.
    EXPECT_TRUE(find("K", kKelvin));
}

// Reference: compare character by character at every position.
std::vector<TextMatch> naiveMatches(std::string_view text, std::string_view needle) {
    std::vector<TextMatch> matches;
    // An empty needle has no matches; a match of length 0 would also leave pos where it is and
    // keep the loop from ending.
    if (needle.empty()) return matches;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t len = matchLengthIgnoreCase(text.substr(pos), needle);
        if (len != npos) {
            matches.push_back({pos, len});
            // Going on behind the match keeps matches from overlapping, as the scanner loop in the
            // test below does with its start position.
            pos += len;
        } else {
            pos += decodeUtf8At(text, pos).length;
        }
    }
    return matches;
}

TEST(CaseInsensitivePattern, AgreesWithCharacterByCharacterSearch) {
    const std::vector<std::string> alphabet = {"a",    "A", "k",  "K",        kKelvin,    "s", "S",
                                               kLongS, "=", "\"", "\xC3\xA9", "\xC3\x89", " "};
    // The fixed seed gives the same texts on each run, so a failing round can be repeated.
    std::mt19937 rng(1234);
    auto randomText = [&](std::size_t chars) {
        std::string s;
        for (std::size_t i = 0; i < chars; ++i)
            s += alphabet[rng() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        const std::string text = randomText(rng() % 40);
        const std::string needle = randomText(1 + rng() % 3);
        const CaseInsensitivePattern pattern(needle);
        PatternScanner scanner(pattern, text);
        std::vector<TextMatch> found;
        std::size_t from = 0;
        // One scanner serves the whole text, asked with start positions that only grow.
        while (auto m = scanner.next(from)) {
            found.push_back(*m);
            from = m->pos + m->length;
        }
        const auto expected = naiveMatches(text, needle);
        // Stops the test on a different count, since the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(found.size(), expected.size()) << "text=" << text << " needle=" << needle;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].pos, expected[i].pos);
            EXPECT_EQ(found[i].length, expected[i].length);
        }
    }
}

TEST(ReplaceAllIgnoreCase, ReplacesEachMatchFromItsOwnText) {
    // The callback gets the match as the text spells it, not the needle. Its result contains the
    // needle again, and the count of 2 shows that replaced text is not searched anew.
    std::string text = "<a href=\"http://x/Page\">1</a> <a HREF=\"HTTP://X/PAGE\">2</a>";
    const std::size_t n = replaceAllIgnoreCase(text, CaseInsensitivePattern("http://x/page"),
                                               [](std::string_view matched) {
                                                   std::string r = "[";
                                                   r.append(matched).append("]");
                                                   return r;
                                               });
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(text, "<a href=\"[http://x/Page]\">1</a> <a HREF=\"[HTTP://X/PAGE]\">2</a>");
}

TEST(ReplaceAllIgnoreCase, DoesNotOverlapAndLeavesTextAloneWithoutMatch) {
    // Matches are taken at 0 and 2; the overlapping one at 1 is not counted.
    std::string text = "aaaa";
    EXPECT_EQ(replaceAllIgnoreCase(text, CaseInsensitivePattern("AA"),
                                   [](std::string_view) { return std::string("b"); }),
              2u);
    EXPECT_EQ(text, "bb");
    std::string untouched = "nothing here";
    EXPECT_EQ(replaceAllIgnoreCase(untouched, CaseInsensitivePattern("zz"),
                                   [](std::string_view) { return std::string("!"); }),
              0u);
    EXPECT_EQ(untouched, "nothing here");
}

TEST(ReplaceAllIgnoreCase, FilterRejectsSingleMatches) {
    std::string text = "x@a x@a y@a";
    // The second callback decides on each match, and a rejected one is neither replaced nor
    // counted. It reads the byte before the match, which exists here because the matches start at
    // 1, 5 and 9.
    const auto n = replaceAllIgnoreCase(
        text, CaseInsensitivePattern("@a"), [](std::string_view) { return std::string("#"); },
        [](std::string_view t, TextMatch m) { return t[m.pos - 1] != 'y'; });
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(text, "x# x# y@a");
}

TEST(FindExact, IsCaseSensitive) {
    EXPECT_EQ(findExact("abcABCabc", "ABC"), 3u);
    EXPECT_EQ(findExact("abcABCabc", "abc", 1), 6u);
    EXPECT_EQ(findExact("abc", "abcd"), npos);
    // An empty needle is not found, where std::string::find would return 0.
    EXPECT_EQ(findExact("abc", ""), npos);
}

TEST(ReplaceAllExact, ReplacesEveryOccurrence) {
    std::string text = "mailto:a?cc=mailto:b MAILTO:c";
    EXPECT_EQ(replaceAllExact(text, "mailto:", ""), 2u);
    EXPECT_EQ(text, "a?cc=b MAILTO:c");
    // An empty needle replaces nothing, so "x" is not inserted between the characters.
    EXPECT_EQ(replaceAllExact(text, "", "x"), 0u);
}

} // namespace
} // namespace veilpost
