#pragma once

#include "HostPlatform/JsonSerialization.h"

#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

namespace WorkspaceFeature {

// Repairs of tokens that text recognition (or a narrow text view) damaged: look-alike
// characters inside a JWT segment and a token wrapped over several lines.
namespace OCRRepair {

struct DecodedSegment
{
    HostPlatform::JsonValue object; // always an object
    qint64 corrected = 0;           // characters replaced; 0 when it decoded as read
};

struct LookalikeReading
{
    QString text;
    qint64 changes = 0;
};

// One Base64URL segment as its JSON object, trying look-alike readings when the
// segment does not decode as written.
std::optional<DecodedSegment> decodeJWTSegment(QStringView segment);
// The variant of the segment whose bytes look most like token JSON (a beam search in
// blocks of four characters); none above 20,000 characters or when a block never decodes.
std::optional<LookalikeReading> bestLookalikeReading(QStringView segment);
// Every variant of the characters, the characters themselves first.
QList<QString> lookalikeVariants(QStringView characters);
// The token when the text is one token wrapped over two or more lines.
std::optional<QString> joinWrappedToken(QStringView text);
// An ASCII character that no wrapped token holds (anything but letters, digits,
// white space, "-", "." and "_").
bool hasForeignTokenCharacter(QStringView text);

// Values of record lines (lines that begin with "{") whose closing quote was not read.
QSet<QString> unclosedQuoteValues(QStringView text);

// How well a text parses as a structured format; larger is better.
struct ParseQuality
{
    int rank = 0;       // 0 plain text, 1 a format that does not parse, 2 one that parses
    qint64 detail = 0;  // object keys of JSON, parsed fields of log entries
    friend auto operator<=>(const ParseQuality &, const ParseQuality &) = default;
};
ParseQuality parseQuality(const QString &text);

} // namespace OCRRepair

} // namespace WorkspaceFeature
