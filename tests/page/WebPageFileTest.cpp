/*
 * Checks which paths count as web pages, judged by the name's extension alone.
 */
#include "page/WebPageFile.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

TEST(IsWebPageFile, AcceptsPageExtensionsInAnyCase) {
    for (const char* path : {"index.htm", "/site/Index.HTM", "page.html", "page.MhTmL", "a.mht",
                             "C:\\Pages\\x.Html", "dir.d/file.htm"})
        EXPECT_TRUE(IsWebPageFile(path)) << path;
    // The extension must end the last path component, after either kind of slash:
    // "archive.htm/readme" fails for its folder's name.
    for (const char* path : {"page.html.bak", "README", "page.asp", "page.txt", "", "site.htm/",
                             "archive.htm/readme", ".htmx", "folder.html\\file"})
        EXPECT_FALSE(IsWebPageFile(path)) << path;
}

} // namespace
} // namespace veilpost
