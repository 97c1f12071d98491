#pragma once

#include "audit/PageAudit.h"

#include <string_view>
#include <vector>

namespace veilpost {

// What a harvester that decodes every character reference of the page source before it looks
// for addresses reads (AuditReader::Decoded), with the reasons; each finding placed by its
// offset only (line and column are left at 1).
[[nodiscard]] std::vector<AuditFinding> AuditDecodedPage(std::string_view pageText);

} // namespace veilpost
