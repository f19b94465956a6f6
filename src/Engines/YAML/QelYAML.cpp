#include "Engines/YAML/QelYAML.h"

#include "Engines/Conversion/QelDataFormat.h"
#include "HostPlatform/Text.h"
#include "CoreTypes/InputLimits.h"
#include "HostPlatform/NestingLimit.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Regex.h"
#include "Engines/YAML/YAMLText.h"
#include "Engines/YAML/YAMLBlockScalar.h"
#include "Engines/YAML/YAMLPlainScalar.h"

#include <QHash>
#include <QVarLengthArray>
#include <atomic>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace DesktopWorkspace {

namespace {

using HostPlatform::Regex;
using HostPlatform::RegexMatch;

struct YAMLFailure
{
    QString message;
    qsizetype offset = -1; // in the text read, where that is known
    // The value ran on to the end of its line, as one continued on later lines does.
    bool textEnded = false;
    bool refusal = false; // QelYAML::Failure::refusal
};

[[noreturn]] void fail(const QString &message, qsizetype offset = -1, bool textEnded = false)
{
    throw YAMLFailure{message, offset, textEnded};
}

// A text the reader could read but will not: it nests or copies past a limit.
[[noreturn]] void refuse(const QString &message, qsizetype offset = -1)
{
    throw YAMLFailure{message, offset, false, true};
}

// A form of YAML this reader does not read: refused by name rather than read as
// something it is not.
[[noreturn]] void unsupported(const QString &forms, qsizetype offset)
{
    fail(forms + u" are not supported"_qs, offset);
}

// The message with the place it names as the editor shows it: the offset, line and
// column (from 1) in UTF-16 units.
QString locatedMessage(const YAMLFailure &failure, QStringView text)
{
    if (failure.offset < 0)
        return failure.message;
    const qsizetype offset = std::min(failure.offset, text.size());
    const QStringView before = text.first(offset);
    const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
    return failure.message
        + u" at position %1 (line %2 column %3)"_qs.arg(offset).arg(before.count(u'\n') + 1).arg(offset - lineStart + 1);
}

constexpr int maximumFlowDepth = 256;

bool isSpaceOrBreak(QChar c)
{
    return c.isSpace() || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

// White space as a regular expression's \s takes it: tab, line feed, form feed, carriage
// return and the Unicode separators.
bool isPatternSpace(QChar c)
{
    switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\f':
    case u'\r':
        return true;
    default:
        return c.unicode() >= 0x80 ? (c.category() == QChar::Separator_Space || c.category() == QChar::Separator_Line
                                      || c.category() == QChar::Separator_Paragraph)
                                   : c == u' ';
    }
}

// What ends a line for a regular expression's "." and "$".
bool isPatternLineEnd(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0a && u <= 0x0d) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

qsizetype leadingBlanks(QStringView text)
{
    qsizetype n = 0;
    while (n < text.size() && isSpaceOrBreak(text[n]))
        ++n;
    return n;
}

QString trimmed(QStringView text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && isSpaceOrBreak(text[start]))
        ++start;
    while (end > start && isSpaceOrBreak(text[end - 1]))
        --end;
    return text.sliced(start, end - start).toString();
}

// The text itself, shared, where it has no blanks to trim.
QString trimmed(const QString &text)
{
    if (text.isEmpty() || (!isSpaceOrBreak(text.front()) && !isSpaceOrBreak(text.back())))
        return text;
    return trimmed(QStringView(text));
}

// The first 30 UTF-16 units between double quotes; the whole text when the cut would
// split a surrogate pair.
QString quotedExcerpt(const QString &text)
{
    QString cut = text;
    if (text.size() > 30) {
        if (text.at(29).isHighSurrogate() && text.at(30).isLowSurrogate())
            cut = text;
        else
            cut = text.left(30);
    }
    return u'"' + cut + u'"';
}

// Whether the mappings read on this thread keep their keys in the written order, rather than
// JavaScript's (array-index keys first).
thread_local bool t_writtenOrder = false;

// The first number read on this thread, since the reading of a document began, whose
// spelling is no JSON number's (0755, 0x1F, +1, .5): "0755 as 755".
thread_local QString t_respelledNumber;

struct KeyOrderOfReading
{
    explicit KeyOrderOfReading(QelYAML::KeyOrder order)
        : saved(t_writtenOrder)
    {
        t_writtenOrder = order == QelYAML::KeyOrder::asWritten;
    }
    ~KeyOrderOfReading() { t_writtenOrder = saved; }
    bool saved;
};

// Whether a value holds a mapping with an array-index key, which the JSON reader moves first.
bool holdsIndexKey(const QelJSON &value)
{
    for (const QelJSON &item : value.items())
        if (holdsIndexKey(item))
            return true;
    for (const QelJSON::Member &member : value.members())
        if (QelJSON::arrayIndexKey(member.key.view()) || holdsIndexKey(member.value))
            return true;
    return false;
}

// Members keyed by their canonical form, so a repeated key replaces its value in place. A
// short mapping, as most are, looks its keys up one by one rather than in a hash.
class MemberList
{
public:
    void set(const QString &key, QelJSON value)
    {
        const QString canonical = canonicalKey(key);
        if (const qsizetype at = find(canonical); at >= 0) {
            m_members[at].value = std::move(value);
            return;
        }
        m_members.append(QelJSON::Member{key, std::move(value)});
        if (m_index.isEmpty() && m_keys.size() < kListed) {
            m_keys.append(canonical);
            return;
        }
        if (m_index.isEmpty()) {
            for (qsizetype i = 0; i < m_keys.size(); ++i)
                m_index.insert(m_keys[i], i);
            m_keys.clear();
        }
        m_index.insert(canonical, m_members.size() - 1);
    }
    // The members of a merged mapping that this one has not set yet.
    void merge(const QelJSON &source)
    {
        for (const QelJSON::Member &member : source.members()) {
            const QString key = member.key.toString();
            if (find(canonicalKey(key)) < 0)
                set(key, member.value);
        }
    }
    QelJSON object() { return QelJSON(t_writtenOrder ? std::move(m_members) : QelJSON::orderMembers(std::move(m_members))); }

private:
    static constexpr qsizetype kListed = 12;

    static QString canonicalKey(const QString &key)
    {
        return HostPlatform::Text::isAscii(key) ? key : key.normalized(QString::NormalizationForm_C);
    }
    qsizetype find(const QString &canonical) const
    {
        if (m_index.isEmpty()) {
            for (qsizetype i = 0; i < m_keys.size(); ++i)
                if (m_keys[i] == canonical)
                    return i;
            return -1;
        }
        const auto found = m_index.constFind(canonical);
        return found == m_index.cend() ? -1 : *found;
    }

    QelJSON::Object m_members;
    QVarLengthArray<QString, kListed> m_keys; // while the mapping is short
    QHash<QString, qsizetype> m_index;        // once it is not
};

// `origin`: where the text starts in the text read, for the place of a failure.
QelJSON inlineValue(const QString &text, qsizetype origin);

// Where a colon that ends the text or comes before white space stands in a plain
// scalar, which would make it a key; -1 for none.
qsizetype mappingColon(const QString &text)
{
    for (qsizetype at = text.indexOf(u':'); at >= 0; at = text.indexOf(u':', at + 1)) {
        const qsizetype next = at + 1;
        if (next == text.size() || isPatternSpace(text[next])
            || (next + 1 == text.size() && isPatternLineEnd(text[next])))
            return at;
    }
    return -1;
}

// The flow reader works on user-perceived characters.
class FlowReader
{
public:
    FlowReader(const QString &text, qsizetype origin)
        : m_text(text)
        , m_origin(origin)
    {
        // In ASCII without a carriage return every character is a grapheme of its own.
        m_ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80 && c != u'\r'; });
        if (m_ascii)
            return;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        qsizetype previous = 0;
        while (finder.toNextBoundary() != -1) {
            const qsizetype position = finder.position();
            if (position > previous)
                m_chars.append(QStringView(m_text).sliced(previous, position - previous));
            previous = position;
        }
    }

    QelJSON readValue(bool sequenceItem = false)
    {
        skipWhitespace();
        if (atEnd())
            fail(QStringLiteral("A flow collection ends too early"), offset(), true);
        if (is(u'['))
            return readCollection(u']');
        if (is(u'{'))
            return readCollection(u'}');
        const qsizetype start = offset();
        refuseProperties();
        if (is(u'"') || is(u'\''))
            return inlineValue(readQuotedToken(), start);
        const qsizetype from = m_position;
        while (!atEnd() && !is(u',') && !is(u']') && !is(u'}') && !atComment())
            ++m_position;
        const QString collected = sliceFrom(from);
        if (sequenceItem && mappingColon(collected) >= 0)
            unsupported(QStringLiteral("Mappings inside flow sequences"), start);
        return inlineValue(folded(collected), start);
    }

    void expectOnlyWhitespace()
    {
        skipWhitespace();
        if (is(u':'))
            unsupported(QStringLiteral("Flow collections as keys"), offset());
        if (!atEnd())
            fail(QStringLiteral("Unexpected text after a flow collection"), offset());
    }

