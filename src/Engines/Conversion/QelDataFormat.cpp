/*
 * Turns text in a chosen format into a QelJSON value and turns such a value back into text. parse
 * and render are two switches over the same enum that hand JSON, YAML, TOML, XML and generated
 * types to their own engines; JSON Lines and logfmt are worked out here. A logfmt line is cut into
 * views by logfmtPairs, then parseLogfmtLine types the values; going out, flattenPairs makes the
 * dotted fields. JSON and JSON Lines output first pass through jsonRefusal. The state kept between
 * calls is a small per-thread cache of logfmt keys and one compiled pattern.
 */
#include "Engines/Conversion/QelDataFormat.h"

#include "Engines/JSON/QelJSONPlainText.h"
#include "Engines/JSON/QelPathKey.h"
#include "Engines/Text/QelNumberText_p.h"
#include "Engines/TOML/QelTOML.h"
#include "Engines/JSON/QelTypeGenerator.h"
#include "Engines/XML/QelXML.h"
#include "Engines/YAML/QelYAML.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QStringList>

#include <cctype>
#include <cmath>
#include <vector>

namespace DesktopWorkspace {

namespace {

using HostPlatform::Regex;

using HostPlatform::Text::isWhitespace;
using HostPlatform::Text::trimmedWhitespace;

// Where the value holds a number JSON cannot write (TOML's and YAML's inf and nan), as a path
// ("$.limits.max", "$.xs[2]") and the number's name; none when every number is finite.
std::optional<std::pair<QString, QString>> nonFiniteNumber(const QelJSON &value)
{
    // An explicit stack stands in for recursion, so a deeply nested value does not use up the call
    // stack. Each entry carries the path that leads to it.
    std::vector<std::pair<const QelJSON *, QString>> work{{&value, QStringLiteral("$")}};
    while (!work.empty()) {
        // The entry is moved out before pop_back destroys it, and before the pushes below can
        // reallocate the vector.
        auto [at, path] = std::move(work.back());
        work.pop_back();
        // A number that still carries its source text was written as digits and is passed over;
        // the rest are judged by their double.
        if (at->isNumber() && at->numberSource().isEmpty() && !std::isfinite(at->toNumber())) {
            const double x = at->toNumber();
            return std::pair{path, std::isnan(x) ? QStringLiteral("nan") : x < 0 ? QStringLiteral("-inf") : QStringLiteral("inf")};
        }
        if (at->isArray()) {
            const auto items = at->items();
            // Children are pushed last to first, so the first one is popped next and the path
            // reported is the first in document order: for [1, inf, nan] it is $[1].
            for (qsizetype i = qsizetype(items.size()) - 1; i >= 0; --i)
                work.emplace_back(&items[size_t(i)], path + u'[' + QString::number(i) + u']');
        } else if (at->isObject()) {
            const auto members = at->members();
            for (auto member = members.rbegin(); member != members.rend(); ++member) {
                const QStringView key = member->key.view();
                // A key with a leading digit is bracketed even when keyNeedsQuoting lets it pass:
                // 2x gives $["2x"], not $.2x.
                const bool plain = !key.isEmpty() && !keyNeedsQuoting(key) && !(key[0] >= u'0' && key[0] <= u'9');
                work.emplace_back(&member->value, plain ? path + u'.' + key.toString() : path + u'[' + QelJSON::quote(key) + u']');
            }
        }
    }
    return std::nullopt;
}

// Whether ASCII text reads as -?\d+(\.\d+)?; no answer for other text, whose digits may be
// any script's.
std::optional<bool> isAsciiDecimal(QStringView text)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    if (i < size && text[i] == u'-')
        ++i;
    // Moves i past a run of digits and tells whether there was at least one, so "-", ".5" and "1."
    // all fail to match.
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < size && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i > start;
    };
    bool matches = digits();
    if (matches && i < size && text[i] == u'.') {
        ++i;
        matches = digits();
    }
    if (matches && i == size)
        return true;
    // The shape did not match. For pure ASCII that is final; one unit from 0x80 up leaves the
    // question open, and logfmtScalar then asks its pattern.
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
    }
    return false;
}

