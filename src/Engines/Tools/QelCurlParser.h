#pragma once

#include "Engines/Curl/CurlWords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <expected>
#include <optional>
#include <utility>

namespace DesktopWorkspace {

using QelCurlPair = std::pair<QString, QString>;

// The option a body piece came from, which decides how curl reads an "@" in it.
enum class QelCurlData { data, binary, raw, json, urlEncoded, form, formString };

// One pasted curl command as the request it describes; nothing is ever run.
struct QelCurlRequest
{
    QString method;
    QString url;                   // as written; after -G it carries the data as its query
    QList<QelCurlPair> headers;    // command order, including those -u, -A, -b, --json add
    QStringList data;              // body pieces; the body is these joined with "&"
    QList<QelCurlData> dataKinds;  // one per piece of `data`
    QStringList flags;             // other options: a switch as written, or "name value"
    bool isMultipart = false;
    std::optional<QString> explicitMethod; // -X upper-cased
    std::optional<QString> userCredential; // -u as given

    // One piece is handed out shared, not copied: a pasted body can be many megabytes.
    QString body() const { return data.size() == 1 ? data.front() : data.join(u'&'); }
    bool operator==(const QelCurlRequest &) const = default;
};

using QelCurlWord = CurlFeature::CurlWord;

// Reads one curl command the way a POSIX shell would split it, but expands nothing:
// anything a shell would substitute or chain is refused by the syntax check.
namespace QelCurlParser {

struct Failure
{
    QString message;
    std::optional<QString> title;        // syntax check only
    std::optional<int> line;             // 1-based, syntax check only
    std::optional<int> column;           // 1-based, in user-perceived characters
    std::optional<QString> missingQuote; // the quote left open
    bool operator==(const Failure &) const = default;
};

// Where a second command starts: a line, not continued from the one before it by a
// backslash and outside any quote, whose first word is curl. None for one command.
std::optional<qsizetype> nextCommandStart(QStringView text);
std::expected<QelCurlRequest, Failure> parse(QStringView text);
std::expected<void, Failure> validate(QStringView text);
QStringList tokenize(QStringView text);
// The same words with their source ranges in `text`.
QList<QelCurlWord> tokenizeWords(QStringView text);
// The unquoted text of a word's source, with the range each unit was written as.
using Unquoted = CurlFeature::CurlWords::Unquoted;
Unquoted unquote(QStringView source);
// Line and column (1-based, in user-perceived characters) of a UTF-16 position.
std::pair<int, int> lineAndColumn(QStringView text, qsizetype position);
// --data-urlencode: "name=content" keeps the name and encodes the content, a blank as "+".
QString urlEncodeData(QStringView value);

} // namespace QelCurlParser

} // namespace DesktopWorkspace