private:
    // The characters read, each a grapheme.
    qsizetype charCount() const { return m_ascii ? m_text.size() : m_chars.size(); }
    QStringView charAt(qsizetype i) const { return m_ascii ? QStringView(m_text).sliced(i, 1) : m_chars[i]; }
    bool atEnd() const { return m_position >= charCount(); }
    // Where the current character starts in the text read.
    qsizetype offset() const
    {
        return m_origin + (atEnd() ? m_text.size() : charAt(m_position).data() - m_text.constData());
    }
    bool is(char16_t c) const
    {
        if (atEnd())
            return false;
        if (m_ascii)
            return m_text[m_position] == c;
        const QStringView here = m_chars[m_position];
        return here.size() == 1 && here.front() == c;
    }
    bool isAt(qsizetype i, char16_t c) const
    {
        if (m_ascii)
            return m_text[i] == c;
        const QStringView here = m_chars[i];
        return here.size() == 1 && here.front() == c;
    }
    // The characters from `from` to the current one.
    QString sliceFrom(qsizetype from) const
    {
        const auto at = [&](qsizetype i) { return i >= charCount() ? m_text.size() : charAt(i).data() - m_text.constData(); };
        return m_text.sliced(at(from), at(m_position) - at(from));
    }
    bool isWhitespaceAt(qsizetype i) const
    {
        return i < charCount() && isSpaceOrBreak(charAt(i).front());
    }
    // A comment, in a collection over several lines, runs to the end of its line.
    bool atComment() const { return is(u'#') && (m_position == 0 || isWhitespaceAt(m_position - 1)); }
    void skipWhitespace()
    {
        for (;;) {
            while (isWhitespaceAt(m_position))
                ++m_position;
            if (!atComment())
                return;
            while (!atEnd() && !is(u'\n'))
                ++m_position;
        }
    }

    // Node properties and complex keys, where a value or a key starts.
    void refuseProperties() const
    {
        if (is(u'!'))
            unsupported(QStringLiteral("Tags"), offset());
        if (is(u'&') || is(u'*'))
            unsupported(QStringLiteral("Anchors and aliases in flow collections"), offset());
        if (is(u'?') && (m_position + 1 == charCount() || isWhitespaceAt(m_position + 1)))
            unsupported(QStringLiteral("Complex keys"), offset());
    }

    // A plain scalar over several lines: each line break a space, or a line feed for each
    // empty line between.
    static QString folded(const QString &text)
    {
        if (!text.contains(u'\n'))
            return text;
        QString out;
        int empty = 0;
        for (const QStringView line : QStringView(text).split(u'\n')) {
            const QString words = trimmed(line);
            if (words.isEmpty()) {
                ++empty;
                continue;
            }
            if (!out.isEmpty())
                out += empty ? QString(empty, u'\n') : QString(u' ');
            out += words;
            empty = 0;
        }
        return out;
    }

    QString readQuotedToken()
    {
        const qsizetype start = offset();
        const qsizetype from = m_position;
        const char16_t quote = m_text[start - m_origin].unicode();
        ++m_position;
        for (;;) {
            if (atEnd())
                fail(QStringLiteral("Unterminated quoted string"), offset(), true);
            const qsizetype c = m_position++;
            if (quote == u'"' && isAt(c, u'\\')) {
                if (!atEnd())
                    ++m_position;
                continue;
            }
            if (quote == u'\'' && isAt(c, u'\'') && is(u'\'')) {
                ++m_position;
                continue;
            }
            if (isAt(c, quote)) {
                QString token = sliceFrom(from);
                if (token.contains(u'\n'))
                    unsupported(QStringLiteral("Quoted scalars over several lines"), start);
                return token;
            }
        }
    }

    QelJSON readCollection(QChar close)
    {
        if (++m_depth > maximumFlowDepth)
            refuse(HostPlatform::nestingRefusal(maximumFlowDepth));
        ++m_position;
        const bool sequence = close == u']';
        QelJSON::Array items;
        MemberList members;
        for (;;) {
            skipWhitespace();
            if (atEnd())
                fail(u"Missing "_qs + close, offset(), true);
            if (is(close.unicode())) {
                ++m_position;
                --m_depth;
                return sequence ? QelJSON(std::move(items)) : members.object();
            }
            if (sequence) {
                // A comma closes an item, so one cannot stand where an item starts.
                if (is(u','))
                    fail(QStringLiteral("A flow sequence has no item before a comma"), offset());
                items.append(readValue(true));
                skipWhitespace();
                if (is(u':'))
                    unsupported(QStringLiteral("Mappings inside flow sequences"), offset());
            } else {
                QString keyText;
                const qsizetype keyStart = offset();
                const qsizetype keyFrom = m_position;
                refuseProperties();
                if (is(u'[') || is(u'{'))
                    unsupported(QStringLiteral("Flow collections as keys"), keyStart);
                if (is(u'"') || is(u'\'')) {
                    keyText = readQuotedToken();
                } else {
                    while (!atEnd() && !is(u',') && !is(u']') && !is(u'}') && !atComment()) {
                        if (is(u':')) {
                            const qsizetype next = m_position + 1;
                            if (next >= charCount() || isWhitespaceAt(next) || isAt(next, u',') || isAt(next, u'}'))
                                break;
                        }
                        ++m_position;
                    }
                    keyText = sliceFrom(keyFrom);
                }
                const QelJSON keyValue = inlineValue(folded(keyText), keyStart);
                const QString key = keyValue.isString() ? keyValue.toString() : keyValue.toJSONText();
                skipWhitespace();
                QelJSON value;
                const qsizetype valueStart = offset();
                if (is(u':')) {
                    ++m_position;
                    skipWhitespace();
                    if (!(atEnd() || is(u',') || is(u'}')))
                        value = readValue();
                }
                // A plain "<<" merges, as in a block mapping: the mapping's own keys win.
                if (key == u"<<" && !keyText.startsWith(u'"') && !keyText.startsWith(u'\'')) {
                    const std::span<const QelJSON> sources = value.isArray() ? value.items() : std::span<const QelJSON>(&value, 1);
                    for (const QelJSON &source : sources) {
                        if (!source.isObject())
                            fail(QStringLiteral("A merge key takes a mapping or a list of mappings"), valueStart);
                        members.merge(source);
                    }
                } else {
                    members.set(key, std::move(value));
                }
            }
            skipWhitespace();
            if (is(u',')) {
                ++m_position;
                continue;
            }
            if (is(close.unicode()))
                continue;
            fail(u"Expected , or "_qs + close + u" in a flow collection"_qs, offset(), atEnd());
        }
    }

    QString m_text;
    qsizetype m_origin = 0;
    bool m_ascii = false; // each unit a character of its own, and m_chars left empty
    QList<QStringView> m_chars;
    qsizetype m_position = 0;
    int m_depth = 0;
};