// The value of a text of at most 15 ASCII digits, optionally signed, which a double holds
// exactly (as the correctly rounded reading would give); none for other text.
std::optional<double> smallWholeNumber(QStringView text)
{
    const bool negative = !text.isEmpty() && text.front() == u'-';
    const QStringView digits = negative ? text.sliced(1) : text;
    // Fifteen digits reach at most 999,999,999,999,999, which is below 2^53 and far below the
    // qint64 limit, so neither the sum nor the conversion to double can lose anything. A lone "-"
    // leaves no digits and is refused.
    if (digits.isEmpty() || digits.size() > 15)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    // The sign is applied after the conversion: "-0" gives -0.0, which an integer could not hold.
    return negative ? -double(value) : double(value);
}

// The lines are views into `text`, which must outlive them. A \r before the \n stays at the end of
// its line.
QList<QStringView> linesOf(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    // The loop runs one step past the last unit to close the final line; the size test comes first
    // so that text[i] is not read there. "a\n" gives "a" and an empty line, and empty text gives
    // one empty line.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'\n') {
            lines.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

// The text of a scalar in logfmt and flattened pairs; a list or an object as its JSON.
QString plainText(const QelJSON &value)
{
    return value.isArray() || value.isObject() ? value.toJSONText() : jsonPlainText(value);
}

QString logfmtText(const QString &text)
{
    // Empty text is quoted too, so the field reads key="" rather than ending at the equals sign.
    bool needsQuotes = text.isEmpty();
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == ' ' || u == '=' || u == '"' || (u >= 0x0a && u <= 0x0d) || u == 0x85 || u == 0x2028 || u == 0x2029) {
            needsQuotes = true;
            break;
        }
    }
    return needsQuotes ? QelJSON::quote(text) : text;
}

// Objects nested deeper than this are written as one compact JSON value.
constexpr int maximumFlattenDepth = 1024;

// Appends depth first, in member order: {"a":{"b":1,"c":{}}} gives a.b with 1 and a.c with {}.
// Arrays are not split into fields but kept as JSON text.
void flatten(const QelJSON::Object &members, const QString &prefix, int depth,
             QList<std::pair<QString, QString>> &pairs)
{
    for (const QelJSON::Member &member : members) {
        const QString path = prefix.isEmpty() ? member.key.toString() : prefix + QLatin1Char('.') + member.key;
        const QelJSON &value = member.value;
        // The depth test bounds the recursion. An object found at the limit falls to the last
        // branch, where plainText writes it whole as JSON.
        if (value.isObject() && value.size() > 0 && depth < maximumFlattenDepth)
            flatten(value.toObject(), path, depth + 1, pairs);
        else if (value.isObject() && value.size() == 0)
            pairs.append({path, QStringLiteral("{}")});
        else
            pairs.append({path, plainText(value)});
    }
}

// One bad line fails the whole read, and the values gathered before it are dropped. Text with
// nothing but blank lines gives an empty array.
std::expected<QelJSON, QelDataFormat::Failure> parseJSONLines(QStringView text)
{
    QelJSON::Array values;
    const QList<QStringView> lines = linesOf(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView line = trimmedWhitespace(lines[i]);
        if (line.isEmpty())
            continue;
        // Polled before each line is parsed, so a long input can be stopped midway.
        HostPlatform::checkCancellation();
        auto value = QelJSON::parse(line);
        if (!value)
            return std::unexpected(QelDataFormat::Failure{QStringLiteral("Line %1 is not JSON").arg(i + 1)});
        values.append(std::move(*value));
    }
    return QelJSON(std::move(values));
}

} // namespace

// render asks this before it writes JSON or JSON Lines. {"limits":{"max":inf}} is refused with
// "JSON has no inf ($.limits.max)"; none means the value can be written.
std::optional<QelDataFormat::Failure> QelDataFormat::jsonRefusal(const QelJSON &value)
{
    const auto found = nonFiniteNumber(value);
    if (!found)
        return std::nullopt;
    return Failure{QStringLiteral("JSON has no ") + found->second + QStringLiteral(" (") + found->first
                   + QStringLiteral("): it can\u2019t be written without changing it. YAML and TOML keep it.")};
}

