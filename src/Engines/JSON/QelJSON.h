#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstring>
#include <expected>
#include <optional>
#include <span>
#include <vector>

class QIODevice;

namespace DesktopWorkspace {

// The strict parser's error. The message is shown to the user as it is, and some tools
// read the number after "at position " back out of it, so its wording is an interface.
struct QelJSONError
{
    QString message;
    // The text may be valid JSON, but nests deeper than the reader follows: no fix changes that.
    bool refusal = false;

    friend bool operator==(const QelJSONError &, const QelJSONError &) = default;
};

// The workspace's ordered JSON value: bool, number (a double), string, array, object
// (an ordered list of members, not a map) and null.
//
// A value is 16 bytes. Strings, arrays and objects live in Qt's implicitly shared
// storage, so copying a value is a reference-count bump and never deep, and toString()
// of a UTF-16 string, toArray() and toObject() hand out that same storage without copying.
// The exception is a large document's small arrays and objects: the parser packs them
// into one Pool (see below), and toArray() and toObject() copy their elements.
// A string is kept as UTF-16 or, when every character is below U+0100, as Latin-1 (one
// byte per character: the parser keeps its ASCII strings so). Strings of up to seven
// UTF-16 units or fourteen Latin-1 characters are kept inside the value. The parser
// packs the other strings of a document into shared blocks of at most 64 KB, so a
// string kept after its document is gone keeps its block alive.
class QelJSON
{
public:
    enum class Kind : quint8 { Bool, Number, String, Array, Object, Null };
    class Key;
    struct Member;
    using Array = QList<QelJSON>;
    using Object = QList<Member>;

    // The default value is null.
    QelJSON() noexcept = default;
    QelJSON(std::nullptr_t) noexcept : QelJSON() {}
    QelJSON(bool value) noexcept : m_kind(Kind::Bool) { m_bytes[0] = value ? 1 : 0; }
    QelJSON(double value) noexcept : m_kind(Kind::Number) { std::memcpy(m_bytes, &value, sizeof value); }
    QelJSON(int value) noexcept : QelJSON(double(value)) {}
    QelJSON(qint64 value) noexcept : QelJSON(double(value)) {}
    QelJSON(const QString &value);
    QelJSON(QString &&value);
    QelJSON(QStringView value) : QelJSON(fromUtf16(value)) {}
    // Without this a u"..." literal would convert to bool.
    QelJSON(const char16_t *value) : QelJSON(fromUtf16(QStringView(value))) {}
    // A string value with a key's text.
    QelJSON(const Key &key);
    QelJSON(const Array &items);
    QelJSON(Array &&items);
    QelJSON(const Object &members);
    QelJSON(Object &&members);
    // A C string would silently become a bool; say which string you mean.
    QelJSON(const char *) = delete;

    static QelJSON null() noexcept { return QelJSON(); }
    static QelJSON fromBool(bool value) noexcept { return QelJSON(value); }
    static QelJSON fromNumber(double value) noexcept { return QelJSON(value); }
    // A number that keeps `token`, a valid JSON number token, as its written text (when
    // the double printed anew would read otherwise; else just the double).
    static QelJSON fromNumberToken(QLatin1StringView token);
    // The same, sharing the storage of `token`.
    static QelJSON fromNumberToken(QByteArray token);
    // The number or string `scalar` carrying `text`, the plain scalar a YAML source wrote it
    // as, where a YAML writer spelling the value anew would write what some YAML reader reads
    // otherwise (0755, +1, 1e3, .inf, yes): that writer writes `text` again. A number's text
    // is its numberSource() only when `jsonToken` says it is a JSON number token; a string's
    // text is the string. Latin-1 text only; any other value is returned as it is.
    static QelJSON withPlainText(const QelJSON &scalar, QLatin1StringView text, bool jsonToken = false);
    static QelJSON fromString(QString value) { return QelJSON(std::move(value)); }
    // A string value from UTF-16; short strings need no allocation.
    static QelJSON fromUtf16(QStringView text);
    // A string value kept one byte per character: sharing the storage of `text`, or
    // copied from a view.
    static QelJSON fromLatin1(QByteArray text);
    static QelJSON fromLatin1(QLatin1StringView text);
    // The longest strings kept inside the value.
    static constexpr qsizetype inlineCapacity = 7;
    // How far into its buffer a longer string may start for the value to share the buffer;
    // one further in is copied.
    static constexpr qsizetype sharedOffsetLimit = 0xFFFF;
    static constexpr qsizetype inlineLatin1Capacity = 2 * inlineCapacity;
    static QelJSON fromArray(Array items) { return QelJSON(std::move(items)); }
    static QelJSON fromObject(Object members) { return QelJSON(std::move(members)); }

