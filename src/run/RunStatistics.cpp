/*
 * Corrects a run's counters after the fact and renders them as JSON text.
 */
#include "run/RunStatistics.h"

#include <algorithm>

namespace veilpost {

// The counters are unsigned, so each subtraction is capped at the current count: taking 3 from 2
// leaves 0 instead of wrapping around.
void countAsNotWritten(RunStatistics& statistics, const PageReplacements& replaced) {
    statistics.replacedTags -= std::min(statistics.replacedTags, replaced.tags);
    statistics.replacedTexts -= std::min(statistics.replacedTexts, replaced.texts);
    ++statistics.failedFiles;
}

// Only numbers and true or false are inserted, so nothing needs escaping.
std::string statisticsJson(const RunStatistics& s) {
    return "{\"searchedFiles\": " + std::to_string(s.searchedFiles) +
           ", \"replacedTags\": " + std::to_string(s.replacedTags) +
           ", \"replacedTexts\": " + std::to_string(s.replacedTexts) +
           ", \"alreadyScrambledTags\": " + std::to_string(s.alreadyScrambledTags) +
           ", \"otherTags\": " + std::to_string(s.otherTags) +
           ", \"failedFiles\": " + std::to_string(s.failedFiles) +
           ", \"cancelled\": " + (s.cancelled ? "true" : "false") + "}";
}

} // namespace veilpost
