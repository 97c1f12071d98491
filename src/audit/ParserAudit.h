#pragma once

#include "audit/PageAudit.h"

#include <string_view>
#include <vector>

namespace veilpost {

// What a harvester built on an HTML parser reads (AuditReader::Parser): every attribute value
// as the parser decodes it, the page's text nodes joined with nothing between (references
// decoded, hidden elements included, comments left out), and each script and style sheet as a
// text of its own; with the reasons. Each finding is placed by its offset only (line and
// column are left at 1), in page order.
[[nodiscard]] std::vector<AuditFinding> AuditParsedPage(std::string_view pageText);

} // namespace veilpost
