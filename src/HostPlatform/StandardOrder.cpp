/*
 * Orders strings with two numeric collators, first ignoring case and then minding it, and falls
 * back to code units. The compare overloads apply the same three steps to texts and to prepared
 * keys.
 */
#include "HostPlatform/StandardOrder.h"

#include <QLocale>

namespace HostPlatform {

namespace {

QCollator numericCollator(Qt::CaseSensitivity sensitivity)
{
    // The C locale's collation knows no numeric mode.
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(sensitivity);
    return collator;
}

} // namespace

StandardOrder::StandardOrder()
    : m_caseless(numericCollator(Qt::CaseInsensitive))
    , m_cased(numericCollator(Qt::CaseSensitive))
{
}

int StandardOrder::compare(QStringView a, QStringView b) const
{
    if (const int order = m_caseless.compare(a, b))
        return order;
    // "File" and "file" tie above and are settled here.
    if (const int order = m_cased.compare(a, b))
        return order;
    // Separates distinct strings that both collators call equal, so 0 means identical text.
    return a.compare(b);
}

StandardOrder::Key StandardOrder::key(const QString &text) const
{
    return {m_caseless.sortKey(text), m_cased.sortKey(text), text};
}

int StandardOrder::compare(const Key &a, const Key &b)
{
    if (const int order = a.caseless.compare(b.caseless))
        return order;
    if (const int order = a.cased.compare(b.cased))
        return order;
    return a.text.compare(b.text);
}

} // namespace HostPlatform
