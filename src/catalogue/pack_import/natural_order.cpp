#include "catalogue/pack_import/natural_order.h"

namespace vornel::packs {

namespace {

// Compares the digit runs starting at left[i] and right[j] by value and moves
// both past them; leading zeros do not count.
int CompareNumbers(const QString& left, qsizetype& i, const QString& right, qsizetype& j) {
    auto skipZeros = [](const QString& text, qsizetype& at) {
        while (at < text.size() && text[at] == u'0')
            ++at;
    };
    skipZeros(left, i);
    skipZeros(right, j);
    const qsizetype leftStart = i, rightStart = j;
    while (i < left.size() && left[i].isDigit())
        ++i;
    while (j < right.size() && right[j].isDigit())
        ++j;
    const qsizetype leftLength = i - leftStart, rightLength = j - rightStart;
    if (leftLength != rightLength)
        return leftLength < rightLength ? -1 : 1;
    return QStringView(left).mid(leftStart, leftLength).compare(QStringView(right).mid(rightStart, rightLength));
}

} // namespace

bool NaturalLess(const QString& left, const QString& right) {
    qsizetype i = 0, j = 0;
    while (i < left.size() && j < right.size()) {
        if (left[i].isDigit() && right[j].isDigit()) {
            if (const int order = CompareNumbers(left, i, right, j); order != 0)
                return order < 0;
            continue;
        }
        const QChar a = left[i].toCaseFolded(), b = right[j].toCaseFolded();
        if (a != b)
            return a < b;
        ++i;
        ++j;
    }
    if ((i < left.size()) != (j < right.size()))
        return j < right.size();
    return left < right;
}

} // namespace vornel::packs
