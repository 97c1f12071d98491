/*
 * Gives list cells an order in which numbers sort by value and other text as text. Both public
 * functions first try to read a cell as a number in the given locale and fall back to the text
 * itself.
 */
#include "shell/CellOrder.h"

#include <optional>

namespace veilpost {
namespace {

constexpr int kKeyDigits = 30;

std::optional<double> cellNumber(const QString& text, const QLocale& locale) {
    bool ok = false;
    const double number = locale.toDouble(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return number;
}

QString paddedKey(double number, const QLocale& locale) {
    QString digits = QString::number(number < 0 ? -number : number, 'f', kKeyDigits);
    const qsizetype point = digits.indexOf(u'.');
    // For "9" the point is at index 1, so 29 zeros go in front; with 30 or more integer digits
    // none do.
    digits = QString(kKeyDigits - point > 0 ? kKeyDigits - point : 0, u'0') + digits;
    digits.replace(u'.', locale.decimalPoint());
    return number < 0 ? u'-' + digits : digits;
}

} // namespace

QString cellSortKey(const QString& text, const QLocale& locale) {
    const std::optional<double> number = cellNumber(text, locale);
    return number ? paddedKey(*number, locale) : text;
}

int compareCells(const QString& a, const QString& b, const QLocale& locale) {
    const std::optional<double> x = cellNumber(a, locale);
    const std::optional<double> y = cellNumber(b, locale);
    // By value, -5 comes before -3; their padded keys would order them the other way round.
    if (x && y) return *x < *y ? -1 : (*y < *x ? 1 : 0);
    return QString::compare(x ? paddedKey(*x, locale) : a, y ? paddedKey(*y, locale) : b,
                            Qt::CaseInsensitive);
}

} // namespace veilpost