// The first user-perceived character: a quote or bracket followed by a combining mark
// is not a quote or bracket.
QStringView firstCharacter(const QString &text)
{
    // Two ASCII characters other than CR LF are two graphemes.
    if (text.size() == 1 || (text.size() > 1 && text[0].unicode() < 0x80 && text[1].unicode() < 0x80 && text[0] != u'\r'))
        return QStringView(text).first(1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return QStringView(text).first(end < 0 ? text.size() : end);
}

// Inline values nest through flow collections; each level is a real collection, but
// the guard keeps any path of recursion bounded.
thread_local int inlineDepth = 0;

// Whether a flow collection may be JSON as it stands, by what opens its first entry: a
// record of plain keys is read as YAML without the JSON reader failing on it first.
bool mayBeJSON(QStringView text)
{
    qsizetype at = 1;
    while (at < text.size() && isSpaceOrBreak(text[at]))
        ++at;
    if (at == text.size())
        return true;
    const QChar next = text[at];
    if (text.front() == u'{')
        return next == u'"' || next == u'}';
    return next == u'"' || next == u'-' || next.isDigit() || next == u't' || next == u'f' || next == u'n' || next == u'['
           || next == u'{' || next == u']';
}

// Whether a number read as JSON was written with an exponent that the YAML writer would
// spell otherwise (1e3 as 1.0e+3).
bool respelledExponent(const QelJSON &number)
{
    const QLatin1StringView source = number.numberSource();
    if (source.isEmpty()) {
        // Written as JavaScript prints it: with an exponent only far from 1.
        const double x = std::abs(number.toNumber());
        if (!std::isfinite(x) || (x < 1e21 && (x == 0 || x >= 1e-6)))
            return false;
    } else if (!source.contains(u'e', Qt::CaseInsensitive)) {
        return false;
    }
    const QString token = number.numberText();
    return StructuredData::YAMLPlainScalar::number(token) != token;
}

// A flow collection read as JSON with its numbers written with an exponent kept as they
// stood, as the plain scalars of one read as YAML are; none when no number changes. One walk,
// and only the containers holding a change are copied.
std::optional<QelJSON> exponentsAsWritten(const QelJSON &value)
{
    if (value.isNumber()) {
        if (!respelledExponent(value))
            return std::nullopt;
        const QByteArray written = value.numberText().toLatin1();
        return QelJSON::withPlainText(value, QLatin1StringView(written), true);
    }
    if (value.isArray()) {
        const std::span<const QelJSON> items = value.items();
        QelJSON::Array changed;
        for (size_t i = 0; i < items.size(); ++i) {
            std::optional<QelJSON> item = exponentsAsWritten(items[i]);
            if (!item)
                continue;
            if (changed.isEmpty())
                changed = QelJSON::Array(items.begin(), items.end());
            changed[qsizetype(i)] = std::move(*item);
        }
        if (changed.isEmpty())
            return std::nullopt;
        return QelJSON(std::move(changed));
    }
    if (value.isObject()) {
        const std::span<const QelJSON::Member> members = value.members();
        QelJSON::Object changed;
        for (size_t i = 0; i < members.size(); ++i) {
            std::optional<QelJSON> member = exponentsAsWritten(members[i].value);
            if (!member)
                continue;
            if (changed.isEmpty())
                changed = QelJSON::Object(members.begin(), members.end());
            changed[qsizetype(i)].value = std::move(*member);
        }
        if (changed.isEmpty())
            return std::nullopt;
        return QelJSON(std::move(changed));
    }
    return std::nullopt;
}

QelJSON inlineValue(const QString &input, qsizetype origin)
{
    struct DepthGuard
    {
        DepthGuard()
        {
            if (++inlineDepth > 2 * maximumFlowDepth) {
                --inlineDepth;
                refuse(HostPlatform::nestingRefusal(maximumFlowDepth));
            }
        }
        ~DepthGuard() { --inlineDepth; }
    } guard;
    const QString text = trimmed(input);
    origin += leadingBlanks(input);
    if (text.isEmpty())
        return QelJSON();
    const QStringView first = firstCharacter(text);
    if (first == u"\"" || first == u"'") {
        const auto scalar = OpenAPIFeature::YAMLText::readQuotedScalar(text);
        if (!scalar)
            fail(scalar.error().message, origin + scalar.error().offset, scalar.error().offset == text.size());
        if (scalar->length != text.size())
            fail(QStringLiteral("Unexpected text after a quoted scalar"), origin + scalar->length);
        return QelJSON(scalar->value);
    }
    if (first == u"[" || first == u"{") {
        if (mayBeJSON(text)) {
            if (auto value = QelJSON::parse(text); value && !(t_writtenOrder && holdsIndexKey(*value)))
                return exponentsAsWritten(*value).value_or(*value);
        }
        FlowReader reader(text, origin);
        QelJSON value = reader.readValue();
        reader.expectOnlyWhitespace();
        return value;
    }
    if (const auto fault = OpenAPIFeature::YAMLText::scalarFault(text))
        fail(fault->message, origin + fault->offset);
    using StructuredData::YAMLPlainScalar::CoreValue;
    const CoreValue core = StructuredData::YAMLPlainScalar::coreValue(text);
    switch (core.kind) {
    case CoreValue::Kind::null:
        return QelJSON();
    case CoreValue::Kind::boolean:
        return QelJSON(core.boolean);
    case CoreValue::Kind::integer:
    case CoreValue::Kind::real:
        // A JSON token is kept as written: 1.50, 6.02e+23 and a long ID go on as they stand.
        // A YAML writer writes the plain scalar again where it would spell the number
        // otherwise: 1e3 (text to YAML 1.1 readers) rather than 1.0e+3, 0755 (493 to them)
        // rather than 755.
        if (core.jsonToken) {
            const QByteArray token = text.toLatin1();
            QelJSON number = QelJSON::fromNumberToken(QLatin1StringView(token));
            if (!token.contains('e') && !token.contains('E'))
                return number;
            if (StructuredData::YAMLPlainScalar::number(number.numberText()) == text)
                return number;
            return QelJSON::withPlainText(number, QLatin1StringView(token), true);
        }
        {
            QelJSON number(core.kind == CoreValue::Kind::integer ? double(core.integer) : core.real);
            // .inf and .nan have no JSON spelling at all: a JSON writer refuses them.
            if (t_respelledNumber.isEmpty() && std::isfinite(number.toNumber()))
                t_respelledNumber = text + QStringLiteral(" as ") + number.numberText();
            const QByteArray written = text.toLatin1();
            return QelJSON::withPlainText(number, QLatin1StringView(written));
        }
    case CoreValue::Kind::string:
        break;
    }
    // A string that other YAML readers take for another type (yes, .inf, 0b101, 1_000,
    // 2023-04-11) is written plain again, as it stood, so that each reads it as before. The
    // merge and value indicators, which YAML 1.1 readers refuse as a value, are quoted.
    if (StructuredData::YAMLPlainScalar::resolvesToOtherType(text) && text != u"<<" && text != u"="
        && HostPlatform::Text::isAscii(text)) {
        const QByteArray written = text.toLatin1();
        return QelJSON::withPlainText(QelJSON(text), QLatin1StringView(written));
    }
    return QelJSON(text);
}

struct Line
{
    int indent = 0;
    QString text;
    int row = 0;
    qsizetype start = 0; // of the text in the text read
    bool tabIndented = false; // a tab stands before the text
};

// Whether the text is `mark` alone or `mark` and a blank: a sequence item's dash, a complex
// key's question mark.
bool opensWith(QStringView text, char16_t mark)
{
    return !text.isEmpty() && text[0] == mark && (text.size() == 1 || text[1] == u' ' || text[1] == u'\t');
}

bool isDashItem(const QString &text)
{
    return opensWith(text, u'-');
}

struct MappingKey
{
    QString key;
    qsizetype valueStart = 0; // in the line's text
    bool quoted = false;
};

// The key of a "key: value" text and where its value starts; none when the text is no
// such pair. `origin` is where the text starts in the text read.
std::optional<MappingKey> mappingKey(const QString &text, qsizetype origin)
{
    if (text.startsWith(u'"') || text.startsWith(u'\'')) {
        const auto scalar = OpenAPIFeature::YAMLText::readQuotedScalar(text);
        if (!scalar)
            fail(scalar.error().message, origin + scalar.error().offset, scalar.error().offset == text.size());
        qsizetype colon = scalar->length;
        while (colon < text.size() && (text[colon] == u' ' || text[colon] == u'\t'))
            ++colon;
        if (colon == text.size() || text[colon] != u':' || (colon + 1 < text.size() && !isSpaceOrBreak(text[colon + 1])))
            return std::nullopt;
        return MappingKey{scalar->value, colon + 1 + leadingBlanks(QStringView(text).sliced(colon + 1)), true};
    }
    // The first colon that ends the text or comes before white space ends a plain key, which
    // holds no line end: the key of ^(.+?):(?:\s+(.*))?$ when that matches the whole text.
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const QChar c = text[at];
        if (isPatternLineEnd(c))
            return std::nullopt;
        if (c != u':' || at == 0)
            continue;
        const qsizetype next = at + 1;
        if (next == size)
            return MappingKey{trimmed(QStringView(text).first(at)), size, false};
        if (!isPatternSpace(text[next]))
            continue;
        qsizetype valueStart = next;
        while (valueStart < size && isPatternSpace(text[valueStart]))
            ++valueStart;
        qsizetype valueEnd = valueStart;
        while (valueEnd < size && !isPatternLineEnd(text[valueEnd]))
            ++valueEnd;
        if (valueEnd == size)
            return MappingKey{trimmed(QStringView(text).first(at)), valueStart, false};
        // The pattern matches here short of the text's end, or not at all: either way no pair.
        if (valueEnd + 1 == size || next + 1 == size)
            return std::nullopt;
    }
    return std::nullopt;
}

// Whether the text starts as a "key: value" line does; a quoted key that does not close
// is no key.
bool looksLikeKey(const QString &text)
{
    try {
        return mappingKey(text, 0).has_value();
    } catch (const YAMLFailure &) {
        return false;
    }
}

// A text's node properties: the anchor it starts with, taken off the text. Tags are
// refused.
class Properties
{
public:
    Properties(QString text, qsizetype start)
        : text(std::move(text))
        , start(start)
    {
        refuseTag();
        if (!this->text.startsWith(u'&'))
            return;
        qsizetype end = 1;
        while (end < this->text.size() && !isSpaceOrBreak(this->text[end]))
            ++end;
        if (end == 1)
            fail(QStringLiteral("An anchor needs a name"), start);
        anchor = this->text.sliced(1, end - 1);
        skip(end);
        refuseTag();
        if (this->text.startsWith(u'&'))
            fail(QStringLiteral("A node has at most one anchor"), this->start);
    }

    QString text;    // what follows the properties
    qsizetype start; // of `text` in the text read
    std::optional<QString> anchor;

private:
    void refuseTag() const
    {
        if (text.startsWith(u'!'))
            unsupported(QStringLiteral("Tags"), start);
    }
    void skip(qsizetype n)
    {
        n += leadingBlanks(QStringView(text).sliced(n));
        text.remove(0, n);
        start += n;
    }
};

// The anchors that the pieces of a long text named, piece by piece, for the aliases of a
// later piece that name none of its own.
class EarlierAnchors
{
public:
    // The anchors that the last document of the next piece named.
    void add(const QHash<QString, QelJSON> &values) { m_pieces.push_back(values); }
    // The value that `name` had after the pieces `first` to `last`, if one of them named it.
    const QelJSON *find(const QString &name, qsizetype first, qsizetype last) const
    {
        for (qsizetype k = last; k >= first; --k) {
            const QHash<QString, QelJSON> &values = m_pieces[size_t(k)];
            if (const auto found = values.constFind(name); found != values.cend())
                return &*found;
        }
        return nullptr;
    }

private:
    std::vector<QHash<QString, QelJSON>> m_pieces;
};

// The values named by anchors so far, for the aliases that follow.
class Anchors
{
public:
    // A node named while no alias stood for null since `unresolvedBefore` (unresolved() when
    // the node started) holds no such null.
    void name(const QString &anchor, const QelJSON &value, qint64 unresolvedBefore)
    {
        m_values.insert(anchor, value);
        m_holdsUnresolved = m_holdsUnresolved || m_unresolved != unresolvedBefore;
    }
    // Whether the document named any node, so that its value holds copies where it had aliases.
    bool any() const { return !m_values.isEmpty(); }

