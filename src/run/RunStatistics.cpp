#include "run/RunStatistics.h"

namespace veilpost {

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
