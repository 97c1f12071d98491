#pragma once

#include <cstdint>
#include <string>

namespace veilpost {

// The counters of one run and whether it was cancelled. The descramble run counts its
// replaced fragments under replacedTexts.
struct RunStatistics {
    // The listed files the run worked on: every one, unless it was cancelled or failed first.
    std::uint64_t searchedFiles = 0;
    std::uint64_t replacedTags = 0;
    std::uint64_t replacedTexts = 0;
    std::uint64_t alreadyScrambledTags = 0;
    std::uint64_t otherTags = 0;
    std::uint64_t failedFiles = 0;
    bool cancelled = false;

    friend bool operator==(const RunStatistics&, const RunStatistics&) = default;
};

// The replacements of one page that a run counted: what it takes back when the page is not
// written after all.
struct PageReplacements {
    std::uint64_t tags = 0;
    std::uint64_t texts = 0;

    friend bool operator==(const PageReplacements&, const PageReplacements&) = default;
};

// A page written with `replaced` that could not be put in place afterwards: its replacements
// no longer count, and it counts as failed.
void countAsNotWritten(RunStatistics& statistics, const PageReplacements& replaced);

// The counters as one JSON object, as the reports give them: {"searchedFiles": 2, ...,
// "cancelled": false}.
[[nodiscard]] std::string statisticsJson(const RunStatistics& statistics);

} // namespace veilpost
