#include "html/RawTextRanges.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

bool inside(std::string_view page, std::string_view marker) {
    return RawTextRanges(page).contains(page.find(marker));
}

TEST(RawTextRanges, CoversScriptAndStyleContentOnly) {
    const std::string page = "<p>A</p><SCRIPT type=x>B</SCRIPT><p>C</p><style>D</style >E"
                             "<scripts>F</scripts><script>G";
    EXPECT_FALSE(inside(page, "A"));
    EXPECT_TRUE(inside(page, "B"));
    EXPECT_FALSE(inside(page, "C"));
    EXPECT_TRUE(inside(page, "D"));
    EXPECT_FALSE(inside(page, "E"));
    EXPECT_FALSE(inside(page, "F"));
    EXPECT_TRUE(inside(page, "G")); // unclosed: to the end
}

TEST(RawTextRanges, CoversXmpAndPlaintextContent) {
    const std::string page = "<xmp>A</xmp>B<XMP\n>C</Xmp >D<xmps>E</xmps><plaintext>F</plaintext>G";
    EXPECT_TRUE(inside(page, "A"));
    EXPECT_FALSE(inside(page, "B"));
    EXPECT_TRUE(inside(page, "C"));
    EXPECT_FALSE(inside(page, "D"));
    EXPECT_FALSE(inside(page, "E"));
    EXPECT_TRUE(inside(page, "F"));
    EXPECT_TRUE(inside(page, "G")); // no end tag ends <plaintext>
}

TEST(RawTextRanges, EndsAScriptWhereABrowserDoes) {
    // After "<!--" an inner "<script>" holds the next "</script>"; "-->" leaves that part.
    const std::string page = "<script><!-- w('<script>A</script>') B --></script>C"
                             "<script><!-- w('<scripts>') </script>D<script>E<!--F</script>G"
                             "<script><!--<script>--></script>H";
    EXPECT_TRUE(inside(page, "A"));
    EXPECT_TRUE(inside(page, "B"));
    EXPECT_FALSE(inside(page, "C"));
    EXPECT_FALSE(inside(page, "D")); // "<scripts>" is no script start tag
    EXPECT_TRUE(inside(page, "F"));
    EXPECT_FALSE(inside(page, "G")); // escaped, but no inner start: "</script" ends it
    EXPECT_FALSE(inside(page, "H")); // "-->" ends even the double-escaped part
}

TEST(RawTextRanges, IgnoresScriptTagsInComments) {
    const std::string page = "<!-- <script> -->A<script>B</script>";
    EXPECT_FALSE(inside(page, "A"));
    EXPECT_TRUE(inside(page, "B"));
}

TEST(RawTextRanges, KnowsTheMarksThatDecideThem) {
    const std::string page = "a <!-- x --> b <script type=j>c</script> d --> <style>e";
    const RawTextRanges ranges(page);
    const auto touches = [&](std::string_view from, std::size_t length) {
        return ranges.touchesMarks(page.find(from), page.find(from) + length);
    };
    EXPECT_TRUE(touches("<!--", 1));
    EXPECT_TRUE(touches("-- x", 1));
    EXPECT_TRUE(touches("x --", 4)); // reaches into "-->"
    EXPECT_FALSE(touches("x --", 2));
    EXPECT_TRUE(touches("<script", 8));
    EXPECT_TRUE(touches(" type", 1)); // the character after "<script"
    EXPECT_FALSE(touches("type", 4));
    EXPECT_TRUE(touches("</script", 9));
    EXPECT_TRUE(touches("<style", 7));
    EXPECT_FALSE(touches("d -->", 5)); // a "-->" that ends no comment
    EXPECT_FALSE(touches("a", 1));
}

TEST(RawTextRanges, CutsTheMarksOffAStretch) {
    const std::string page = "<!--a@b--> x@y--> <script/c@d>e</script>";
    const RawTextRanges ranges(page);
    const auto left = [&](std::string_view from, std::size_t length) {
        const auto [begin, end] = ranges.withoutMarks(page.find(from), page.find(from) + length);
        return page.substr(begin, end - begin);
    };
    EXPECT_EQ(left("--a@b--", 7), "a@b");     // both marks of a comment
    EXPECT_EQ(left("x@y--", 5), "x@y--");     // a "-->" that ends no comment
    EXPECT_EQ(left("script/c@d", 10), "c@d"); // the tag name and the character after it
    EXPECT_EQ(left("-->", 3), "");            // nothing left
    EXPECT_EQ(left("e</script", 9), "e");
}

} // namespace
} // namespace veilpost
