/*
 * Writes the part of a generated program that rebuilds curl's body, as JavaScript, Python or an
 * HTTPie shell script. Each writer turns a QelCurlBody into a Written: the body's expression, with
 * the imports, the statements before and after, and the notes it needs. They take the body in the
 * same order: a multipart form part by part, then plain text, then text mixed with files, which
 * segments() first merges into runs. In these text bodies a byte that is no UTF-8 text is written
 * as an escape or a number, so that it goes out as that byte.
 */
#include "Engines/Curl/QelCurlBodyCode.h"

#include "Engines/Curl/QelCodeLines_p.h"

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelCurlBodyCode {

namespace {

using CurlFeature::CurlWords::byteAt;
using CurlFeature::CurlWords::holdsBytes;
using CurlFeature::CurlWords::isByte;
using QelCurlCode::Style;

QString jsQuoted(QStringView text)
{
    return QelCurlCode::quote(text, Style::javaScript);
}

QString pyQuoted(QStringView text)
{
    return QelCurlCode::quote(text, Style::python);
}

bool isASCII(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

QString hexByte(uchar byte)
{
    return QString::number(byte, 16).toUpper().rightJustified(2, u'0');
}

// A program that reads its files by name reads a file named "-" where curl reads standard input.
QStringList standardInputNotes(const QelCurlBody &body)
{
    const bool standardInput = std::any_of(body.pieces.begin(), body.pieces.end(),
                                           [](const QelCurlBody::Piece &piece) { return piece.file == u"-"; });
    if (!standardInput)
        return {};
    return {u"curl reads the body from standard input (@-); this program reads a file named \"-\"."_s};
}

QString typedNote(const QelCurlBody::Part &part)
{
    // part.type must be set. FormData names a Blob given without a file name "blob".
    return u"The field \""_s + part.name + u"\" goes with the type "_s + *part.type
        + u" as a file part named \"blob\"; curl sends it with no file name."_s;
}

// A text body, or the text pieces and files of one, in the order curl joins them: runs of
// text, each file between them.
struct Segment
{
    QString text;                      // a run of literal text, or
    // Points into the body's own pieces, so a segment must not outlive the QelCurlBody it came
    // from.
    const QelCurlBody::Piece *file = nullptr; // a file curl reads
};

QList<Segment> segments(const QelCurlBody &body)
{
    QList<Segment> out;
    const auto addText = [&out](const QString &text) {
        // No empty run is kept, so a lone file gives exactly one segment, which httpie() tests
        // for.
        if (text.isEmpty())
            return;
        if (!out.isEmpty() && !out.back().file)
            out.back().text += text;
        else
            out.append({text});
    };
    for (qsizetype i = 0; i < body.pieces.size(); ++i) {
        const QelCurlBody::Piece &piece = body.pieces[i];
        // The "&" joins the text around it: a=1, then n= with the file f, then b=2 gives the run
        // a=1&n=, the file f, and the run &b=2.
        if (i > 0 && !piece.glued)
            addText(u"&"_s);
        addText(piece.text);
        if (piece.file)
            out.append({QString(), &piece});
    }
    return out;
}

// The lines that declare a JavaScript function a body read from files calls.
const QStringList &curlTextHelper()
{
    // The bytes are cut at the NUL before 13 (CR) and 10 (LF) are dropped: a, CR, LF, b, NUL, c
    // leaves ab.
    static const QStringList lines = {
        u"const curlText = (bytes) =>"_s,
        u"  // curl sends a -d file up to its first NUL byte, without its line breaks."_s,
        u"  (bytes.indexOf(0) < 0 ? bytes : bytes.subarray(0, bytes.indexOf(0))).filter((c) => c !== 13 && c !== 10);"_s,
    };
    return lines;
}

const QStringList &formEncodedHelper()
{
    // Gives a string, which the caller turns into bytes again. The bytes 61 20 2F C3 A9 become
    // a+%2F%C3%A9; padStart() keeps two digits for a byte under 16, so a line feed is %0A.
    static const QStringList lines = {
        u"const formEncoded = (bytes) =>"_s,
        u"  // curl encodes every byte but ASCII letters, digits and -._~, a blank as +."_s,
        u"  Array.from(bytes, (c) =>"_s,
        u"    /[\\w.~-]/.test(String.fromCharCode(c)) ? String.fromCharCode(c) : c === 32 ? \"+\" : \"%\" + c.toString(16).toUpperCase().padStart(2, \"0\")"_s,
        u"  ).join(\"\");"_s,
    };
    return lines;
}

// The Python and shell expressions of what curl reads from a file of a body.
QString pythonFile(const QelCurlBody::Piece &piece, QStringList &imports)
{
    QString read = u"open("_s + pyQuoted(*piece.file) + u", \"rb\").read()"_s;
    if (piece.stripLineBreaks)
        read += u".split(b\"\\0\")[0].replace(b\"\\r\", b\"\").replace(b\"\\n\", b\"\")"_s;
    if (piece.encode) {
        imports.append(u"import urllib.parse"_s);
        // quote_plus() takes the bytes and returns a str; encode() makes it bytes again, since
        // python() joins the pieces with +, which cannot mix the two.
        read = u"urllib.parse.quote_plus("_s + read + u", safe=\"\").encode()"_s;
    }
    return read;
}

QString shellFile(const QelCurlBody::Piece &piece)
{
    const QString file = shellQuoted(*piece.file);
    if (piece.encode)
        return u"python3 -c 'import sys, urllib.parse; print(urllib.parse.quote_plus(sys.stdin.buffer.read(), safe=\"\"), end=\"\")' < "_s
            + file;
    if (piece.stripLineBreaks)
        return u"python3 -c 'import sys; sys.stdout.buffer.write(sys.stdin.buffer.read().split(b\"\\0\")[0]"
               u".replace(b\"\\r\", b\"\").replace(b\"\\n\", b\"\"))' < "_s
            + file;
    // cat reads the script's own standard input for "-", which is why httpie() avoids a plain
    // redirection for that name.
    return u"cat "_s + file;
}

} // namespace

// A string would be sent as UTF-8, turning the byte FF into C3 BF, so the body is written as an
// array of bytes. For a, the byte FF and b it holds the encoded "a", then 0xff, then the encoded
// "b".
QString javaScriptBytes(QStringView text)
{
    QStringList items;
    qsizetype from = 0;
    const auto flushText = [&](qsizetype to) {
        // Writes the text between the last byte and `to`; two bytes side by side leave no text,
        // hence no item.
        if (to > from)
            items.append(u"...new TextEncoder().encode("_s + jsQuoted(text.sliced(from, to - from)) + u')');
    };
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!isByte(text, at))
            continue;
        flushText(at);
        items.append(u"0x"_s + hexByte(uchar(byteAt(text, at))).toLower());
        from = at + 1;
    }
    flushText(text.size());
    return u"new Uint8Array(["_s + items.join(u", "_s) + u"])"_s;
}

