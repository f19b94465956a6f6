#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <expected>

namespace DesktopWorkspace {

struct QelCSVFailure
{
    QString message; // "Unclosed quoted field." or "Unexpected text after a quoted field at character N"

    friend bool operator==(const QelCSVFailure &, const QelCSVFailure &) = default;
};

// Splits delimited text into records of fields. Double quotes enclose a field and a
// doubled quote inside is one quote; CR, LF, CR LF, NEL, LS and PS end a record; a
// final empty line gives no record. N in the failure counts characters from 1.
std::expected<QList<QStringList>, QelCSVFailure> splitCSVRecords(QStringView text, QChar delimiter);

} // namespace DesktopWorkspace