    // The document goes on from the pieces `first` to `last` of a long text: an alias that
    // names no anchor of its own names one of theirs. With `placeholders`, an alias that
    // names none there either stands for null, and is counted, for the piece to be read
    // again once the anchors before it are known.
    void goOnFrom(const EarlierAnchors *earlier, qsizetype first, qsizetype last, bool placeholders)
    {
        m_earlier = earlier;
        m_firstPiece = first;
        m_lastPiece = last;
        m_placeholders = placeholders;
    }
    qint64 unresolved() const { return m_unresolved; }
    // Whether a named node holds an alias that stood for null.
    bool holdsUnresolved() const { return m_holdsUnresolved; }
    const QHash<QString, QelJSON> &values() const { return m_values; }
    // What the aliases copied.
    struct Copied
    {
        qint64 values = 0;
        qint64 characters = 0; // of the strings and keys copied, and one for each value
        bool fits() const { return values <= kAliasCopies && characters <= kAliasCharacters; }
    };
    Copied copies() const { return {kAliasCopies - m_budget, kAliasCharacters - m_characters}; }

    // The value of the alias `*name` that opens `text`, which holds nothing else.
    QelJSON resolve(const QString &text, qsizetype start)
    {
        qsizetype end = 1;
        while (end < text.size() && !isSpaceOrBreak(text[end]))
            ++end;
        const QStringView after = QStringView(text).sliced(end).trimmed();
        if (after.startsWith(u':'))
            unsupported(QStringLiteral("Aliases as keys"), start);
        if (!after.isEmpty())
            fail(QStringLiteral("Unexpected text after an alias"), start + end);
        const QString name = text.sliced(1, end - 1);
        const QelJSON *found = nullptr;
        if (const auto own = m_values.constFind(name); own != m_values.cend())
            found = &*own;
        else if (m_earlier)
            found = m_earlier->find(name, m_firstPiece, m_lastPiece);
        if (!found && m_placeholders) {
            ++m_unresolved;
            return QelJSON();
        }
        if (!found)
            fail(u"Unknown alias "_qs + text.first(end), start);
        // Aliases of aliases can stand for more values than any text could hold, and an
        // alias of a long string for more text: both are counted as they are copied.
        m_budget -= countUpTo(*found, m_budget + 1);
        if (m_budget < 0)
            refuse(QStringLiteral("Aliases stand for more than 1,000,000 values"), start);
        m_characters -= QelJSON::writtenSizeAtLeast(*found, m_characters + 1);
        if (m_characters < 0)
            refuse(u"Aliases stand for more than "_qs + CoreTypes::ExpansionLimits::characters(kAliasCharacters), start);
        return *found;
    }

    static constexpr qint64 kAliasCopies = 1'000'000;
    static constexpr qint64 kAliasCharacters = CoreTypes::ExpansionLimits::expandedCharacters;

private:
    static qint64 countUpTo(const QelJSON &value, qint64 limit)
    {
        qint64 count = 0;
        std::vector<const QelJSON *> pending{&value};
        while (!pending.empty() && count < limit) {
            const QelJSON *next = pending.back();
            pending.pop_back();
            ++count;
            for (const QelJSON &item : next->items())
                pending.push_back(&item);
            for (const QelJSON::Member &member : next->members())
                pending.push_back(&member.value);
        }
        return count;
    }

    QHash<QString, QelJSON> m_values;
    qint64 m_budget = kAliasCopies;
    qint64 m_characters = kAliasCharacters;
    const EarlierAnchors *m_earlier = nullptr;
    qsizetype m_firstPiece = 0;
    qsizetype m_lastPiece = -1;
    bool m_placeholders = false;
    qint64 m_unresolved = 0;
    bool m_holdsUnresolved = false;
};

// The lines of a YAML stream and where its documents lie among them: a "---" line at
// the margin starts a document, a "..." line ends one.
class Stream
{
public:
    struct Document
    {
        qsizetype firstLine = 0; // of the content lines
        qsizetype endLine = 0;
        qsizetype firstRow = 0;
        qsizetype endRow = 0; // the row after its last raw line
        qsizetype start = 0; // in the text: its "---" line or its first content line
        bool started = false; // a "---" line opens it, so it is a document even when empty
    };

    explicit Stream(QStringView text)
        : text(text)
    {
        const auto pieces = text.split(u'\n');
        raw.reserve(pieces.size());
        rowStarts.reserve(pieces.size());
        lines.reserve(pieces.size());
        // ^\s*#
        const auto isCommentLine = [](QStringView line) {
            qsizetype at = 0;
            while (at < line.size() && isPatternSpace(line[at]))
                ++at;
            return at < line.size() && line[at] == u'#';
        };
        qsizetype pieceStart = 0;
        for (qsizetype row = 0; row < pieces.size(); ++row) {
            QStringView piece = pieces[row];
            const qsizetype start = pieceStart;
            rowStarts.append(start);
            pieceStart += piece.size() + 1;
            if (piece.endsWith(u'\r'))
                piece.chop(1);
            raw.append(piece);
            if (marks(piece, u"---")) {
                close(row);
                const QString rest = trimmed(piece.sliced(3));
                if (!rest.isEmpty() && !rest.startsWith(u'#'))
                    unsupported(QStringLiteral("Nodes on a document start line"), start + piece.indexOf(rest.front(), 3));
                m_open = Document{lines.size(), 0, row, 0, start, true};
                if (rest.startsWith(u'#'))
                    commentRows.append(row);
                continue;
            }
            if (marks(piece, u"...")) {
                close(row);
                m_afterEnd = row + 1;
                const QString rest = trimmed(piece.sliced(3));
                if (!rest.isEmpty() && !rest.startsWith(u'#'))
                    fail(QStringLiteral("Unexpected text after a document end"), start + piece.indexOf(rest.front(), 3));
                continue;
            }
            // A directive stands at the margin, where no content of a document can.
            if (piece.startsWith(u'%'))
                unsupported(QStringLiteral("Directives"), start);
            const QString content = trimmed(piece);
            if (content.isEmpty())
                continue;
            if (isCommentLine(piece)) {
                commentRows.append(row);
                continue;
            }
            int indent = 0;
            while (indent < piece.size() && piece[indent] == u' ')
                ++indent;
            const qsizetype blanks = leadingBlanks(piece);
            lines.append(Line{indent, content, int(row), start + blanks, blanks > indent});
            if (!m_open)
                m_open = Document{lines.size() - 1, 0, m_afterEnd, 0, start + blanks, false};
        }
        // A line break that ends the text starts no line.
        if (text.endsWith(u'\n'))
            raw.removeLast();
        close(raw.size());
    }

    QStringView text;
    QList<QStringView> raw; // every line, without its line break, in the text read
    QList<qsizetype> rowStarts; // of each raw line in the text
    QList<Line> lines; // the content lines of every document
    QList<qsizetype> commentRows; // in order; those inside block scalars are content
    QList<Document> documents;

private:
    static bool marks(QStringView line, QStringView marker)
    {
        return line.startsWith(marker) && (line.size() == marker.size() || isSpaceOrBreak(line[marker.size()]));
    }

    void close(qsizetype row)
    {
        if (!m_open)
            return;
        m_open->endLine = lines.size();
        m_open->endRow = row;
        documents.append(*m_open);
        m_open.reset();
    }

    std::optional<Document> m_open;
    qsizetype m_afterEnd = 0; // the row after the last "..." line: a document without "---" starts there
};

// Reads one document of a stream.
class BlockReader
{
public:
    BlockReader(const Stream &stream, const Stream::Document &document, int blockNesting = QelYAML::defaultBlockNesting)
        : BlockReader(stream, document, stream.lines.sliced(document.firstLine, document.endLine - document.firstLine), blockNesting)
    {
    }
    // `lines`: the document's content lines, the reader's to change.
    BlockReader(const Stream &stream, const Stream::Document &document, QList<Line> lines, int blockNesting)
        : m_stream(stream)
        , m_document(document)
        , m_raw(stream.raw)
        , m_lines(std::move(lines))
        , m_text(stream.text)
        , m_rowStarts(stream.rowStarts)
        , m_endRow(document.endRow)
        , m_blockNesting(blockNesting)
    {
    }

    std::optional<QelJSON> read()
    {
        if (m_lines.isEmpty())
            return std::nullopt;
        QelJSON value = readBlock(m_lines.first().indent);
        if (m_cursor < m_lines.size())
            fail(u"Unexpected indentation near "_qs + quotedExcerpt(m_lines[m_cursor].text));
        return value;
    }

    // After read(): whether the document held comments, and anchors, aliases or merge keys.
    bool hadComments() const
    {
        if (m_comments)
            return true;
        const QList<qsizetype> &rows = m_stream.commentRows;
        auto scalar = m_scalarRows.cbegin();
        for (auto row = std::lower_bound(rows.cbegin(), rows.cend(), m_document.firstRow);
             row != rows.cend() && *row < m_document.endRow; ++row) {
            while (scalar != m_scalarRows.cend() && scalar->second <= *row)
                ++scalar;
            if (scalar == m_scalarRows.cend() || *row < scalar->first)
                return true;
        }
        return false;
    }
    bool hadReferences() const { return m_merged || m_anchors.any(); }
    Anchors &anchors() { return m_anchors; }

private:
    const Line *current() const { return m_cursor < m_lines.size() ? &m_lines[m_cursor] : nullptr; }

    QString withoutComment(const QString &text)
    {
        const QStringView kept = OpenAPIFeature::YAMLText::stripComment(text);
        if (kept.size() == text.size())
            return text;
        m_comments = true;
        return kept.toString();
    }

    // One level of nesting more while it lives, refused past the limit.
    struct Nesting
    {
        Nesting(int &depth, int limit)
            : depth(depth)
        {
            if (++depth > limit)
                refuse(HostPlatform::nestingRefusal(limit));
        }
        ~Nesting() { --depth; }
        int &depth;
    };

    QelJSON readBlock(int indent)
    {
        const Nesting nesting(m_depth, m_blockNesting);
        return readNode(indent);
    }