    // Build an array or object by moving the elements out of a buffer (left as nulls),
    // without an intermediate list.
    static QelJSON movingArray(std::span<QelJSON> items);
    static QelJSON movingObject(std::span<Member> members);

    // Storage for the many small arrays and objects of one large document, packed one
    // after another in big blocks instead of one allocation (and header) each. The pool
    // keeps the references its elements hold; a value in it keeps the whole pool alive.
    class Pool;
    // The same as above, with the storage taken from `pool` when the container is small.
    static QelJSON movingArray(std::span<QelJSON> items, Pool &pool);
    static QelJSON movingObject(std::span<Member> members, Pool &pool);

    QelJSON(const QelJSON &other) noexcept;
    QelJSON(QelJSON &&other) noexcept;
    QelJSON &operator=(const QelJSON &other) noexcept;
    QelJSON &operator=(QelJSON &&other) noexcept;
    ~QelJSON();

    Kind kind() const noexcept { return m_kind; }
    bool isBool() const noexcept { return m_kind == Kind::Bool; }
    bool isNumber() const noexcept { return m_kind == Kind::Number; }
    bool isString() const noexcept { return m_kind == Kind::String; }
    bool isArray() const noexcept { return m_kind == Kind::Array; }
    bool isObject() const noexcept { return m_kind == Kind::Object; }
    bool isNull() const noexcept { return m_kind == Kind::Null; }

    // Each accessor gives the payload of its own case and an empty/zero value otherwise.
    bool toBool() const noexcept { return m_kind == Kind::Bool && m_bytes[0] != 0; }
    double toNumber() const noexcept
    {
        return m_kind != Kind::Number ? 0.0 : m_inlineLength ? writtenNumber() : payloadNumber();
    }
    // The number's text as read, when the reader kept it because writing the double anew
    // would spell it otherwise (`1.50`, `9.75e-1`, `-0`) or change it (a 20-digit ID, `1e999`);
    // empty for every other value. It is always a JSON number token.
    QLatin1StringView numberSource() const noexcept
    {
        return m_kind == Kind::Number && m_inlineLength && !(m_inlineLength & notJSONToken) ? latin1View()
                                                                                           : QLatin1StringView();
    }
    // The number's text for a writer: its source as read, else the double as JavaScript
    // prints it (Infinity, -Infinity and NaN for the numbers JSON has not). Empty for anything
    // that is not a number.
    QString numberText() const;
    // The text withPlainText() gave the value; empty for every other value.
    QLatin1StringView plainText() const noexcept
    {
        return m_inlineLength & plainScalar ? latin1View() : QLatin1StringView();
    }
    // Shares the storage of a UTF-16 string; a Latin-1 string is converted.
    QString toString() const;
    // The string as it is kept (UTF-16 or Latin-1), without a copy. Short strings live
    // inside the value itself, so the view is valid only as long as this value stays
    // where it is (it does not survive a move of the value).
    QAnyStringView stringView() const noexcept;
    Array toArray() const;
    Object toObject() const;
    // Borrowed views for walking a value without touching reference counts.
    std::span<const QelJSON> items() const noexcept;
    std::span<const Member> members() const noexcept;
    // Element count of an array, member count of an object, 0 otherwise.
    qsizetype size() const noexcept
    {
        return (m_kind == Kind::Array || m_kind == Kind::Object) ? qsizetype(payloadSize()) : 0;
    }

    // The value of the first member named `key` of an object; null for anything else.
    const QelJSON *find(QStringView key) const noexcept;

    // --- Reading -------------------------------------------------------------------

    // The strict parser. Throws HostPlatform::Cancelled when the ambient task is cancelled.
    // A top-level array of several MB is read in pieces on a few threads of its own
    // (they poll the caller's cancellation); the result and any error are the same.
    static std::expected<QelJSON, QelJSONError> parse(QStringView text);
    // The same on UTF-8 bytes (the parser works on bytes; positions stay UTF-16 based).
    static std::expected<QelJSON, QelJSONError> parseUtf8(QByteArrayView utf8);

    // "at position N (line L column C)" for a byte position into UTF-8 `bytes`:
    // N in UTF-16 units, L and C (Unicode scalars) counted from 1.
    static QString positionText(qsizetype bytePosition, QByteArrayView bytes);

    // JavaScript member order: array-index keys first, ascending; the rest as they were.
    static Object orderMembers(Object members);
    static void orderMembersInPlace(std::span<Member> members);
    // Whether `key` is a JavaScript array index ("0", or digits without a leading zero,
    // at most 4294967294); gives its value when it is.
    static std::optional<quint32> arrayIndexKey(QStringView key) noexcept;

