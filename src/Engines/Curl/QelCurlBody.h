#pragma once

#include "Engines/Curl/QelCurlParser.h"
#include "Engines/JSON/QelJSON.h"

#include <QList>
#include <QString>

#include <optional>

namespace DesktopWorkspace {

// A body that is JSON, for the Body tab: its text laid out with a two-blank indent (written
// once: the text can be tens of megabytes), and its value, read only when asked for. The
// programs written for a request send the body's text as it stands, never this layout.
class QelCurlJSONBody
{
public:
    // None when the body is not JSON.
    static std::optional<QelCurlJSONBody> read(const QString &body);

    const QString &text() const { return m_text; }
    // Whether the body is plain JSON, laid out from its text alone (QelJSON::Reindented::fromText).
    bool plain() const { return m_plain; }
    // Whether the text holds the body's tokens as they stand (QelJSON::Reindented::asWritten),
    // so that it is also the body's layout as the preview shows it.
    bool asWritten() const { return m_asWritten; }
    // Parsed from the body on every call.
    QelJSON value() const;

private:
    QelCurlJSONBody() = default;

    QString m_body;
    QString m_text;
    bool m_plain = false;
    bool m_asWritten = false;
};

// The body curl sends for a request, as its data and form options describe it: text pieces
// (some read from files) joined with "&", or the parts of a multipart form. Nothing is read
// here; the programs that are written read the files themselves.
struct QelCurlBody
{
    struct Piece
    {
        QString text;                // literal text; for a file, the part before it (name=)
        std::optional<QString> file; // curl reads this file ("-" is standard input)
        bool stripLineBreaks = false; // -d @file drops CR and LF, and ends at a NUL byte
        bool encode = false;          // --data-urlencode [name]@file encodes what it reads
        bool glued = false;           // a --json piece follows the piece before it with no "&"
    };
    struct Part
    {
        QString name;
        QString value;               // the field's text; for a file, its path
        bool file = false;           // name=@path: an upload
        bool fileContent = false;    // name=<path: the file's text as a field
        std::optional<QString> type; // ;type=
        std::optional<QString> fileName; // ;filename=, else the path's last segment for an upload
    };

    QList<Piece> pieces;
    QList<Part> parts; // a multipart form
    QString text;      // a body with no file to read and no form: what curl sends
    bool multipart = false;
    bool upload = false; // -T: the one piece is a file sent as it is, with no type

    static QelCurlBody read(const QelCurlRequest &request);

    bool readsFiles() const;
    // The form or text a program can write as it stands: no file to read, no form to build.
    bool isPlain() const { return !multipart && !readsFiles(); }
    // The type curl gives a text body unless a Content-Type header is set.
    static constexpr QStringView formType = u"application/x-www-form-urlencoded";
};

// The pieces a program adds to the URL's query as it runs (the request's queryFiles), in
// command order: encoded text as curl adds it, or a file curl reads and encodes, after its
// `text` ("name=" or nothing).
QList<QelCurlBody::Piece> curlQueryPieces(const QelCurlRequest &request);

// How big the body curl sends is where it is known: the bytes of the command's own text, and
// the files curl reads into it ("upload.txt, URL-encoded"), which only curl opens.
struct QelCurlBodySize
{
    qint64 literalBytes = 0;
    QStringList files;
};
QelCurlBodySize curlBodySize(const QelCurlRequest &request);

// The type curl gives an uploaded file from its name's extension.
QString curlFileType(QStringView path);

// The headers curl sends that the command sets: the request's own, and the form type of a
// text body when no Content-Type is given. A multipart body's own type (with its boundary)
// is the client library's to write, so a Content-Type given for it is left out.
QList<QelCurlPair> curlSentHeaders(const QelCurlRequest &request, const QelCurlBody &body);

// What a program written from the request cannot send as curl does, one sentence each: a
// second command in the paste, a URL with a blank, standard input as a body, a cookie file.
QStringList curlCodeNotes(const QelCurlRequest &request, std::optional<int> secondCommandLine);

// What a fetch() program cannot send as curl does: a body with GET or HEAD.
QStringList curlFetchNotes(const QelCurlRequest &request);

// `code` with each note as a comment line at its top, in the comment style of its language
// ("//" or "#").
QString withCurlNotes(const QString &code, const QStringList &notes, QStringView commentMark);

} // namespace DesktopWorkspace
