// Synthetic pages in the shapes that once made the page passes slow: many links at a fixed
// density, many distinct or identical links, long lists of plain addresses, a mailing-list
// archive, and addresses joined by commas. Shared by the benchmarks and bench/shapes.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace veilpost::bench {

inline const std::string kFiller =
    "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
    "incididunt ut labore et dolore magna aliqua.</p>\n";

// A page of about `bytes` with `links` distinct anchors (half mailto, half http, each with
// its address as the link text) spread evenly through filler text.
inline std::string pageWithLinks(std::size_t bytes, std::size_t links) {
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n";
    page.reserve(bytes + 4096);
    for (std::size_t i = 0; i < links; ++i) {
        const std::string n = std::to_string(i);
        if (i % 2)
            page += "<p><a href=\"mailto:person" + n + "@example.org\">person" + n +
                    "@example.org</a></p>\n";
        else
            page += "<p><a href=\"http://www.example.com/pages/p" + n + ".html\">page " + n +
                    "</a></p>\n";
        while (page.size() < (i + 1) * bytes / links)
            page += kFiller;
    }
    page += "</body></html>\n";
    return page;
}

// About 500 bytes per link, as in `pageWithLinks(bytes, bytes / 500)`.
inline std::string pageAtLinkDensity(std::size_t bytes) {
    return pageWithLinks(bytes, bytes / 500);
}

// `count` copies of one mailto link.
inline std::string identicalLinks(std::size_t count) {
    std::string page = "<html><body>\n";
    for (std::size_t i = 0; i < count; ++i)
        page += "<p><a href=\"mailto:info@example.org\">Write to us</a></p>\n";
    return page + "</body></html>\n";
}

// `count` plain-text addresses, one per list item.
inline std::string addressList(std::size_t count) {
    std::string page = "<html><body><ul>\n";
    for (std::size_t i = 0; i < count; ++i)
        page += "<li>member" + std::to_string(i) + "@members.example.org</li>\n";
    return page + "</ul></body></html>\n";
}

// A mailing-list archive of `messages` entries: a thread index line, the sender as the
// archives show it ("Name &lt;address&gt;"), a mailto link to the list and quoted text. Senders
// come from a pool of 500, so most addresses repeat.
inline std::string mailingListArchive(std::size_t messages) {
    std::string page = "<html><head><title>The list archive</title></head><body>\n<ul>\n";
    for (std::size_t i = 0; i < messages; ++i) {
        const std::string n = std::to_string(i);
        const std::string sender = "sender" + std::to_string(i % 500);
        page += "<li><a href=\"msg" + n + ".html\">Re: question number " + std::to_string(i / 4) +
                "</a> <a name=\"" + n + "\"></a>\n<i>" + sender + " &lt;" + sender +
                "@lists.example.org&gt;</i>\n<pre>\n&gt; On an earlier day " + sender +
                "@lists.example.org wrote:\n&gt; Quoted text of the earlier message.\nReply text "
                "of the message, a sentence or two long, and a signature line.\n</pre>\n<a "
                "href=\"mailto:list@lists.example.org?Subject=Re%3A%20question%20" +
                n + "\">reply to the list</a></li>\n";
    }
    return page + "</ul></body></html>\n";
}

// `count` addresses joined by commas without blanks, in one paragraph.
inline std::string commaJoinedAddresses(std::size_t count) {
    std::string page = "<html><body>\n<p>";
    for (std::size_t i = 0; i < count; ++i) {
        if (i) page += ',';
        page += "member" + std::to_string(i) + "@lists.example.org";
    }
    return page + "</p>\n</body></html>\n";
}

// Every shape of the benchmark table, by file name; each at a tenth of its size too, so that
// the table shows how it grows.
inline std::vector<std::pair<std::string, std::string>> allShapes() {
    return {
        {"density-100k.html", pageAtLinkDensity(100'000)},
        {"density-1m.html", pageAtLinkDensity(1'000'000)},
        {"density-10m.html", pageAtLinkDensity(10'000'000)},
        {"links-1m-100.html", pageWithLinks(1'000'000, 100)},
        {"links-1m-1000.html", pageWithLinks(1'000'000, 1'000)},
        {"links-1m-10000.html", pageWithLinks(1'000'000, 10'000)},
        {"identical-2000.html", identicalLinks(2'000)},
        {"identical-20000.html", identicalLinks(20'000)},
        {"addresses-2000.html", addressList(2'000)},
        {"addresses-20000.html", addressList(20'000)},
        {"archive-1600.html", mailingListArchive(1'600)},
        {"archive-16000.html", mailingListArchive(16'000)},
        {"commas-400.html", commaJoinedAddresses(400)},
        {"commas-4000.html", commaJoinedAddresses(4'000)},
    };
}

} // namespace veilpost::bench
