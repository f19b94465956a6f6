/*
 * Turns a tree of QelJSON values into TOML text. Rendering, table and value output enter two
 * mutually independent recursions: tableText lays objects out as header blocks, and hands anything
 * that is not a table to valueText, which writes on one line and never goes back to blocks. Both
 * carry the key path, used for headers and for error messages. A value TOML can't hold throws
 * WriteFailure deep in the recursion, and the public entry points catch it and return it as a
 * QelTOMLFailure.
 */
#include "Engines/TOML/QelTOML.h"

#include <algorithm>
#include <cmath>

namespace DesktopWorkspace {

namespace {

// Private to the recursion: table() and value() catch it, so it must not be thrown on a path that
// starts elsewhere.
struct WriteFailure
{
    QString message;
};

// Each part is quoted on its own before joining, so a dot inside a key can't be taken for a
// separator: the path a, b.c gives a."b.c".
QString header(const QStringList &path)
{
    QStringList parts;
    parts.reserve(path.size());
    for (const QString &part : path)
        parts.append(QelTOMLWriter::key(part));
    return parts.join(u'.');
}

QString valueText(const QelJSON &value, const QStringList &path);

// Writes the members of the table at `path`, but not that table's own header, which is the
// caller's job.
QString tableText(const QelJSON::Object &members, const QStringList &path)
{
    // In TOML a key belongs to the last header above it. Plain members are therefore gathered
    // apart and put first: {"a":{"x":1},"b":2} gives b = 2, then [a] with x = 1. In source order,
    // b would land inside [a].
    QString plain;
    QString blocks;
    for (const QelJSON::Member &member : members) {
        QStringList full = path;
        full.append(member.key);
        if (member.value.isObject()) {
            blocks += u"\n["_qs + header(full) + u"]\n"_qs + tableText(member.value.toObject(), full);
        } else if (auto tables = QelTOMLWriter::arrayOfTables(member.value)) {
            // Each element repeats the same [[path]] header, which is how TOML starts the next
            // element. as_const keeps the loop from detaching the list.
            for (const QelJSON::Object &table : std::as_const(*tables))
                blocks += u"\n[["_qs + header(full) + u"]]\n"_qs + tableText(table, full);
        } else {
            plain += QelTOMLWriter::key(member.key) + u" = "_qs + valueText(member.value, full) + u'\n';
        }
    }
    return plain + blocks;
}

QString numberText(double x)
{
    if (std::isnan(x))
        return QStringLiteral("nan");
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // Whole doubles are written without a fraction, so 3.0 becomes 3. The limit lies below 2^53,
    // so the cast to qint64 is exact.
    if (x == std::round(x) && std::fabs(x) < 9e15)
        return QString::number(qint64(x));
    return QelJSON::formatNumber(x);
}

QString valueText(const QelJSON &value, const QStringList &path)
{
    switch (value.kind()) {
    case QelJSON::Kind::Number: {
        auto text = QelTOMLWriter::number(value, path);
        // number() reports failure by return value; here it becomes a throw so that the whole
        // recursion unwinds.
        if (!text)
            throw WriteFailure{text.error().message};
        return *text;
    }
    case QelJSON::Kind::String:
        // The date test comes first because a TOML date stands unquoted; quoting it would make it
        // a string.
        if (const std::optional<QString> date = QelTOMLWriter::dateTime(value))
            return *date;
        return QelTOMLWriter::quote(value.stringView());
    case QelJSON::Kind::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QelJSON::Kind::Array: {
        QStringList items;
        for (const QelJSON &item : value.items())
            items.append(valueText(item, path));
        return u'[' + items.join(u", "_qs) + u']';
    }
    case QelJSON::Kind::Object: {
        QStringList members;
        for (const QelJSON::Member &member : value.members()) {
            QStringList full = path;
            full.append(member.key);
            members.append(QelTOMLWriter::key(member.key) + u" = "_qs + valueText(member.value, full));
        }
        return u"{ "_qs + members.join(u", "_qs) + u" }"_qs;
    }
    case QelJSON::Kind::Null:
        break;
    }
    throw WriteFailure{u"TOML has no null (at "_qs + path.join(u'.') + u')'};
}

// Digits from `i` on, at least `fewest` and at most `most` of them; their text.
std::optional<QStringView> digitsAt(QStringView text, qsizetype &i, qsizetype fewest, qsizetype most)
{
    const qsizetype from = i;
    while (i < text.size() && i - from < most && text[i] >= u'0' && text[i] <= u'9')
        ++i;
    if (i - from < fewest)
        return std::nullopt;
    return text.sliced(from, i - from);
}

QString twoDigits(QStringView digits)
{
    return digits.size() == 1 ? u'0' + digits.toString() : digits.toString();
}

// A YAML timestamp in RFC 3339's form: 2001-12-14 21:59:43.10 -5 is 2001-12-14T21:59:43.10-05:00.
// None for a text of another shape.
std::optional<QString> rfc3339FromYAML(QStringView text)
{
    qsizetype i = 0;
    const auto year = digitsAt(text, i, 4, 4);
    if (!year || i >= text.size() || text[i] != u'-')
        return std::nullopt;
    const auto month = digitsAt(text, ++i, 1, 2);
    if (!month || i >= text.size() || text[i] != u'-')
        return std::nullopt;
    const auto day = digitsAt(text, ++i, 1, 2);
    if (!day)
        return std::nullopt;
    QString out = year->toString() + u'-' + twoDigits(*month) + u'-' + twoDigits(*day);
    if (i == text.size())
        return out;
    if (text[i] == u'T' || text[i] == u't') {
        ++i;
    } else {
        // Without a T, at least one blank must part date and time.
        const qsizetype blanks = i;
        while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
            ++i;
        if (i == blanks)
            return std::nullopt;
    }
    const auto hour = digitsAt(text, i, 1, 2);
    if (!hour || i >= text.size() || text[i] != u':')
        return std::nullopt;
    const auto minute = digitsAt(text, ++i, 2, 2);
    if (!minute || i >= text.size() || text[i] != u':')
        return std::nullopt;
    const auto second = digitsAt(text, ++i, 2, 2);
    if (!second)
        return std::nullopt;
    out += u'T' + twoDigits(*hour) + u':' + minute->toString() + u':' + second->toString();
    if (i < text.size() && text[i] == u'.') {
        // With a minimum of 0 this can't fail, so the dereference is sound. A point with no digits
        // after it is dropped: "43." gives 43.
        const auto fraction = digitsAt(text, ++i, 0, text.size());
        if (!fraction->isEmpty())
            out += u'.' + fraction->toString();
    }
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i == text.size())
        return out;
    if (text[i] == u'Z' && i + 1 == text.size())
        return out + u'Z';
    if (text[i] != u'+' && text[i] != u'-')
        return std::nullopt;
    // The sign is kept before `i` moves past it. Minutes need a colon, so -5 gives -05:00 and
    // +5:30 gives +05:30, while +0530 is turned down by the end-of-text check below.
    const QChar sign = text[i];
    const auto zoneHour = digitsAt(text, ++i, 1, 2);
    if (!zoneHour)
        return std::nullopt;
    QString zoneMinute = u"00"_qs;
    if (i < text.size() && text[i] == u':') {
        const auto minutes = digitsAt(text, ++i, 2, 2);
        if (!minutes)
            return std::nullopt;
        zoneMinute = minutes->toString();
    }
    if (i != text.size())
        return std::nullopt;
    return out + sign + twoDigits(*zoneHour) + u':' + zoneMinute;
}

} // namespace

