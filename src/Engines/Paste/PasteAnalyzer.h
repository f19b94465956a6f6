#pragma once

#include "Engines/Color/CSSColorValue.h"
#include "Engines/Paste/PasteError.h"
#include "Engines/Paste/PasteKind.h"
#include "Engines/Paste/PasteReport.h"
#include "Engines/SQL/SQLDialect.h"
#include "HostPlatform/URLComponents.h"

#include "HostPlatform/JsonSerialization.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <expected>
#include <optional>

namespace DesktopWorkspace {
struct QelLogLine;
}

namespace WorkspaceFeature {

// Turns pasted text into an inspection report: automatic classification into one of
// the 23 paste kinds, or the report of a kind the user forced. Pure functions without
// state, callable from any thread; `now` is the one reference time of an analysis.
namespace PasteAnalyzer {

// --- Entry and dispatch -------------------------------------------------------------

// None when the calling task is cancelled on entry or the text is blank; never fails.
std::optional<PasteReport> analyze(const QString &text, std::optional<PasteKind> kind, SQLDialect dialect,
                                   const QDateTime &now);
// The report of one kind for a trimmed text, or why the text is not of that kind.
std::expected<PasteReport, PasteError> report(const QString &text, PasteKind kind, const QDateTime &now);
// What automatic analysis gives for a text that is not blank: the text detection names the
// kind, and with it the tool that opens the text (kept in the report's `detected`), and the
// report is that kind's, built from the text as received where the kind reads it so (CSV,
// HTTP, Markdown); text where the kind's builder refuses it.
PasteReport automaticReport(const QString &text, SQLDialect dialect, const QDateTime &now);
// The same for a caller that has already trimmed the text.
PasteReport automaticReport(const QString &text, const QString &trimmedText, SQLDialect dialect,
                            const QDateTime &now);
// The report shown when a forced kind does not fit the text.
PasteReport failureReport(const QString &trimmedText, PasteKind kind, const QString &reason, SQLDialect dialect,
                          const QDateTime &now);

PasteReport markdownReport(const QString &text);
PasteReport colorReport(const CSSColorValue &color);
PasteReport codeReport(const QString &text);
// PEM blocks (a certificate, a key, a request), as Home names them, shown as they stand in
// the code font, each certificate's names, dates and key above them, its dates judged at
// `now`; nothing for other text.
std::optional<PasteReport> pemReport(const QString &text, const QDateTime &now);
// A git diff or patch in the code font, its added and removed lines marked, with the count
// of files and lines.
PasteReport patchReport(const QString &text);
// A TOML document shown as it stands in the code font; the TOML Editor reads it.
PasteReport tomlReport(const QString &text);
// URL-safe or standard Base64, padding optional, decoded to UTF-8 text.
std::optional<QString> decodeBase64Text(QStringView text);
// The same, as its valid UTF-8 bytes.
std::optional<QByteArray> decodeBase64UTF8(QStringView text);
// Valid UTF-8 as text, an opening byte order mark left out.
std::optional<QString> utf8Text(QByteArrayView bytes);
// A text that is one run of the Base64 alphabet, standard or URL-safe but not both, line
// breaks allowed, padded to whole groups or not padded, and holding a digit or a sign no
// word has: what it decodes to.
struct Base64Run
{
    qsizetype length = 0; // the run's characters, line breaks not counted
    QByteArray bytes;
    bool text = false;    // UTF-8 of a text that is not empty and has no control character but tab and line breaks
};
// None when the text is no such run, is shorter than eight characters or does not decode.
std::optional<Base64Run> base64Run(QStringView text);

// White space, line breaks and U+FEFF removed from both ends.
QString trimmed(QStringView text);
QString trimmed(const QString &text);

// --- Classification -----------------------------------------------------------------

// Whether the pattern matches anywhere in the text (through the shared cache).
bool matches(QStringView text, const QString &pattern, bool caseInsensitive = false);
// The lines the proportion tests count: at most the first 500 non-empty pieces, less
// those that are blank or start with "#" once trimmed of spaces and tabs.
QList<QStringView> classificationLines(QStringView trimmedText);

bool isMarkdownDocument(QStringView text);
// The colour step: hex (with the guards that keep digits and words out) or functional notation.
std::optional<CSSColorValue> cssColor(const QString &text);
std::optional<PasteReport> csvReport(const QString &text);
bool isUnixTimestamp(QStringView text);
bool isLogfmtLine(QStringView line);
bool isJSONLogLine(QStringView line);
bool looksLikeCode(QStringView text);
bool isJSONLines(QStringView text);
bool hasControlCharacters(QStringView text);

// --- Plain text ---------------------------------------------------------------------

PasteReport textReport(const QString &text);
// A "Detected" section for JWTs hidden in the text as identifier-like runs (reads the clock).
QList<PasteSection> identifierHints(const QString &text);

// --- JSON ---------------------------------------------------------------------------

// A text the caller has already read as JSON: the value and the text's UTF-8 size.
struct ParsedJSON
{
    HostPlatform::JsonValue value;
    qsizetype utf8Size = 0;
};
PasteReport jsonReport(const QString &text, const QDateTime &now, std::optional<ParsedJSON> parsed = std::nullopt);
PasteReport jsonErrorDiagnosis(const QString &text, const HostPlatform::JsonError &error);

struct KeyDepthCounts
{
    qint64 keys = 0;
    qint64 maxDepth = 0;
    qint64 visited = 0;
};
void countKeysAndDepth(const HostPlatform::JsonValue &value, qint64 depth, KeyDepthCounts &counts);
void countKeysAndDepth(const DesktopWorkspace::QelJSON &value, qint64 depth, KeyDepthCounts &counts);
QString jsonTypeName(const HostPlatform::JsonValue &value);
QString jsonValuePreview(const HostPlatform::JsonValue &value);
std::optional<HostPlatform::JsonValue::Array> recordArray(const HostPlatform::JsonValue &value);
struct RecordArray
{
    QString path;
    HostPlatform::JsonValue::Array records;
};
std::optional<RecordArray> findRecordArray(const HostPlatform::JsonValue &value);
void collectEmbeddedTokens(const HostPlatform::JsonValue &value, const QString &path, QList<PasteRow> &rows,
                           qint64 &visited, const QDateTime &now);
QList<PasteAnnotation> tokenAnnotations(const QString &formattedText, const QDateTime &now);

// --- JWT recognition and secret names ----------------------------------------------

struct JWTParts
{
    HostPlatform::JsonValue header;  // an object with "alg"
    HostPlatform::JsonValue payload; // an object, possibly empty
    QString signature;               // as written, possibly empty
    qint64 corrected = 0;            // look-alike characters replaced in header and payload
};

std::optional<JWTParts> jwtParts(QStringView text);
// A numeric claim (never a boolean or a text of digits).
std::optional<double> claimNumber(const HostPlatform::JsonValue *value);
// "JWT · HS256 · expires in 1h · sub 42"; empty when the text is no token.
QString jwtSummary(QStringView text, const QDateTime &now);
struct EmbeddedJWT
{
    QString summary;
    QString token;
    QString action;
};
std::optional<EmbeddedJWT> embeddedJWT(const HostPlatform::JsonValue &value, const QDateTime &now);

// --- Report builders of the other kinds --------------------------------------------

PasteReport logsReport(const QString &text, const QDateTime &now);
// The same for the log engine's entries of `text`.
PasteReport logsReport(const QString &text, QList<DesktopWorkspace::QelLogLine> entries, const QDateTime &now);
std::expected<PasteReport, PasteError> timestampReport(const QString &text, const QDateTime &now);
std::expected<PasteReport, PasteError> cronReport(const QString &text, const QDateTime &now);
std::expected<PasteReport, PasteError> uuidReport(const QString &text, const QDateTime &now);
PasteReport base64Report(const QString &text, const QString &decoded);
// The same from the decoded UTF-8 bytes, read as JSON where they are and made text once.
PasteReport base64Report(const QString &text, const QByteArray &decoded);
// Base64 (or a data URL) of bytes that are no text: the sizes, and the text as it stands.
PasteReport binaryBase64Report(const QString &text);
std::expected<PasteReport, PasteError> curlReport(const QString &text, const QDateTime &now);
std::expected<PasteReport, PasteError> jwtReport(const QString &text, const QDateTime &now);
// The JWT report of a pasted token, after an authorization prefix and line wrapping are undone.
std::expected<PasteReport, PasteError> pastedJWTReport(const QString &text, const QDateTime &now);
std::expected<PasteReport, PasteError> urlReport(const QString &text, const QDateTime &now);
PasteReport envReport(const QString &text, const QDateTime &now);
std::expected<PasteReport, PasteError> yamlReport(const QString &text);
std::expected<PasteReport, PasteError> openAPIReport(const QString &text);

} // namespace PasteAnalyzer

// The eight OAuth parameters whose values are secrets, in lower case.
const QSet<QString> &oauthSecretParameterNames();
bool isSecretParameter(QStringView name);
QList<HostPlatform::URLComponents::QueryItem> redactedQueryItems(const QList<HostPlatform::URLComponents::QueryItem> &items);
QString redactedURL(const QString &text);
// The parameters of an OAuth redirect or callback URL, or none.
std::optional<QList<HostPlatform::URLComponents::QueryItem>> isOAuthCallbackURL(const QString &text);
std::optional<PasteReport> oauthCallbackReport(const QString &text, bool hideSecrets);

} // namespace WorkspaceFeature
