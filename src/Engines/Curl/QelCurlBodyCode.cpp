#include "Engines/Curl/QelCurlBodyCode.h"

#include "Engines/JSON/QelJSON.h"

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelCurlBodyCode {

namespace {

// A JSON string literal is a string literal in JavaScript and Python alike.
QString quoted(const QString &text)
{
    return QelJSON::quote(text);
}

QString shellQuoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', u"'\\''"_s) + u'\'';
}

// Text between double quotes in a shell: the characters a shell reads there escaped.
QString doubleQuotedInner(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\' || c == u'$' || c == u'`')
            out += u'\\';
        out += c;
    }
    return out;
}

QString typedNote(const QelCurlBody::Part &part)
{
    return u"The field \""_s + part.name + u"\" goes with the type "_s + *part.type
        + u" as a file part named \"blob\"; curl sends it with no file name."_s;
}

} // namespace

Written javaScript(const QelCurlBody &body)
{
    Written written;
    bool reads = false;
    if (body.multipart) {
        written.before.append(u"const form = new FormData();"_s);
        for (const QelCurlBody::Part &part : body.parts) {
            QString value;
            if (part.file) {
                reads = true;
                value = u"new Blob([await readFile("_s + quoted(part.value) + u")], { type: "_s + quoted(*part.type)
                    + u" }), "_s + quoted(part.fileName.value_or(QString()));
            } else if (part.fileContent) {
                // FormData turns every line break of a text field into CR LF; a Blob keeps the
                // file's bytes, at the cost of a file name.
                reads = true;
                value = u"new Blob([await readFile("_s + quoted(part.value) + u")]"_s
                    + (part.type ? u", { type: "_s + quoted(*part.type) + u" })"_s : u")"_s);
                written.notes.append(u"The field \""_s + part.name + u"\" goes as a file part named \"blob\""_s
                                     + (part.type ? QString() : u", of type application/octet-stream,"_s)
                                     + u" so that the line breaks of "_s + part.value
                                     + (part.type ? u" stay as they are; curl sends it with no file name."_s
                                                  : u" stay as they are; curl sends it with no file name or type."_s));
            } else if (part.type) {
                value = u"new Blob(["_s + quoted(part.value) + u"], { type: "_s + quoted(*part.type) + u" })"_s;
                written.notes.append(typedNote(part));
            } else {
                value = quoted(part.value);
            }
            written.before.append(u"form.append("_s + quoted(part.name) + u", "_s + value + u");"_s);
        }
        written.value = u"form"_s;
    } else if (body.pieces.size() == 1 && body.pieces.front().file && !body.pieces.front().stripLineBreaks
               && !body.pieces.front().encode) {
        reads = true;
        written.value = u"await readFile("_s + quoted(*body.pieces.front().file) + u')';
    } else {
        QStringList expressions;
        for (const QelCurlBody::Piece &piece : body.pieces) {
            if (!piece.file) {
                expressions.append(quoted(piece.text));
                continue;
            }
            reads = true;
            QString read = u"(await readFile("_s + quoted(*piece.file) + u", \"utf8\"))"_s;
            if (piece.stripLineBreaks)
                read += u".replace(/[\\r\\n]/g, \"\")"_s;
            if (piece.encode)
                read = u"encodeURIComponent("_s + read
                    + u").replace(/[!'()*]/g, (c) => \"%\" + c.charCodeAt(0).toString(16).toUpperCase())"
                      u".replace(/%20/g, \"+\")"_s;
            expressions.append(piece.text.isEmpty() ? read : quoted(piece.text) + u" + "_s + read);
        }
        written.value = expressions.size() == 1 ? expressions.front()
                                                : u'[' + expressions.join(u", "_s) + u"].join(\"&\")"_s;
    }
    if (reads)
        written.imports.append(u"import { readFile } from \"node:fs/promises\";"_s);
    return written;
}

Written python(const QelCurlBody &body)
{
    Written written;
    if (body.multipart) {
        QStringList items;
        for (const QelCurlBody::Part &part : body.parts) {
            QString value;
            if (part.file)
                value = quoted(part.fileName.value_or(QString())) + u", open("_s + quoted(part.value) + u", \"rb\"), "_s
                    + quoted(*part.type);
            else if (part.fileContent)
                value = u"None, open("_s + quoted(part.value) + u", \"rb\").read()"_s;
            else
                value = u"None, "_s + quoted(part.value) + (part.type ? u", "_s + quoted(*part.type) : QString());
            items.append(u"        ("_s + quoted(part.name) + u", ("_s + value + u")),"_s);
        }
        written.value = u"files=[\n"_s + items.join(u'\n') + u"\n    ]"_s;
        return written;
    }
    QStringList expressions;
    for (const QelCurlBody::Piece &piece : body.pieces) {
        if (!piece.file) {
            expressions.append(quoted(piece.text) + u".encode()"_s);
            continue;
        }
        QString read = u"open("_s + quoted(*piece.file) + u", \"rb\").read()"_s;
        if (piece.stripLineBreaks)
            read += u".replace(b\"\\r\", b\"\").replace(b\"\\n\", b\"\")"_s;
        if (piece.encode) {
            written.imports.append(u"import urllib.parse"_s);
            read = u"urllib.parse.quote_plus("_s + read + u", safe=\"\").encode()"_s;
        }
        expressions.append(piece.text.isEmpty() ? read : quoted(piece.text) + u".encode() + "_s + read);
    }
    written.imports.removeDuplicates();
    written.value = u"data="_s
        + (expressions.size() == 1 ? expressions.front() : u"b\"&\".join(["_s + expressions.join(u", "_s) + u"])"_s);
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
            const QString ownName = part.value.sliced(part.value.lastIndexOf(u'/') + 1);
            if (part.file && part.fileName && *part.fileName != ownName && !part.fileName->isEmpty()
                && !part.fileName->contains(u'/')) {
                // HTTPie names a part after its file: a copy of it takes the name curl gives.
                const QString folder = u"named"_s + QString::number(folders.size() + 1);
                folders.append(u"\"$"_s + folder + u'"');
                written.before.append(folder + u"=$(mktemp -d)"_s);
                written.before.append(u"cp "_s + shellQuoted(part.value) + u" \"$"_s + folder + u"\"/"_s
                                      + shellQuoted(*part.fileName));
                items.append(shellQuoted(part.name + u'@') + u"\"$"_s + folder + u"\"/"_s
                             + shellQuoted(*part.fileName + u";type="_s + *part.type));
            } else if (part.file) {
                items.append(shellQuoted(part.name + u'@' + part.value + u";type="_s + *part.type));
            } else if (part.fileContent) {
                items.append(shellQuoted(part.name + u"=@"_s + part.value));
            } else if (part.type) {
                // HTTPie types only a file part: the value goes through a temporary file.
                const QString file = u"part"_s + QString::number(temporary.size() + 1);
                temporary.append(u"\"$"_s + file + u'"');
                written.before.append(file + u"=$(mktemp)"_s);
                written.before.append(u"printf '%s' "_s + shellQuoted(part.value) + u" > \"$"_s + file + u'"');
                items.append(shellQuoted(part.name + u'@') + u"\"$"_s + file + u'"'
                             + shellQuoted(u";type="_s + *part.type));
                written.notes.append(u"The field \""_s + part.name + u"\" goes with the type "_s + *part.type
                                     + u" as a file part; curl sends it with no file name."_s);
            } else {
                items.append(shellQuoted(part.name + u'=' + part.value));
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
        const QString &file = *body.pieces.front().file;
        if (file != u"-")
            written.value = u"< "_s + shellQuoted(file);
        return written;
    }
    QString raw;
    for (const QelCurlBody::Piece &piece : body.pieces) {
        if (!raw.isEmpty())
            raw += u'&';
        raw += doubleQuotedInner(piece.text);
        if (!piece.file)
            continue;
        const QString file = shellQuoted(*piece.file);
        if (piece.encode)
            raw += u"$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote_plus(sys.stdin.buffer.read(), safe=\"\"), end=\"\")' < "_s
                + file + u')';
        else if (piece.stripLineBreaks)
            raw += u"$(tr -d '\\r\\n' < "_s + file + u')';
        else
            raw += u"$(cat "_s + file + u')';
        if (!piece.stripLineBreaks && !piece.encode)
            written.notes.append(u"The shell drops the line breaks that end "_s + *piece.file
                                 + u"; curl sends them."_s);
    }
    written.value = u"--raw \""_s + raw + u'"';
    return written;
}

QStringList unwrittenNotes(const QelCurlBody &body)
{
    QStringList notes;
    if (body.multipart)
        notes.append(u"curl sends the form fields as multipart/form-data; this program sends them as one text."_s);
    for (const QelCurlBody::Piece &piece : body.pieces) {
        if (piece.file && body.upload)
            notes.append(u"curl sends the file "_s + *piece.file + u" as the body; this program sends none."_s);
        else if (piece.file)
            notes.append(u"curl reads the body from "_s + *piece.file + u"; this program sends the text \"@"_s
                         + *piece.file + u"\" instead."_s);
    }
    return notes;
}

} // namespace DesktopWorkspace::QelCurlBodyCode