    QelJSON readNode(int indent)
    {
        const Line *line = current();
        if (line && (line->text.startsWith(u'[') || line->text.startsWith(u'{'))) {
            // A flow collection that is the whole node.
            ++m_cursor;
            // Its lines below may stand at its own indentation. A whole document that opens a
            // collection over several lines is JSON in all but name: one that the JSON reader
            // refuses is not read by the looser rules of YAML.
            return lineValue(withoutComment(line->text), line->start, line->row,
                             indent - 1, m_depth > 1);
        }
        if (line && (line->text.startsWith(u'&') || line->text.startsWith(u'!'))) {
            // Properties on a line of their own belong to the block below them.
            if (const Properties properties(line->text, line->start); properties.text.isEmpty()) {
                ++m_cursor;
                const Line *next = current();
                const qint64 unresolved = m_anchors.unresolved();
                QelJSON value = next && next->indent >= indent ? readBlock(next->indent) : QelJSON();
                m_anchors.name(*properties.anchor, value, unresolved);
                return value;
            }
        }
        return (line && isDashItem(line->text)) ? readSequence(indent) : readMapping(indent);
    }

    static bool isBlockScalarHeader(const QString &text)
    {
        // ^[|>][+-]?[1-9]?[+-]?$
        qsizetype at = 0;
        const auto take = [&](auto accepts) {
            if (at < text.size() && accepts(text[at].unicode()))
                ++at;
        };
        if (text.isEmpty() || (text[0] != u'|' && text[0] != u'>'))
            return false;
        ++at;
        take([](char16_t c) { return c == u'+' || c == u'-'; });
        take([](char16_t c) { return c >= u'1' && c <= u'9'; });
        take([](char16_t c) { return c == u'+' || c == u'-'; });
        return at == text.size();
    }

    // The value that follows a key or a dash: `text` on the key's line `row`, or the block
    // below it. `dashesAtIndent`: a sequence may stand at its key's own indentation.
    QelJSON nodeValue(const QString &text, qsizetype start, int row, int indent, bool dashesAtIndent)
    {
        const Properties properties(text, start);
        const QString &rest = properties.text;
        const qint64 unresolved = m_anchors.unresolved();
        QelJSON value;
        if (rest.startsWith(u'*')) {
            if (properties.anchor)
                fail(QStringLiteral("An alias cannot take an anchor"), start);
            value = m_anchors.resolve(rest, properties.start);
        } else if (isBlockScalarHeader(rest)) {
            value = blockScalar(rest, row, indent);
        } else if (!rest.isEmpty()) {
            value = lineValue(rest, properties.start, row, indent);
        } else if (const Line *next = current(); next && next->indent > indent && !opensCollection(*next)) {
            // A node on the lines below its key or dash, properties and all.
            if (properties.anchor && Properties(next->text, next->start).anchor)
                fail(QStringLiteral("A node has at most one anchor"), next->start);
            const Nesting nesting(m_depth, m_blockNesting);
            ++m_cursor;
            value = nodeValue(withoutComment(next->text), next->start, next->row, indent,
                              dashesAtIndent);
        } else if (next && next->indent > indent) {
            value = readBlock(next->indent);
        } else if (dashesAtIndent && next && next->indent == indent && isDashItem(next->text)) {
            value = readBlock(indent);
        }
        if (properties.anchor)
            m_anchors.name(*properties.anchor, value, unresolved);
        return value;
    }

    // Whether a line opens a block collection: a sequence item, or a key after any properties.
    static bool opensCollection(const Line &line)
    {
        if (isDashItem(line.text) || line.text == u"?" || line.text.startsWith(u"? "))
            return true;
        const QString text = Properties(line.text, line.start).text;
        return !text.startsWith(u'[') && !text.startsWith(u'{') && looksLikeKey(text);
    }

    // A value that starts on line `row` of a block at `indent`. A plain scalar may go on
    // over the lines below, and so may a flow collection where `flowOverLines`; a quoted
    // scalar that does is refused by name.
    QelJSON lineValue(const QString &text, qsizetype start, int row, int indent, bool flowOverLines = true)
    {
        const bool quoted = text.startsWith(u'"') || text.startsWith(u'\'');
        const bool flow = text.startsWith(u'[') || text.startsWith(u'{');
        QelJSON value;
        try {
            value = inlineValue(quoted || flow ? text : foldedPlain(text, row, indent), start);
        } catch (const YAMLFailure &failure) {
            if (!failure.textEnded || !current())
                throw;
            if (quoted)
                return quotedOverLines(text, start, row, indent);
            if (!flowOverLines)
                unsupported(QStringLiteral("Flow collections over several lines as the whole document"), start);
            value = flowCollectionOverLines(start, row, indent);
        }
        const Line *next = current();
        if (quoted && next && next->indent > indent && !looksLikeKey(next->text))
            unsupported(QStringLiteral("Quoted scalars over several lines"), next->start);
        return value;
    }

    // A quoted scalar that opens with `text` on line `row` and closes on a line below, each
    // more indented than `indent`, read as written on one line: a line break folds to a
    // space, or to a line feed for each empty line between; the blanks around a break go,
    // and in double quotes a backslash before the break joins the lines without a space.
    QelJSON quotedOverLines(const QString &text, qsizetype start, int row, int indent)
    {
        const QChar quote = text.front();
        const auto withoutTrailingBlanks = [](QStringView line) {
            while (!line.isEmpty() && (line.back() == u' ' || line.back() == u'\t'))
                line.chop(1);
            return line;
        };
        // Where the quote closes in `line`, a line after the first; -1 where it does not.
        const auto closing = [&](QStringView line) -> qsizetype {
            for (qsizetype i = 0; i < line.size(); ++i) {
                if (quote == u'"' && line[i] == u'\\') {
                    ++i;
                } else if (line[i] == quote) {
                    if (quote == u'\'' && i + 1 < line.size() && line[i + 1] == u'\'') {
                        ++i;
                        continue;
                    }
                    return i;
                }
            }
            return -1;
        };
        QString folded = withoutTrailingBlanks(text).toString();
        int empty = 0;
        for (qsizetype r = row + 1; r < m_endRow; ++r) {
            const QStringView raw = m_raw[r];
            const QString content = trimmed(raw);
            if (content.isEmpty()) {
                ++empty;
                continue;
            }
            qsizetype lineIndent = 0;
            while (lineIndent < raw.size() && raw[lineIndent] == u' ')
                ++lineIndent;
            if (lineIndent <= indent)
                fail(QStringLiteral("A quoted scalar goes on less indented than its node"), m_rowStarts[r] + lineIndent);
            qsizetype backslashes = 0;
            while (backslashes < folded.size() && folded[folded.size() - 1 - backslashes] == u'\\')
                ++backslashes;
            if (quote == u'"' && backslashes % 2 == 1)
                folded.chop(1);
            else if (!empty)
                folded += u' ';
            folded += QString(empty, u'\n');
            empty = 0;
            const qsizetype close = closing(content);
            if (close < 0) {
                folded += withoutTrailingBlanks(content);
                continue;
            }
            folded += QStringView(content).first(close + 1);
            const QStringView after = QStringView(content).sliced(close + 1);
            const QStringView rest = QStringView(after).trimmed();
            if (!rest.isEmpty() && !(rest.startsWith(u'#') && after.front().isSpace()))
                fail(QStringLiteral("Unexpected text after a quoted scalar"), m_rowStarts[r] + leadingBlanks(raw) + close + 1);
            if (!rest.isEmpty())
                m_comments = true;
            while (m_cursor < m_lines.size() && m_lines[m_cursor].row <= r)
                ++m_cursor;
            return inlineValue(folded, start);
        }
        fail(QStringLiteral("Unterminated quoted string"), start, true);
    }

    // A flow collection from `start` on line `row` that goes on over the lines below that
    // are more indented than `indent`, read from the text itself, comments and all, so that
    // the places in messages stay those of the text. Like PyYAML, and unlike YAML 1.2, it
    // may close on a line at the indentation of its key.
    QelJSON flowCollectionOverLines(qsizetype start, int row, int indent)
    {
        int last = row;
        while (const Line *next = current()) {
            // Where the collection closes on a line of its own, as JSON is written, that
            // line may stand at the key's indentation.
            const bool closes = next->indent == indent && (next->text.startsWith(u']') || next->text.startsWith(u'}'));
            if (next->indent < indent || (next->indent == indent && !closes))
                break;
            last = next->row;
            ++m_cursor;
        }
        const qsizetype end = m_rowStarts[last] + m_raw[last].size();
        return inlineValue(m_text.sliced(start, end - start).toString(), start);
    }

    bool hasComment(int row) const
    {
        const QString text = trimmed(m_raw[row]);
        return OpenAPIFeature::YAMLText::stripComment(text).size() != text.size();
    }

    // The plain scalar `text` on line `row` with the more indented lines below it that are
    // no keys, folded: a line break is a space, or a line feed for each empty line between.
    // A comment ends the scalar.
    QString foldedPlain(QString text, int row, int indent)
    {
        while (const Line *next = current()) {
            if (next->indent <= indent || hasComment(row) || looksLikeKey(next->text))
                break;
            int empty = 0;
            for (int between = row + 1; between < next->row; ++between) {
                if (hasComment(between))
                    return text;
                ++empty;
            }
            text += empty ? QString(empty, u'\n') : QString(u' ');
            text += withoutComment(next->text);
            row = next->row;
            ++m_cursor;
        }
        return text;
    }

    static void refuseTabIndent(const Line &line)
    {
        if (line.tabIndented)
            fail(u"Line %1: a tab cannot indent a line"_qs.arg(line.row + 1));
    }

