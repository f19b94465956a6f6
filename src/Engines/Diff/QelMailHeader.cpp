/*
 * Turns the opening lines of a mail into an author and a subject. commit() gathers the raw values
 * of two fields, joining folded lines; decodedWords() then replaces the encoded words, and
 * author() and cleanSubject() tidy the result. The order matters: an encoded word may hold a
 * bracket or quote that the tidying has to see, and words split over folded lines meet only once
 * those lines are joined. The functions share no state.
 */
#include "Engines/Diff/QelMailHeader.h"

#include <QByteArray>
#include <QList>
#include <QStringDecoder>

#include <algorithm>

namespace DesktopWorkspace::QelMailHeader {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The bytes a "Q" word stands for: "_" is a space, "=" and two hex digits one byte.
std::optional<QByteArray> qBytes(QStringView text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'_') {
            bytes += ' ';
        } else if (c == u'=') {
            // The bounds are tested before the digits, so "=4" at the end fails instead of reading
            // past it. One bad escape refuses the whole word, which decodedWords() then copies as
            // written.
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
                return std::nullopt;
            bytes += char(text.sliced(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else if (c.unicode() < 0x80) {
            bytes += char(c.unicode());
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

// One encoded word "=?charset?Q|B?text?=" at the start of `text`: its text and its length.
std::optional<std::pair<QString, qsizetype>> encodedWord(QStringView text)
{
    if (!text.startsWith(u"=?"))
        return std::nullopt;
    const qsizetype charsetEnd = text.indexOf(u'?', 2);
    if (charsetEnd < 0 || charsetEnd + 2 >= text.size() || text[charsetEnd + 2] != u'?')
        return std::nullopt;
    // The search starts at the payload, so the "?" before it cannot pair with a payload that
    // begins with "=". In "=?UTF-8?q?J=C3=BCrgen?=" charsetEnd is 7, the payload starts at 10, end
    // is 21 and the length returned is 23.
    const qsizetype end = text.indexOf(u"?=", charsetEnd + 3);
    if (end < 0)
        return std::nullopt;
    const QStringView payload = text.sliced(charsetEnd + 3, end - charsetEnd - 3);
    for (QChar c : payload) {
        if (c.isSpace() || c == u'?')
            return std::nullopt;
    }
    QStringView charset = text.sliced(2, charsetEnd - 2);
    if (const qsizetype language = charset.indexOf(u'*'); language >= 0)
        charset = charset.first(language); // RFC 2231's language tag
    const QChar encoding = text[charsetEnd + 1].toUpper();
    std::optional<QByteArray> bytes;
    if (encoding == u'Q') {
        bytes = qBytes(payload);
    } else if (encoding == u'B') {
        auto decoded = QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            bytes = *decoded;
    }
    QStringDecoder decoder(charset.toString().toLatin1().constData());
    if (!bytes || !decoder.isValid())
        return std::nullopt;
    QString decodedText = decoder.decode(*bytes);
    // The decoder records errors while it converts, so this test has to follow decode().
    if (decoder.hasError())
        return std::nullopt;
    return std::pair{decodedText, end + 2};
}

QString collapsedBlanks(QStringView text)
{
    QString out;
    bool blank = false;
    for (QChar c : text) {
        if (c.isSpace()) {
            blank = !out.isEmpty();
            continue;
        }
        // The space is held back until a further character arrives, so a run shrinks to one and
        // neither end of the result has a blank.
        if (blank)
            out += u' ';
        blank = false;
        out += c;
    }
    return out;
}

// git am's subject: leading "Re:" and bracketed groups ("[PATCH v2 1/3]") go.
QString cleanSubject(const QString &decoded)
{
    QStringView rest = QStringView(decoded).trimmed();
    // Each pass shortens `rest`, so the loop ends. "Re: [PATCH v2 1/3] Fix  it" loses "Re:", then
    // the group, and gives "Fix it"; a "[" with no "]" stays.
    while (true) {
        if (rest.startsWith(u"re:", Qt::CaseInsensitive)) {
            rest = rest.sliced(3).trimmed();
        } else if (rest.startsWith(u'[') && rest.indexOf(u']') > 0) {
            rest = rest.sliced(rest.indexOf(u']') + 1).trimmed();
        } else {
            break;
        }
    }
    return collapsedBlanks(rest);
}

// "Name <address>", "address (Name)" or an address alone, with the name's quotes gone.
QString author(const QString &decoded)
{
    const QString value = collapsedBlanks(decoded);
    QString name;
    QString address;
    const qsizetype open = value.lastIndexOf(u'<');
    if (open >= 0 && value.endsWith(u'>')) {
        name = value.first(open).trimmed();
        // The length leaves out both angle brackets: in "Jo <x>" `open` is 3 and the size 6, so
        // one character is taken.
        address = value.sliced(open + 1, value.size() - open - 2).trimmed();
    } else if (const qsizetype paren = value.indexOf(u'('); paren > 0 && value.endsWith(u')')) {
        address = value.first(paren).trimmed();
        name = value.sliced(paren + 1, value.size() - paren - 2).trimmed();
    } else {
        address = value;
    }
    // The size test keeps a lone quote, which both starts and ends the name, from giving a
    // negative length.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.sliced(1, name.size() - 2).replace(QStringLiteral("\\\""), QStringLiteral("\""));
    if (name.isEmpty())
        return address;
    return address.isEmpty() ? name : name + QStringLiteral(" <") + address + u'>';
}

} // namespace

QString decodedWords(QStringView value)
{
    QString out;
    qsizetype blanksFrom = -1; // where the blanks after an encoded word start in `out`
    for (qsizetype i = 0; i < value.size();) {
        if (const auto word = encodedWord(value.sliced(i))) {
            // Blanks between two encoded words are only where the writer split them.
            if (blanksFrom >= 0)
                out.truncate(blanksFrom);
            out += word->first;
            i += word->second;
            blanksFrom = out.size();
            continue;
        }
        // Blanks are copied at once and taken back only if another encoded word follows; other
        // text clears the mark. So "=?UTF-8?q?a?= =?UTF-8?q?b?=" gives "ab", while "=?UTF-8?q?a?=
        // b" keeps its space.
        if (!isBlank(value[i]))
            blanksFrom = -1;
        out += value[i];
        ++i;
    }
    return out;
}

std::optional<Commit> commit(QStringView text)
{
    QList<QStringView> lines = text.split(u'\n');
    qsizetype row = 0;
    if (!lines.isEmpty() && lines.front().startsWith(u"From "))
        ++row;
    QString from;
    QString subject;
    // The field that folded lines extend; null inside a field that is not kept, so that its folded
    // lines are skipped too.
    QString *field = nullptr;
    bool any = false;
    for (; row < lines.size(); ++row) {
        QStringView line = lines[row];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            break;
        if (isBlank(line.front())) {
            // A folded line goes on with its field; unfolding takes only the line break.
            if (field)
                *field += line;
            continue;
        }
        const qsizetype colon = line.indexOf(u':');
        // With no colon the index is -1 and the name comes out empty, which ends the header;
        // fields read by then are kept.
        const QStringView name = line.first(std::max<qsizetype>(colon, 0));
        if (name.isEmpty() || name.contains(u' ') || name.contains(u'\t'))
            break; // no header field: the text does not open with a mail's header
        field = nullptr;
        if (name.compare(u"From", Qt::CaseInsensitive) == 0)
            field = &from;
        else if (name.compare(u"Subject", Qt::CaseInsensitive) == 0)
            field = &subject;
        if (field) {
            *field = line.sliced(colon + 1).toString();
            any = true;
        }
    }
    if (!any)
        return std::nullopt;
    return Commit{author(decodedWords(from)), cleanSubject(decodedWords(subject))};
}

} // namespace DesktopWorkspace::QelMailHeader
