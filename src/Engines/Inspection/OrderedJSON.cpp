/*
 * Builds, reads and writes JSON values whose members stay in the order they were written and whose
 * numbers stay as their source digits. Parsing makes one pass over UTF-8 bytes with a shared
 * cursor: parseValue picks a reader by the first byte, and the object and array readers call it
 * back for what they hold. A failed read returns at once with a PasteError, so no partial value
 * comes out. Writing walks the finished tree recursively into one output string, and the strings
 * and keys on both layouts go through appendStringLiteral.
 */
#include "Engines/Inspection/OrderedJSON.h"

#include "Engines/Inspection/InspectionText.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/NestingLimit.h"

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

// Function-local statics let accessors return a reference for a value of the wrong kind; a
// temporary would dangle once the accessor returned.
const OrderedJSON::Members &emptyMembers()
{
    static const OrderedJSON::Members empty;
    return empty;
}

const OrderedJSON::Elements &emptyElements()
{
    static const OrderedJSON::Elements empty;
    return empty;
}

// Returns the bare unexpected, so the same helper serves readers whose result is an OrderedJSON
// and those whose result is a QString. The message must be null-terminated, since no length is
// passed.
std::unexpected<PasteError> failure(const char16_t *message)
{
    return std::unexpected(PasteError{QString::fromUtf16(message)});
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gathers candidates only and does not check their order: "1-2" is collected as one token, which
// isDecimalNumber then refuses as a whole.
bool isNumberByte(char c)
{
    return isDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// What a decimal string-to-double conversion takes as a whole: an optional sign,
// digits with an optional fraction (digits on at least one side of the point) and an
// optional exponent with digits.
bool isDecimalNumber(QByteArrayView token)
{
    qsizetype i = 0;
    const qsizetype n = token.size();
    if (i < n && (token[i] == '+' || token[i] == '-'))
        ++i;
    // Counts digits on both sides of the point together, so "5." and ".5" pass while "." and "-"
    // fail. Leading zeros and a leading plus pass too.
    qsizetype digits = 0;
    while (i < n && isDigit(token[i]))
        ++i, ++digits;
    if (i < n && token[i] == '.') {
        ++i;
        while (i < n && isDigit(token[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < n && (token[i] == '+' || token[i] == '-'))
            ++i;
        qsizetype exponentDigits = 0;
        while (i < n && isDigit(token[i]))
            ++i, ++exponentDigits;
        // An exponent mark needs digits of its own: "1e5" passes, "1e" and "1e+" do not.
        if (exponentDigits == 0)
            return false;
    }
    // Anything left over makes the token invalid, as the second point in "1.2.3" does.
    return i == n;
}

// Number tokens are copied out unchanged, so "1.50" is not shortened to "1.5" and long integers
// lose no digits.
void appendCompact(const OrderedJSON &value, QString &out)
{
    switch (value.kind()) {
    case OrderedJSON::Kind::object: {
        out.append(u'{');
        bool first = true;
        for (const OrderedJSON::Member &member : value.members()) {
            if (!first)
                out.append(u',');
            first = false;
            OrderedJSON::appendStringLiteral(member.key, out);
            out.append(u':');
            appendCompact(member.value, out);
        }
        out.append(u'}');
        break;
    }
    case OrderedJSON::Kind::array: {
        out.append(u'[');
        bool first = true;
        for (const OrderedJSON &element : value.elements()) {
            if (!first)
                out.append(u',');
            first = false;
            appendCompact(element, out);
        }
        out.append(u']');
        break;
    }
    case OrderedJSON::Kind::string:
        OrderedJSON::appendStringLiteral(value.text(), out);
        break;
    case OrderedJSON::Kind::number:
        out.append(value.text());
        break;
    case OrderedJSON::Kind::boolean:
        out.append(value.boolValue() ? u"true"_s : u"false"_s);
        break;
    case OrderedJSON::Kind::null:
        out.append(u"null"_s);
        break;
    }
}

// The fill character applies only to the added units. A negative count would cut text off the end
// instead, which is why prettyText clamps its arguments.
void appendSpaces(QString &out, qsizetype count)
{
    out.resize(out.size() + count, u' ');
}

// The caller has already placed the cursor where the value starts, so level indents only the lines
// after the first. With width 2 and level 1, members begin after 4 spaces and the closing bracket
// after 2.
void appendPretty(const OrderedJSON &value, int width, int level, QString &out)
{
    const bool object = value.isObject();
    // Scalars and empty containers stay on one line, so an empty object is written as {} with no
    // break inside.
    if (!value.isNonEmptyContainer()) {
        appendCompact(value, out);
        return;
    }
    const qsizetype inner = qsizetype(width) * (level + 1);
    out.append(object ? u'{' : u'[');
    out.append(u'\n');
    bool first = true;
    if (object) {
        for (const OrderedJSON::Member &member : value.members()) {
            if (!first)
                out.append(u",\n"_s);
            first = false;
            appendSpaces(out, inner);
            OrderedJSON::appendStringLiteral(member.key, out);
            out.append(u": "_s);
            appendPretty(member.value, width, level + 1, out);
        }
    } else {
        for (const OrderedJSON &element : value.elements()) {
            if (!first)
                out.append(u",\n"_s);
            first = false;
            appendSpaces(out, inner);
            appendPretty(element, width, level + 1, out);
        }
    }
    out.append(u'\n');
    appendSpaces(out, qsizetype(width) * level);
    out.append(object ? u'}' : u']');
}

} // namespace

// The factories set the kind and the payload together; the accessors rely on the two agreeing.
// Duplicate keys are kept here, in the order given.
OrderedJSON OrderedJSON::object(Members members)
{
    OrderedJSON value;
    value.m_kind = Kind::object;
    value.m_payload = std::move(members);
    return value;
}

OrderedJSON OrderedJSON::array(Elements elements)
{
    OrderedJSON value;
    value.m_kind = Kind::array;
    value.m_payload = std::move(elements);
    return value;
}

OrderedJSON OrderedJSON::string(QString text)
{
    OrderedJSON value;
    value.m_kind = Kind::string;
    value.m_payload = std::move(text);
    return value;
}

// The token is stored unchecked and later written without quotes, so the caller must pass a valid
// number; parseNumber checks it first.
OrderedJSON OrderedJSON::number(QString token)
{
    OrderedJSON value;
    value.m_kind = Kind::number;
    value.m_payload = std::move(token);
    return value;
}

OrderedJSON OrderedJSON::boolean(bool flag)
{
    OrderedJSON value;
    value.m_kind = Kind::boolean;
    value.m_bool = flag;
    return value;
}

bool OrderedJSON::isNonEmptyContainer() const
{
    return (m_kind == Kind::object && !members().isEmpty()) || (m_kind == Kind::array && !elements().isEmpty());
}

// Gives an empty list for a value that is not an object, so callers can loop without testing the
// kind. The reference otherwise points into this value and lives no longer than it.
const OrderedJSON::Members &OrderedJSON::members() const
{
    const auto *members = std::get_if<Members>(&m_payload);
    return members ? *members : emptyMembers();
}

// Scans in order, so the first of several equal keys wins. Returns null when the key is absent or
// the value is not an object; the pointer stays owned by this value.
const OrderedJSON *OrderedJSON::find(QStringView key) const
{
    for (const Member &member : members()) {
        if (member.key == key)
            return &member.value;
    }
    return nullptr;
}

const OrderedJSON::Elements &OrderedJSON::elements() const
{
    const auto *elements = std::get_if<Elements>(&m_payload);
    return elements ? *elements : emptyElements();
}

// Strings and numbers share the QString payload, so the kind has to tell "12" the string from 12
// the number. Other kinds give an empty string.
const QString &OrderedJSON::text() const
{
    static const QString empty;
    const auto *text = std::get_if<QString>(&m_payload);
    return text ? *text : empty;
}

// Equality follows the written form: the same members in another order differ, and so do the
// numbers 1 and 1.0, because their tokens are compared as text. The kind check first keeps a
// string from equalling a number with the same characters.
bool operator==(const OrderedJSON &a, const OrderedJSON &b)
{
    if (a.m_kind != b.m_kind)
        return false;
    switch (a.m_kind) {
    case OrderedJSON::Kind::object:
        return a.members() == b.members();
    case OrderedJSON::Kind::array:
        return a.elements() == b.elements();
    case OrderedJSON::Kind::string:
    case OrderedJSON::Kind::number:
        return a.text() == b.text();
    case OrderedJSON::Kind::boolean:
        return a.m_bool == b.m_bool;
    case OrderedJSON::Kind::null:
        return true;
    }
    return false;
}

// --- Parsing --------------------------------------------------------------------------

std::expected<OrderedJSON, PasteError> OrderedJSON::parse(QStringView text)
{
    // The parser works on a view of these bytes, so they are held in a local until parsing is
    // done.
    const QByteArray utf8 = text.toUtf8();
    return parseUtf8(utf8);
}

std::expected<OrderedJSON, PasteError> OrderedJSON::parseUtf8(QByteArrayView utf8)
{
    OrderedJSONParser parser(utf8);
    auto value = parser.parseValue();
    if (!value)
        return value;
    // White space may follow the value, but anything else is an error: "1 2" reads 1 and then
    // fails here.
    parser.skipWhitespace();
    if (!parser.atEnd())
        return failure(u"Unexpected text after the JSON value.");
    return value;
}

void OrderedJSONParser::skipWhitespace()
{
    // The cast through uchar keeps bytes from 0x80 up from being sign-extended into unrelated code
    // units.
    while (m_position < m_bytes.size() && isJSONWhitespace(char16_t(uchar(m_bytes[m_position]))))
        ++m_position;
}

std::expected<OrderedJSON, PasteError> OrderedJSONParser::parseValue()
{
    skipWhitespace();
    if (atEnd())
        return failure(u"Unexpected end of JSON.");
    // Counts every value, nested ones included, and checks for cancellation on each 4096th, which
    // keeps the cost per value small.
    if ((++m_values & 0xFFF) == 0)
        HostPlatform::checkCancellation();
    switch (m_bytes[m_position]) {
    case '"': {
        auto text = parseString();
        if (!text)
            return std::unexpected(text.error());
        return OrderedJSON::string(std::move(*text));
    }
    case '[':
        return parseArray();
    case '{':
        return parseObject();
    case 't':
        return parseLiteral("true");
    case 'f':
        return parseLiteral("false");
    case 'n':
        return parseLiteral("null");
    default:
        // Any other first byte lands here. A stray one, such as the ']' after the comma in "[1,]",
        // gives an empty token and so "Invalid value.".
        return parseNumber();
    }
}

// Only the prefix is compared. For "truex" the cursor stops at the x, and the caller refuses that
// as unexpected text or a missing separator.
std::expected<OrderedJSON, PasteError> OrderedJSONParser::parseLiteral(QByteArrayView literal)
{
    if (!m_bytes.sliced(m_position).startsWith(literal))
        return failure(u"Invalid value.");
    m_position += literal.size();
    if (literal == "true")
        return OrderedJSON::boolean(true);
    if (literal == "false")
        return OrderedJSON::boolean(false);
    return OrderedJSON::null();
}

std::expected<OrderedJSON, PasteError> OrderedJSONParser::parseNumber()
{
    const qint64 start = m_position;
    while (m_position < m_bytes.size() && isNumberByte(m_bytes[m_position]))
        ++m_position;
    const QByteArrayView token = m_bytes.sliced(start, m_position - start);
    if (token.isEmpty() || !isDecimalNumber(token))
        return failure(u"Invalid value.");
    // The token holds only ASCII by now, so Latin-1 decoding is exact.
    return OrderedJSON::number(QString::fromLatin1(token));
}

// Expects the cursor on the opening quote and leaves it after the closing one. The first loop only
// finds the end and notes whether decoding is needed; bytes of multi-byte UTF-8 characters are all
// 0x80 or above, so none can pass for a quote or a backslash.
std::expected<QString, PasteError> OrderedJSONParser::parseString(bool key)
{
    const qint64 open = m_position;
    ++m_position;
    if (atEnd())
        return failure(u"Unterminated string.");
    bool plain = true; // no escape and no control byte: the bytes are the text
    qint64 i = m_position;
    for (; i < m_bytes.size(); ++i) {
        const uchar byte = uchar(m_bytes[i]);
        if (byte == '"')
            break;
        if (byte == '\\') {
            plain = false;
            ++i; // the escaped byte, whatever it is
        } else if (byte < 0x20) {
            plain = false;
        }
    }
    // Also reached when a backslash is the last byte, since skipping the escaped byte moves the
    // index past the end.
    if (i >= m_bytes.size()) {
        m_position = m_bytes.size();
        return failure(u"Unterminated string.");
    }
    m_position = i + 1;
    if (plain)
        return stringFromPlainBytes(m_bytes.sliced(open + 1, i - open - 1), key);
    // Escapes and control bytes are judged by the platform reader, as one fragment.
    const QString literal = QString::fromUtf8(m_bytes.sliced(open, i + 1 - open));
    // The literal includes its quotes and stands alone without a container, hence the fragment
    // option.
    const auto decoded = HostPlatform::JsonSerialization::read(QStringView(literal),
                                                               HostPlatform::JsonReadingOption::fragmentsAllowed);
    if (!decoded || !decoded->isString())
        return failure(u"Invalid string.");
    return decoded->toString();
}

// Object keys tend to repeat across an array's rows, so short ones are decoded once and later
// copies share the same string data. Long keys, and new ones after the table is full, are simply
// decoded each time, which bounds the table's memory.
QString OrderedJSONParser::stringFromPlainBytes(QByteArrayView bytes, bool key)
{
    constexpr qsizetype internedLength = 64;
    constexpr size_t internedCount = 4096;
    if (!key || bytes.size() > internedLength)
        return QString::fromUtf8(bytes);
    const std::string_view view(bytes.data(), size_t(bytes.size()));
    const auto found = m_interned.find(view);
    if (found != m_interned.end())
        return found->second;
    QString text = QString::fromUtf8(bytes);
    if (m_interned.size() < internedCount)
        m_interned.emplace(view, text);
    return text;
}

std::expected<OrderedJSON, PasteError> OrderedJSONParser::parseObject()
{
    // Checked before descending, so input nested too deeply ends in an error rather than
    // exhausting the call stack. Scalars inside the deepest permitted container still parse.
    if (m_depth >= OrderedJSON::maximumDepth)
        return std::unexpected(PasteError{HostPlatform::nestingRefusal(OrderedJSON::maximumDepth) + u'.'});
    ++m_position;
    skipWhitespace();
    if (!atEnd() && m_bytes[m_position] == '}') {
        ++m_position;
        return OrderedJSON::object({});
    }
    // One buffer per nesting depth, reused by every object at that depth, so its capacity is kept
    // between siblings. The outer object's half-filled buffer is untouched while an inner one
    // fills the next slot.
    if (m_memberBuffers.size() <= size_t(m_depth))
        m_memberBuffers.resize(m_depth + 1);
    // Indexed each time: parsing a nested container may grow the list of buffers.
    const size_t slot = size_t(m_depth);
    m_memberBuffers[slot].clear();
    // Each exit below must undo this exactly once, because the depth also selects the buffer.
    ++m_depth;
    for (;;) {
        skipWhitespace();
        if (atEnd() || m_bytes[m_position] != '"') {
            --m_depth;
            return failure(u"Expected a key.");
        }
        auto key = parseString(true);
        if (!key) {
            --m_depth;
            return std::unexpected(key.error());
        }
        skipWhitespace();
        if (atEnd() || m_bytes[m_position] != ':') {
            --m_depth;
            return failure(u"Expected ':'.");
        }
        ++m_position;
        auto value = parseValue();
        if (!value) {
            --m_depth;
            return value;
        }
        m_memberBuffers[slot].push_back(OrderedJSON::Member{std::move(*key), std::move(*value)});
        skipWhitespace();
        if (atEnd()) {
            --m_depth;
            return failure(u"Unexpected end of JSON.");
        }
        const char next = m_bytes[m_position++];
        // After a comma the loop demands another key, so a trailing comma fails with "Expected a
        // key.".
        if (next == ',')
            continue;
        --m_depth;
        if (next == '}') {
            // Holding a reference is fine here: no more parsing happens before the return, so the
            // list of buffers cannot grow. The final list is reserved at its exact size.
            std::vector<OrderedJSON::Member> &members = m_memberBuffers[slot];
            OrderedJSON::Members list;
            list.reserve(qsizetype(members.size()));
            for (OrderedJSON::Member &member : members)
                list.append(std::move(member));
            members.clear();
            return OrderedJSON::object(std::move(list));
        }
        return failure(u"Expected ',' or '}'.");
    }
}

std::expected<OrderedJSON, PasteError> OrderedJSONParser::parseArray()
{
    if (m_depth >= OrderedJSON::maximumDepth)
        return std::unexpected(PasteError{HostPlatform::nestingRefusal(OrderedJSON::maximumDepth) + u'.'});
    ++m_position;
    skipWhitespace();
    if (!atEnd() && m_bytes[m_position] == ']') {
        ++m_position;
        return OrderedJSON::array({});
    }
    if (m_elementBuffers.size() <= size_t(m_depth))
        m_elementBuffers.resize(m_depth + 1);
    // This array's slot is the depth before the increment; inside the loop it is therefore m_depth
    // - 1, and after the decrement on exit it is m_depth again.
    m_elementBuffers[size_t(m_depth)].clear();
    ++m_depth;
    for (;;) {
        auto element = parseValue();
        if (!element) {
            --m_depth;
            return element;
        }
        // Indexed each time: parsing a nested container may grow the list of buffers.
        m_elementBuffers[m_depth - 1].push_back(std::move(*element));
        skipWhitespace();
        if (atEnd()) {
            --m_depth;
            return failure(u"Unexpected end of JSON.");
        }
        const char next = m_bytes[m_position++];
        if (next == ',')
            continue;
        --m_depth;
        if (next == ']') {
            std::vector<OrderedJSON> &elements = m_elementBuffers[m_depth];
            OrderedJSON::Elements list;
            list.reserve(qsizetype(elements.size()));
            for (OrderedJSON &element : elements)
                list.append(std::move(element));
            elements.clear();
            return OrderedJSON::array(std::move(list));
        }
        return failure(u"Expected ',' or ']'.");
    }
}

// --- Writing --------------------------------------------------------------------------

void OrderedJSON::appendStringLiteral(QStringView text, QString &out)
{
    // Most strings need no escape at all; the rest go through the platform writer so
    // that every escape is the one it writes.
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        // A proper surrogate pair, such as an emoji, needs no escape and is stepped over as a
        // whole. A lone surrogate falls through to the writer below.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (u < 0x20 || u == u'"' || u == u'\\' || QChar::isSurrogate(u)) {
            // Nothing has been appended yet, so the whole text can be handed over, quotes
            // included, without repeating a part.
            out.append(InspectionText::jsonStringLiteral(text));
            return;
        }
    }
    out.append(u'"');
    out.append(text);
    out.append(u'"');
}

QString OrderedJSON::stringLiteral(QStringView text)
{
    QString out;
    appendStringLiteral(text, out);
    return out;
}

QString OrderedJSON::compactText(const OrderedJSON &value)
{
    QString out;
    appendCompact(value, out);
    return out;
}

QString OrderedJSON::prettyText(const OrderedJSON &value, int width, int level)
{
    QString out;
    appendPretty(value, qMax(0, width), qMax(0, level), out);
    return out;
}

// Text of a scalar without JSON quoting. Null gives an engaged optional holding a null string,
// while containers give nullopt, so callers can tell the two apart.
std::optional<QString> OrderedJSON::scalarText(const OrderedJSON &value)
{
    switch (value.kind()) {
    case Kind::string:
    case Kind::number:
        return value.text();
    case Kind::boolean:
        return value.boolValue() ? u"true"_s : u"false"_s;
    case Kind::null:
        return QString();
    case Kind::object:
    case Kind::array:
        break;
    }
    return std::nullopt;
}

} // namespace WorkspaceFeature
