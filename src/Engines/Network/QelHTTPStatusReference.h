#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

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

// What a code means in practice: where to look and whether to retry.
struct Detail
{
    struct Retry
    {
        QString text;
        bool ok = false; // a retry can work as described
    };
    QString description;
    QList<std::pair<QString, QString>> lookFor; // a header or "Body", then what it tells
    std::optional<Retry> retry;
    QString spec; // where the code is defined

    // The description and the definition identify a detail; the hints are its prose.
    friend bool operator==(const Detail &a, const Detail &b)
    {
        return a.description == b.description && a.spec == b.spec;
    }
};

// The jump to one code that typing it exactly gives.
struct ExactMatch
{
    qint64 category = 0; // the class filter of the code (2xx gives 1)
    QList<Code> codes;   // the common codes of its class and the code itself
    Code code;

    friend bool operator==(const ExactMatch &, const ExactMatch &) = default;
};

// The codes shown before anything is searched.
bool isCommon(qint64 code);

// Every code of the reference in ascending order, the order of every result list.
const QList<Code> &codes();

// "Informational", "Success", "Redirection", "Client error" or "Server error" by the
// code's hundreds; the empty text outside 100 to 599.
QString classLabel(qint64 code);

// Whether the text is one or more characters, each a digit of any script.
bool isNumeric(QStringView text);

// The codes that match the trimmed query: digits or a pattern such as "4xx" by the start of
// the code, any other text by its name or meaning ignoring case; an empty query gives the
// common codes, or with a category its whole class. A category from 1 to 4 keeps only
// 2xx to 5xx; 0 or less keeps all; above 4 keeps nothing.
QList<Code> search(QStringView query, qint64 category);

// A trimmed text of exactly three characters that reads as a listed code from 200 to 599.
std::optional<ExactMatch> exactMatch(QStringView text);
// The code's detail record, or one made from its meaning and class; never fails.
Detail detail(qint64 code);
// The listed name of the code, or none.
std::optional<QString> reasonPhrase(qint64 code);

} // namespace DesktopWorkspace::QelHTTPStatusReference
