#include "audit/SourceMappedText.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

TEST(SourceMappedText, DecodesAsAParserDoesInTextAndInAttributeValues) {
    struct Case {
        std::string_view written, text, attribute;
    };
    for (const Case& c : {
             Case{"a&#64;b&#x2E;c&period;d", "a@b.c.d", "a@b.c.d"},
             Case{"&#64&#x40x", "@@x", "@@x"}, // numbers without ";"
             // A legacy name without ";" is read in text; in a value not before "=" or a letter.
             Case{"?a=1&copy=2&amp;b&ampc", "?a=1\xC2\xA9=2&b&c", "?a=1&copy=2&b&ampc"},
             Case{"&notit; &unknown; &#; &", "\xC2\xACit; &unknown; &#; &",
                  "&notit; &unknown; &#; &"},
         }) {
        EXPECT_EQ(decodeReferences(c.written, ReadingContext::Text), c.text) << c.written;
        EXPECT_EQ(decodeReferences(c.written, ReadingContext::AttributeValue), c.attribute)
            << c.written;
    }
}

TEST(SourceMappedText, PlacesEachCharacterWhereThePageWritesIt) {
    const std::string_view page = "<p>x&#64;y</p><p>&amp; z &#12";
    SourceMappedText text(page);
    text.appendDecoded(3, 10, ReadingContext::Text);
    text.startPiece();
    text.appendLiteral(17, 22);
    text.startPiece();
    // A reference cut by the end of the stretch is read only up to it.
    text.appendDecoded(23, 28, ReadingContext::Text);
    EXPECT_EQ(text.text(), "x@y&amp;z \x01");
    const std::size_t expected[] = {3, 4, 9, 17, 18, 19, 20, 21, 23, 24, 25};
    for (std::size_t i = 0; i < text.text().size(); ++i)
        EXPECT_EQ(text.pageOffset(i), expected[i]) << i;
    EXPECT_FALSE(text.spansPieces(0, 3));
    EXPECT_TRUE(text.spansPieces(2, 4));
    EXPECT_EQ(text.pieceAround(5), (std::pair<std::size_t, std::size_t>{3, 8}));
    EXPECT_EQ(text.pieceAround(10), (std::pair<std::size_t, std::size_t>{8, 11}));
    EXPECT_EQ(SourceMappedText(page).pageOffset(0), 0u);
}

TEST(SourceMappedText, PlacesEachCharacterOfARunOfReferences) {
    // A name that stands for two characters, and a run longer than the ones kept whole.
    std::string page = "&#97;&nGt;&#98;x";
    for (int i = 0; i < 100; ++i)
        page += "&#x63;";
    SourceMappedText text(page);
    text.appendDecoded(0, page.size(), ReadingContext::Text);
    EXPECT_EQ(text.text(), "a\xE2\x89\xAB\xE2\x83\x92"
                           "bx" +
                               std::string(100, 'c'));
    for (const auto [pos, expected] : {std::pair<std::size_t, std::size_t>{0, 0},
                                       {1, 5},
                                       {3, 5},
                                       {6, 5},
                                       {7, 10},
                                       {8, 15},
                                       {9, 16},
                                       {108, 16 + 99 * 6}})
        EXPECT_EQ(text.pageOffset(pos), expected) << pos;
}

} // namespace
} // namespace veilpost