    QelJSON readMapping(int indent)
    {
        MemberList members;
        for (bool first = true; const Line *line = current(); first = false) {
            if (line->indent != indent || isDashItem(line->text))
                break;
            const int row = line->row;
            // Properties on the key's line belong to the key.
            const Properties keyProperties(line->text, line->start);
            const QString text = withoutComment(keyProperties.text);
            const qsizetype start = keyProperties.start;
            if (text.startsWith(u'*'))
                unsupported(QStringLiteral("Aliases as keys"), start);
            if (opensWith(text, u'?'))
                unsupported(QStringLiteral("Complex keys"), start);
            if (text.startsWith(u'[') || text.startsWith(u'{'))
                unsupported(QStringLiteral("Flow collections as keys"), start);
            std::optional<MappingKey> key;
            try {
                key = mappingKey(text, start);
            } catch (const YAMLFailure &failure) {
                if (!first || !failure.textEnded)
                    throw;
            }
            // Scalars below a key or a dash are read as their nodes; this one stands alone.
            if (!key && first)
                unsupported(QStringLiteral("Scalars as the whole document"), start);
            if (!key)
                fail(u"Line %1: cannot parse "_qs.arg(row + 1) + quotedExcerpt(text));
            refuseTabIndent(*line);
            if (keyProperties.anchor)
                m_anchors.name(*keyProperties.anchor, QelJSON(key->key), m_anchors.unresolved());
            ++m_cursor;
            const QString rest = text.sliced(key->valueStart);
            QelJSON value = nodeValue(rest, start + key->valueStart, row, indent, true);
            if (key->key == u"<<" && !key->quoted)
                merge(members, value, start);
            else
                members.set(key->key, std::move(value));
        }
        return members.object();
    }

    // A merge key's mapping, or each of its list of mappings, gives the members not set
    // otherwise, the first mapping first.
    void merge(MemberList &members, const QelJSON &value, qsizetype start)
    {
        m_merged = true;
        const std::span<const QelJSON> sources = value.isArray() ? value.items() : std::span<const QelJSON>(&value, 1);
        for (const QelJSON &source : sources) {
            if (!source.isObject()) {
                // Where an alias stood for null, the piece is read again before its value counts.
                if (m_anchors.unresolved() > 0)
                    continue;
                fail(QStringLiteral("A merge key takes a mapping or a list of mappings"), start);
            }
            members.merge(source);
        }
    }

    QelJSON readSequence(int indent)
    {
        QelJSON::Array items;
        while (const Line *line = current()) {
            if (line->indent != indent || !isDashItem(line->text))
                break;
            const int row = line->row;
            refuseTabIndent(*line);
            const qsizetype separator = leadingBlanks(QStringView(line->text).sliced(1));
            // A tab after the dash separates; it cannot indent what opens on the dash line.
            const bool tabbed = QStringView(line->text).sliced(1, separator).contains(u'\t');
            const qsizetype restStart = line->start + 1 + separator;
            const QString rest = withoutComment(trimmed(QStringView(line->text).sliced(1)));
            // The column of what follows the dash: two for "- a", four for "-   a".
            int column = 1;
            while (column < line->text.size() && line->text[column] == u' ')
                ++column;
            column += indent;
            // A key's properties come before the key.
            const Properties key(rest, restStart);
            if (isDashItem(rest)) {
                // A sequence that begins on the dash line (`- - a`, as the writer puts
                // nested sequences) continues in that column, like a mapping does.
                m_lines[m_cursor] = Line{column, rest, row, restStart, tabbed};
                items.append(readBlock(column));
            } else if (!key.text.isEmpty() && !isBlockScalarHeader(key.text) && !key.text.startsWith(u'[')
                       && !key.text.startsWith(u'{') && !key.text.startsWith(u'*') && mappingKey(key.text, key.start)) {
                // A mapping that begins on the dash line continues in that column.
                m_lines[m_cursor] = Line{column, rest, row, restStart, tabbed};
                items.append(readBlock(column));
            } else {
                ++m_cursor;
                items.append(nodeValue(rest, restStart, row, indent, false));
            }
        }
        return QelJSON(std::move(items));
    }

    QelJSON blockScalar(const QString &header, int headerRow, int parentIndent)
    {
        qsizetype row = headerRow + 1;
        const auto scalar = StructuredData::YAMLBlockScalar::read(header, parentIndent, [&]() -> std::optional<QStringView> {
            if (row >= m_endRow)
                return std::nullopt;
            return m_raw[row++];
        });
        if (!scalar)
            fail(u"Line %1: "_qs.arg(headerRow + 2 + scalar.error().line) + scalar.error().message);
        const qsizetype endRow = headerRow + 1 + scalar->lines;
        while (m_cursor < m_lines.size() && m_lines[m_cursor].row < endRow)
            ++m_cursor;
        m_scalarRows.append({headerRow + 1, endRow});
        return QelJSON(scalar->text);
    }

    const Stream &m_stream;
    const Stream::Document &m_document;
    const QList<QStringView> &m_raw;
    QList<Line> m_lines;
    Anchors m_anchors;
    QStringView m_text;
    const QList<qsizetype> &m_rowStarts;
    qsizetype m_endRow = 0;
    QList<std::pair<qsizetype, qsizetype>> m_scalarRows; // the rows of each block scalar, in order
    bool m_comments = false; // a comment after content on a line
    bool m_merged = false;
    qsizetype m_cursor = 0;
    int m_depth = 0;
    int m_blockNesting = QelYAML::defaultBlockNesting;
};

} // namespace

namespace {

// A carriage return alone ends a line as a line feed does: the text with a line feed for
// each, in `copy` where there are any. One for the other keeps every place in the text.
QStringView withLineFeeds(QStringView text, QString &copy)
{
    for (qsizetype at = text.indexOf(u'\r'); at >= 0; at = text.indexOf(u'\r', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] == u'\n')
            continue;
        if (copy.isNull())
            copy = text.toString();
        copy[at] = u'\n';
    }
    return copy.isNull() ? text : QStringView(copy);
}

// A text this long is read in pieces side by side.
constexpr qsizetype kPiecewiseText = 1'000'000;
constexpr qsizetype kUnitsPerPiece = qsizetype(1) << 18;

// Where a piece of a long text opens: its first document goes on from the pieces before.
struct PieceStart
{
    const EarlierAnchors *earlier = nullptr;
    qsizetype firstPiece = 0; // the pieces before whose anchors the first document sees
    qsizetype lastPiece = -1;
    bool placeholders = false; // an alias that names no anchor stands for null (Anchors::goOnFrom)
};

// A text read: its documents, and for a piece, what goes on to the pieces after it.
struct StreamRead
{
    QList<QelYAML::Document> documents;
    QList<Anchors::Copied> copies; // of each document's aliases
    QHash<QString, QelJSON> lastAnchors; // what the last document's anchors named
    bool oneDocument = true;
    bool unresolved = false; // the first document has aliases that stood for null
    bool anchorsUnresolved = false; // and its anchors may name values that hold them
};

StreamRead readStream(QStringView text, int blockNesting, QelYAML::KeyOrder order, const PieceStart &piece = {})
{
    const KeyOrderOfReading keyOrder(order);
    Stream stream(text);
    StreamRead read;
    read.documents.reserve(stream.documents.size());
    read.oneDocument = stream.documents.size() <= 1;
    for (qsizetype d = 0; d < stream.documents.size(); ++d) {
        const Stream::Document &document = stream.documents[d];
        // The only document of a stream takes its lines rather than a copy.
        const bool whole = stream.documents.size() == 1;
        BlockReader reader(stream, document,
                           whole ? std::move(stream.lines)
                                 : stream.lines.sliced(document.firstLine, document.endLine - document.firstLine),
                           blockNesting);
        if (d == 0)
            reader.anchors().goOnFrom(piece.earlier, piece.firstPiece, piece.lastPiece, piece.placeholders);
        t_respelledNumber.clear();
        std::optional<QelJSON> value = reader.read();
        if (d == 0) {
            read.unresolved = reader.anchors().unresolved() > 0;
            read.anchorsUnresolved = reader.anchors().holdsUnresolved();
        }
        if (d == stream.documents.size() - 1)
            read.lastAnchors = reader.anchors().values();
        if (!value && !document.started)
            continue;
        read.documents.append(
            QelYAML::Document{value.value_or(QelJSON()), reader.hadComments(), reader.hadReferences(), t_respelledNumber});
        read.copies.append(reader.anchors().copies());
    }
    return read;
}

// Where a piece of a long text starts, and where it opens: at its document's root, or in
// the block under the root key `nestedKey` (a mapping of services under "services:").
struct Cut
{
    qsizetype at = 0;
    QString nestedKey;
};

// The length of the key of a root line that holds a plain key alone, its value the block
// below; else 0.
qsizetype keyAloneLength(QStringView line)
{
    const qsizetype colon = line.indexOf(u':');
    if (colon <= 0 || !line[0].isLetterOrNumber())
        return 0;
    for (const QChar c : line.first(colon))
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'))
            return 0;
    const QStringView rest = line.sliced(colon + 1).trimmed();
    if (!rest.isEmpty() && !rest.startsWith(u'#'))
        return 0;
    return colon;
}

// The lines of a long text that may start a piece (pieceCuts): the document markers, the
// content lines at the margin, and the first indented content line after each of those and
// at the start of each part of the text scanned. The content lines between are the
// indented lines of the blocks under root keys.
struct CutLine
{
    qsizetype start = 0;
    qsizetype blanks = 0;
    qsizetype keyLength = 0; // of a root line that holds its plain key alone
    bool marker = false;
    bool dash = false;  // a sequence item
    bool spaces = false; // indented by spaces alone
    bool opens = false; // no closing bracket
};

