/*
 * Makes a batch of identifiers from the model's settings and reads a typed count into the
 * permitted range.
 */
#include "DesktopWorkspace/Tools/Generators/QelIdentifierModel.h"

#include <QDateTime>

namespace DesktopWorkspace {

void QelIdentifierModel::generate()
{
    const int n = std::clamp(m_count, 1, maximumCount);
    if (const auto batch = QelIdentifiers::generate(m_kind, n, m_uppercase, QDateTime::currentDateTimeUtc()))
        setIds(*batch);
}

int QelIdentifierModel::countFromText(QStringView text)
{
    QString digits;
    for (const QChar c : text) {
        // Drops signs and separators: "-5" gives 5 and "1,000" gives 1000.
        if (c.isDigit() || c.category() == QChar::Number_Letter || c.category() == QChar::Number_Other)
            digits.append(c);
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    // Empty and overflowing digits fail too, so twenty nines give 1, not 1000.
    if (!ok)
        return 1;
    return int(std::clamp<qint64>(value, 1, maximumCount));
}

} // namespace DesktopWorkspace
