/*
 * Checks a search for many keys at once, a list of text edits and a set of byte marks, which all
 * work on byte offsets. The key search is tested on hand-picked keys and then against a plain
 * comparison of each key over random text. Both tests go through one helper that gathers the
 * callbacks into a map from key id to match length.
 */
#include "search/KeySet.h"

#include "codec/CaseFold.h"
#include "codec/Utf8.h"
#include "search/TextEdits.h"
#include "support/FoldingLetters.h"

#include <gtest/gtest.h>
#include <map>
#include <random>

namespace veilpost {
namespace {

using testing_support::kKelvin;
using testing_support::kLongS;

// id -> length of every key found at `pos`.
std::map<std::size_t, std::size_t> found(const KeySet& keys, std::string_view text,
                                         std::size_t pos) {
    std::map<std::size_t, std::size_t> result;
    std::size_t lastLength = 0;
    keys.matchAt(text, pos, [&](std::size_t id, std::size_t length) {
        EXPECT_GE(length, lastLength); // shortest first
        lastLength = length;
        result.emplace(id, length);
    });
    return result;
}

TEST(KeySet, FindsEveryKeyThatBeginsThereInAnyCase) {
    KeySet keys;
    const std::size_t http = keys.add("http://x");
    const std::size_t longer = keys.add("http://x/p");
    EXPECT_EQ(keys.add("HTTP://X"), http); // equal under folding: one key
    const std::size_t key = keys.add("key");
    // The empty key gets one id like any other key, but the lookups below at offset 5 and in the
    // empty text do not report it.
    EXPECT_EQ(keys.add(""), keys.add(""));
    EXPECT_EQ(found(keys, "see HTTP://X/P and", 4),
              (std::map<std::size_t, std::size_t>{{http, 8}, {longer, 10}}));
    EXPECT_TRUE(found(keys, "see HTTP://X/P and", 5).empty());
    // A match can be longer in bytes than its key.
    EXPECT_EQ(found(keys, kKelvin + "EY", 0), (std::map<std::size_t, std::size_t>{{key, 5}}));
    EXPECT_TRUE(found(keys, "", 0).empty());
}

TEST(KeySet, AgreesWithComparingEachKey) {
    const std::vector<std::string> alphabet = {"a",    "A", "k", "K",        kKelvin,    "s", "S",
                                               kLongS, "=", "&", "\xC3\xA9", "\xC3\x89", " "};
    std::mt19937 rng(77);
    const auto randomText = [&](std::size_t chars) {
        std::string s;
        for (std::size_t i = 0; i < chars; ++i)
            s += alphabet[rng() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 500; ++round) {
        KeySet keys;
        std::vector<std::string> texts;
        for (int i = 0, n = 1 + static_cast<int>(rng() % 12); i < n; ++i) {
            texts.push_back(randomText(1 + rng() % 4));
            keys.add(texts.back());
        }
        const std::string text = randomText(rng() % 30);
        // Steps by whole characters, so a lookup never starts inside a multi-byte one.
        for (std::size_t pos = 0; pos < text.size(); pos += decodeUtf8At(text, pos).length) {
            std::map<std::size_t, std::size_t> expected;
            for (const std::string& key : texts) {
                const std::size_t length = matchLengthIgnoreCase(text.substr(pos), key);
                // Adding a key again only looks up its id. Keys that differ in case alone, such as
                // "a" and "A", share an id and so make one entry here.
                if (length != std::string::npos) expected[keys.add(key)] = length;
            }
            ASSERT_EQ(found(keys, text, pos), expected) << text << " at " << pos;
        }
    }
}

TEST(TextEdits, ApplyInAnyOrderAndKeepTheRest) {
    // Offsets count in the original text, end exclusive: "ghi" becomes "X", "a" is dropped, and
    // the empty range 3 to 3 inserts before "d".
    std::vector<TextEdit> edits = {{6, 9, "X"}, {0, 1, ""}, {3, 3, "++"}};
    EXPECT_EQ(applyEdits("abcdefghij", edits), "bc++defXj");
    std::vector<TextEdit> none;
    EXPECT_EQ(applyEdits("same", none), "same");
}

TEST(ByteMarks, MarksStretchesAcrossWords) {
    ByteMarks marks(200);
    // Marks bytes 60 to 129. The stretch starts and ends off a multiple of 64 and covers all of 64
    // to 127 between.
    marks.mark(60, 130);
    EXPECT_FALSE(marks.any(0, 60));
    EXPECT_TRUE(marks.any(59, 61));
    EXPECT_TRUE(marks.any(129, 200));
    EXPECT_FALSE(marks.any(130, 200));
    // An empty range holds no mark, even inside a marked stretch.
    EXPECT_FALSE(marks.any(70, 70));
    marks.mark(192, 200);
    EXPECT_TRUE(marks.any(199, 200));
}

} // namespace
} // namespace veilpost