// Each line of the text from `start`, without its line break, until `visit` returns false.
template <typename Visit>
void forEachLine(QStringView text, qsizetype start, qsizetype end, const Visit &visit)
{
    while (start < end) {
        qsizetype next = text.indexOf(u'\n', start);
        if (next < 0)
            next = text.size();
        QStringView line = text.sliced(start, next - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!visit(start, line))
            return;
        start = next + 1;
    }
}

// A content line's traits: none for a blank line or a comment.
std::optional<CutLine> contentLine(qsizetype start, QStringView line)
{
    const qsizetype blanks = leadingBlanks(line);
    if (blanks == line.size() || line[blanks] == u'#')
        return std::nullopt;
    const QStringView rest = line.sliced(blanks);
    CutLine cut;
    cut.start = start;
    cut.blanks = blanks;
    cut.dash = opensWith(rest, u'-');
    cut.spaces = line.first(blanks).count(u' ') == blanks;
    cut.opens = rest[0] != u']' && rest[0] != u'}';
    return cut;
}

// Where a long text may be cut so that each piece reads on its own as the whole would: at
// the start of a line that starts an entry of its document's root (a key of a root
// mapping, an item of a root sequence, at the margin), or of the block under a root key
// that holds nothing else (at that block's indentation), where the line before that is
// neither blank nor a comment is content of the same document. A block cut in pieces is
// cut again where it ends. None when a directive makes the stream other than plain
// documents. Ends with text.size().
//
// The lines that decide are found in parts of the text side by side; the lines of the blocks
// are looked at only near where a cut is due.
std::vector<Cut> pieceCuts(QStringView text)
{
    const qsizetype step = std::max(kUnitsPerPiece, text.size() / 64);
    const std::vector<qsizetype> parts = HostPlatform::lineAlignedPieces(text, HostPlatform::pieceThreads());
    std::vector<std::vector<CutLine>> found(parts.size() - 1);
    std::atomic<bool> directive = false;
    HostPlatform::runPieces(qsizetype(found.size()), [&](qsizetype k) {
        std::vector<CutLine> &lines = found[size_t(k)];
        bool firstIndented = true;
        forEachLine(text, parts[size_t(k)], parts[size_t(k) + 1], [&](qsizetype start, QStringView line) {
            if (line.startsWith(u'%')) {
                directive = true;
                return false;
            }
            const auto marks = [&](QStringView marker) {
                return line.startsWith(marker) && (line.size() == 3 || isSpaceOrBreak(line[3]));
            };
            if (marks(u"---") || marks(u"...")) {
                lines.push_back(CutLine{start, 0, 0, true});
                firstIndented = true;
                return true;
            }
            if (line.isEmpty() || (line[0] != u' ' && line[0] != u'#' && !isSpaceOrBreak(line[0]))) {
                if (std::optional<CutLine> cut = contentLine(start, line)) {
                    cut->keyLength = keyAloneLength(line);
                    lines.push_back(*cut);
                    firstIndented = true;
                }
                return true;
            }
            if (firstIndented) {
                if (std::optional<CutLine> cut = contentLine(start, line)) {
                    lines.push_back(*cut);
                    firstIndented = false;
                }
            }
            return true;
        });
    });
    if (directive)
        return {Cut{}, Cut{text.size(), {}}};

    std::vector<Cut> cuts{Cut{}};
    enum class Root { unknown, mapping, sequence, uncut };
    Root root = Root::unknown;
    bool afterContent = false; // the last line that is neither blank nor a comment is content
    QStringView openKey;       // the last root line's key, when it holds nothing else
    QStringView blockKey;      // the root key whose block the lines are in
    qsizetype blockIndent = 0;
    bool blockDashes = false;
    bool blockCut = false;
    // The block's lines from `from` to `to` that may start a piece.
    const auto cutBlock = [&](qsizetype from, qsizetype to) {
        while (!blockKey.isEmpty()) {
            qsizetype due = std::max(from, cuts.back().at + step);
            if (due >= to)
                return;
            if (due > 0 && text[due - 1] != u'\n') {
                due = text.indexOf(u'\n', due);
                if (due < 0 || ++due >= to)
                    return;
            }
            qsizetype cutAt = -1;
            forEachLine(text, due, to, [&](qsizetype start, QStringView line) {
                const std::optional<CutLine> cut = contentLine(start, line);
                if (cut && cut->blanks == blockIndent && cut->spaces && cut->dash == blockDashes && cut->opens) {
                    cutAt = start;
                    return false;
                }
                return true;
            });
            if (cutAt < 0)
                return;
            cuts.push_back(Cut{cutAt, blockKey.toString()});
            blockCut = true;
            from = cutAt + 1;
        }
    };
    qsizetype scanned = 0; // where the lines not yet looked at start
    for (const std::vector<CutLine> &lines : found) {
        for (const CutLine &line : lines) {
            if (afterContent)
                cutBlock(scanned, line.start);
            scanned = line.start + 1;
            if (line.marker) {
                root = Root::unknown;
                afterContent = false;
                openKey = {};
                blockKey = {};
                continue;
            }
            const qsizetype start = line.start;
            const qsizetype blanks = line.blanks;
            const bool dash = line.dash;
            if (root == Root::unknown) {
                root = blanks > 0 ? Root::uncut : dash ? Root::sequence : Root::mapping;
            } else if (blanks == 0 && root != Root::uncut) {
                // A block cut in pieces ends here, and so does its piece.
                if ((blockCut || start >= cuts.back().at + step) && afterContent && dash == (root == Root::sequence) && line.opens)
                    cuts.push_back(Cut{start, {}});
                blockKey = {};
                blockCut = false;
            } else if (blanks > 0 && root == Root::mapping && !openKey.isEmpty() && blockKey.isEmpty() && line.spaces) {
                blockKey = openKey;
                blockIndent = blanks;
                blockDashes = dash;
            } else if (!blockKey.isEmpty() && blanks == blockIndent && line.spaces && afterContent && dash == blockDashes
                       && line.opens && start >= cuts.back().at + step) {
                cuts.push_back(Cut{start, blockKey.toString()});
                blockCut = true;
            }
            openKey = blanks == 0 && root == Root::mapping ? text.sliced(start, line.keyLength) : QStringView();
            afterContent = true;
        }
    }
    if (afterContent)
        cutBlock(scanned, text.size());
    cuts.push_back(Cut{text.size(), {}});
    return cuts;
}

// The elements of the parts in order, copied side by side: each copy touches the element's
// storage, which the thread that read its part wrote.
template <typename Element, typename Elements>
QList<Element> concatenated(const std::vector<QelJSON> &parts, const Elements &elements)
{
    std::vector<qsizetype> offsets{0};
    for (const QelJSON &part : parts)
        offsets.push_back(offsets.back() + qsizetype(elements(part).size()));
    QList<Element> all(offsets.back());
    Element *const data = all.data();
    HostPlatform::runPieces(qsizetype(parts.size()), [&](qsizetype k) {
        const auto from = elements(parts[size_t(k)]);
        std::copy(from.begin(), from.end(), data + offsets[size_t(k)]);
    });
    return all;
}

// The value of a collection read in parts: one mapping whose keys are set in order (a key
// again replaces its value in its first place), or one sequence. None when the parts are
// not all of one kind.
std::optional<QelJSON> joined(const std::vector<QelJSON> &parts)
{
    const QelJSON &first = parts.front();
    if (!first.isArray() && !first.isObject())
        return std::nullopt;
    if (std::any_of(parts.cbegin(), parts.cend(), [&](const QelJSON &part) { return part.kind() != first.kind(); }))
        return std::nullopt;
    if (first.isArray())
        return QelJSON(concatenated<QelJSON>(parts, [](const QelJSON &part) { return part.items(); }));
    QelJSON::Object members = concatenated<QelJSON::Member>(parts, [](const QelJSON &part) { return part.members(); });
    // The parts' keys are their own; only a key of a later part may repeat one. ASCII keys
    // are their own canonical form and are matched by their hash; others as MemberList does.
    const qsizetype count = members.size();
    std::vector<size_t> hashes(static_cast<size_t>(count));
    std::atomic<bool> ascii = true;
    const qsizetype runs = HostPlatform::pieceCount(count, 1 << 14);
    HostPlatform::runPieces(runs, [&](qsizetype k) {
        for (qsizetype i = count * k / runs, end = count * (k + 1) / runs; i < end; ++i) {
            const QStringView key = members[i].key.view();
            if (!HostPlatform::Text::isAscii(key))
                ascii = false;
            hashes[size_t(i)] = qHash(key);
        }
    });
    if (!ascii) {
        MemberList list;
        for (const QelJSON::Member &member : std::as_const(members))
            list.set(member.key.toString(), member.value);
        return list.object();
    }
    size_t slots = 16;
    while (slots < size_t(count) * 2)
        slots *= 2;
    std::vector<qsizetype> table(slots, -1);
    std::vector<bool> repeated;
    for (qsizetype i = 0; i < count; ++i) {
        const size_t hash = hashes[size_t(i)];
        size_t slot = hash & (slots - 1);
        for (; table[slot] >= 0; slot = (slot + 1) & (slots - 1)) {
            const qsizetype j = table[slot];
            if (hashes[size_t(j)] == hash && members[j].key.view() == members[i].key.view())
                break;
        }
        if (table[slot] < 0) {
            table[slot] = i;
            continue;
        }
        members[table[slot]].value = members[i].value;
        repeated.resize(size_t(count));
        repeated[size_t(i)] = true;
    }
    if (!repeated.empty()) {
        qsizetype kept = 0;
        for (qsizetype i = 0; i < count; ++i)
            if (!repeated[size_t(i)])
                members[kept++] = std::move(members[i]);
        members.resize(kept);
    }
    return QelJSON(t_writtenOrder ? std::move(members) : QelJSON::orderMembers(std::move(members)));
}

