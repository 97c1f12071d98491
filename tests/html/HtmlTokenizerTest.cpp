/*
 * Checks the HTML tokenizer at three levels: the tokens of a page, the links FindBrowserLinks
 * finds in it, and the page after rewriteLinkValues has put new values into those links. Tokens
 * and links are read back through the page text they were found in, so a test keeps that page at
 * hand and unchanged until it has read them. The link table covers where markup counts as a link
 * and where comments, scripts or other raw text hide it. The rewriting tests then check that a
 * link's own quoting decides which new values are accepted.
 */
#include "html/HtmlTokenizer.h"

#include "html/BrowserLinks.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

using Links = std::vector<std::string>;

// A found link as `element attribute=` and its value in its own quotes.
Links describe(std::string_view page) {
    Links out;
    for (const BrowserLink& link : FindBrowserLinks(page)) {
        // A quote of 0 marks an unquoted value. It has to become an empty string, since a string
        // of one NUL character would make the comparison with a=T style text fail.
        const std::string quote = link.quote ? std::string(1, link.quote) : "";
        // Element and attribute names come out in lower case whatever the page wrote, so <A
        // HREF="T"> is described as a href="T", while the value keeps its case.
        out.push_back(link.element + " " + link.attribute + "=" + quote +
                      std::string(link.value(page)) + quote);
    }
    return out;
}

// Expected holds one description per link in page order, in the form that describe() builds. An
// empty list means that the page must give no link at all.
struct LinkCase : testing_support::NamedCase<LinkCase> {
    std::string page;
    Links expected;
};

class BrowserLinksTest : public testing::TestWithParam<LinkCase> {};

TEST_P(BrowserLinksTest, FindsWhatABrowserFollows) {
    EXPECT_EQ(describe(GetParam().page), GetParam().expected);
}

