/*
 * Turns the data, form and upload options of a parsed curl command into a QelCurlBody, and derives
 * from the request the headers, body size, query pieces and notes that go with a written program.
 * QelCurlBody::read() sorts the options into text pieces or form parts, and curlBodySize() starts
 * from its result. curlSentHeaders() takes a body already read and relies on its multipart and
 * upload flags, so both arguments must come from the same request. Paths are carried as text and
 * no file is opened here.
 */
#include "Engines/Curl/QelCurlBody.h"

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

// A -F value after its "=": the content, possibly in double quotes, then ";name=value"
// parameters of which curl reads type and filename.
QelCurlBody::Part formPart(const QString &item)
{
    QelCurlBody::Part part;
    const qsizetype equals = item.indexOf(u'=');
    part.name = equals < 0 ? item : item.first(equals);
    QStringView rest = equals < 0 ? QStringView() : QStringView(item).sliced(equals + 1);
    if (rest.startsWith(u'@')) {
        part.file = true;
        rest = rest.sliced(1);
    } else if (rest.startsWith(u'<')) {
        part.fileContent = true;
        rest = rest.sliced(1);
    }
    // i ends just past the closing quote. A backslash gives the next character as it is, so
    // "a\"b";type=text/plain has the value a"b. Without a closing quote the loop stops at the end,
    // and the minimum keeps i within the text for the slices below.
    qsizetype i = 0;
    if (rest.startsWith(u'"')) {
        for (i = 1; i < rest.size() && rest[i] != u'"'; ++i) {
            if (rest[i] == u'\\' && i + 1 < rest.size())
                ++i;
            part.value += rest[i];
        }
        i = std::min(i + 1, rest.size());
    }
    // Up to the first ";" that starts a parameter curl knows; any other ";" is content.
    const auto parameterAt = [&](qsizetype at) {
        const QStringView after = rest.sliced(at + 1);
        return after.startsWith(u"type=") || after.startsWith(u"filename=") || after.startsWith(u"headers=")
            || after.startsWith(u"encoder=");
    };
    // Content after a closing quote still joins the value. For x;y;type=text/plain the first ";"
    // starts no known parameter, so the value is x;y and the split below sees ;type=text/plain.
    qsizetype end = i;
    while (end < rest.size() && !(rest[end] == u';' && parameterAt(end)))
        ++end;
    part.value += rest.sliced(i, end - i);
    for (QStringView parameter : rest.sliced(end).split(u';', Qt::SkipEmptyParts)) {
        if (parameter.startsWith(u"type="))
            part.type = parameter.sliced(5).toString();
        else if (parameter.startsWith(u"filename="))
            part.fileName = parameter.sliced(9).toString();
    }
    // Runs after the parameters so that a given filename= wins. Without a slash lastIndexOf() is
    // -1 and the whole path is the name; dir/a.png gives a.png.
    if (part.file && !part.fileName)
        part.fileName = part.value.sliced(part.value.lastIndexOf(u'/') + 1);
    // An upload leaves here with both its type and its file name set; the code writers dereference
    // the type of a file part without a check.
    if (part.file && !part.type)
        part.type = curlFileType(part.value);
    return part;
}

QelCurlBody::Piece dataPiece(const QString &value, QelCurlData kind)
{
    switch (kind) {
    case QelCurlData::data:
    case QelCurlData::binary:
    case QelCurlData::json:
        if (value.startsWith(u'@') && value.size() > 1)
            return {QString(), value.sliced(1), kind == QelCurlData::data, false};
        break;
    case QelCurlData::urlEncoded: {
        const qsizetype at = value.indexOf(u'@');
        const qsizetype equals = value.indexOf(u'=');
        if (at >= 0 && (equals < 0 || at < equals))
            return {at > 0 ? value.first(at) + u'=' : QString(), value.sliced(at + 1), false, true};
        break;
    }
    case QelCurlData::raw:
    case QelCurlData::form:
    case QelCurlData::formString:
        break;
    }
    return {value, std::nullopt, false, false};
}

} // namespace

