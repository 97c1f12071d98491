#pragma once

#include "audit/PageAudit.h"
#include "strings/StringTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace veilpost {

// The audit of a page as its file holds it.
struct PageBytesAudit {
    std::vector<AuditFinding> findings{};
    // Why the page could not be read, in the table's words ("cannot be read as Shift_JIS
    // without loss"); empty when it was. A page that was not read has no findings, and is not
    // clean either.
    std::string failure{};

    [[nodiscard]] bool failed() const { return !failure.empty(); }
};

// Reads a page's bytes in the encoding browsers read them in, as a run reads them, and audits
// its text as `reader` reads it (AuditPage). A page whose bytes cannot be read without loss
// fails with the reason a run gives for it.
[[nodiscard]] PageBytesAudit AuditPageBytes(std::string_view bytes, const StringTable& strings,
                                            AuditReader reader = AuditReader::Raw);

} // namespace veilpost
