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

TEST(RawTextRanges, IgnoresScriptTagsInComments) {
    const std::string page = "<!-- <script> -->A<script>B</script>";
    EXPECT_FALSE(inside(page, "A"));
    EXPECT_TRUE(inside(page, "B"));
}

} // namespace
} // namespace veilpost
