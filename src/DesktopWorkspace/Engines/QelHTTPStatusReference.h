#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The offline reference of HTTP status codes behind the HTTP status tool: every registered
// code with its name and a one-line meaning, searched by code prefix, class or words.
namespace DesktopWorkspace::QelHTTPStatusReference {

struct Code
{
    qint64 code = 0;
    QString name;
    QString meaning;

    friend bool operator==(const Code &, const Code &) = default;
};

// Every code of the reference in ascending order, the order of every result list.
const QList<Code> &codes();

// "Informational", "Success", "Redirection", "Client error" or "Server error" by the
// code's hundreds; the empty text outside 100 to 599.
QString classLabel(qint64 code);

// The codes that match the trimmed query: digits or a pattern such as "4xx" by the start of
// the code, any other text by its name or meaning ignoring case; an empty query gives the
// common codes, or with a category its whole class. A category from 1 to 4 keeps only
// 2xx to 5xx; 0 or less keeps all; above 4 keeps nothing.
QList<Code> search(QStringView query, qint64 category);

} // namespace DesktopWorkspace::QelHTTPStatusReference