// A document read in parts: parts at its root, each followed by the parts that continue
// the block under its last key.
struct DocumentParts
{
    struct Part
    {
        const QelYAML::Document *document;
        QString nestedKey; // empty for a part at the root
    };
    std::vector<Part> parts;

    std::optional<QelJSON> value() const
    {
        std::vector<QelJSON> roots;
        for (size_t i = 0; i < parts.size();) {
            if (!parts[i].nestedKey.isEmpty())
                return std::nullopt;
            QelJSON root = parts[i].document->value;
            size_t next = i + 1;
            if (next < parts.size() && !parts[next].nestedKey.isEmpty()) {
                const QString &key = parts[next].nestedKey;
                const QelJSON *block = root.find(key);
                if (!block)
                    return std::nullopt;
                std::vector<QelJSON> blockParts{*block};
                for (; next < parts.size() && parts[next].nestedKey == key; ++next)
                    blockParts.push_back(parts[next].document->value);
                std::optional<QelJSON> whole = joined(blockParts);
                if (!whole)
                    return std::nullopt;
                MemberList members;
                for (const QelJSON::Member &member : root.members())
                    members.set(member.key.toString(), member.key == key ? *whole : member.value);
                root = members.object();
            }
            roots.push_back(std::move(root));
            i = next;
        }
        return roots.size() == 1 ? std::optional(roots.front()) : joined(roots);
    }
};

// A long text read in pieces side by side; none where a piece fails, its aliases copy more
// than a whole document may, or the pieces do not join: the text is then read as a whole,
// which also places its failure in the whole text.
//
// An alias may name an anchor of a piece before. Each piece is first read on its own, where
// such an alias stands for null; the pieces that had one are read again once the anchors of
// the pieces before them are known, side by side where their own anchors hold no such null,
// else one after the other.
std::optional<QList<QelYAML::Document>> readInPieces(QStringView text, int blockNesting, QelYAML::KeyOrder order)
{
    const std::vector<Cut> cuts = pieceCuts(text);
    const qsizetype count = qsizetype(cuts.size()) - 1;
    if (count < 2)
        return std::nullopt;
    std::vector<std::optional<StreamRead>> pieces(static_cast<size_t>(count));
    const auto readPiece = [&](qsizetype k, const PieceStart &start) -> std::optional<StreamRead> {
        try {
            const qsizetype begin = cuts[size_t(k)].at;
            StreamRead read = readStream(text.sliced(begin, cuts[size_t(k) + 1].at - begin), blockNesting, order, start);
            if (!read.documents.isEmpty())
                return read;
        } catch (const YAMLFailure &) {
        }
        return std::nullopt;
    };
    HostPlatform::runPieces(count, [&](qsizetype k) { pieces[size_t(k)] = readPiece(k, PieceStart{nullptr, 0, -1, k > 0}); });
    // The anchors that each piece's first document sees are those of the pieces since its
    // document opened.
    EarlierAnchors earlier;
    std::vector<qsizetype> opened(static_cast<size_t>(count), 0);
    std::vector<qsizetype> again;
    for (qsizetype k = 0; k < count; ++k) {
        if (!pieces[size_t(k)])
            return std::nullopt;
        if (k > 0)
            opened[size_t(k)] = pieces[size_t(k) - 1]->oneDocument ? opened[size_t(k) - 1] : k - 1;
        if (pieces[size_t(k)]->unresolved) {
            const PieceStart start{&earlier, opened[size_t(k)], k - 1, false};
            if (pieces[size_t(k)]->oneDocument && pieces[size_t(k)]->anchorsUnresolved) {
                pieces[size_t(k)] = readPiece(k, start);
                if (!pieces[size_t(k)])
                    return std::nullopt;
            } else {
                again.push_back(k);
            }
        }
        earlier.add(pieces[size_t(k)]->lastAnchors);
    }
    std::vector<std::optional<StreamRead>> firstReads(again.size());
    HostPlatform::runPieces(qsizetype(again.size()), [&](qsizetype i) {
        const qsizetype k = again[size_t(i)];
        firstReads[size_t(i)] = std::move(pieces[size_t(k)]);
        pieces[size_t(k)] = readPiece(k, PieceStart{&earlier, opened[size_t(k)], k - 1, false});
    });
    // Each piece after the first opens in the last document of the piece before.
    std::vector<DocumentParts> documents;
    std::vector<Anchors::Copied> copies;
    for (qsizetype k = 0; k < count; ++k) {
        if (!pieces[size_t(k)])
            return std::nullopt;
        const StreamRead &piece = *pieces[size_t(k)];
        for (qsizetype d = 0; d < piece.documents.size(); ++d) {
            const QelYAML::Document *document = &piece.documents[d];
            if (k > 0 && d == 0) {
                documents.back().parts.push_back({document, cuts[size_t(k)].nestedKey});
                copies.back().values += piece.copies[d].values;
                copies.back().characters += piece.copies[d].characters;
            } else {
                documents.push_back(DocumentParts{{{document, QString()}}});
                copies.push_back(piece.copies[d]);
            }
            if (!copies.back().fits())
                return std::nullopt;
        }
    }
    QList<QelYAML::Document> read;
    read.reserve(qsizetype(documents.size()));
    for (const DocumentParts &document : documents) {
        if (document.parts.size() == 1) {
            read.append(*document.parts.front().document);
            continue;
        }
        std::optional<QelJSON> value = document.value();
        if (!value)
            return std::nullopt;
        const auto any = [&](bool QelYAML::Document::*flag) {
            return std::any_of(document.parts.cbegin(), document.parts.cend(),
                               [&](const DocumentParts::Part &part) { return part.document->*flag; });
        };
        QString respelled;
        for (const DocumentParts::Part &part : document.parts) {
            if (respelled.isEmpty())
                respelled = part.document->respelledNumber;
        }
        read.append(QelYAML::Document{std::move(*value), any(&QelYAML::Document::comments),
                                      any(&QelYAML::Document::references), respelled});
    }
    // What the pieces named, and what the first readings of those read again made, is freed
    // off the way.
    HostPlatform::releaseInBackground(std::tuple(std::move(pieces), std::move(firstReads), std::move(earlier)));
    return read;
}

} // namespace

std::expected<QList<QelYAML::Document>, QelYAML::Failure> QelYAML::documents(QStringView text, int blockNesting, KeyOrder order)
{
    const KeyOrderOfReading keyOrder(order);
    QString copy;
    text = withLineFeeds(text, copy);
    try {
        if (text.size() >= kPiecewiseText) {
            if (auto read = readInPieces(text, blockNesting, order))
                return std::move(*read);
        }
        return readStream(text, blockNesting, order).documents;
    } catch (const YAMLFailure &failure) {
        return std::unexpected(Failure{locatedMessage(failure, text), failure.refusal});
    }
}

QStringList QelYAML::Document::notes(Output output) const
{
    QStringList notes;
    if (comments)
        notes.append(QelDataFormat::commentsNotKeptNote());
    if (references)
        notes.append(QStringLiteral("Anchors and aliases are written out as copies"));
    if (!respelledNumber.isEmpty() && output == Output::other)
        notes.append(QStringLiteral("Numbers are written in JSON\u2019s spelling: ") + respelledNumber);
    return notes;
}

namespace {

// The text's one document, or none when it holds only blank and comment lines.
const Stream::Document *onlyDocument(const Stream &stream)
{
    if (stream.documents.isEmpty())
        return nullptr;
    if (stream.documents.size() > 1)
        unsupported(QStringLiteral("Several documents in one text"), stream.documents[1].start);
    return &stream.documents.first();
}

} // namespace

std::expected<std::optional<QelJSON>, QelYAML::Failure> QelYAML::parse(QStringView text)
{
    QString copy;
    text = withLineFeeds(text, copy);
    try {
        const Stream stream(text);
        const Stream::Document *document = onlyDocument(stream);
        if (!document)
            return std::nullopt;
        std::optional<QelJSON> value = BlockReader(stream, *document).read();
        return value ? value : std::optional(QelJSON());
    } catch (const YAMLFailure &failure) {
        return std::unexpected(Failure{locatedMessage(failure, text), failure.refusal});
    }
}

std::expected<QelYAML::Document, QelYAML::Failure> QelYAML::parseDocument(QStringView text)
{
    QString copy;
    text = withLineFeeds(text, copy);
    try {
        const Stream stream(text);
        const Stream::Document *document = onlyDocument(stream);
        if (!document)
            return Document{QelJSON(), !stream.commentRows.isEmpty(), false};
        BlockReader reader(stream, *document);
        t_respelledNumber.clear();
        std::optional<QelJSON> value = reader.read();
        return Document{value.value_or(QelJSON()), reader.hadComments(), reader.hadReferences(), t_respelledNumber};
    } catch (const YAMLFailure &failure) {
        return std::unexpected(Failure{locatedMessage(failure, text), failure.refusal});
    }
}

std::expected<QelJSON, QelYAML::Failure> QelYAML::inlineValue(QStringView text)
{
    try {
        return DesktopWorkspace::inlineValue(text.toString(), 0);
    } catch (const YAMLFailure &failure) {
        return std::unexpected(Failure{locatedMessage(failure, text), failure.refusal});
    }
}

} // namespace DesktopWorkspace
