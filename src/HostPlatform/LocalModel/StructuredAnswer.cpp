/*
 * Turns a model's JSON text into a value of the schema's shape by one of two paths. A complete
 * answer goes through the strict JSON reader. One stopped at the limit goes through PrefixReader,
 * which keeps what can be read, and then through completed, which fills the gaps from the schema.
 * Both paths end in the same mismatch check, so text that contradicts the schema still fails.
 */
#include "HostPlatform/LocalModel/StructuredAnswer.h"

#include <optional>

namespace HostPlatform {

namespace {

// A lenient reader of a JSON prefix: it reads as far as the text is JSON and closes what is
// open there. Values that were not finished are left out (nullopt).
class PrefixReader
{
public:
    explicit PrefixReader(QStringView text) : m_text(text) {}

    // The reader methods share m_at and move it past what they read. Nullopt tells the enclosing
    // object or array to close without this value: `{"a":1,"b":` gives only a, since b's value
    // meets the end of the text.
    std::optional<JsonValue> value(int depth = 0)
    {
        skipSpace();
        if (atEnd() || depth > maximumDepth)
            return std::nullopt;
        const QChar c = m_text[m_at];
        if (c == u'{')
            return object(depth);
        if (c == u'[')
            return array(depth);
        if (c == u'"') {
            auto text = string();
            return text ? std::optional<JsonValue>(*text) : std::nullopt;
        }
        if (c == u't' || c == u'f' || c == u'n')
            return literal();
        return number();
    }

private:
    // Bounds the recursion, so deeply nested text cannot exhaust the stack. The outermost value
    // has depth 0; one at depth 65 is left out.
    static constexpr int maximumDepth = 64;

    bool atEnd() const { return m_at >= m_text.size(); }
    // Reading cannot resume after text that is not JSON, so jumping to the end makes the open
    // objects and arrays close with what they hold.
    void stop() { m_at = m_text.size(); }

    void skipSpace()
    {
        while (!atEnd() && (m_text[m_at] == u' ' || m_text[m_at] == u'\n' || m_text[m_at] == u'\r' || m_text[m_at] == u'\t'))
            ++m_at;
    }