std::optional<QString> QelTOMLWriter::dateTime(const QelJSON &value)
{
    const QLatin1StringView plain = value.isString() ? value.plainText() : QLatin1StringView();
    if (plain.isEmpty())
        return std::nullopt;
    const QString text = plain.toString();
    // A time of day alone is no YAML timestamp: a string that TOML would read as a time.
    if (text.size() > 2 && text[2] == u':')
        return std::nullopt;
    // Text the reader already accepts is kept as it stands; conversion is tried only after that.
    if (QelTOMLReader::isDateTime(text))
        return text;
    if (const std::optional<QString> converted = rfc3339FromYAML(text); converted && QelTOMLReader::isDateTime(*converted))
        return converted;
    return std::nullopt;
}

std::expected<QString, QelTOMLFailure> QelTOMLWriter::number(const QelJSON &value, const QStringList &keyPath)
{
    // A number read with its own text keeps it: a JSON token is TOML text too, but for an
    // integer beyond 64 bits, which TOML cannot hold.
    const QLatin1StringView source = value.numberSource();
    if (source.isEmpty())
        return numberText(value.toNumber());
    if (source.contains(u'.') || source.contains(u'e') || source.contains(u'E'))
        return std::isfinite(value.toNumber()) ? QString(source) : numberText(value.toNumber());
    bool fits = false;
    // Parsed only to test the range; the source text is what gets written. 9223372036854775807
    // fits, one more does not.
    static_cast<void>(source.toLongLong(&fits));
    if (!fits)
        return std::unexpected(QelTOMLFailure{u"TOML integers stop at 64 bits: "_qs + source + u" (at "_qs
                                              + keyPath.join(u'.') + u") can\u2019t be written exactly"_qs});
    return QString(source);
}

