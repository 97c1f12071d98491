/*
 * Checks quoted-printable decoding and the writing back of an edited text. Decoding yields the
 * bytes plus a source offset for each of them and one for the end. Re-encoding takes the original
 * body, that decoded text and the new bytes, so lines without a change keep the form they had.
 */
#include "codec/QuotedPrintable.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

TEST(QuotedPrintable, UndoesEscapesAndSoftLineBreaks) {
    const std::string body = "a=3Db in=\r\nfo@ex=  \nample=C3=A4 =\r\n=x=4";
    const QuotedPrintableText text = decodeQuotedPrintable(body);
    EXPECT_EQ(text.bytes, "a=b info@example\xC3\xA4 =x=4"); // a lone "=" stays
    ASSERT_EQ(text.sourceOffsets.size(), text.bytes.size() + 1);
    EXPECT_EQ(text.sourceOffsets[1], 1u);  // "=3D"
    EXPECT_EQ(text.sourceOffsets[2], 4u);  // "b"
    EXPECT_EQ(text.sourceOffsets[6], 11u); // "f" after the soft break
    EXPECT_EQ(text.sourceOffsets.back(), body.size());
    EXPECT_EQ(decodeQuotedPrintable("x=").bytes, "x"); // a soft break at the very end
}

TEST(QuotedPrintable, WritesBackOnlyTheChangedLines) {
    const std::string body = "<p>one</p>\r\n<p>two a@b.=\r\nde =3D</p>\r\n<p>three</p>";
    const QuotedPrintableText text = decodeQuotedPrintable(body);
    EXPECT_EQ(reencodeQuotedPrintable(body, text, text.bytes), body);
    std::string changed = text.bytes;
    // The address spans a soft break in the body and is found in one piece only because decoding
    // joined its halves.
    changed.replace(changed.find("a@b.de"), 6,
                    "&#97;&#64;&#98;&#46;&#100;&#101;" + std::string(50, 'x'));
    const std::string written = reencodeQuotedPrintable(body, text, changed);
    // The first rewritten line has 7 + 32 + 36 characters and the closing "=", which makes 76, the
    // longest line quoted-printable allows.
    EXPECT_EQ(written,
              "<p>one</p>\r\n"
              "<p>two &#97;&#64;&#98;&#46;&#100;&#101;xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx=\r\n"
              "xxxxxxxxxxxxxx =3D</p>\r\n"
              "<p>three</p>");
    EXPECT_EQ(decodeQuotedPrintable(written).bytes, changed);
    // Blanks before a line end and bytes beyond ASCII are escaped.
    const std::string blanks = "a=\r\nb\r\nc";
    const QuotedPrintableText plain = decodeQuotedPrintable(blanks);
    EXPECT_EQ(reencodeQuotedPrintable(blanks, plain, "x \r\n\xC3\xA4=\r\nc"),
              "x=20\r\n=C3=A4=3D\r\nc");
}

} // namespace
} // namespace veilpost