    bool take(QChar c)
    {
        skipSpace();
        if (!atEnd() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    JsonValue object(int depth)
    {
        ++m_at;
        JsonValue::Object members;
        while (true) {
            skipSpace();
            if (atEnd() || take(u'}'))
                break;
            if (m_text[m_at] != u'"') {
                stop();
                break;
            }
            const std::optional<QString> key = string(true);
            if (!key || !take(u':'))
                break;
            std::optional<JsonValue> member = value(depth + 1);
            if (!member)
                break;
            members.append({*key, std::move(*member)});
            if (take(u','))
                continue;
            // Neither comma nor brace: at the end of the text this changes nothing, before other
            // text it ends the reading.
            if (!take(u'}'))
                stop();
            break;
        }
        return members;
    }

    JsonValue array(int depth)
    {
        ++m_at;
        JsonValue::Array elements;
        while (true) {
            skipSpace();
            if (atEnd() || take(u']'))
                break;
            std::optional<JsonValue> element = value(depth + 1);
            // `[1,2,tr` gives 1 and 2: the half literal returns nullopt and closes the list.
            if (!element)
                break;
            elements.append(std::move(*element));
            if (take(u','))
                continue;
            if (!take(u']'))
                stop();
            break;
        }
        return elements;
    }

    // A string cut short ends where it stands, unless it is a key: a half key is no key.
    std::optional<QString> string(bool isKey = false)
    {
        ++m_at;
        QString text;
        while (!atEnd()) {
            const QChar c = m_text[m_at++];
            if (c == u'"')
                return text;
            if (c != u'\\') {
                text.append(c);
                continue;
            }
            if (atEnd())
                break;
            const QChar escaped = m_text[m_at++];
            switch (escaped.unicode()) {
            case u'n': text.append(u'\n'); break;
            case u't': text.append(u'\t'); break;
            case u'r': text.append(u'\r'); break;
            case u'b': text.append(u'\b'); break;
            case u'f': text.append(u'\f'); break;
            case u'u': {
                if (m_at + 4 > m_text.size()) {
                    stop();
                    return isKey ? std::nullopt : std::optional<QString>(text);
                }
                bool ok = false;
                // Each escape gives one UTF-16 unit; the two halves of a surrogate pair are
                // appended in turn and form one character together.
                const ushort unit = m_text.sliced(m_at, 4).toUShort(&ok, 16);
                m_at += 4;
                if (ok)
                    text.append(QChar(unit));
                break;
            }
            // Covers the quote, backslash and slash, which stand for themselves; an unknown escape
            // keeps its character too.
            default: text.append(escaped); break;
            }
        }
        if (isKey)
            return std::nullopt;
        return text;
    }

    std::optional<JsonValue> literal()
    {
        for (const auto &[word, result] : {std::pair{u"true", JsonValue(true)}, std::pair{u"false", JsonValue(false)},
                                           std::pair{u"null", JsonValue(nullptr)}}) {
            const QStringView name(word);
            if (m_text.sliced(m_at).startsWith(name)) {
                m_at += name.size();
                return result;
            }
        }
        stop();
        return std::nullopt;
    }

    // Reached for any character that opens no other value, so text such as `x` leaves no digits
    // and ends the reading.
    std::optional<JsonValue> number()
    {
        const qsizetype start = m_at;
        while (!atEnd()) {
            const QChar c = m_text[m_at];
            if (!(c.isDigit() || c == u'-' || c == u'+' || c == u'.' || c == u'e' || c == u'E'))
                break;
            ++m_at;
        }
        const bool cut = atEnd();
        QStringView digits = m_text.sliced(start, m_at - start);
        // A number at the very end may have lost digits: keep its longest valid start.
        while (!digits.isEmpty()) {
            bool ok = false;
            // Whole numbers are tried as qint64 first so that they stay integers; one too large
            // for it falls through to double.
            if (!digits.contains(u'.') && !digits.contains(u'e') && !digits.contains(u'E')) {
                const qint64 integer = digits.toLongLong(&ok);
                if (ok)
                    return JsonValue(integer);
            }
            const double real = digits.toDouble(&ok);
            if (ok)
                return JsonValue(real);
            if (!cut)
                break;
            // At the cut, `-3e-` fails, then `-3e`, then `-3` reads as the integer -3. A lone `-`
            // shrinks to nothing and is left out.
            digits.chop(1);
        }
        stop();
        return std::nullopt;
    }

    QStringView m_text;
    qsizetype m_at = 0;
};

// Puts the schema's empty value wherever a required property or the whole value is missing,
// and orders object members as the schema lists them.
JsonValue completed(std::optional<JsonValue> value, const LocalModelSchema &schema)
{
    if (!value || value->isNull())
        return schema.emptyValue();
    if (schema.type() == LocalModelSchema::Type::object && value->isObject()) {
        JsonValue::Object members;
        // Walking the schema, not the answer, sets the order and drops members the schema does not
        // list. With properties a and b, `{"b":2,"c":3}` becomes a's empty value, then b as 2.
        for (const LocalModelSchema::Property &property : schema.properties()) {
            const JsonValue *member = value->find(property.name);
            members.append({property.name, completed(member ? std::optional(*member) : std::nullopt, property.schema)});
        }
        return members;
    }
    if (schema.type() == LocalModelSchema::Type::array && value->isArray()) {
        JsonValue::Array elements;
        for (const JsonValue &element : value->toArray())
            elements.append(completed(element, *schema.items()));
        return elements;
    }
    // A number written without a fraction is still a number where the schema asks for one.
    if (schema.type() == LocalModelSchema::Type::number && value->isInteger())
        return JsonValue(double(value->toInteger()));
    // A value of another type than the schema asks for is kept as it came, so the mismatch check
    // can refuse it.
    return *value;
}

} // namespace

JsonValue closeCutAnswer(QStringView text, const LocalModelSchema &schema)
{
    // Empty text reads as nullopt, so the result is then the whole schema's empty value.
    PrefixReader reader(text);
    return completed(reader.value(), schema);
}

std::expected<JsonValue, LocalModelError> readStructuredAnswer(QStringView text, const LocalModelSchema &schema,
                                                               bool stoppedAtLimit)
{
    JsonValue value;
    if (stoppedAtLimit) {
        value = closeCutAnswer(text, schema);
    } else {
        auto read = JsonSerialization::read(text.trimmed());
        if (!read)
            return std::unexpected(LocalModelError::decoding(QStringLiteral("the answer is not JSON: %1").arg(read.error().reason)));
        value = std::move(*read);
    }
    if (auto problem = schema.mismatch(value))
        return std::unexpected(LocalModelError::decoding(QStringLiteral("the answer does not match its schema: %1").arg(*problem)));
    return value;
}

} // namespace HostPlatform