std::optional<QelCurlJSONBody> QelCurlJSONBody::read(const QString &body)
{
    QelCurlJSONBody json;
    const QelJSON::Reindented how = QelJSON::writeReindented(body, json.m_text, u"  ");
    if (how == QelJSON::Reindented::notJSON)
        return std::nullopt;
    json.m_body = body;
    json.m_asWritten = how == QelJSON::Reindented::asWritten;
    // Tokens left as written also count as plain; any result other than these two leaves both
    // flags false.
    json.m_plain = json.m_asWritten || how == QelJSON::Reindented::fromText;
    return json;
}

QelJSON QelCurlJSONBody::value() const
{
    return QelJSON::parse(m_body).value_or(QelJSON());
}

QelCurlBody QelCurlBody::read(const QelCurlRequest &request)
{
    QelCurlBody body;
    body.multipart = request.isMultipart;
    for (qsizetype i = 0; i < request.data.size(); ++i) {
        // An entry without a recorded kind counts as raw, whose "@" is literal text.
        const QelCurlData kind = request.dataKinds.value(i, QelCurlData::raw);
        if (kind == QelCurlData::form) {
            body.parts.append(formPart(request.data[i]));
        } else if (kind == QelCurlData::formString) {
            // The value is taken whole after the first "=": a leading "@" or "<" and a ;type= stay
            // text, unlike in formPart().
            const qsizetype equals = request.data[i].indexOf(u'=');
            body.parts.append({equals < 0 ? request.data[i] : request.data[i].first(equals),
                               equals < 0 ? QString() : request.data[i].sliced(equals + 1)});
        } else if (!body.multipart) {
            body.pieces.append(dataPiece(request.data[i], kind));
            // Later --json pieces follow with no "&": {"a":1, and "b":2} join to one object. The
            // first piece has nothing before it and is not glued.
            body.pieces.back().glued = i > 0 && kind == QelCurlData::json;
        }
    }
    // -T sends the file's bytes as they are; with data beside it curl sends the file alone.
    if (request.uploadFile && !body.multipart) {
        body.pieces = {{QString(), *request.uploadFile, false, false}};
        body.upload = true;
    }
    // Depends on the final pieces and the multipart flag, so it comes last; for files or forms the
    // text stays empty.
    if (body.isPlain())
        body.text = request.body();
    return body;
}

bool QelCurlBody::readsFiles() const
{
    return std::any_of(pieces.begin(), pieces.end(), [](const Piece &piece) { return piece.file.has_value(); });
}

QelCurlBodySize curlBodySize(const QelCurlRequest &request)
{
    const QelCurlBody body = QelCurlBody::read(request);
    QelCurlBodySize size;
    if (!body.readsFiles()) {
        size.literalBytes = CurlFeature::CurlWords::byteCount(request.body());
        return size;
    }
    for (qsizetype i = 0; i < body.pieces.size(); ++i) {
        const QelCurlBody::Piece &piece = body.pieces[i];
        // The 1 is the "&" joining a piece to the one before. With -d a=1 and --data-urlencode
        // name@f the count is 3 + 1 + 5 = 9, and f goes to the files, its size unknown.
        size.literalBytes += CurlFeature::CurlWords::bytes(piece.text).size() + (i > 0 && !piece.glued ? 1 : 0);
        if (piece.file)
            size.files.append(piece.encode ? *piece.file + u", URL-encoded"_s : *piece.file);
    }
    return size;
}

QString curlFileType(QStringView path)
{
    static const QList<std::pair<QStringView, QString>> types = {
        {u".gif", u"image/gif"_s},      {u".jpg", u"image/jpeg"_s},        {u".jpeg", u"image/jpeg"_s},
        {u".png", u"image/png"_s},      {u".svg", u"image/svg+xml"_s},     {u".txt", u"text/plain"_s},
        {u".htm", u"text/html"_s},      {u".html", u"text/html"_s},        {u".pdf", u"application/pdf"_s},
        {u".xml", u"application/xml"_s},
    };
    for (const auto &[extension, type] : types) {
        if (path.endsWith(extension, Qt::CaseInsensitive))
            return type;
    }
    return u"application/octet-stream"_s;
}