    // --- Writing -------------------------------------------------------------------

    // The fewest characters a text written from `value` holds in any format: its strings and
    // keys, and one for each value. Counting stops once it passes `limit`, so a value that
    // shares one part a million times (YAML aliases) is measured at the cost of the limit.
    static qint64 writtenSizeAtLeast(const QelJSON &value, qint64 limit);

    // Appends the JSON text of `value`. Without an indent unit the output is compact;
    // with one (even an empty one) every element and member gets its own line. A
    // top-level array of many thousand elements is written in pieces on a few threads.
    static void write(const QelJSON &value, QString &output,
                      std::optional<QStringView> indentUnit = std::nullopt,
                      QStringView linePrefix = {});
    // Appends what write(parse(text), output, indentUnit, linePrefix) appends, or nothing
    // when `text` is not JSON. Where every token reads as the writer would write it again
    // (the usual case) the text is laid out in one pass, without the value (a long top-level
    // array in pieces on a few threads): `fromText`
    // then also says the text is plain JSON that any strict reader takes (nested less than
    // 200 deep, no surrogate, no number out of range, no key twice in an object).
    // `asWritten` is `fromText` where moreover every token was copied as it stands (no
    // escape or number spelled anew): the output is the text's own tokens, only its blanks
    // changed.
    // Laid out from the text (`fromText`, `asWritten`), `pieces` (if given) receives the
    // appended text's pieces in order, with the line feeds of each: those written side by
    // side, or one; after `fromValue` it is left empty.
    enum class Reindented { notJSON, fromText, asWritten, fromValue };
    struct TextPiece
    {
        qsizetype size = 0;
        qsizetype lineFeeds = 0;
    };
    static Reindented writeReindented(QStringView text, QString &output, QStringView indentUnit,
                                      QStringView linePrefix = {}, std::vector<TextPiece> *pieces = nullptr);
    // The same, appending UTF-8.
    static void writeUtf8(const QelJSON &value, QByteArray &output,
                          std::optional<QByteArrayView> indentUnit = std::nullopt,
                          QByteArrayView linePrefix = {});
    // The same, written to `device` in pieces of about a megabyte, so the text is never
    // held whole; a long top-level array is written on a few threads. False when the
    // device did not take all of it.
    static bool writeUtf8(const QelJSON &value, QIODevice &device,
                          std::optional<QByteArrayView> indentUnit = std::nullopt);
    // Convenience: the whole text, compact or with the given indent unit.
    QString toJSONText(std::optional<QStringView> indentUnit = std::nullopt) const;

    // Numbers as JavaScript prints them (shortest round trip; null for NaN and infinity).
    static QString formatNumber(double value);
    static void appendNumber(double value, QString &output);
    static void appendNumberUtf8(double value, QByteArray &output);
    // A JSON string literal with its double quotes; only what JSON requires is escaped.
    static QString quote(QAnyStringView text);
    static void appendQuoted(QAnyStringView text, QString &output);

    // --- Queries -------------------------------------------------------------------

    static std::optional<QelJSON> valueForKey(const QelJSON &value, QStringView key);
    // A copy with every object's members sorted by key (UTF-16 order), then ordered
    // with orderMembers.
    static QelJSON sortedKeys(const QelJSON &value);
    // Total object members, counted recursively.
    static qsizetype memberCount(const QelJSON &value);

    // Structural equality: numbers by their exact decimal values (1 equals 1.0, NaN equals
    // NaN), strings by canonical equivalence, objects member by member in order.
    friend bool operator==(const QelJSON &a, const QelJSON &b);

    // Canonical equivalence of two strings (precomposed and decomposed forms are equal).
    static bool canonicallyEqual(QStringView a, QStringView b);

private:
    struct Storage;
    void release() noexcept;
    void takeNestedContainers(std::vector<QelJSON> &pending) noexcept;
    void dropContainer() noexcept;

    bool isLatin1String() const noexcept
    {
        return m_kind == Kind::String && (m_inlineLength & (sharedLatin1 | inlineLatin1));
    }
    // The text of a Latin-1 string, and of a UTF-16 string (empty for anything else).
    QLatin1StringView latin1View() const noexcept;
    QStringView utf16View() const noexcept;

    // An array or object whose elements live in a Pool.
    bool isPooled() const noexcept
    {
        return (m_kind == Kind::Array || m_kind == Kind::Object) && m_inlineLength == pooled;
    }

