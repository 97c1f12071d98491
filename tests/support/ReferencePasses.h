#pragma once

#include "codec/CharacterReferences.h"
#include "codec/ScrambleMethod.h"
#include "codec/ScrambleRandom.h"
#include "run/ReplacementRecord.h"
#include "run/RunStatistics.h"
#include "scramble/LinkRewrite.h"
#include "scramble/TextAddressPass.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The page passes as they were before they learnt to read a page once for all its keys, kept
// as the reference for the one-pass versions.
namespace veilpost::reference {

// With keepMarks (as a scramble), never through a comment's start or end.
std::size_t rewriteHrefValues(std::string& pageText, std::string_view target,
                              const std::function<std::string(std::string_view)>& transform,
                              bool keepMarks = false);

// The link targets of one page rewritten so far (folded text and trailing blanks): a target
// whose occurrences all stand where no rewrite goes is left alone, unless one of these was
// the same.
using RewrittenLinks = std::set<std::string>;

bool processLinkTarget(std::string& pageText, std::string_view fileName, std::string_view path,
                       std::string_view target, const LinkRewriteOptions& options,
                       ScrambleRandom& random, std::vector<ReplacementRecord>& records,
                       RunStatistics& statistics, RewrittenLinks& rewritten);

// True when a target that processLinkTarget rewrote has a plain-text step.
[[nodiscard]] bool hasPlainTextStep(std::string_view target, const LinkRewriteOptions& options);

// The plain-text step of a rewritten web address, after all the links of the page: the address
// scrambled wherever else it stands (outside scripts, never cutting a reference), counted.
void plainTextUrlStep(std::string& pageText, std::string_view target,
                      const LinkRewriteOptions& options, ScrambleRandom& random,
                      RunStatistics& statistics);

[[nodiscard]] std::string findAddressesInText(std::string_view pageText);

class AddressPass {
public:
    AddressPass(std::string& pageText, ScrambleMethod method, ScrambleRandom& random,
                AddressLeads leads = AddressLeads::LeadCharacters);
    [[nodiscard]] const std::vector<std::string>& addresses() const { return m_addresses; }
    std::optional<ReplacementRecord> replaceAddress(std::size_t index, std::string_view fileName,
                                                    std::string_view path);

private:
    std::string& m_text;
    ScrambleMethod m_method;
    ScrambleRandom& m_random;
    std::vector<std::string> m_addresses;
    std::set<std::string> m_replaced;
    // With AddressLeads::AnyCharacter: per byte of the text, whether an address may begin
    // there in the page as it was found. Scrambled bytes never begin one.
    std::vector<bool> m_startsAddress;
};

bool descrambleLinkTarget(std::string& pageText, std::string_view fileName, std::string_view path,
                          std::string_view target, CharsetReach reach,
                          std::vector<ReplacementRecord>& records, RunStatistics& statistics);

std::size_t descrambleFragment(std::string& pageText, std::string_view fragment,
                               CharsetReach reach);

// What the passes make of one page.
struct PageResult {
    std::string text;
    std::vector<ReplacementRecord> records;
    RunStatistics statistics;
};

// Every link target of the page in turn, then (with includeText and the Email or Both filter)
// every plain-text address, as a scramble run does it.
[[nodiscard]] PageResult scramblePage(std::string text, const LinkRewriteOptions& options,
                                      ScrambleRandom& random);

// Every link target, then every fragment, as a descramble run does it.
[[nodiscard]] PageResult descramblePage(std::string text, CharsetReach reach);

} // namespace veilpost::reference
