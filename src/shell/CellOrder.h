#pragma once

#include <QLocale>
#include <QString>

namespace veilpost {

// The sort key of a list cell: a text that is a number by the locale's rules becomes that number
// written with at least 30 integer and exactly 30 decimal digits ("9" gives
// "000…009.000…000"), so numbers order by value as text; any other text is its own key.
[[nodiscard]] QString cellSortKey(const QString& text, const QLocale& locale = QLocale());

// Negative, zero or positive as `a` orders before, with or after `b` in an ascending sort:
// two numbers by value, anything else by their sort keys, ignoring letter case.
[[nodiscard]] int compareCells(const QString& a, const QString& b,
                               const QLocale& locale = QLocale());

} // namespace veilpost
