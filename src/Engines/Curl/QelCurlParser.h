#pragma once

#include "Engines/Curl/CurlCommand.h"
#include "Engines/Curl/CurlWords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <expected>
#include <optional>
#include <utility>

namespace DesktopWorkspace {

using QelCurlPair = CurlFeature::CurlPair;
using QelCurlData = CurlFeature::CurlData;
// The request is the one curl reader's (CurlFeature::CurlCommand).
using QelCurlRequest = CurlFeature::CurlRequest;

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

} // namespace QelCurlParser

} // namespace DesktopWorkspace
