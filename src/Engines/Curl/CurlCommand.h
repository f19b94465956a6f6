#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace CurlFeature {

using CurlPair = std::pair<QString, QString>;

// The option a body piece came from, which decides how curl reads an "@" in it.
enum class CurlData { data, binary, raw, json, urlEncoded, form, formString };

// One curl command read as the request curl makes of it; nothing is ever run or sent.
struct CurlRequest
{
    QString method;
    QString url;                   // as written; after -G it carries the data as its query
    QList<CurlPair> headers;       // command order, including those -u, -A, -b, -e, --json add
    QList<qsizetype> optionHeaders; // which of `headers` curl's own options add (-u, -A, -b, ...)
    QStringList data;              // body pieces, as curl joins them (body())
    QList<CurlData> dataKinds;     // one per piece of `data`
    QStringList flags;             // other options: a switch as written, or "name value"
    bool isMultipart = false;
    std::optional<QString> explicitMethod; // -X as written: curl sends it so
    std::optional<QString> userCredential; // -u as given
    std::optional<QString> uploadFile;     // -T: curl PUTs this file's bytes as the body
    // The --url-query pieces from the first that names a file ("[name]@file") on, as written:
    // curl reads and encodes those files. The URL carries the pieces before them.
    QStringList queryFiles;

    // One piece is handed out shared, not copied: a pasted body can be many megabytes.
    // curl joins the pieces with "&", but puts a --json piece right after the one before it.
    QString body() const;
    bool operator==(const CurlRequest &) const = default;
};

// How the words of one command read as options, for the screens that report more than the
// request (a refusal, a note) from the same reading.
struct CurlReading
{
    CurlRequest request;
    struct Target
    {
        QString text;
        bool fromOption = false; // --url
        bool operator==(const Target &) const = default;
    };
    QList<Target> targets;                // every URL in command order; the first is requested
    QStringList unsentHeaders;            // -H values curl sends nothing for ("Name", "Name:")
    std::optional<QString> missingValue;  // the last option, when its value is missing
    bool operator==(const CurlReading &) const = default;
};

// The one reading of a curl command's options: every screen that shows what a pasted curl
// command does (the curl tool, the curl card of Home and Quick Paste, Home's inspection and
// the clipboard's summary) reads its words here and keeps only its own report of them.
namespace CurlCommand {

// `words` are the command's words after the program's name (CurlWords::split).
CurlReading read(const QStringList &words);

// --data-urlencode: "name=content" keeps the name and encodes the content, a blank as "+";
// "=content" drops the "=".
QString urlEncodeData(QStringView value);

// A --url-query piece that names no file, as curl adds it to the query: "+text" as written,
// anything else as --data-urlencode encodes it, with lower-case hex.
QString urlQueryPiece(QStringView value);

// The options that take a value, known to the reader.
bool isKnownOption(const QString &name);

} // namespace CurlCommand

} // namespace CurlFeature