QString pythonText(QStringView text)
{
    // Must be tested first: Python's plain encode() raises an error on the lone surrogates that
    // stand for bytes. ASCII text stays a str; other text is encoded so that it goes as UTF-8
    // whatever the client would choose.
    if (holdsBytes(text))
        return pyQuoted(text) + u".encode(\"utf-8\", \"surrogateescape\")"_s;
    return isASCII(text) ? pyQuoted(text) : pyQuoted(text) + u".encode()"_s;
}

QString ansiQuoted(QStringView text)
{
    QString out = u"$'"_s;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        // Tested before the rest, as the surrogate would otherwise be copied as a character. bash
        // reads at most two digits after \x, so FF followed by 1 is written \xFF1 and read as the
        // byte and the digit.
        if (isByte(text, at)) {
            out += u"\\x"_s + hexByte(uchar(byteAt(text, at)));
        } else if (c == u'\\' || c == u'\'') {
            out += u'\\';
            out += c;
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            out += u"\\x"_s + hexByte(uchar(c.unicode()));
        } else {
            out += c;
        }
    }
    return out + u'\'';
}

Written javaScript(const QelCurlBody &body)
{
    Written written;
    // Set wherever readFile() is written, so that the import below is added once, and only when it
    // is used.
    bool reads = false;
    if (body.multipart) {
        written.before.append(u"const form = new FormData();"_s);
        for (const QelCurlBody::Part &part : body.parts) {
            QString value;
            if (part.file) {
                reads = true;
                // The type can be dereferenced: QelCurlBody::read() gives each file part one. The
                // last argument of append() is the file name the part is sent under.
                value = u"new Blob([await readFile("_s + jsQuoted(part.value) + u")], { type: "_s + jsQuoted(*part.type)
                    + u" }), "_s + jsQuoted(part.fileName.value_or(QString()));
            } else if (part.fileContent) {
                // FormData turns every line break of a text field into CR LF; a Blob keeps the
                // file's bytes, at the cost of a file name.
                reads = true;
                value = u"new Blob([await readFile("_s + jsQuoted(part.value) + u")]"_s
                    + (part.type ? u", { type: "_s + jsQuoted(*part.type) + u" })"_s : u")"_s);
                written.notes.append(u"The field \""_s + part.name + u"\" goes as a file part named \"blob\""_s
                                     + (part.type ? QString() : u", of type application/octet-stream,"_s)
                                     + u" so that the line breaks of "_s + part.value
                                     + (part.type ? u" stay as they are; curl sends it with no file name."_s
                                                  : u" stay as they are; curl sends it with no file name or type."_s));
            } else if (part.type) {
                value = u"new Blob(["_s + jsQuoted(part.value) + u"], { type: "_s + jsQuoted(*part.type) + u" })"_s;
                written.notes.append(typedNote(part));
            } else {
                value = jsQuoted(part.value);
            }
            written.before.append(u"form.append("_s + jsQuoted(part.name) + u", "_s + value + u");"_s);
        }
        written.value = u"form"_s;
    } else if (body.isPlain()) {
        if (!body.text.isEmpty())
            written.value = holdsBytes(body.text) ? javaScriptBytes(body.text) : jsQuoted(body.text);
    } else {
        bool curlText = false;
        bool formEncoded = false;
        QStringList items;
        for (const Segment &segment : segments(body)) {
            if (!segment.file) {
                // Buffer.concat() takes byte arrays, not strings, so each run of text is made one
                // too.
                items.append(holdsBytes(segment.text) ? javaScriptBytes(segment.text)
                                                      : u"Buffer.from("_s + jsQuoted(segment.text) + u')');
                continue;
            }
            reads = true;
            QString read = u"await readFile("_s + jsQuoted(*segment.file->file) + u')';
            // curlText() and formEncoded() are declared once in `before` however many files use
            // them. dataPiece() sets at most one of the two flags for a piece.
            if (segment.file->stripLineBreaks) {
                curlText = true;
                read = u"curlText("_s + read + u')';
            }
            if (segment.file->encode) {
                formEncoded = true;
                read = u"Buffer.from(formEncoded("_s + read + u"))"_s;
            }
            items.append(read);
        }
        written.value = items.size() == 1 ? items.front() : u"Buffer.concat(["_s + items.join(u", "_s) + u"])"_s;
        if (curlText)
            written.before += curlTextHelper();
        if (formEncoded)
            written.before += formEncodedHelper();
    }
    if (reads)
        written.imports.append(u"import { readFile } from \"node:fs/promises\";"_s);
    written.notes += standardInputNotes(body);
    return written;
}

