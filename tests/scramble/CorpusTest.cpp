// Real pages from public sites: scrambling must leave what a browser shows unchanged.
#include "codec/CaseFold.h"
#include "search/TextSearch.h"
#include "codec/Utf8.h"
#include "codec/Windows1252.h"
#include "html/AnchorScanner.h"
#include "scramble/LinkRewrite.h"
#include "page/PageEncoding.h"
#include "scramble/TextAddressPass.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace veilpost {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpusPages() {
    std::vector<fs::path> pages;
    std::error_code error;
    if (!fs::is_directory(VEILPOST_CORPUS, error)) return pages;
    for (const auto& entry : fs::recursive_directory_iterator(VEILPOST_CORPUS)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".htm" || ext == ".html") pages.push_back(entry.path());
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

// What a browser reads: every numeric reference as its character (128 to 159 through
// Windows-1252), and "href=" in one case.
std::string asBrowserReadsIt(std::string text) {
    replaceAllIgnoreCase(text, CaseInsensitivePattern("href="),
                         [](std::string_view) { return std::string("href="); });
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "&#") == 0) {
            std::size_t j = i + 2;
            const bool hex = j < text.size() && (text[j] == 'x' || text[j] == 'X');
            if (hex) ++j;
            const std::size_t digits = j;
            std::uint32_t code = 0;
            while (j < text.size() && std::isxdigit(static_cast<unsigned char>(text[j])) &&
                   (hex || std::isdigit(static_cast<unsigned char>(text[j]))) && code < 0x110000) {
                code = code * (hex ? 16 : 10) +
                       static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(text[j]))
                                                      ? text[j] - '0'
                                                      : (text[j] | 0x20) - 'a' + 10);
                ++j;
            }
            if (j > digits && j < text.size() && text[j] == ';') {
                appendUtf8(out, code < 256 ? windows1252ToUnicode(static_cast<std::uint8_t>(code))
                                           : static_cast<char32_t>(code));
                i = j + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// Both filters, plain text included, https too: everything the program can change.
std::string scramble(std::string text, std::vector<ReplacementRecord>& records) {
    ScrambleRandom random(5);
    RunStatistics statistics;
    const LinkRewriteOptions options{TagFilter::Both, ScrambleMethod::Mixed, true, true};
    for (const std::string& target : FindAnchorTags(text))
        ProcessLinkTarget(text, "p", "p", target, options, random, records, statistics);
    TextAddressPass pass(text, ScrambleMethod::Mixed, random);
    for (std::size_t i = 0; i < pass.addresses().size(); ++i)
        if (auto record = pass.replaceAddress(i, "p", "p")) records.push_back(*record);
    return text;
}

TEST(Corpus, ScrambledPagesReadTheSameInABrowser) {
    const auto pages = corpusPages();
    if (pages.empty()) GTEST_SKIP() << "corpus not present";
    std::size_t changedPages = 0;
    for (const fs::path& path : pages) {
        const DecodedPage page = decodePage(testing_support::readFile(path));
        std::vector<ReplacementRecord> records;
        const std::string scrambled = scramble(page.text, records);
        if (scrambled != page.text) ++changedPages;
        EXPECT_EQ(asBrowserReadsIt(scrambled), asBrowserReadsIt(page.text)) << path;
        // Lines and the encoding survive: the same number of line breaks, and bytes that
        // encode back in the page's own encoding.
        EXPECT_EQ(std::count(scrambled.begin(), scrambled.end(), '\n'),
                  std::count(page.text.begin(), page.text.end(), '\n'))
            << path;
        EXPECT_EQ(decodePage(encodePage(scrambled, page.encoding)).text, scrambled) << path;
    }
    EXPECT_GT(changedPages, 50u);
}

} // namespace
} // namespace veilpost
