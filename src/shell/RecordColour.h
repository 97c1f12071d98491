#pragma once

#include "run/ReplacementRecord.h"

#include <QColor>

namespace veilpost {

// Text colour of a replacement row's first column: dark blue for changes, green for links
// left alone, red for missing files and pages that failed.
[[nodiscard]] QColor recordColour(RecordKind kind);

// Text colour of the rows that name an address a harvester could still read after a
// scramble (shown after a test-mode run): dark orange.
[[nodiscard]] QColor stillReadableColour();

} // namespace veilpost