    bool hasSharedStorage() const noexcept
    {
        return m_kind == Kind::Array || m_kind == Kind::Object
            || (m_kind == Kind::String && (m_inlineLength == 0 || (m_inlineLength & sharedLatin1)))
            || (m_kind == Kind::Number && (m_inlineLength & sharedLatin1));
    }
    double writtenNumber() const noexcept;
    double payloadNumber() const noexcept
    {
        double d;
        std::memcpy(&d, m_bytes, sizeof d);
        return d;
    }
    void *payloadData() const noexcept
    {
        void *p;
        std::memcpy(&p, m_bytes, sizeof p);
        return p;
    }
    void setPayloadData(void *p) noexcept { std::memcpy(m_bytes, &p, sizeof p); }
    quint32 payloadSize() const noexcept
    {
        quint32 n;
        std::memcpy(&n, reinterpret_cast<const char *>(m_bytes) + 8, sizeof n);
        return n;
    }
    void setPayloadSize(quint32 n) noexcept
    {
        std::memcpy(reinterpret_cast<char *>(m_bytes) + 8, &n, sizeof n);
    }
    // Where a shared string starts in its block, in units from the data start.
    quint16 payloadOffset() const noexcept { return m_bytes[6]; }
    void setPayloadOffset(quint16 offset) noexcept { m_bytes[6] = offset; }

    // Bytes 0-7: the number, the bool or the QArrayData header of the shared string,
    // array or object; bytes 8-11: its element count; bytes 12-13: where a shared
    // string starts in its block (the parser packs many strings into one block). A
    // string of up to seven UTF-16 units or fourteen Latin-1 characters is kept in
    // bytes 0-13 instead.
    alignas(8) char16_t m_bytes[inlineCapacity] = {};
    // A number whose source text is kept holds that text the way a Latin-1 string is
    // held (inline or shared) and reads its double from it; a plain number has 0 here.
    // For a string: 0 when it is shared UTF-16, 1 + n when it is n UTF-16 units inline,
    // sharedLatin1, or inlineLatin1 | (1 + n) for n Latin-1 characters inline. For an
    // array or object: pooled when its elements live in a Pool. Else 0.
    // A scalar of withPlainText() is sharedLatin1 | plainScalar: a number's block holds its
    // double in the 8 bytes ahead of the text, and notJSONToken marks a text that is no JSON
    // token.
    quint8 m_inlineLength = 0;
    static constexpr quint8 pooled = 0x01;
    static constexpr quint8 notJSONToken = 0x10;
    static constexpr quint8 plainScalar = 0x20;
    static constexpr quint8 sharedLatin1 = 0x40;
    static constexpr quint8 inlineLatin1 = 0x80;
    Kind m_kind = Kind::Null;
};

// The name of an object member. It is one pointer to an exactly sized, shared UTF-16
// buffer, so a member is 24 bytes and copying a key is a reference-count bump; the
// parser gives every occurrence of a repeated name one buffer.
// It reads like a string: compare it with strings, or view or share it as one.
class QelJSON::Key
{
public:
    Key() noexcept = default;
    Key(const QString &text);
    Key(QString &&text);
    explicit Key(QStringView text);
    Key(const Key &other) noexcept;
    Key(Key &&other) noexcept : m_data(other.m_data) { other.m_data = nullptr; }
    Key &operator=(const Key &other) noexcept;
    Key &operator=(Key &&other) noexcept;
    ~Key();

    // Valid while the key (or another key or string sharing its buffer) lives.
    QStringView view() const noexcept;
    // Shares the buffer; no copy.
    QString toString() const;
    operator QStringView() const noexcept { return view(); }
    operator QString() const { return toString(); }

    qsizetype size() const noexcept { return m_data ? m_data->alloc : 0; }
    bool isEmpty() const noexcept { return m_data == nullptr; }
    QChar at(qsizetype i) const { return view().at(i); }
    bool startsWith(QChar c) const noexcept { return view().startsWith(c); }

    friend bool operator==(const Key &a, const Key &b) noexcept
    {
        return a.m_data == b.m_data || a.view() == b.view();
    }
    friend bool operator==(const Key &a, QStringView b) noexcept { return a.view() == b; }
    friend bool operator==(const Key &a, const QString &b) noexcept { return a.view() == QStringView(b); }
    // UTF-16 code unit order.
    friend bool operator<(const Key &a, const Key &b) noexcept
    {
        return a.view().compare(b.view(), Qt::CaseSensitive) < 0;
    }

private:
    // Null for the empty key; otherwise a buffer whose capacity is the key's length.
    QTypedArrayData<char16_t> *m_data = nullptr;
};

struct QelJSON::Member
{
    Key key;
    QelJSON value;

    friend bool operator==(const Member &a, const Member &b)
    {
        return QelJSON::canonicallyEqual(a.key, b.key) && a.value == b.value;
    }
};

} // namespace DesktopWorkspace
