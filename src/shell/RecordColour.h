#pragma once

#include "run/ReplacementRecord.h"

#include <QColor>

namespace veilpost {

// Text colour of a replacement row's first column: dark blue for changes, green for links
// left alone, red for missing files.
[[nodiscard]] QColor recordColour(RecordKind kind);

} // namespace veilpost
