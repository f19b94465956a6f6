#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The MIME tool's engine: file extensions and their types, looked up by extension, file name
// or type, and the first bytes of a file sniffed against magic signatures and a text test,
// with a verdict on whether the name fits the content. Opens no file. Pure; any thread.
namespace DesktopWorkspace::QelMIMEInspector {

struct Entry
{
    QString ext; // with the leading ".", lower case
    QString mime;
    bool isText = false;

    friend bool operator==(const Entry &, const Entry &) = default;
};

struct FileReport
{
    enum class Verdict { match, mismatch, unknown };

    QString name;        // as given
    QString sizeText;    // "1.5 KB · opened file"
    QString byExtension; // the extension's type, "unknown .xyz" or "no extension"
    QString byContent;   // a MIME type
    QString evidence;    // "starts with 89 50 4E 47 …", "parses as JSON"
    bool isText = false; // the content was recognised as text
    Verdict verdict = Verdict::unknown;
    QStringList magic;   // the first 14 bytes as "%02X"
    int matched = 0;     // how many of `magic` the signature covered
    QString contentName; // "PNG", "JSON", "text", "unknown"

    friend bool operator==(const FileReport &, const FileReport &) = default;
};

// The extension table, in lookup order.
const QList<Entry> &entries();
// The type that stands for unrecognised bytes.
inline constexpr QStringView unknownType = u"application/octet-stream";
// The most bytes sniffing looks at.
inline constexpr qsizetype headBytes = 16'384;

// Entries for an extension, a file name or a type; the whole table for an empty query.
QList<Entry> lookup(QStringView query);
// `source` ends the size text ("opened file", "pasted text").
FileReport sniff(QByteArrayView bytes, const QString &name, std::optional<qint64> declaredSize, const QString &source);

// The text after the last "." of the last path component, as written; empty without one.
QString pathExtension(QStringView name);

} // namespace DesktopWorkspace::QelMIMEInspector
