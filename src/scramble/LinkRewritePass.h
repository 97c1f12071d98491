#pragma once

#include "codec/CharacterReferences.h"
#include "codec/ScrambleRandom.h"
#include "scramble/LinkRewrite.h"

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace veilpost {

class KeySet;
class RawTextRanges;

// The link rewrite of one page for all its link targets: the same records, counts, Mixed draws
// and page text as ProcessLinkTarget called for each target in turn (except that a target
// whose text an earlier target of the page rewrote still counts, even where its only
// occurrences left stand in scripts), but the page is read once for all targets (a table of
// their distinct texts) and written once, so its cost grows with the page and not with the
// page times its links.
class LinkRewritePass {
public:
    LinkRewritePass(std::string pageText, std::vector<std::string> targets,
                    const LinkRewriteOptions& options);
    ~LinkRewritePass();
    LinkRewritePass(const LinkRewritePass&) = delete;
    LinkRewritePass& operator=(const LinkRewritePass&) = delete;

    [[nodiscard]] const std::vector<std::string>& targets() const { return m_targets; }
    // How many targets have been handled.
    [[nodiscard]] std::size_t handled() const { return m_next; }

    // Handles the next target (the first, then the second, ...) as ProcessLinkTarget does,
    // all but its plain-text step, and gives its result. There must be one left.
    bool processNext(std::string_view fileName, std::string_view path, ScrambleRandom& random,
                     std::vector<ReplacementRecord>& records, RunStatistics& statistics);

    // The plain-text steps of the web addresses handled so far (with includeText under the
    // Urls and Both filters), in their order, each counted under replacedTexts; once, after
    // the links. So a link that holds another's address ("http://web.archive.org/web/1/" and
    // "http://x.org/") is scrambled whole before the address is scrambled elsewhere. True
    // when there was a step.
    bool finishTextSteps(ScrambleRandom& random, RunStatistics& statistics);

    // The page text with every target handled so far.
    [[nodiscard]] std::string text() const;
    // The same, ending the pass.
    [[nodiscard]] std::string takeText();

private:
    enum class OpKind { Href, Text };
    // How the references of the text an op scrambles are read.
    [[nodiscard]] static ReferenceContext contextOf(OpKind kind);
    struct Op {
        std::size_t target;
        OpKind kind;
    };
    struct Claim {
        std::size_t begin, end;           // what is replaced
        std::size_t valueBegin, valueEnd; // the part that is scrambled
        bool quoted;                      // href="..." rather than href=...
    };
    // What a claim is replaced by, written only when the page is built: the generator as the
    // op found it stands in for the scrambled text, which would take far more memory.
    struct Replacement {
        Claim claim;
        OpKind kind;
        std::size_t scrambledLength = 0;
        ScrambleRandom random;
    };

    // Plans the round that holds `op`, when the current one ends before it.
    void planThrough(std::size_t op);
    void executeOp(std::size_t op, ScrambleRandom& random);
    void planFrom(std::size_t firstOp);
    // The text of m_text that replacement `r` scrambles: its value, with the links protection
    // the protected one, kept in `protectedValue`.
    [[nodiscard]] std::string_view valueToScramble(const Replacement& r,
                                                   std::string& protectedValue) const;
    // With the links protection: true when a link a browser follows has its value begin at
    // byte `valueBegin` of m_text.
    [[nodiscard]] bool isLinkValue(std::size_t valueBegin) const;
    // m_text with the replacements of `done` made.
    [[nodiscard]] std::string build(std::vector<Replacement>& done) const;

    std::string m_text; // the page as the current round sees it
    std::vector<std::string> m_targets;
    LinkRewriteOptions m_options;
    std::vector<Op> m_ops;
    std::vector<std::size_t> m_firstOpOfTarget;
    std::size_t m_firstTextOp = 0; // the plain-text steps follow every link's op
    bool m_textStepsDone = false;
    std::size_t m_next = 0;
    // Per op, once planned: every occurrence of its target stands where no rewrite goes, so
    // the target is neither rewritten, recorded nor counted.
    std::vector<bool> m_leftAlone;
    // The folded text (and trailing blanks) of every link target rewritten in this pass.
    std::set<std::string> m_rewrittenHrefs;

    // A round plans the ops from m_roundBegin on against m_text, up to m_roundEnd: the first op
    // whose result could depend on the replacements before it in a way the plan cannot see.
    std::size_t m_roundBegin = 0, m_roundEnd = 0;
    // The claims of the round's ops, op by op: those of op m_roundBegin + k are
    // [m_claimsBegin[k], m_claimsBegin[k + 1]).
    std::vector<Claim> m_claims;
    std::vector<std::size_t> m_claimsBegin;
    std::vector<Replacement> m_done; // replacements of the ops done in this round
    // With the links protection: where the values of the links a browser follows begin in
    // m_text, in order; only those are protected.
    std::vector<std::size_t> m_linkValueBegins;
};

} // namespace veilpost
