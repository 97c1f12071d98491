// Writes a synthetic web site for the whole-site benchmark: N pages of about 40 KB, each with
// 30 links (mailto, http, https and relative) and 5 plain-text addresses.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string makePage(int number) {
    static const std::string filler =
        "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
        "incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud "
        "exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat.</p>\n";
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\">"
                       "<title>Page " +
                       std::to_string(number) + "</title></head>\n<body>\n";
    // The 30 blocks split by block % 4 into 8 mailto, 8 http, 7 https and 7 relative links, since
    // blocks 28 and 29 fall into the first two cases.
    for (int block = 0; block < 30; ++block) {
        const std::string id = std::to_string(number) + "-" + std::to_string(block);
        switch (block % 4) {
        case 0:
            page += "<p><a href=\"mailto:person" + id + "@example.org\">Write to us</a></p>\n";
            break;
        case 1:
            page += "<p><a href=\"http://www.example.com/page" + id + ".html\">Read more</a></p>\n";
            break;
        case 2:
            page += "<p><a href=\"https://docs.example.net/a?b=" + id + "&amp;c=d\">Docs</a></p>\n";
            break;
        default:
            // The modulus wraps the target round to low page numbers: page 1999, block 3 gives
            // 2002 % 2000 and so links to page2.html.
            page += "<p><a href=\"page" + std::to_string((number + block) % 2000) +
                    ".html\">Next</a></p>\n";
        }
        // True for blocks 0, 6, 12, 18 and 24, which gives the five plain-text addresses.
        if (block % 6 == 0) page += "<p>Questions? Ask desk" + id + "@example.org today.</p>\n";
        for (int i = 0; i < 4; ++i)
            page += filler;
    }
    page += "</body>\n</html>\n";
    return page;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER PAGES\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // atoi yields 0 for text that does not start with a number, and the loop below then writes no
    // page.
    const int pages = std::atoi(argv[2]);
    std::filesystem::create_directories(folder);
    for (int n = 0; n < pages; ++n) {
        // Binary mode keeps the line ends as makePage built them, so the page sizes are the same
        // on every platform.
        std::ofstream out(folder / ("page" + std::to_string(n) + ".html"), std::ios::binary);
        out << makePage(n);
    }
    return 0;
}
