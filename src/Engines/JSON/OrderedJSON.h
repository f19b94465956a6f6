#pragma once

#include "Engines/Paste/PasteError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <expected>
#include <optional>
#include <variant>

namespace WorkspaceFeature {

struct OrderedJSONLeaf;

// The JSON value of the paste conversions: members stay in document order, a repeated
// key stays a member of its own, and a number is the exact token that was written
// (1.50, 1e3, -0). Kept apart from the platform reader's value, which merges keys and
// normalises numbers. Containers are shared and immutable, so copies are cheap.
class OrderedJSON
{
public:
    enum class Kind { object, array, string, number, boolean, null };
    struct Member;
    using Members = QList<Member>;
    using Elements = QList<OrderedJSON>;

    // Containers deeper than this are refused by the parser, so the recursive writers
    // and the type inference never meet a value that could exhaust the stack.
    static constexpr int maximumDepth = 256;

    OrderedJSON() = default; // null
    static OrderedJSON object(Members members);
    static OrderedJSON array(Elements elements);
    static OrderedJSON string(QString text);
    static OrderedJSON number(QString token); // the token is kept as it is
    static OrderedJSON boolean(bool value);
    static OrderedJSON null() { return {}; }

    Kind kind() const { return m_kind; }
    bool isObject() const { return m_kind == Kind::object; }
    bool isArray() const { return m_kind == Kind::array; }
    bool isString() const { return m_kind == Kind::string; }
    bool isNumber() const { return m_kind == Kind::number; }
    bool isBool() const { return m_kind == Kind::boolean; }
    bool isNull() const { return m_kind == Kind::null; }
    // Whether an object or array has members or elements.
    bool isNonEmptyContainer() const;

    const Members &members() const;   // empty unless an object
    const Elements &elements() const; // empty unless an array
    // The value of the first member named `key`; none when there is none or this is no object.
    const OrderedJSON *find(QStringView key) const;
    // The decoded text of a string, the token of a number, empty otherwise.
    const QString &text() const;
    bool boolValue() const { return m_bool; }

    // The whole text as one JSON value; only space, tab, LF and CR may surround it.
    static std::expected<OrderedJSON, PasteError> parse(QStringView text);
    static std::expected<OrderedJSON, PasteError> parseUtf8(QByteArrayView utf8);

    static QString compactText(const OrderedJSON &value);
    // Indented `width` spaces per level; the text starts with the value itself and
    // ends without a line feed.
    static QString prettyText(const OrderedJSON &value, int width = 2, int level = 0);
    // The plain text of a scalar ("" for null); none for objects and arrays.
    static std::optional<QString> scalarText(const OrderedJSON &value);

    // --- Writers into other notations ------------------------------------------------

    // Block style, a multi-line string as a literal block where that reads back exactly;
    // the text ends with a line feed only when a block's last line break needs one.
    static QString yamlText(const OrderedJSON &value);
    static QStringList yamlLines(const OrderedJSON &value, int indent);
    static QString yamlScalar(const OrderedJSON &value);

    static QString xmlDocument(const OrderedJSON &value);
    static QString xmlElement(const QString &name, const OrderedJSON &value, int level);

    using Leaf = struct OrderedJSONLeaf;
    // Scalars with their paths in document order (array indexes as decimal texts); a
    // top-level scalar gets the path "value"; empty containers give no leaves.
    static QList<Leaf> flattenedLeaves(const OrderedJSON &value, const QStringList &path = {});

    // A text as a JSON string literal: quotation mark, reverse solidus and control
    // characters escaped, everything else (solidus, non-ASCII) as it is.
    static void appendStringLiteral(QStringView text, QString &out);
    static QString stringLiteral(QStringView text);

    friend bool operator==(const OrderedJSON &a, const OrderedJSON &b);

private:
    // The text of a string or number, the members of an object or the elements of an
    // array; all implicitly shared, so a copy never copies them.
    using Payload = std::variant<QString, Members, Elements>;
    OrderedJSON(Kind kind, Payload payload);

    Kind m_kind = Kind::null;
    bool m_bool = false;
    Payload m_payload;
};

// A scalar with the path of keys and indexes that leads to it.
struct OrderedJSONLeaf
{
    QStringList path;
    OrderedJSON value;
    bool operator==(const OrderedJSONLeaf &) const = default;
};

struct OrderedJSON::Member
{
    QString key;
    OrderedJSON value;

    bool operator==(const Member &) const = default;
};

// An XML element name for a JSON key: characters other than letters, numbers, "_",
// "-" and "." become "_", and "_" goes in front of a name that does not start with a
// letter or "_" or that starts with "xml" in any case.
QString xmlElementName(QStringView key);

} // namespace WorkspaceFeature