bool QelTOMLWriter::isBareKey(QStringView key)
{
    // all_of is true for an empty range, so without this an empty key would be written as nothing
    // instead of as a quoted empty string.
    if (key.isEmpty())
        return false;
    return std::all_of(key.begin(), key.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_'
               || u == u'-';
    });
}

QString QelTOMLWriter::quote(QAnyStringView text)
{
    QString quoted;
    appendQuoted(text, quoted);
    return quoted;
}

void QelTOMLWriter::appendQuoted(QAnyStringView text, QString &output)
{
    // `output` may already hold text. Only the part added from here on is searched and escaped.
    const qsizetype start = output.size();
    QelJSON::appendQuoted(text, output);
    // JSON leaves DEL raw; TOML forbids it unescaped.
    if (QStringView(output).sliced(start).contains(u'\x7F')) {
        QString tail = output.sliced(start);
        tail.replace(u'\x7F', u"\\u007F"_qs);
        output.truncate(start);
        output += tail;
    }
}

void QelTOMLWriter::appendKey(QStringView key, QString &output)
{
    if (isBareKey(key))
        output += key;
    else
        appendQuoted(key, output);
}

QString QelTOMLWriter::key(QStringView key)
{
    return isBareKey(key) ? key.toString() : quote(key);
}

std::optional<QList<QelJSON::Object>> QelTOMLWriter::arrayOfTables(const QelJSON &value)
{
    // An empty array has no element to put under a [[header]], so it is left to be written as key
    // = [].
    if (!value.isArray() || value.size() == 0)
        return std::nullopt;
    QList<QelJSON::Object> tables;
    for (const QelJSON &item : value.items()) {
        if (!item.isObject())
            return std::nullopt;
        tables.append(item.toObject());
    }
    return tables;
}

// Headers are written in full from `keyPath`: member b holding an object, under path a, gives
// [a.b].
std::expected<QString, QelTOMLFailure> QelTOMLWriter::table(const QelJSON::Object &members,
                                                            const QStringList &keyPath)
{
    try {
        return tableText(members, keyPath);
    } catch (WriteFailure &failure) {
        return std::unexpected(QelTOMLFailure{std::move(failure.message)});
    }
}

std::expected<QString, QelTOMLFailure> QelTOMLWriter::value(const QelJSON &value,
                                                            const QStringList &keyPath)
{
    try {
        return valueText(value, keyPath);
    } catch (WriteFailure &failure) {
        return std::unexpected(QelTOMLFailure{std::move(failure.message)});
    }
}

std::expected<QString, QelTOMLFailure> QelTOMLWriter::render(const QelJSON::Object &members)
{
    auto text = table(members, {});
    if (!text)
        return text;
    // A document with no plain members starts with the blank line that precedes its first header.
    // Newlines at both ends are cut, so the text has no final newline, and an empty object gives
    // empty text.
    qsizetype start = 0, end = text->size();
    const auto isNewline = [](QChar c) { return c == u'\n' || c == u'\r'; };
    while (start < end && isNewline(text->at(start)))
        ++start;
    while (end > start && isNewline(text->at(end - 1)))
        --end;
    return text->mid(start, end - start);
}

} // namespace DesktopWorkspace