Written python(const QelCurlBody &body)
{
    Written written;
    if (body.multipart) {
        QStringList items;
        for (const QelCurlBody::Part &part : body.parts) {
            QString value;
            // requests takes (name, (file name, content, type)); None as the file name makes the
            // part a plain field with no filename.
            if (part.file)
                value = pyQuoted(part.fileName.value_or(QString())) + u", open("_s + pyQuoted(part.value) + u", \"rb\"), "_s
                    + pyQuoted(*part.type);
            else if (part.fileContent)
                value = u"None, open("_s + pyQuoted(part.value) + u", \"rb\").read()"_s;
            else
                value = u"None, "_s + pythonText(part.value) + (part.type ? u", "_s + pyQuoted(*part.type) : QString());
            items.append(u"        ("_s + pyQuoted(part.name) + u", ("_s + value + u")),"_s);
        }
        // A list of pairs keeps the order of the fields and lets a name come twice, which a dict
        // would not.
        written.value = u"files=[\n"_s + items.join(u'\n') + u"\n    ]"_s;
        return written;
    }
    if (body.isPlain()) {
        if (!body.text.isEmpty())
            written.value = u"data="_s + pythonText(body.text);
        return written;
    }
    // Every item must be bytes for the + below, so ASCII text is encoded here too, unlike in
    // pythonText(). --data-binary a=1 --data-binary @f gives data="a=1&".encode() + open("f",
    // "rb").read().
    QStringList items;
    for (const Segment &segment : segments(body)) {
        if (segment.file)
            items.append(pythonFile(*segment.file, written.imports));
        else
            items.append(holdsBytes(segment.text) ? pythonText(segment.text) : pyQuoted(segment.text) + u".encode()"_s);
    }
    written.imports.removeDuplicates();
    written.value = u"data="_s + items.join(u" + "_s);
    written.notes += standardInputNotes(body);
    return written;
}

