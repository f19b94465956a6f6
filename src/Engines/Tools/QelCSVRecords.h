#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <expected>

namespace DesktopWorkspace {

struct QelCSVFailure
{
    QString message; // "Unclosed quoted field." or "Unexpected text after a quoted field at character N."

    friend bool operator==(const QelCSVFailure &, const QelCSVFailure &) = default;
};

// Splits delimited text into records of fields. A double quote at the start of a field opens
// it, a doubled quote inside is one quote; LF, VT, FF, CR, CR LF, NEL, LS and PS end a record;
// a final line break gives no empty record, and the empty text is one record of one empty
// field. Text is read in user-perceived characters (a quote with a combining mark is no
// quote), the delimiter matches under canonical equivalence, and N in the failure counts
// characters from 1. Pure; any thread.
std::expected<QList<QStringList>, QelCSVFailure> splitCSVRecords(QStringView text, QChar delimiter);

// A comma-separated field as written: in double quotes, inner quotes doubled, when it holds
// a comma, a quote, CR or LF; as it is otherwise.
QString csvQuotedField(const QString &field);

} // namespace DesktopWorkspace
