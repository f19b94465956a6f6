/*
 * Turns JSON text into a tree of OrderedJSON values and writes such trees back as compact or
 * indented JSON. Parsing goes from UTF-16 to UTF-8 bytes and into an OrderedReader, whose base
 * class walks the input and calls its hooks for each key, scalar and container end. Entries of
 * open containers wait on two stacks in the reader and move into a list of their own when their
 * container closes. A syntax fault leaves the reader as an exception and reaches the caller as a
 * PasteError. The writers recurse over the finished tree and share one routine for string
 * literals.
 */
#include "Engines/JSON/OrderedJSON.h"

#include "Engines/Text/InspectionText.h"

#include "HostPlatform/JsonReader.h"
#include "HostPlatform/NestingLimit.h"

#include <string_view>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

const OrderedJSON::Members &emptyMembers()
{
    // Static because the accessor returns a reference, which must stay valid after the call; every
    // value that is no object shares this one list.
    static const OrderedJSON::Members empty;
    return empty;
}

const OrderedJSON::Elements &emptyElements()
{
    static const OrderedJSON::Elements empty;
    return empty;
}

std::unexpected<PasteError> failure(const char16_t *message)
{
    return std::unexpected(PasteError{QString::fromUtf16(message)});
}

// Appends to the caller's buffer instead of returning text, so nested values need no temporary
// strings. Recursion goes one call deeper per nesting level.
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
        // The token goes out as it was read, so 1.50 stays 1.50 and 1e3 is not expanded.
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

void appendSpaces(QString &out, qsizetype count)
{
    out.resize(out.size() + count, u' ');
}