// These titles are also a lookup key: ConverterFormat pairs its formats with these by comparing
// titles. A spelling changed on one side alone would make sameTitle fall back to YAML and leave
// dataFormat empty, which the converter's read and write dereference without a test.
QString QelDataFormat::title() const
{
    switch (m_value) {
    case json: return QStringLiteral("JSON");
    case yaml: return QStringLiteral("YAML");
    case toml: return QStringLiteral("TOML");
    case xml: return QStringLiteral("XML");
    case jsonLines: return QStringLiteral("JSON Lines");
    case logfmt: return QStringLiteral("logfmt");
    case typeScript: return QStringLiteral("TypeScript");
    case swift: return QStringLiteral("Swift");
    case go: return QStringLiteral("Go");
    case jsonSchema: return QStringLiteral("JSON Schema");
    }
    return {};
}

// JSON, YAML, JSON Lines and logfmt leave `comments` untouched, as does TOML that fails to read,
// so the caller sets it to false beforehand.
std::expected<QelJSON, QelDataFormat::Failure> QelDataFormat::parse(QStringView text, QelDataFormat format,
                                                                    bool *comments)
{
    switch (format) {
    case json: {
        auto value = QelJSON::parse(text.trimmed());
        if (!value)
            return std::unexpected(Failure{value.error().message});
        return std::move(*value);
    }
    case yaml: {
        auto value = QelYAML::parse(text);
        if (!value)
            return std::unexpected(Failure{QStringLiteral("YAML: ") + value.error().message, value.error().refusal});
        // A YAML read can succeed without yielding a value; a default QelJSON takes its place.
        return value->value_or(QelJSON());
    }
    case toml: {
        QString unixText = text.toString();
        unixText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QelTOMLReader::Facts facts;
        // The reader is asked for its facts only when the caller wants to know about comments.
        auto value = QelTOMLReader::read(unixText, comments ? &facts : nullptr);
        if (!value)
            return std::unexpected(Failure{value.error().message});
        if (comments)
            *comments = !facts.comments.isEmpty() || !facts.closingComments.isEmpty() || facts.commentsInValues > 0;
        return std::move(*value);
    }
    case xml:
        return QelXML::parse(text, comments);
    case jsonLines:
        return parseJSONLines(text);
    case logfmt: {
        // Reading logfmt has no failure path. Each line that is not blank becomes one object, and
        // the result is an array even for a single line.
        QelJSON::Array records;
        for (QStringView line : linesOf(text)) {
            line = trimmedWhitespace(line);
            if (!line.isEmpty())
                records.append(QelJSON(parseLogfmtLine(line)));
        }
        return QelJSON(std::move(records));
    }
    case typeScript:
    case swift:
    case go:
    case jsonSchema:
        return std::unexpected(Failure{format.title() + QStringLiteral(" is an output format")});
    }
    return std::unexpected(Failure{format.title() + QStringLiteral(" is an output format")});
}

std::expected<QString, QelDataFormat::Failure> QelDataFormat::render(const QelJSON &value, QelDataFormat format)
{
    switch (format) {
    case json:
        if (const auto failure = jsonRefusal(value))
            return std::unexpected(*failure);
        return value.toJSONText(u"  ");
    case yaml:
        return QelYAML::render(value);
    case toml: {
        // ConverterFormat::write wraps any other value under "items" before it comes here; a
        // direct caller gets this failure.
        if (!value.isObject())
            return std::unexpected(Failure{QStringLiteral("TOML needs a table (an object) at the top level")});
        auto text = QelTOMLWriter::render(value.toObject());
        if (!text)
            return std::unexpected(Failure{text.error().message});
        return std::move(*text);
    }
    case xml:
        return QelXML::render(value);
    case jsonLines: {
        if (const auto failure = jsonRefusal(value))
            return std::unexpected(*failure);
        // A value that is no array becomes a single line, so reading it back gives an array of
        // one. An empty array gives empty text.
        if (!value.isArray())
            return value.toJSONText();
        QStringList lines;
        for (const QelJSON &item : value.items())
            lines.append(item.toJSONText());
        return lines.join(u'\n');
    }
    case logfmt: {
        // A record that is no object has no field names, so it goes under msg: the number 5 is
        // written as msg=5.
        const auto recordLine = [](const QelJSON &record) {
            if (!record.isObject())
                return QStringLiteral("msg=") + logfmtText(plainText(record));
            QStringList fields;
            for (const auto &[path, text] : flattenPairs(record.toObject()))
                fields.append(path + QLatin1Char('=') + logfmtText(text));
            return fields.join(u' ');
        };
        if (!value.isArray())
            return recordLine(value);
        QStringList lines;
        for (const QelJSON &record : value.items())
            lines.append(recordLine(record));
        return lines.join(u'\n');
    }
    case typeScript:
        return QelTypeGenerator::fromSample(value).typeScript();
    case swift:
        return QelTypeGenerator::fromSample(value).swiftSource();
    case go:
        return QelTypeGenerator::fromSample(value).goSource();
    case jsonSchema:
        return QelTypeGenerator::jsonSchema(value).toJSONText(u"  ");
    }
    return QString();
}

