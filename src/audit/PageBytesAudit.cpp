/*
 * Decodes the bytes first and audits the text only if that worked, so a result never carries both
 * findings and a failure.
 */
#include "audit/PageBytesAudit.h"

#include "page/PageEncoding.h"

namespace veilpost {

PageBytesAudit AuditPageBytes(std::string_view bytes, const StringTable& strings,
                              AuditReader reader) {
    const DecodedPage page = decodePage(bytes);
    if (!page.failure.empty()) return {.failure = describeEncodingProblem(page.failure, strings)};
    return {.findings = AuditPage(page.text, reader)};
}

} // namespace veilpost
