#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLDocument.h"

#include "Engines/JSON/QelJSON.h"
#include "Engines/Text/QelSourceError.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/ParallelPieces.h"

#include <array>
#include <cstring>
#include <vector>

namespace DesktopWorkspace::QelGraphQLDocument {

namespace {

const QStringList &skippedTypes()
{
    static const QStringList names{u"String"_qs, u"Int"_qs, u"Float"_qs, u"Boolean"_qs, u"ID"_qs};
    return names;
}

// The introspection's type kinds as rows show them; OBJECT becomes ROOT or TYPE once the
// roots are known.
QString shownKind(QStringView kind)
{
    static const std::array<QString, 7> known{u"INPUT"_qs, u"SCALAR"_qs, u"INTERFACE"_qs, u"UNION"_qs,
                                              u"ENUM"_qs,  u"LIST"_qs,   u"NON_NULL"_qs};
    if (kind == u"INPUT_OBJECT")
        return known[0];
    for (const QString &name : known) {
        if (kind == name)
            return name;
    }
    return kind.toString();
}

// Whether `key` is `word`: keys are compared by the million, and this stays inline.
bool is(QStringView key, QStringView word)
{
    return key.size() == word.size() && std::memcmp(key.utf16(), word.utf16(), size_t(word.size()) * 2) == 0;
}

// Reads an introspection result in one pass straight into rows, without a JSON tree: the
// rows of `types` wherever the generic reading would take them from (`data.__schema`, else
// `__schema`, else the top object), the later of two members of one name counting, as
// there. It checks the whole text is strict JSON; where it would need the generic reader's
// finer rules (a key or a name spelled with escapes, a lone surrogate, nesting past the
// generic limit) or the text is malformed, it gives up, and the generic reading answers,
// error messages included. A long `types` array is read in pieces on a few threads.
class IntrospectionReader
{
public:
    explicit IntrospectionReader(QStringView text) : m_p(text.utf16()), m_end(m_p + text.size()) {}

    std::optional<QList<TypeRow>> run()
    {
        HostPlatform::checkCancellation();
        skipWhitespace();
        if (m_p >= m_end || *m_p != u'{')
            return std::nullopt;
        Top top;
        if (!readTop(top))
            return std::nullopt;
        skipWhitespace();
        if (m_p != m_end)
            return std::nullopt;
        Schema *schema = &top.schema;
        if (top.data.present)
            schema = &top.data.schema;
        else if (top.schemaMember.present)
            schema = &top.schemaMember.schema;
        if (!schema->isObject || !schema->types)
            return std::nullopt;
        QList<QStringView> roots;
        for (const std::optional<QStringView> &root : schema->roots) {
            if (root)
                roots.append(*root);
        }
        QList<TypeRow> &rows = *schema->types;
        for (const qsizetype i : schema->objectRows)
            rows[i].kind = roots.contains(QStringView(rows[i].name)) ? u"ROOT"_qs : u"TYPE"_qs;
        return std::move(rows);
    }

private:
    // A reader of one piece of the `types` array, which is `depth` containers deep.
    IntrospectionReader(const char16_t *end, int depth) : m_p(end), m_end(end), m_depth(depth) {}

    static constexpr int maximumDepth = 256; // the generic reader's
    // The ASCII units that end a plain run of a string.
    static constexpr auto stops = [] {
        std::array<bool, 128> table{};
        for (int c = 0; c < 0x20; ++c)
            table[c] = true;
        table['"'] = true;
        table['\\'] = true;
        return table;
    }();

    struct Schema
    {
        bool isObject = false;
        std::optional<QList<TypeRow>> types;     // when `types` is an array
        std::vector<qsizetype> objectRows;       // rows of kind OBJECT, by index
        std::array<std::optional<QStringView>, 3> roots; // queryType, mutationType, subscriptionType names
    };
    // A member holding a schema: present, and the schema if it is an object.
    struct SchemaMember
    {
        bool present = false;
        Schema schema;
    };
    struct Top
    {
        Schema schema;             // the top object read as a schema
        SchemaMember data;         // `data.__schema`
        SchemaMember schemaMember; // `__schema`
    };
    // Where a run of `types` elements stopped (see readElements).
    struct Run
    {
        const char16_t *next = nullptr; // the next element's first unit, or past "]"
        bool closed = false;            // the array's closing bracket was read
        bool failed = false;            // the elements gave up
    };
    // The types a piece of the array read, and where it stopped.
    struct Piece
    {
        Schema schema;
        Run run;
    };
    // Each piece of a long `types` array holds at least this many units.
    static constexpr qsizetype minimumPiece = qsizetype(1) << 20;