// The subtle cases are those where text that looks like a tag is not one. In <a <a href="T"> the
// second "<a" is merely an attribute name, so one link results. In ScriptDoubleEscaped the inner
// <script> after "<!--" uses up the first </script>; "-->" then leaves the escaped part, the next
// </script> ends the element, and only U is a link. Content of <noscript> is read as markup. A tag
// cut off by the end of the page gives nothing, and a repeated href gives one link for each
// occurrence.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BrowserLinksTest,
    testing::Values(
        LinkCase{"Empty", "", {}},
        LinkCase{"DoubleQuoted", R"(<a href="mailto:a@b.c">x</a>)", {R"(a href="mailto:a@b.c")"}},
        LinkCase{"AnyCase", R"(<A HREF="T">)", {R"(a href="T")"}},
        LinkCase{"SingleQuoted", "<a href='T'>", {"a href='T'"}},
        LinkCase{"Unquoted", "<a href=T>", {"a href=T"}},
        LinkCase{"UnquotedThenAttribute", "<a href=T target=_top>", {"a href=T"}},
        LinkCase{"UnquotedKeepsSlash", "<a href=T/>", {"a href=T/"}},
        LinkCase{"UnquotedKeepsQuotesInside", "<a href=T'x\"y>", {"a href=T'x\"y"}},
        LinkCase{"BlanksAroundEquals", "<a href = \"T\">", {R"(a href="T")"}},
        LinkCase{"LineBreaksAroundEquals", "<a href\r\n=\r\n'T'>", {"a href='T'"}},
        LinkCase{"LineBreakAfterA", "<a\nhref=\"T\">", {R"(a href="T")"}},
        LinkCase{"TabAfterA", "<a\thref=T>", {"a href=T"}},
        LinkCase{"SlashAfterA", "<a/href=\"T\">", {R"(a href="T")"}},
        LinkCase{"AttributesRunTogether", R"(<a title="x"href="T">)", {R"(a href="T")"}},
        LinkCase{"RepeatedHref", R"(<a href="T" HREF='U'>)", {R"(a href="T")", "a href='U'"}},
        LinkCase{"NameStartingWithEquals", R"(<a ="x" href="T">)", {R"(a href="T")"}},
        LinkCase{"AttributeNamedLessThanA", R"(<a <a href="T">)", {R"(a href="T")"}},
        LinkCase{"DataHrefIsNoHref", R"(<a data-href="x" href="T">)", {R"(a href="T")"}},
        LinkCase{"Area", R"(<area shape=rect coords="0,0,1,1" href="T">)", {R"(area href="T")"}},
        LinkCase{
            "Link", R"(<link rel="author" href="mailto:a@b.c">)", {R"(link href="mailto:a@b.c")"}},
        LinkCase{"FormAction",
                 "<FORM method=post\n action='mailto:a@b.c'>",
                 {"form action='mailto:a@b.c'"}},
        LinkCase{"NotLinks",
                 R"(<abbr href="T"><base href="T"><img src="T"><form href="T"><a action="T">)",
                 {}},
        LinkCase{"EndTagAttributes", R"(</a href="T">)", {}},
        LinkCase{"EmptyOrBareValues", R"(<a href=""><a href><a href=><a href = >)", {}},
        LinkCase{"NoSpaceBeforeNameIsOtherTag", R"(<ahref="T">)", {}},
        LinkCase{"InComment", R"(<!-- <a href="T"> --><a href="U">)", {R"(a href="U")"}},
        LinkCase{"CommentClosedAtOnce", R"(<!--><a href="T">)", {R"(a href="T")"}},
        LinkCase{"CommentClosedAtOnceWithDash", R"(<!---><a href="T">)", {R"(a href="T")"}},
        LinkCase{"CommentClosedByDashDashBang", R"(<!-- x --!><a href="T">)", {R"(a href="T")"}},
        LinkCase{"CommentClosedByMoreDashes", R"(<!-- x ---><a href="T">)", {R"(a href="T")"}},
        LinkCase{"DashDashBlankIsNoClose", R"(<!-- -- ><a href="T"> -->)", {}},
        LinkCase{"UnclosedComment", R"(<!-- <a href="T">)", {}},
        LinkCase{"BogusCommentEndsAtFirstGreaterThan",
                 R"(<?php x("<a href='T'>") ?><a href=U>)",
                 {"a href=U"}},
        LinkCase{
            "EndTagWithBlankIsBogusComment", R"(</ a href="T"><a href="U">)", {R"(a href="U")"}},
        LinkCase{"Doctype", R"(<!DOCTYPE html><a href="T">)", {R"(a href="T")"}},
        LinkCase{"InScript",
                 R"(<script>document.write('<a href="T">')</script><a href="U">)",
                 {R"(a href="U")"}},
        LinkCase{"ScriptEndInAnyCase",
                 R"(<script><a href="T"></SCRIPT ><a href="U">)",
                 {R"(a href="U")"}},
        LinkCase{"ScriptEndNeedsWholeName", R"(<script>"</scriptx>"<a href="T"></script>)", {}},
        LinkCase{"ScriptWithoutEnd", R"(<script>x<a href="T">)", {}},
        LinkCase{"ScriptEscapedEndsAtEndTag",
                 R"(<script><!-- </script><a href="T">)",
                 {R"(a href="T")"}},
        LinkCase{"ScriptDoubleEscaped",
                 R"(<script><!-- <script> </script> <a href="T"> --></script><a href="U">)",
                 {R"(a href="U")"}},
        LinkCase{
            "ScriptEscapeLeftAtOnce", R"(<script><!--></script><a href="T">)", {R"(a href="T")"}},
        LinkCase{"SelfClosingScriptStillOpens", R"(<script/><a href="T"></script>)", {}},
        LinkCase{"InStyle", R"(<style>a[href="T"]{}</style><a href="U">)", {R"(a href="U")"}},
        LinkCase{"InTextareaAndTitle",
                 R"(<title><a href="T"></title><textarea><a href="T"></textarea>)",
                 {}},
        LinkCase{"AfterPlaintext", R"(<plaintext><a href="T">)", {}},
        LinkCase{"InNoscript", R"(<noscript><a href="T"></noscript>)", {R"(a href="T")"}},
        LinkCase{"UnclosedTagAtEnd", R"(<a href="T")", {}},
        LinkCase{"UnclosedQuoteAtEnd", R"(<a href="T>x</a>)", {}},
        LinkCase{"LessThanWithoutName", R"(a < b <3 <a href="T">)", {R"(a href="T")"}},
        LinkCase{"NonAsciiValue",
                 "<a href=\"http://b\xC3\xBC"
                 "cher.de\">",
                 {"a href=\"http://b\xC3\xBC"
                  "cher.de\""}}),
    testing_support::caseName);