// Writes the value from the current position without indenting its first line, since the caller
// has already placed a key or the indentation there. Only the lines below it are indented here.
void appendPretty(const OrderedJSON &value, int width, int level, QString &out)
{
    const bool object = value.isObject();
    // Scalars and empty containers stay on one line, so an empty array prints as [] with no line
    // break inside. Past this point the value is an object or an array with at least one entry.
    if (!value.isNonEmptyContainer()) {
        appendCompact(value, out);
        return;
    }
    // Entries sit one level deeper than the brackets: with width 2 and level 1 they get 4 spaces
    // and the closing bracket gets 2. Widening before the multiplication keeps the product out of
    // int range limits.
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

OrderedJSON::OrderedJSON(Kind kind, Payload payload)
    : m_kind(kind)
    , m_payload(std::move(payload))
{
}

OrderedJSON OrderedJSON::object(Members members)
{
    return OrderedJSON(Kind::object, std::move(members));
}

OrderedJSON OrderedJSON::array(Elements elements)
{
    return OrderedJSON(Kind::array, std::move(elements));
}

OrderedJSON OrderedJSON::string(QString text)
{
    return OrderedJSON(Kind::string, std::move(text));
}

OrderedJSON OrderedJSON::number(QString token)
{
    // The writers emit this token unquoted and unchanged, so it has to be a complete JSON number
    // already.
    return OrderedJSON(Kind::number, std::move(token));
}

OrderedJSON OrderedJSON::boolean(bool flag)
{
    // The flag lives outside the payload; the empty string only fills the variant, so text() of a
    // boolean is empty.
    OrderedJSON value(Kind::boolean, QString());
    value.m_bool = flag;
    return value;
}

bool OrderedJSON::isNonEmptyContainer() const
{
    return (m_kind == Kind::object && !members().isEmpty()) || (m_kind == Kind::array && !elements().isEmpty());
}

const OrderedJSON::Members &OrderedJSON::members() const
{
    // get_if yields null when the payload holds another alternative, so callers can loop over the
    // members of any value without testing its kind first.
    const auto *members = std::get_if<Members>(&m_payload);
    return members ? *members : emptyMembers();
}

const OrderedJSON *OrderedJSON::find(QStringView key) const
{
    // A linear scan in document order: for {"a":1,"a":2} the key a gives 1. The pointer refers
    // into this value's own list, so it must not be kept longer than the value.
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

const QString &OrderedJSON::text() const
{
    static const QString empty;
    const auto *text = std::get_if<QString>(&m_payload);
    return text ? *text : empty;
}

// Equality is structural and strict about spelling and order. The numbers 1.0 and 1 differ because
// their tokens do, and two objects with the same members in another order differ as well.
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

namespace {

// The entries from `mark` on, moved out of the reader's stack into a list of their own.
template <typename Entry>
QList<Entry> takenFrom(std::vector<Entry> &stack, size_t mark)
{
    QList<Entry> list;
    list.reserve(qsizetype(stack.size() - mark));
    for (size_t i = mark; i < stack.size(); ++i)
        list.append(std::move(stack[i]));
    // Cutting back to the mark leaves the entries of the enclosing container on top again. For
    // [1,[2,3]] the inner array starts at mark 1, takes 2 and 3, and leaves 1 for the outer array,
    // which then receives the inner one as its second element.
    stack.resize(mark);
    return list;
}

// The one JSON reader building OrderedJSON values: any value at the top level, numbers of
// any decimal spelling kept as written, a repeated key kept as a member of its own, invalid
// UTF-8 read as U+FFFD and an unpaired surrogate escape refused.
class OrderedReader : public HostPlatform::JsonReader<OrderedReader, OrderedJSON>
{
    // The base class calls the hooks below through the derived type, and they are private.
    friend class HostPlatform::JsonReader<OrderedReader, OrderedJSON>;

public:
    static constexpr bool refusesInvalidUtf8 = false;
    static constexpr bool refusesUnpairedSurrogates = true;
    static constexpr bool lenientNumbers = true;
    static constexpr bool checksCancellation = true;
    static constexpr int maximumDepth = OrderedJSON::maximumDepth;

    using JsonReader::JsonReader;

    // The fault in the paste report's words.
    QString message(const HostPlatform::JsonReadFault &fault) const
    {
        using Kind = HostPlatform::JsonReadFault::Kind;
        switch (fault.kind) {
        case Kind::endOfInput:
            return u"Unexpected end of JSON."_s;
        case Kind::expectedKey:
            return u"Expected a key."_s;
        case Kind::expectedColon:
            return u"Expected ':'."_s;
        case Kind::expectedCommaOrBracket:
            return u"Expected ',' or ']'."_s;
        case Kind::expectedCommaOrBrace:
            return u"Expected ',' or '}'."_s;
        case Kind::trailingText:
            return u"Unexpected text after the JSON value."_s;
        case Kind::tooDeep:
            return HostPlatform::nestingRefusal(OrderedJSON::maximumDepth) + u'.';
        case Kind::unterminatedString:
        case Kind::controlCharacter:
        case Kind::badEscape:
        case Kind::badUnicodeEscape:
        case Kind::invalidUtf8:
        case Kind::unpairedHighSurrogate:
        case Kind::unpairedLowSurrogate:
            // Several different faults can stop the reader inside a string, so the bytes are
            // scanned again from its opening quote. A bad escape in "a\q" reports an invalid
            // string, while the same text without its closing quote reports an unterminated one.
            return closed(m_stringStart) ? u"Invalid string."_s : u"Unterminated string."_s;
        case Kind::unexpectedCharacter:
        case Kind::literalMismatch:
        case Kind::fragment:
        case Kind::numberDigits:
        case Kind::numberFraction:
        case Kind::numberExponent:
        case Kind::lenientNumber:
        case Kind::leadingZero:
            break;
        }
        return u"Invalid value."_s;
    }

private:
    // Whether the string opening at `quote` has its closing quote: a string that runs to the
    // end of the text is unterminated, whatever else is wrong in it.
    bool closed(const unsigned char *quote) const
    {
        for (const unsigned char *p = quote + 1; p < m_end; ++p) {
            if (*p == '"')
                return true;
            // Without this skip the quote in \" would be taken for the closing one.
            if (*p == '\\')
                ++p; // the escaped byte, whatever it is
        }
        return false;
    }

    OrderedJSON stringValue() { return OrderedJSON::string(readText(false)); }
    QString readKey() { return readText(true); }

    QString readText(bool key)
    {
        // Recorded before anything can fail, because message() needs the opening quote to word a
        // string fault.
        m_stringStart = m_p;
        const unsigned char *const start = m_p + 1;
        bool ascii = true;
        const unsigned char *const q = scanPlain(start, ascii);
        // Keys repeat from record to record: one shared text each.
        constexpr qsizetype internedLength = 64;
        constexpr size_t internedCount = 4096;
        // Short cut for short ASCII keys whose scan ran straight to the closing quote, so the
        // bytes between are the text itself. In all other cases m_p still stands on the opening
        // quote and readString starts over from there.
        if (key && ascii && q < m_end && *q == '"' && q - start <= internedLength) {
            m_p = q + 1;
            const std::string_view view(reinterpret_cast<const char *>(start), size_t(q - start));
            const auto found = m_interned.find(view);
            if (found != m_interned.end())
                return found->second;
            QString text = QString::fromLatin1(view.data(), qsizetype(view.size()));
            // A full table stops growing, which bounds its memory; keys already in it are still
            // found, and later ones are decoded each time.
            if (m_interned.size() < internedCount)
                m_interned.emplace(view, text);
            return text;
        }
        return readString(false);
    }

    static OrderedJSON numberValue(const HostPlatform::JsonNumberToken &number)
    {
        return OrderedJSON::number(
            QString::fromLatin1(reinterpret_cast<const char *>(number.start), number.end - number.start));
    }
    static OrderedJSON booleanValue(bool value) { return OrderedJSON::boolean(value); }
    static OrderedJSON nullValue() { return OrderedJSON::null(); }
    static OrderedJSON emptyArray() { return OrderedJSON::array({}); }
    static OrderedJSON emptyObject() { return OrderedJSON::object({}); }
    static OrderedJSON splicedValue() { return {}; }

    size_t arrayMark() const { return m_elements.size(); }
    void pushElement(OrderedJSON &&value) { m_elements.push_back(std::move(value)); }
    OrderedJSON finishArray(size_t mark) { return OrderedJSON::array(takenFrom(m_elements, mark)); }

    size_t beginObject() const { return m_members.size(); }
    // The mark is not needed: a member is pushed without looking for an earlier one of the same
    // key, which is how repeated keys survive.
    void addMember(size_t, QString &&key, OrderedJSON &&value)
    {
        m_members.push_back(OrderedJSON::Member{std::move(key), std::move(value)});
    }
    OrderedJSON finishObject(size_t mark) { return OrderedJSON::object(takenFrom(m_members, mark)); }

    const unsigned char *m_stringStart = nullptr; // the opening quote of the string last read
    // The map's keys are views into the input bytes, so the input must outlive the reader.
    std::unordered_map<std::string_view, QString> m_interned;
    // Members and elements of the open containers, one stack each for every level.
    std::vector<OrderedJSON::Member> m_members;
    std::vector<OrderedJSON> m_elements;
};

} // namespace

std::expected<OrderedJSON, PasteError> OrderedJSON::parse(QStringView text)
{
    // Held in a local because the reader works on a view of these bytes until parseUtf8 returns.
    const QByteArray utf8 = text.toUtf8();
    return parseUtf8(utf8);
}

std::expected<OrderedJSON, PasteError> OrderedJSON::parseUtf8(QByteArrayView utf8)
{
    // A byte order mark is no value here: the paste is read as it stands.
    if (utf8.startsWith("\xEF\xBB\xBF"))
        return failure(u"Invalid value.");
    OrderedReader reader(utf8);
    // The reader is declared outside the try block so that it still exists in the handler, where
    // message() reads its position and the input. Exceptions of other types pass on to the caller.
    try {
        return reader.readDocument();
    } catch (const HostPlatform::JsonReadFault &fault) {
        return std::unexpected(PasteError{reader.message(fault)});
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
        // A proper surrogate pair is stepped over as a whole and written unescaped; a surrogate on
        // its own falls through to the test below.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (u < 0x20 || u == u'"' || u == u'\\' || QChar::isSurrogate(u)) {
            // Nothing has been appended yet at this point, so the platform writer can supply the
            // whole literal, quotes included.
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
    // Negative arguments count as 0, since a negative space count would make appendSpaces shorten
    // the text already written.
    appendPretty(value, qMax(0, width), qMax(0, level), out);
    return out;
}

std::optional<QString> OrderedJSON::scalarText(const OrderedJSON &value)
{
    switch (value.kind()) {
    case Kind::string:
    case Kind::number:
        return value.text();
    case Kind::boolean:
        return value.boolValue() ? u"true"_s : u"false"_s;
    case Kind::null:
        // An empty text inside a filled optional: null counts as a scalar here, unlike the
        // containers, which give nullopt.
        return QString();
    case Kind::object:
    case Kind::array:
        break;
    }
    return std::nullopt;
}

} // namespace WorkspaceFeature