    // One member list of a type: its names are m_names[from, to).
    struct NameList
    {
        bool isArray = false;
        std::size_t from = 0;
        std::size_t to = 0;
    };

    static bool isWhitespace(char16_t c) { return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t'; }
    void skipWhitespace()
    {
        while (m_p < m_end && isWhitespace(*m_p))
            ++m_p;
    }

    bool consume(char16_t c)
    {
        skipWhitespace();
        if (m_p >= m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }

    // Reads a container at its opening bracket up to `close`, handing each item to `item`,
    // which reads it.
    template<typename Item>
    bool readItems(char16_t close, Item &&item)
    {
        if (++m_depth > maximumDepth)
            return false;
        ++m_p;
        skipWhitespace();
        if (m_p < m_end && *m_p == close) {
            ++m_p;
            --m_depth;
            return true;
        }
        while (true) {
            skipWhitespace();
            if (!item())
                return false;
            skipWhitespace();
            if (m_p >= m_end)
                return false;
            if (*m_p == close) {
                ++m_p;
                --m_depth;
                return true;
            }
            if (*m_p != u',')
                return false;
            ++m_p;
        }
    }

    // Reads an object at its "{", handing each key to `member`, which reads the value.
    template<typename Member>
    bool readObject(Member &&member)
    {
        return readItems(u'}', [&] {
            QStringView key;
            if (m_p >= m_end || *m_p != u'"' || !readPlainString(key) || !consume(u':'))
                return false;
            skipWhitespace();
            return member(key);
        });
    }

    // Reads an array at its "[", handing each element to `element`, which reads it.
    template<typename Element>
    bool readArray(Element &&element)
    {
        return readItems(u']', element);
    }

    bool at(char16_t c) const { return m_p < m_end && *m_p == c; }

    // A string at its quote whose text needs no decoding: no escapes, no lone surrogates.
    bool readPlainString(QStringView &text)
    {
        const char16_t *start = ++m_p;
        while (m_p < m_end) {
            const char16_t c = *m_p;
            if (c < 0x80 && !stops[c]) {
                ++m_p;
                continue;
            }
            if (c == u'"') {
                text = QStringView(start, m_p - start);
                ++m_p;
                return true;
            }
            if (c < 0x20 || c == u'\\' || !stepOverUnit())
                return false;
        }
        return false;
    }

    // Steps over one unit of a string's text, a surrogate pair as one; false for a lone one.
    bool stepOverUnit()
    {
        const char16_t c = *m_p;
        if (c < 0xD800 || c > 0xDFFF) {
            ++m_p;
            return true;
        }
        if (c > 0xDBFF || m_end - m_p < 2 || m_p[1] < 0xDC00 || m_p[1] > 0xDFFF)
            return false;
        m_p += 2;
        return true;
    }

    bool skipString()
    {
        ++m_p;
        while (m_p < m_end) {
            const char16_t c = *m_p;
            if (c < 0x80 && !stops[c]) {
                ++m_p;
                continue;
            }
            if (c == u'"') {
                ++m_p;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == u'\\') {
                ++m_p;
                if (m_p >= m_end)
                    return false;
                switch (*m_p) {
                case u'"': case u'\\': case u'/': case u'b': case u'f': case u'n': case u'r': case u't':
                    ++m_p;
                    continue;
                case u'u':
                    ++m_p;
                    if (m_end - m_p < 4)
                        return false;
                    for (int i = 0; i < 4; ++i, ++m_p) {
                        if (!isHexDigit(*m_p))
                            return false;
                    }
                    continue;
                default:
                    return false;
                }
            }
            if (!stepOverUnit())
                return false;
        }
        return false;
    }

    static bool isHexDigit(char16_t c)
    {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    }
    static bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

    bool skipDigits()
    {
        if (m_p >= m_end || !isDigit(*m_p))
            return false;
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
        return true;
    }

    bool skipNumber()
    {
        if (*m_p == u'-')
            ++m_p;
        if (at(u'0'))
            ++m_p;
        else if (!skipDigits())
            return false;
        if (at(u'.')) {
            ++m_p;
            if (!skipDigits())
                return false;
        }
        if (at(u'e') || at(u'E')) {
            ++m_p;
            if (at(u'+') || at(u'-'))
                ++m_p;
            if (!skipDigits())
                return false;
        }
        return true;
    }

    bool skipLiteral(std::u16string_view literal)
    {
        if (m_end - m_p < qsizetype(literal.size()) || std::u16string_view(m_p, literal.size()) != literal)
            return false;
        m_p += literal.size();
        return true;
    }

    bool skipValue()
    {
        if ((++m_values & 0xFFF) == 0)
            HostPlatform::checkCancellation();
        if (m_p >= m_end)
            return false;
        switch (*m_p) {
        case u'{':
            return readObject([this](QStringView) { return skipValue(); });
        case u'[':
            return readArray([this] { return skipValue(); });
        case u'"':
            return skipString();
        case u't':
            return skipLiteral(u"true");
        case u'f':
            return skipLiteral(u"false");
        case u'n':
            return skipLiteral(u"null");
        default:
            return (*m_p == u'-' || isDigit(*m_p)) && skipNumber();
        }
    }

    // A value that is read as a name when it is a string: `name` is reset either way, as the
    // later of two members counts.
    bool readName(std::optional<QStringView> &name)
    {
        name.reset();
        if (!at(u'"'))
            return skipValue();
        QStringView text;
        if (!readPlainString(text))
            return false;
        name = text;
        return true;
    }

    bool readTop(Top &top)
    {
        top.schema.isObject = true;
        return readObject([&](QStringView key) {
            if (is(key, u"data")) {
                top.data = {};
                if (!at(u'{'))
                    return skipValue();
                return readObject([&](QStringView dataKey) {
                    if (!is(dataKey, u"__schema"))
                        return skipValue();
                    top.data.present = true;
                    return readSchema(top.data.schema);
                });
            }
            if (is(key, u"__schema")) {
                top.schemaMember.present = true;
                return readSchema(top.schemaMember.schema);
            }
            return readSchemaMember(top.schema, key);
        });
    }

    bool readSchema(Schema &schema)
    {
        schema = {};
        if (!at(u'{'))
            return skipValue();
        schema.isObject = true;
        return readObject([&](QStringView key) { return readSchemaMember(schema, key); });
    }

    bool readSchemaMember(Schema &schema, QStringView key)
    {
        static constexpr std::array<QStringView, 3> rootKeys{u"queryType", u"mutationType", u"subscriptionType"};
        for (std::size_t i = 0; i < rootKeys.size(); ++i) {
            if (is(key, rootKeys[i])) {
                std::optional<QStringView> &root = schema.roots[i];
                root.reset();
                if (!at(u'{'))
                    return skipValue();
                return readObject([&](QStringView rootKey) { return is(rootKey, u"name") ? readName(root) : skipValue(); });
            }
        }
        if (!is(key, u"types"))
            return skipValue();
        schema.types.reset();
        schema.objectRows.clear();
        if (!at(u'['))
            return skipValue();
        schema.types.emplace();
        if (readTypesInPieces(schema))
            return !m_failed;
        return readArray([&] { return at(u'{') ? readType(schema) : skipValue(); });
    }

    // Reads the elements of the `types` array from `start`, the first unit of one, into
    // `schema` until the next element would start at or after `limit`, or the array closes:
    // exactly what reading the whole array does from that element on.
    Run readElements(const char16_t *start, const char16_t *limit, Schema &schema)
    {
        HostPlatform::checkCancellation();
        m_p = start;
        while (true) {
            if (!(at(u'{') ? readType(schema) : skipValue()))
                return Run{nullptr, false, true};
            skipWhitespace();
            if (m_p >= m_end)
                return Run{nullptr, false, true};
            if (*m_p == u']')
                return Run{++m_p, true, false};
            if (*m_p != u',')
                return Run{nullptr, false, true};
            ++m_p;
            skipWhitespace();
            if (m_p >= limit)
                return Run{m_p, false, false};
        }
    }

    static void appendPiece(Schema &schema, Schema &piece)
    {
        const qsizetype offset = schema.types->size();
        for (const qsizetype i : piece.objectRows)
            schema.objectRows.push_back(offset + i);
        schema.types->append(std::move(*piece.types));
    }

    // Reads a long `types` array at its "[" in pieces that start where an element seems to:
    // after a "}" and a comma, at the first element's opening and first key. A piece counts
    // only when the piece before it stopped exactly at its start; otherwise that stretch is
    // read again in sequence. False, having read nothing, for an array not worth cutting;
    // otherwise m_failed tells whether the elements gave up.
    bool readTypesInPieces(Schema &schema)
    {
        const char16_t *const open = m_p;
        const qsizetype pieces = HostPlatform::pieceCount(m_end - open, minimumPiece);
        if (pieces < 2 || m_depth + 1 > maximumDepth)
            return false;
        m_p = open + 1;
        skipWhitespace();
        const char16_t *const first = m_p;
        QStringView key;
        if (!at(u'{') || (++m_p, skipWhitespace(), !at(u'"')) || !readPlainString(key)) {
            m_p = open;
            return false;
        }
        const QStringView opening(first, m_p - first);
        m_p = open;
        const QStringView rest(open, m_end - open);
        const auto guessAfter = [&](const char16_t *q) -> const char16_t * {
            for (qsizetype from = q - open; (from = rest.indexOf(opening, from)) >= 0; ++from) {
                const char16_t *before = open + from;
                while (before > open && isWhitespace(before[-1]))
                    --before;
                if (before - open < 2 || before[-1] != u',')
                    continue;
                --before;
                while (before > open && isWhitespace(before[-1]))
                    --before;
                if (before > open && before[-1] == u'}')
                    return open + from;
            }
            return nullptr;
        };
        std::vector<const char16_t *> starts{first};
        for (qsizetype k = 1; k < pieces; ++k) {
            const char16_t *q = open + (m_end - open) / pieces * k;
            if (q <= starts.back())
                continue;
            if (!(q = guessAfter(q)))
                break;
            starts.push_back(q);
        }
        const std::size_t n = starts.size();
        std::vector<Piece> parts(n);
        HostPlatform::runPieces(qsizetype(n), [&](qsizetype k) {
            const std::size_t i = std::size_t(k);
            IntrospectionReader reader(m_end, m_depth + 1);
            parts[i].schema.types.emplace();
            parts[i].run = reader.readElements(starts[i], i + 1 < n ? starts[i + 1] : m_end, parts[i].schema);
        });
        appendPiece(schema, parts[0].schema);
        Run run = parts[0].run;
        std::size_t next = 1;
        while (!run.failed && !run.closed) {
            if (next < n && run.next == starts[next] && !parts[next].run.failed) {
                appendPiece(schema, parts[next].schema);
                run = parts[next++].run;
            } else {
                // That was no element's start: read the stretch again in sequence.
                IntrospectionReader reader(m_end, m_depth + 1);
                Schema again;
                again.types.emplace();
                run = reader.readElements(run.next, next + 1 < n ? starts[next + 1] : m_end, again);
                appendPiece(schema, again);
                ++next;
            }
        }
        m_failed = run.failed;
        m_p = run.failed ? m_end : run.next;
        return true;
    }

    bool readType(Schema &schema)
    {
        static constexpr std::array<QStringView, 4> listKeys{u"fields", u"inputFields", u"enumValues", u"possibleTypes"};
        std::optional<QStringView> name;
        std::optional<QStringView> kind;
        std::array<NameList, 4> lists;
        m_names.clear();
        const bool read = readObject([&](QStringView key) {
            if (is(key, u"name"))
                return readName(name);
            if (is(key, u"kind"))
                return readName(kind);
            for (std::size_t i = 0; i < listKeys.size(); ++i) {
                if (is(key, listKeys[i]))
                    return readNameList(lists[i]);
            }
            return skipValue();
        });
        if (!read)
            return false;
        if (!name || name->startsWith(u"__") || skippedTypes().contains(*name))
            return true;
        TypeRow row{name->toString(), u"TYPE"_qs, {}};
        if (kind && *kind == u"OBJECT")
            schema.objectRows.push_back(schema.types->size());
        else if (kind)
            row.kind = shownKind(*kind);
        for (const NameList &list : lists) {
            if (!list.isArray)
                continue;
            qsizetype length = 0;
            for (std::size_t i = list.from; i < list.to; ++i)
                length += m_names[i].size() + 2;
            row.fields.reserve(length);
            for (std::size_t i = list.from; i < list.to; ++i) {
                if (i > list.from)
                    row.fields += u", ";
                row.fields += m_names[i];
            }
            break;
        }
        schema.types->append(std::move(row));
        return true;
    }

    bool readNameList(NameList &list)
    {
        list = {};
        if (!at(u'['))
            return skipValue();
        list.isArray = true;
        list.from = m_names.size();
        const bool read = readArray([&] {
            if (!at(u'{'))
                return skipValue();
            std::optional<QStringView> name;
            if (!readObject([&](QStringView key) { return is(key, u"name") ? readName(name) : skipValue(); }))
                return false;
            if (name)
                m_names.push_back(*name);
            return true;
        });
        list.to = m_names.size();
        return read;
    }

    const char16_t *m_p;
    const char16_t *m_end;
    int m_depth = 0;
    bool m_failed = false; // the `types` elements read in pieces gave up
    quint32 m_values = 0;
    std::vector<QStringView> m_names; // the member names of the type being read
};

// The generic reading: a JSON tree, then a walk over its types.
std::expected<QList<TypeRow>, Failure> readThroughTree(QStringView text)
{
    const auto parsed = QelJSON::parse(text);
    if (!parsed) {
        if (const auto located = QelSourceError::fromReaderMessage(parsed.error().message))
            return std::unexpected(Failure{located->line, located->column.value_or(1), located->message});
        return std::unexpected(Failure{1, 1, parsed.error().message});
    }
    const QelJSON *schema = &*parsed;
    if (const QelJSON *data = parsed->find(u"data"); data && data->find(u"__schema"))
        schema = data->find(u"__schema");
    else if (const QelJSON *top = parsed->find(u"__schema"))
        schema = top;
    const QelJSON *types = schema->find(u"types");
    if (!types || !types->isArray())
        return std::unexpected(
            Failure{1, 1, QStringLiteral("no “__schema.types” in this JSON. Paste SDL or an introspection result.")});
    QStringList roots;
    for (const QStringView key : {u"queryType", u"mutationType", u"subscriptionType"}) {
        if (const QelJSON *root = schema->find(key); root && root->find(u"name") && root->find(u"name")->isString())
            roots.append(root->find(u"name")->toString());
    }
    QList<TypeRow> rows;
    for (const QelJSON &type : types->items()) {
        if (auto row = introspectionRow(type, skippedTypes(), roots))
            rows.append(std::move(*row));
    }
    return rows;
}

} // namespace

std::expected<QList<TypeRow>, Failure> parseIntrospection(QStringView text)
{
    if (auto rows = IntrospectionReader(text).run())
        return std::move(*rows);
    return readThroughTree(text);
}

std::optional<TypeRow> introspectionRow(const QelJSON &type, const QStringList &skipped, const QStringList &roots)
{
    const QelJSON *nameValue = type.find(u"name");
    if (!nameValue || !nameValue->isString())
        return std::nullopt;
    const QString name = nameValue->toString();
    if (name.startsWith(u"__") || skipped.contains(name))
        return std::nullopt;
    QString kind = u"TYPE"_qs;
    if (const QelJSON *kindValue = type.find(u"kind"); kindValue && kindValue->isString()) {
        kind = kindValue->toString();
        if (kind == u"OBJECT")
            kind = roots.contains(name) ? u"ROOT"_qs : u"TYPE"_qs;
        else if (kind == u"INPUT_OBJECT")
            kind = u"INPUT"_qs;
    }
    QStringList members;
    for (const QStringView key : {u"fields", u"inputFields", u"enumValues", u"possibleTypes"}) {
        const QelJSON *list = type.find(key);
        if (!list || !list->isArray())
            continue;
        for (const QelJSON &member : list->items()) {
            if (member.isObject() && member.find(u"name") && member.find(u"name")->isString())
                members.append(member.find(u"name")->toString());
        }
        break;
    }
    return TypeRow{name, kind, members.join(u", ")};
}

} // namespace DesktopWorkspace::QelGraphQLDocument