QList<QelCurlPair> curlSentHeaders(const QelCurlRequest &request, const QelCurlBody &body)
{
    // curl sends the headers of its options before those of -H: Authorization (-u,
    // --oauth2-bearer), User-Agent, Referer and Cookie, in that order; --json's type and
    // Accept after them all.
    QList<qsizetype> order;
    for (const QStringView name : {u"authorization", u"user-agent", u"referer", u"cookie"}) {
        for (const qsizetype at : request.optionHeaders) {
            if (at < request.headers.size() && request.headers[at].first.compare(name, Qt::CaseInsensitive) == 0)
                order.append(at);
        }
    }
    for (qsizetype at = 0; at < request.headers.size(); ++at) {
        if (!request.optionHeaders.contains(at))
            order.append(at);
    }
    // Takes the option headers not named above. With X-A from -H at 0, and Accept at 1 and
    // Authorization at 2 from options, the order is 2, 0, 1; the contains() test keeps an index
    // from being added twice.
    for (const qsizetype at : request.optionHeaders) {
        if (at < request.headers.size() && !order.contains(at))
            order.append(at);
    }
    QList<QelCurlPair> headers;
    bool typed = false;
    for (const qsizetype at : std::as_const(order)) {
        const QelCurlPair &header = request.headers[at];
        const bool contentType = header.first.compare(u"content-type", Qt::CaseInsensitive) == 0;
        typed = typed || contentType;
        if (!(contentType && body.multipart))
            headers.append(header);
    }
    // The form type is the fallback for a text body alone: a Content-Type already given in any
    // case, a form, an upload or a command without data each rule it out.
    if (!typed && !body.multipart && !body.upload && !request.data.isEmpty())
        headers.append({u"Content-Type"_s, QelCurlBody::formType.toString()});
    return headers;
}

QStringList curlFetchNotes(const QelCurlRequest &request)
{
    const QString method = request.method.toUpper();
    if ((method != u"GET" && method != u"HEAD") || (request.data.isEmpty() && !request.uploadFile))
        return {};
    return {u"curl sends a body with its "_s + method + u"; fetch() cannot, and this program stops with "
                                                     u"\"Request with GET/HEAD method cannot have body\"."_s};
}

QList<QelCurlBody::Piece> curlQueryPieces(const QelCurlRequest &request)
{
    QList<QelCurlBody::Piece> pieces;
    for (const QString &value : request.queryFiles) {
        const qsizetype at = value.indexOf(u'@');
        const qsizetype equals = value.indexOf(u'=');
        if (value.startsWith(u'+') || at < 0 || (equals >= 0 && equals < at)) {
            pieces.append({CurlFeature::CurlCommand::urlQueryPiece(value)});
            continue;
        }
        // "name@file" sends name=content; "@file" the content alone.
        QelCurlBody::Piece piece{at == 0 ? QString() : value.first(at) + u'=', value.sliced(at + 1)};
        piece.encode = true;
        pieces.append(piece);
    }
    return pieces;
}

QStringList curlCodeNotes(const QelCurlRequest &request, std::optional<int> secondCommandLine)
{
    QStringList notes;
    if (secondCommandLine)
        notes.append(u"Only the first curl command is written; another starts on line "_s
                     + QString::number(*secondCommandLine) + u'.');
    if (std::any_of(request.url.begin(), request.url.end(), [](QChar c) { return c.isSpace(); }))
        notes.append(u"The URL holds a space, which curl refuses; this program sends it as %20."_s);
    for (const QString &flag : request.flags) {
        // -b with no "=" names a file of stored cookies.
        const qsizetype blank = flag.indexOf(u' ');
        // An entry is the option, a blank and its value: -b jar.txt splits at 2 into -b and
        // jar.txt. An option without a value gives no note.
        const QStringView name = blank < 0 ? QStringView(flag) : QStringView(flag).first(blank);
        if ((name == u"-b" || name == u"--cookie") && blank >= 0)
            notes.append(u"curl sends the cookies stored in the file "_s + flag.sliced(blank + 1)
                         + u" that match the host; this program sends none of them."_s);
    }
    return notes;
}

QString withCurlNotes(const QString &code, const QStringList &notes, QStringView commentMark)
{
    if (notes.isEmpty())
        return code;
    QString text;
    for (const QString &note : notes)
        text += commentMark.toString() + u' ' + note + u'\n';
    return text + code;
}

} // namespace DesktopWorkspace