Written httpie(const QelCurlBody &body)
{
    Written written;
    if (body.multipart) {
        written.options = {u"--multipart"_s};
        QStringList items;
        QStringList temporary;
        QStringList folders;
        for (const QelCurlBody::Part &part : body.parts) {
            // The name HTTPie would send. Only a filename= that differs from it, is not empty and
            // has no slash leads to a copy: -F 'p=@dir/a.png;filename=b.png' is copied to b.png in
            // a new folder.
            const QString ownName = part.value.sliced(part.value.lastIndexOf(u'/') + 1);
            if (part.file && part.fileName && *part.fileName != ownName && !part.fileName->isEmpty()
                && !part.fileName->contains(u'/')) {
                // HTTPie names a part after its file: a copy of it takes the name curl gives.
                const QString folder = u"named"_s + QString::number(folders.size() + 1);
                folders.append(u"\"$"_s + folder + u'"');
                written.before.append(folder + u"=$(mktemp -d)"_s);
                written.before.append(u"cp "_s + shellQuoted(part.value) + u" \"$"_s + folder + u"\"/"_s
                                      + shellQuoted(*part.fileName));
                // One shell word from three quoted pieces; the variable stands in double quotes so
                // that the shell expands it: 'p@'"$named1"/'b.png;type=image/png'.
                items.append(httpieItem(part.name, u"@", QString()) + u"\"$"_s + folder + u"\"/"_s
                             + shellQuoted(*part.fileName + u";type="_s + *part.type));
            } else if (part.file) {
                items.append(httpieItem(part.name, u"@", part.value + u";type="_s + *part.type));
            } else if (part.fileContent) {
                items.append(httpieItem(part.name, u"=@", part.value));
            } else if (part.type) {
                // HTTPie types only a file part: the value goes through a temporary file.
                const QString file = u"part"_s + QString::number(temporary.size() + 1);
                temporary.append(u"\"$"_s + file + u'"');
                written.before.append(file + u"=$(mktemp)"_s);
                // printf '%s' writes the value as it is: no line feed added, no % or backslash
                // read.
                written.before.append(u"printf '%s' "_s + shellQuoted(part.value) + u" > \"$"_s + file + u'"');
                items.append(httpieItem(part.name, u"@", QString()) + u"\"$"_s + file + u'"'
                             + shellQuoted(u";type="_s + *part.type));
                written.notes.append(u"The field \""_s + part.name + u"\" goes with the type "_s + *part.type
                                     + u" as a file part; curl sends it with no file name."_s);
            } else {
                items.append(httpieItem(part.name, u"=", part.value));
                if (httpieDropsBackslash(part.value))
                    written.notes.append(u"HTTPie reads a backslash before :, ;, = or @ as an escape: the field \""_s
                                         + part.name + u"\" goes without it."_s);
            }
        }
        written.value = items.join(u" \\\n  "_s);
        if (!temporary.isEmpty())
            written.after.append(u"rm -f "_s + temporary.join(u' '));
        if (!folders.isEmpty())
            written.after.append(u"rm -rf "_s + folders.join(u' '));
        return written;
    }
    if (body.upload) {
        // The file goes on standard input, byte for byte; "-" is the program's own.
        written.readsStandardInput = true;
        // An upload has exactly one piece, with its file set, as QelCurlBody::read() builds it.
        // For "-" the value stays empty.
        const QString &file = *body.pieces.front().file;
        if (file != u"-")
            written.value = u"< "_s + shellQuoted(file);
        return written;
    }
    if (body.isPlain()) {
        // HTTPie takes its arguments as text: bytes no text holds go on standard input.
        if (holdsBytes(body.text)) {
            written.readsStandardInput = true;
            written.input.append(u"printf '%s' "_s + ansiQuoted(body.text));
        } else if (!body.text.isEmpty()) {
            written.value = u"--raw "_s + shellQuoted(body.text);
        }
        return written;
    }
    // Read from files, the body goes on standard input as curl reads them, byte for byte.
    written.readsStandardInput = true;
    const QList<Segment> pieces = segments(body);
    // A body that gets here reads at least one file, and a file is a segment of its own, so a
    // single segment is a file and its pointer is not null. Such a file, sent unchanged, needs
    // only a redirection; "-" goes through cat instead.
    if (pieces.size() == 1 && !pieces.front().file->stripLineBreaks && !pieces.front().file->encode
        && *pieces.front().file->file != u"-") {
        written.value = u"< "_s + shellQuoted(*pieces.front().file->file);
        return written;
    }
    // The producers' outputs follow one another in this order with nothing between them, since
    // segments() already holds each "&". With --data-binary, a=1 and the file f give printf '%s'
    // 'a=1&', then cat 'f'.
    for (const Segment &segment : pieces) {
        if (segment.file)
            written.input.append(shellFile(*segment.file));
        else
            written.input.append(u"printf '%s' "_s + (holdsBytes(segment.text) ? ansiQuoted(segment.text)
                                                                              : shellQuoted(segment.text)));
    }
    return written;
}

QStringList unwrittenNotes(const QelCurlBody &body)
{
    QStringList notes;
    if (body.multipart)
        notes.append(u"curl sends the form fields as multipart/form-data; this program sends them as one text."_s);
    for (const QelCurlBody::Piece &piece : body.pieces) {
        // An upload's piece has a file too, so this case must come before the general one.
        if (piece.file && body.upload)
            notes.append(u"curl sends the file "_s + *piece.file + u" as the body; this program sends none."_s);
        else if (piece.file)
            notes.append(u"curl reads the body from "_s + *piece.file + u"; this program sends the text \"@"_s
                         + *piece.file + u"\" instead."_s);
    }
    return notes;
}

} // namespace DesktopWorkspace::QelCurlBodyCode