// Log lines repeat the same few keys: each thread keeps the last ones it made, so that a
// line's keys share their buffers with those of the lines before it.
QelJSON::Key QelDataFormat::logfmtKey(QStringView text)
{
    static constexpr int kKept = 32;
    thread_local QelJSON::Key kept[kKept];
    thread_local int next = 0;
    // Linear search over 32 short keys. The sizes are compared first because std::equal reads as
    // many units from the kept key as `text` has.
    for (const QelJSON::Key &key : kept) {
        if (key.size() == text.size() && std::equal(text.begin(), text.end(), key.view().begin()))
            return key;
    }
    QelJSON::Key key(text);
    // The slots form a ring: the 33rd new key replaces the first, even if that one was matched a
    // moment ago, since a hit does not move it.
    kept[next] = key;
    next = (next + 1) % kKept;
    return key;
}

// Cuts `a=1 b="x y" c` into a plain, b quoted and c bare. Keys and values are views into `line`,
// still escaped, so the line must outlive the pairs.
QelDataFormat::LogfmtPairs QelDataFormat::logfmtPairs(QStringView line)
{
    LogfmtPairs pairs;
    // any blank parts pairs, as the detection's \s does
    const auto blank = [&](qsizetype at) {
        // The cast below makes the subtraction wrap in 16 bits. The letter a gives 0x40 and is
        // ruled out at once; a space gives 0xFFFF and 0x80 gives 0x5F, so both go on to the full
        // test. Left as an int, the space would be -1 and fail the comparison.
        const char16_t c = line[at].unicode();
        // printable ASCII, most of a line, is told apart by one comparison
        return char16_t(c - 0x21) >= 0x5F
            && (c == u' ' || (c >= u'\t' && c <= u'\r') || (c >= 0x80 && QChar::isSpace(c)));
    };
    qsizetype i = 0;
    const qsizetype size = line.size();
    while (i < size) {
        while (i < size && blank(i))
            ++i;
        const qsizetype keyStart = i;
        while (i < size && line[i] != u'=' && !blank(i))
            ++i;
        const QStringView key = line.sliced(keyStart, i - keyStart);
        // The key is empty at the end of the line or where an equals sign stands in a key's place.
        // Both end the reading: `a=1 =x b=2` yields a alone.
        if (key.isEmpty())
            break;
        if (i < size && line[i] == u'=') {
            ++i;
            // A quote opens a quoted value only directly after the equals sign; in a=x"y it is an
            // ordinary unit of a plain value.
            if (i < size && line[i] == u'"') {
                ++i;
                const qsizetype valueStart = i;
                bool escaped = false;
                i = logfmtQuoteEnd(line, valueStart, &escaped);
                pairs.append({key, line.sliced(valueStart, i - valueStart),
                              escaped ? LogfmtPair::escaped : LogfmtPair::quoted});
                // An unclosed quote leaves i at the end of the line, with nothing to step over.
                // After a closing quote the next key may follow without a blank.
                if (i < size)
                    ++i; // the closing quote
            } else {
                const qsizetype valueStart = i;
                while (i < size && !blank(i))
                    ++i;
                pairs.append({key, line.sliced(valueStart, i - valueStart), LogfmtPair::plain});
            }
        } else {
            pairs.append({key, {}, LogfmtPair::bare});
        }
    }
    return pairs;
}

