// The audit of a page, by each of its readers: findings in page order, each placed where the
// page writes its first character (as itself or as a reference), with its line and column, a
// reason in words in both languages; those of the readers that decode references well-formed
// UTF-8 unless their reason says they are not.
#include "audit/PageAudit.h"
#include "codec/HtmlReferences.h"
#include "codec/Utf8.h"
#include "fuzz/FuzzSupport.h"
#include "page/PageEncoding.h"
#include "page/WebArchive.h"

using namespace veilpost;

namespace {

// The first character of `text` as the page writes it at `offset`.
bool writtenAt(std::string_view page, std::size_t offset, std::string_view text) {
    const std::size_t length = decodeUtf8At(text, 0).length;
    if (page.compare(offset, length, text.substr(0, length)) == 0) return true;
    const auto reference = htmlReferenceAt(page, offset);
    if (!reference) return false;
    std::string character;
    appendUtf8(character, reference->character);
    return text.compare(0, character.size(), character) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const auto reader = static_cast<AuditReader>(input.takeByte() % 3);
    const std::string page = decodePage(input.rest()).text;
    const std::vector<AuditFinding> findings = AuditPage(page, reader);
    // A web archive's findings stand where its quoted-printable lines write them.
    const bool archive = !readWebArchive(page).empty();
    const StringTable english(Language::English), german(Language::German);
    std::size_t line = 1, column = 1, scanned = 0;
    for (const AuditFinding& finding : findings) {
        fuzz::require(!finding.text.empty() && finding.offset < page.size(),
                      "a finding has a text and stands in the page");
        fuzz::require(finding.offset >= scanned, "findings come in page order");
        for (; scanned < finding.offset; ++scanned) {
            if (page[scanned] == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(page[scanned]) & 0xC0) != 0x80) {
                ++column;
            }
        }
        fuzz::require(finding.line == line && finding.column == column,
                      "line and column are those of the offset");
        if (!archive) {
            if (reader == AuditReader::Raw)
                fuzz::require(page.compare(finding.offset, finding.text.size(), finding.text) == 0,
                              "the raw reader's finding is written as it reads it");
            else
                fuzz::require(writtenAt(page, finding.offset, finding.text),
                              "a finding stands where its first character is written");
        }
        // (The raw reader names the place first: a script's address is a script's, whatever
        // its bytes.)
        fuzz::require(reader == AuditReader::Raw || finding.reason == AuditReason::NotUtf8 ||
                          isValidUtf8(finding.text),
                      "a finding is UTF-8 unless its reason says it is not");
        fuzz::require(!auditReasonText(finding, english, AuditAdvice::CommandLine).empty() &&
                          !auditReasonText(finding, german, AuditAdvice::Window).empty(),
                      "every reason reads in both languages");
    }
    return 0;
}