TEST(HtmlTokenizer, GivesCommentsAndRawContentWithTheirElement) {
    const std::string page = "<!DOCTYPE html><!-- c --><script type=\"application/ld+json\">"
                             "{\"email\":\"a@b.c\"}</script><style>p{}</style><p>x</p>";
    const HtmlTokens tokens = TokenizeHtml(page);
    // The doctype is counted among the comments and takes index 0, which is why the real comment
    // is looked up at index 1.
    ASSERT_EQ(tokens.comments.size(), 2u);
    // A comment's span includes its delimiters, unlike the raw content spans below, which leave
    // out the tags around them.
    EXPECT_EQ(
        page.substr(tokens.comments[1].begin, tokens.comments[1].end - tokens.comments[1].begin),
        "<!-- c -->");
    ASSERT_EQ(tokens.rawContents.size(), 2u);
    const HtmlSpan& script = tokens.rawContents[0];
    EXPECT_EQ(script.element, "script");
    EXPECT_EQ(page.substr(script.begin, script.end - script.begin), "{\"email\":\"a@b.c\"}");
    // The startTag member is an index into tokens.tags. It leads from raw content back to the
    // attributes of the tag that opened it, here to tell a JSON block from a program.
    const HtmlAttribute* type = tokens.tags[script.startTag].attribute("type");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->value(page), "application/ld+json");
    EXPECT_EQ(tokens.rawContents[1].element, "style");
    // Compares the first three characters only, so this fixes where the style content begins, not
    // where it ends.
    EXPECT_EQ(page.substr(tokens.rawContents[1].begin, 3), "p{}");
}

TEST(HtmlTokenizer, TellsHowALinkIsWritten) {
    const std::string page = "<a\nhref = 'x'><a href=y>";
    const std::vector<BrowserLink> links = FindBrowserLinks(page);
    ASSERT_EQ(links.size(), 2u);
    // The character straight after the element name is kept: the line break in the first link, a
    // plain space in the second. Together with the blanks around the equals sign and the quote, it
    // tells apart spellings that give the same link.
    EXPECT_EQ(links[0].afterName, '\n');
    EXPECT_TRUE(links[0].blanksAroundEquals);
    EXPECT_EQ(links[0].quote, '\'');
    EXPECT_EQ(links[1].afterName, ' ');
    EXPECT_FALSE(links[1].blanksAroundEquals);
    EXPECT_EQ(links[1].quote, 0);
}

TEST(RewriteLinkValues, ChangesOnlyTheValuesInTheirOwnQuoting) {
    std::string page = "<p>\r\n<A\r\nHREF = 'mailto:a'>a</A> <area href=\"mailto:b\">"
                       "<link href=mailto:c><form action=mailto:d>\r\n<!-- <a href=mailto:e> -->";
    const auto links = FindBrowserLinks(page);
    // Positions in links were taken before any change, and each new value is three characters
    // longer than the old one. The callback also reads its value from the page being rewritten, so
    // those positions must still fit the page whenever it is called.
    const auto rewritten = rewriteLinkValues(page, links, [&](const BrowserLink& link) {
        std::string value(link.value(page));
        for (char& c : value)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return std::optional<std::string>("&#" + value + ";");
    });
    // One entry per changed link: a, area, link and form. The anchor inside the comment is no link
    // and stays as it was.
    EXPECT_EQ(rewritten.size(), 4u);
    // Everything outside the values must survive byte for byte, including the CRLF line breaks,
    // the upper-case tag and the blanks around the equals sign.
    EXPECT_EQ(page, "<p>\r\n<A\r\nHREF = '&#MAILTO:A;'>a</A> <area href=\"&#MAILTO:B;\">"
                    "<link href=&#MAILTO:C;><form action=&#MAILTO:D;>\r\n"
                    "<!-- <a href=mailto:e> -->");
}

// Each link is offered a value that would end early in its own quoting: an apostrophe within
// single quotes, a double quote within double quotes, a blank without quotes. Such a link is
// skipped, so the result is empty and the page is unchanged.
TEST(RewriteLinkValues, NeverWritesAValueThatBreaksItsQuoting) {
    const std::string original = R"(<a href='x'><a href="y"><a href=z>)";
    std::string page = original;
    const auto rewritten =
        rewriteLinkValues(page, FindBrowserLinks(page), [](const BrowserLink& link) {
            if (link.quote == '\'') return std::optional<std::string>("it's");
            if (link.quote == '"') return std::optional<std::string>("say \"hi\"");
            return std::optional<std::string>("a b");
        });
    EXPECT_TRUE(rewritten.empty());
    EXPECT_EQ(page, original);
    // The other kind of quote is harmless inside a quoted value. Without quotes, ">" would close
    // the tag, and an empty value would leave nothing after the equals sign.
    EXPECT_TRUE(fitsQuoting("a\"b", '\''));
    EXPECT_FALSE(fitsQuoting("a>b", 0));
    EXPECT_FALSE(fitsQuoting("", 0));
}

// The dashes inside each comment must not keep it from closing at its "-->". A comment that ran on
// would swallow the following link and lower the count below 20000.
TEST(HtmlTokenizer, FindsEveryLinkOfALargePage) {
    std::string page;
    for (int i = 0; i < 20000; ++i)
        page += "<a href=\"mailto:x" + std::to_string(i) + "\">x</a><!-- - -- -->\n";
    EXPECT_EQ(FindBrowserLinks(page).size(), 20000u);
}

} // namespace
} // namespace veilpost