// Returns the index of the closing quote, or the line's size when there is none. In x\"y" the
// backslash at 1 sends the search on from 3, and the result is 4. `escaped` is only ever set to
// true, so the caller clears it first.
qsizetype QelDataFormat::logfmtQuoteEnd(QStringView line, qsizetype from, bool *escaped)
{
    // most quoted values hold no escape: the first quote or backslash, found many units at a
    // time, ends them
    const qsizetype size = line.size();
    for (qsizetype i = from; i < size;) {
        const qsizetype at = HostPlatform::Text::indexOfAny(line, u"\"\\", i);
        if (at == size || line[at] == u'"')
            return at;
        if (escaped)
            *escaped = true;
        // This can pass the end when the backslash is the last unit; the loop then stops, and size
        // is returned instead of i.
        i = at + 2; // the backslash and the unit it escapes
    }
    return size;
}

QString QelDataFormat::unescapedLogfmt(QStringView value)
{
    // logfmt's quoted values take JSON's escapes; a backslash before any other unit is dropped
    constexpr std::u16string_view escapes = u"bfnrt", meanings = u"\b\f\n\r\t";
    // The ASCII test must come first: isxdigit is undefined for values that do not fit an unsigned
    // char.
    const auto isHex = [](QChar c) { return c.unicode() < 0x80 && std::isxdigit(c.unicode()); };
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash with nothing after it is kept as it is.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const char16_t next = value[++i].unicode();
        if (next == u'u' && i + 4 < value.size() && std::all_of(value.begin() + i + 1, value.begin() + i + 5, isHex)) {
            // One UTF-16 unit is added per escape, so a surrogate pair written as two escapes
            // comes together over two rounds.
            text += QChar(char16_t(value.sliced(i + 1, 4).toUShort(nullptr, 16)));
            i += 4;
        } else {
            // The position in `escapes` picks the unit in `meanings`: n is at 2, where the line
            // feed is. An escaped quote or backslash is not listed and so stands for itself.
            const size_t at = escapes.find(next);
            text += at == escapes.npos ? QChar(next) : QChar(meanings[at]);
        }
    }
    return text;
}

QelJSON::Object QelDataFormat::parseLogfmtLine(QStringView line)
{
    const LogfmtPairs pairs = logfmtPairs(line);
    QelJSON::Object members;
    members.reserve(pairs.size());
    // Quoting decides the type: n=5 becomes a number and n="5" stays text. Members are added in
    // line order, with no check here for a repeated key.
    for (const LogfmtPair &pair : pairs) {
        QelJSON value;
        switch (pair.kind) {
        case LogfmtPair::quoted: value = QelJSON(pair.value.toString()); break;
        case LogfmtPair::escaped: value = QelJSON(unescapedLogfmt(pair.value)); break;
        case LogfmtPair::plain: value = logfmtScalar(pair.value).value_or(QelJSON(pair.value)); break;
        case LogfmtPair::bare: value = QelJSON(true); break;
        }
        members.append({logfmtKey(pair.key), std::move(value)});
    }
    return members;
}

std::optional<QelJSON> QelDataFormat::logfmtScalar(QStringView text)
{
    if (text == u"true")
        return QelJSON(true);
    if (text == u"false")
        return QelJSON(false);
    bool ok = false;
    if (const std::optional<bool> decimal = isAsciiDecimal(text)) {
        if (!*decimal)
            return std::nullopt;
        if (const std::optional<double> whole = smallWholeNumber(text))
            return QelJSON(*whole);
        const double number = text.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        // The digits are kept where the double would round them (a 19-digit id), not where it
        // only spells them otherwise (1.50).
        if (isJSONNumber(text) && QelNumberText::compareNumberTexts(QelJSON::formatNumber(number), text) != 0)
            return QelJSON::fromNumberToken(QLatin1StringView(text.toLatin1()));
        return QelJSON(number);
    }
    static const Regex decimal(u"^-?\\d+(\\.\\d+)?$");
    const double number = text.toDouble(&ok);
    if (ok && decimal.matchesWhole(text))
        return QelJSON(number);
    return std::nullopt;
}

// A prefix is set before each path with a dot: with "log", the member a becomes log.a.
QList<std::pair<QString, QString>> QelDataFormat::flattenPairs(const QelJSON::Object &members, const QString &prefix)
{
    QList<std::pair<QString, QString>> pairs;
    flatten(members, prefix, 0, pairs);
    return pairs;
}

QString QelDataFormat::commentsNotKeptNote()
{
    return QStringLiteral("Comments aren\u2019t kept in the output");
}

} // namespace DesktopWorkspace
