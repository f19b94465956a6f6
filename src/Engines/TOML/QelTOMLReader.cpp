/*
 * Turns TOML text into a QelJSON object in one forward pass. The public read() runs a Reader over
 * the UTF-16 units or over a UCS-4 copy. The Reader builds a tree of Table objects: a header
 * selects the table in force, and each key line reads its value and files it there. At the end
 * tableValue() moves the tree into JSON objects in key order. An error is thrown as a ReadFailure
 * from any depth and becomes the returned failure in read(). When Facts are asked for, they are
 * recorded on the way under locations built from the table in force and the open keys and indices.
 */
#include "Engines/TOML/QelTOML.h"

#include "HostPlatform/Regex.h"

#include <QHash>
#include <QSet>

#include <cmath>

#include <algorithm>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <variant>

namespace DesktopWorkspace {

namespace {

using HostPlatform::Regex;

// Declared ahead because Entry and Table refer to each other. The shared pointer lets the reader
// hold the table in force while the tree holds it too.
struct Table;
using TableRef = std::shared_ptr<Table>;

// What a key stands for: a finished value, a table, or an array of tables. The kind decides what
// later lines may do: tables and arrays of tables can be entered again, while a finished value,
// inline tables and plain arrays included, is closed.
struct Entry
{
    std::variant<QelJSON, TableRef, QList<TableRef>> payload;
};

// Most tables hold a handful of keys: they are found by a scan, and only a large table
// keeps an index.
struct Table
{
    // The key at a position belongs to the entry at the same position, and both lists only grow,
    // so positions held in the index stay right and the document's key order is kept.
    QStringList keys;
    QList<Entry> entries; // by the position of their key
    // Null while the table is small; afterwards it holds every key.
    std::unique_ptr<QHash<QString, qsizetype>> index;
    // Set for the root, for a table named by its own header and for each element of an array of
    // tables. A table created only on the way to a deeper one stays false, so [a.b] may still be
    // followed by one [a].
    bool defined = false;
    QString location; // as QelTOMLReader::keySegment and indexSegment spell it

    // The sixteenth key is still found by scanning; adding the seventeenth builds the index.
    static constexpr qsizetype indexFrom = 16;

    // The pointer holds only until the next add(), which may move the entries. Null means the key
    // is absent.
    Entry *find(const QString &key)
    {
        if (index) {
            const auto found = index->constFind(key);
            return found == index->constEnd() ? nullptr : &entries[*found];
        }
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (keys[i] == key)
                return &entries[i];
        }
        return nullptr;
    }
    // Does not look for duplicates: callers must have asked find() first, or the list would hold
    // the key twice.
    void add(const QString &key, Entry entry)
    {
        keys.append(key);
        entries.append(std::move(entry));
        if (index) {
            index->insert(key, keys.size() - 1);
        } else if (keys.size() > indexFrom) {
            // The new key is already in the list, so this loop indexes it together with the older
            // ones.
            index = std::make_unique<QHash<QString, qsizetype>>();
            for (qsizetype i = 0; i < keys.size(); ++i)
                index->insert(keys[i], i);
        }
    }
};

// Thrown by fail() and caught in QelTOMLReader::read, so the parsing methods need no error
// returns.
struct ReadFailure
{
    QString message;
};

QString quoted(const QString &text)
{
    return u"\u201C"_qs + text + u"\u201D"_qs;
}

// The fields of a date or a time, read in order.
struct DateTimeScan
{
    QStringView text;
    qsizetype i = 0;

    bool atEnd() const { return i == text.size(); }
    // Leaves the position alone when the character differs, so callers can try alternatives one
    // after another.
    bool skip(char16_t c)
    {
        if (i >= text.size() || text[i] != c)
            return false;
        ++i;
        return true;
    }
    // Exactly `count` ASCII digits whose number lies in [low, high].
    bool field(int count, int low, int high, int &value)
    {
        if (i + count > text.size())
            return false;
        value = 0;
        for (int k = 0; k < count; ++k) {
            const char16_t u = text[i + k].unicode();
            if (u < u'0' || u > u'9')
                return false;
            value = value * 10 + (u - u'0');
        }
        // The position moves on even when the number is out of range, so a caller must give up on
        // false and not try another reading from here.
        i += count;
        return value >= low && value <= high;
    }
    bool date()
    {
        // The month is checked to be 1 to 12 before it serves as an index into the day table
        // below.
        int year = 0, month = 0, day = 0;
        if (!field(4, 0, 9999, year) || !skip(u'-') || !field(2, 1, 12, month) || !skip(u'-'))
            return false;
        static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // 2000 is a leap year and 1900 is not. For 2024-02-30 the upper limit becomes 28 + 1 = 29,
        // so the day is refused.
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return field(2, 1, days[month - 1] + (month == 2 && leap ? 1 : 0), day);
    }
    bool time()
    {
        int hour = 0, minute = 0, second = 0;
        if (!field(2, 0, 23, hour) || !skip(u':') || !field(2, 0, 59, minute) || !skip(u':')
            || !field(2, 0, 60, second))
            return false;
        if (!skip(u'.'))
            return true;
        // A point needs at least one digit after it: 07:32:00.5 passes and 07:32:00. does not. The
        // number of digits has no limit.
        const qsizetype from = i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i > from;
    }
};

// Reads code points: UTF-16 units as they are when the text has no surrogate pairs, else
// the text's UCS-4 copy.
template <typename Char>
class Reader
{
public:
    // The characters are borrowed, not copied, so they must outlive the reader. A null facts
    // pointer turns off all fact gathering.
    Reader(std::span<const Char> chars, QelTOMLReader::Facts *facts)
        : m_chars(chars)
        , m_facts(facts)
    {
    }

    // Each turn of the loop takes one header or one key line with its trailing comment. Keys
    // before the first header go into the root table.
    QelJSON read()
    {
        auto root = std::make_shared<Table>();
        root->defined = true;
        TableRef current = root;
        // Comment lines wait here for the next key or header. Those still waiting when the text
        // ends become the closing comments.
        QStringList above;
        skipBlanks(&above);
        while (!atEnd()) {
            QString location;
            if (peek() == U'[') {
                advance();
                bool arrayTable = false;
                // The two brackets must touch. In "[ [a]]" the second one is met where a key is
                // expected, and the reading fails.
                if (!atEnd() && peek() == U'[') {
                    arrayTable = true;
                    advance();
                }
                skipSpaces();
                const QStringList key = readDottedKey();
                skipSpaces();
                expect(U']');
                if (arrayTable)
                    expect(U']');
                current = arrayTable ? arrayTableHeader(root, key) : tableHeader(root, key);
                // Kept so that assign() can name a table by its full path in its message.
                m_header = key;
                location = current->location;
            } else {
                const QStringList key = readDottedKey();
                skipSpaces();
                expect(U'=');
                skipSpaces();
                // Must be set before the value is read, since where() starts from it for every
                // fact noted inside the value.
                m_base = current->location;
                // The guard holds a pointer to the key list declared just above, which therefore
                // has to live longer than the guard.
                const Where where(*this, key);
                QelJSON value = readValue();
                // The duplicate check happens here, after the value was read, so a fault inside
                // the value is reported first.
                assign(*current, key, std::move(value));
                if (m_facts) {
                    // Under [a], the line b.c = 1 gets the location made of the key segments a, b
                    // and c.
                    location = m_base;
                    for (const QString &part : key)
                        location += QelTOMLReader::keySegment(part);
                }
            }
            skipSpaces();
            QString after = skipComment();
            // One statement per line: in "a = 1 b = 2" the value ends at the space after 1, and
            // the b is refused here. Headers pass the same check.
            if (!atEnd() && peek() != U'\n')
                fail(u"unexpected "_qs + quoted(charText(peek())) + u" after a value"_qs);
            // The exchange empties the waiting list, so the next key does not receive these
            // comments again.
            if (m_facts && (!above.isEmpty() || !after.isEmpty()))
                m_facts->comments.insert(location, {std::exchange(above, {}), std::move(after)});
            skipBlanks(&above);
        }
        if (m_facts)
            m_facts->closingComments = std::move(above);
        return tableValue(*root, 0);
    }

private:
    [[noreturn]] void fail(const QString &message)
    {
        // The line number is put in before the message is appended, so a "%1" inside a quoted key
        // is not mistaken for a placeholder. The line is the one the reader has reached, which in
        // a multi-line string can lie below its start.
        throw ReadFailure{u"TOML line %1: "_qs.arg(m_line) + message};
    }

    static QString charText(char32_t c) { return QString::fromUcs4(&c, 1); }
    QString text(qsizetype begin, qsizetype end) const
    {
        if constexpr (std::is_same_v<Char, char16_t>)
            return QString(reinterpret_cast<const QChar *>(m_chars.data() + begin), end - begin);
        else
            return QString::fromUcs4(m_chars.data() + begin, end - begin);
    }

    bool atEnd() const { return m_i >= qsizetype(m_chars.size()); }
    char32_t peek(qsizetype offset = 0) const
    {
        // Gives 0 past the end instead of failing, which makes lookahead simple. Code that must
        // tell the end from a U+0000 in the text asks atEnd() as well.
        return m_i + offset < qsizetype(m_chars.size()) ? char32_t(m_chars[size_t(m_i + offset)]) : 0;
    }
    void advance()
    {
        // Line counting happens here, so code that moves m_i directly must not pass a line feed.
        if (m_i < qsizetype(m_chars.size())) {
            if (m_chars[size_t(m_i)] == U'\n')
                ++m_line;
            ++m_i;
        }
    }
    void skipSpaces()
    {
        while (!atEnd() && (peek() == U' ' || peek() == U'\t'))
            advance();
    }
    // TOML 1.0 keeps an inline table on one line (1.1 lets it span lines).
    void skipSpacesInline()
    {
        skipSpaces();
        // A comment is refused along with the line break, because it would run to the end of the
        // line and swallow the closing brace.
        if (!atEnd() && (peek() == U'\n' || peek() == U'#'))
            fail(QStringLiteral("newline in an inline table"));
    }
    // The comment's text when facts are gathered.
    QString skipComment()
    {
        if (atEnd() || peek() != U'#')
            return {};
        const qsizetype start = m_i;
        // Control characters are checked whether or not facts are gathered, so the same text fails
        // either way. The line feed itself is left for the caller.
        while (!atEnd() && peek() != U'\n') {
            if (isControl(peek()))
                failControl(u"comment"_qs);
            advance();
        }
        return m_facts ? text(start, m_i) : QString();
    }
    // With `comments`, the comments met go there; without, they lie inside a value.
    void skipBlanks(QStringList *comments = nullptr)
    {
        for (;;) {
            if (atEnd())
                return;
            const char32_t c = peek();
            if (c == U' ' || c == U'\t' || c == U'\n') {
                advance();
            } else if (c == U'#') {
                QString comment = skipComment();
                if (comments)
                    comments->append(std::move(comment));
                else if (m_facts)
                    ++m_facts->commentsInValues;
            } else {
                return;
            }
        }
    }
    // TOML lets no control character but the tab stand in a string or comment as it is:
    // it would pass unseen into the value, or hide what the line holds.
    static bool isControl(char32_t c) { return (c < 0x20 && c != U'\t') || c == 0x7F; }
    [[noreturn]] void failControl(const QString &where)
    {
        // Four upper-case hex digits: 0x1F shows as 001F and 0x7F as 007F.
        const QString code = QString::number(uint(peek()), 16).toUpper().rightJustified(4, u'0');
        fail(u"control character U+"_qs + code + u" in a "_qs + where);
    }

    void expect(char32_t c)
    {
        if (atEnd() || peek() != c)
            fail(u"expected "_qs + quoted(charText(c)));
        advance();
    }

    void enter()
    {
        // Bounds the recursion of readValue(), which calls itself for each nested array or inline
        // table. A failure abandons the whole reader, so the count needs no repair when an
        // exception skips leave().
        if (++m_depth > QelTOMLReader::maximumDepth)
            fail(QStringLiteral("nesting is deeper than %1 levels").arg(QelTOMLReader::maximumDepth));
    }
    void leave() { --m_depth; }

    // Where the value being read will live, for the whole-float fact: the base table's
    // location and the key parts and array indices below it. The path is spelled only for
    // a whole float, so reading other values builds no text.
    struct Step
    {
        // Borrowed from the caller's key list, which must outlive the step.
        const QStringList *keys = nullptr; // a dotted key, or null for an array index
        qsizetype index = 0;
    };
    // Adds one step for as long as the guard lives. Steps come off in reverse order, also when an
    // exception unwinds. Without facts nothing is added, and the destructor tests the same
    // condition to stay in balance.
    struct Where
    {
        Where(Reader &reader, const QStringList &keys) : reader(reader)
        {
            if (reader.m_facts)
                reader.m_where.append(Step{&keys, 0});
        }
        Where(Reader &reader, qsizetype index) : reader(reader)
        {
            if (reader.m_facts)
                reader.m_where.append(Step{nullptr, index});
        }
        ~Where()
        {
            if (reader.m_facts)
                reader.m_where.removeLast();
        }
        Reader &reader;
    };

    // Call it while the guard for the number's key or index is alive, or the text is filed under
    // the enclosing value.
    void noteNumberText(QStringView text)
    {
        if (m_facts)
            m_facts->numberTexts.insert(where(), text.toString());
    }

    void noteWholeFloat()
    {
        if (m_facts)
            m_facts->wholeFloats.insert(where());
    }

    QString where() const
    {
        // For b = [1, 0x10] under [a], the second element's path is the base for a, then the key
        // segment b, then the index segment 1.
        QString path = m_base;
        for (const Step &step : std::as_const(m_where)) {
            if (!step.keys) {
                path += QelTOMLReader::indexSegment(step.index);
                continue;
            }
            for (const QString &key : *step.keys)
                path += QelTOMLReader::keySegment(key);
        }
        return path;
    }

    QStringList readDottedKey()
    {
        // Spaces and tabs around the points are dropped, while a quoted part keeps its points: a .
        // "b.c" gives the two parts a and b.c. The result has at least one part, which the callers
        // rely on when they take the last one.
        QStringList parts{readKeyPart()};
        for (;;) {
            skipSpaces();
            if (atEnd() || peek() != U'.')
                break;
            advance();
            parts.append(readKeyPart());
            // Each part is one more level of tables.
            if (parts.size() > QelTOMLReader::maximumDepth)
                fail(QStringLiteral("nesting is deeper than %1 levels").arg(QelTOMLReader::maximumDepth));
        }
        return parts;
    }

    static bool isBareKeyChar(char32_t c)
    {
        // ASCII is decided by plain comparisons. Other characters go by their Unicode category, so
        // a key such as größe may stand without quotes.
        if (c < 0x80)
            return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_'
                   || c == U'-';
        switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
        // Combining marks belong to the letter before them.
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            return true;
        default:
            return false;
        }
    }

    QString readKeyPart()
    {
        skipSpaces();
        // The quoted forms come first, and Lines::one keeps a key from spanning lines.
        if (!atEnd() && peek() == U'"')
            return readBasicString(Lines::one);
        if (!atEnd() && peek() == U'\'')
            return readLiteralString(Lines::one);
        QString key;
        const qsizetype start = m_i;
        // A combining mark may follow a letter but may not open a key, as it would have nothing to
        // attach to.
        while (!atEnd() && isBareKeyChar(peek()) && (m_i > start || !QChar::isMark(peek())))
            advance();
        // Reached for a line such as "= 1" and for the gap in "a..b".
        if (m_i == start)
            fail(QStringLiteral("expected a key"));
        key = bareKey(start, m_i);
        return key;
    }

    // The tables of a long document repeat a few key names: each bare name is made once and
    // shared, so the thousands of tables that hold it neither allocate nor free a copy.
    QString bareKey(qsizetype begin, qsizetype end)
    {
        if constexpr (std::is_same_v<Char, char16_t>) {
            // The probe only points into the text, so a name seen before is found without an
            // allocation. What goes into the set is a real copy made by text().
            const QString probe = QString::fromRawData(reinterpret_cast<const QChar *>(m_chars.data() + begin), end - begin);
            const auto found = m_names.constFind(probe);
            if (found != m_names.constEnd())
                return *found;
            return *m_names.insert(text(begin, end));
        } else {
            return text(begin, end);
        }
    }

    QelJSON readValue()
    {
        if (atEnd())
            fail(QStringLiteral("missing value"));
        // The first character settles the kind of value; whatever is not a string, array or inline
        // table goes to readScalar().
        const char32_t c = peek();
        if (c == U'"')
            return QelJSON(readBasicString());
        if (c == U'\'')
            return QelJSON(readLiteralString());
        if (c == U'[') {
            enter();
            advance();
            const int firstLine = m_line;
            QelJSON::Array items;
            // Line breaks and comments may stand around each element, and a comma before the
            // closing bracket is accepted. In [1 2] the loop ends after the 1, and the expected
            // bracket is then missing.
            for (;;) {
                skipBlanks();
                if (atEnd() || peek() == U']')
                    break;
                // The count before the append is the index of the element about to be read. The
                // guard ends with each turn, so the next element replaces it.
                const Where where(*this, items.size());
                items.append(readValue());
                skipBlanks();
                if (atEnd())
                    break;
                if (peek() == U',') {
                    advance();
                    continue;
                }
                break;
            }
            expect(U']');
            leave();
            // The element guards are gone by now, so where() is the location of the array itself.
            // An empty array is not noted even if its brackets stand on different lines.
            if (m_facts && m_line != firstLine && !items.isEmpty())
                m_facts->multiLineArrays.insert(where());
            return QelJSON(std::move(items));
        }
        if (c == U'{') {
            enter();
            advance();
            // A table of its own, apart from the document's tree. Facts about the values in it
            // come from the steps in m_where, not from this table's location.
            Table table;
            for (;;) {
                skipSpacesInline();
                if (atEnd() || peek() == U'}')
                    break;
                const QStringList key = readDottedKey();
                skipSpaces();
                expect(U'=');
                skipSpaces();
                const Where where(*this, key);
                QelJSON value = readValue();
                // Dotted keys may share a table here: {a.b = 1, a.c = 2} gives one a with two
                // members.
                assign(table, key, std::move(value));
                skipSpacesInline();
                if (atEnd())
                    break;
                if (peek() == U',') {
                    advance();
                    continue;
                }
                break;
            }
            expect(U'}');
            // The finished object is stored as a plain value, so later headers and dotted keys
            // cannot add to it.
            QelJSON value = tableValue(table, 0);
            leave();
            if (m_facts)
                m_facts->inlineTables.insert(where());
            return value;
        }
        return readScalar();
    }

    QelJSON readScalar()
    {
        // Static, so the pattern is built once and not for every scalar.
        static const Regex datePrefix(uR"(^\d{4}-\d{2}-\d{2}$)");
        const qsizetype begin = m_i;
        while (!atEnd()) {
            const char32_t c = peek();
            if (c == U',' || c == U']' || c == U'}' || c == U'#' || c == U'\n')
                break;
            // A date followed by a space and a time is one token.
            if (c == U' ' && !(m_i - begin == 10 && datePrefix.matchesWhole(text(begin, m_i))))
                break;
            advance();
        }
        // The token is read in place; only a date keeps a copy.
        QString copied;
        QStringView token;
        // UTF-16 text is viewed where it lies. UCS-4 text is converted first, because the tests
        // below work on a QStringView.
        if constexpr (std::is_same_v<Char, char16_t>) {
            token = QStringView(m_chars.data() + begin, m_i - begin);
        } else {
            copied = text(begin, m_i);
            token = copied;
        }
        // A tab does not end a token, and neither does the space after a date, so "2024-01-02 #
        // note" arrives here with a space at its end.
        qsizetype start = 0, end = token.size();
        while (start < end && (token[start] == u' ' || token[start] == u'\t'))
            ++start;
        while (end > start && (token[end - 1] == u' ' || token[end - 1] == u'\t'))
            --end;
        const QStringView trimmed = token.sliced(start, end - start);

        if (trimmed == u"true")
            return QelJSON(true);
        if (trimmed == u"false")
            return QelJSON(false);
        if (trimmed == u"inf" || trimmed == u"+inf")
            return QelJSON(HUGE_VAL);
        if (trimmed == u"-inf")
            return QelJSON(-HUGE_VAL);
        if (trimmed == u"nan" || trimmed == u"+nan" || trimmed == u"-nan")
            return QelJSON(std::nan(""));

        // The quick path for short integers; everything it declines goes on to the slower tests
        // below.
        if (const auto number = plainInteger(trimmed))
            return QelJSON(double(*number));
        QString withoutUnderscores;
        QStringView plain = trimmed;
        // Only the number tests see the text without underscores. The trimmed form stays as
        // written for the recorded number text, the date test and the error message.
        if (plain.contains(u'_')) {
            withoutUnderscores = plain.toString();
            withoutUnderscores.remove(u'_');
            plain = withoutUnderscores;
        }
        static const struct
        {
            const char16_t *prefix;
            int base;
        } prefixes[] = {{u"0x", 16}, {u"0o", 8}, {u"0b", 2}};
        for (const auto &candidate : prefixes) {
            if (!plain.startsWith(QStringView(candidate.prefix)))
                continue;
            const QStringView digits = plain.sliced(2);
            // No value, as for 0xZZ or a number too large for 64 bits, does not fail here: the
            // later tests refuse the token too, and it ends as an unknown value. A sign before the
            // prefix takes the same way.
            if (auto value = readBaseInteger(digits, candidate.base)) {
                noteNumberText(trimmed);
                return integerValue(*value);
            }
        }
        // The condition asks whether the text is a number at all; the contained bool, used below,
        // says whether it is a float.
        if (const auto shape = decimalShape(plain)) {
            if (!withoutUnderscores.isEmpty())
                noteNumberText(trimmed);
            const QelJSON value = QelJSON::fromNumberToken(QLatin1StringView(jsonNumberToken(plain)));
            const double number = value.toNumber();
            // Notes 1.0 and 2e3 but not 1.5. Infinite values are left out, as they have no
            // whole-number spelling to be confused with.
            if (*shape && std::isfinite(number) && number == std::trunc(number))
                noteWholeFloat();
            return value;
        }
        if (QelTOMLReader::isDateTime(trimmed)) {
            // A date or a date and time carries its written form: YAML, whose timestamps they
            // are, and TOML write it bare again. A time of day stays a plain string, as YAML has
            // none (a YAML 1.1 reader takes 07:32:00 for a number in base 60).
            if (trimmed.size() > 2 && trimmed[2] == u':')
                return QelJSON(trimmed.toString());
            // Nothing is lost in Latin-1, because isDateTime() has accepted only ASCII characters.
            const QByteArray written = trimmed.toLatin1();
            return QelJSON::withPlainText(QelJSON(trimmed.toString()), QLatin1StringView(written));
        }
        // A key line with nothing after its equals sign ends here, as does the gap in [1,,2].
        if (trimmed.isEmpty())
            fail(QStringLiteral("missing value"));
        fail(u"unknown value "_qs + quoted(trimmed.toString()));
    }

    // Beyond 2^53 a double would round the integer: its digits are kept instead.
    static QelJSON integerValue(qint64 value)
    {
        // The limit is 9007199254740992. One more, 9007199254740993, has no double of its own and
        // is stored by its digits.
        constexpr qint64 exact = qint64(1) << 53;
        if (value >= -exact && value <= exact)
            return QelJSON(double(value));
        return QelJSON::fromNumberToken(QByteArray::number(value));
    }

    // A TOML decimal (underscores gone) as a JSON number token, to keep as written: a 64-bit
    // ID or 1.50 goes on to JSON as it stands. JSON has no plus sign and no leading zeros.
    static QByteArray jsonNumberToken(QStringView decimal)
    {
        const qsizetype start = decimal.startsWith(u'+') ? 1 : 0;
        QByteArray token = decimal.sliced(start).toLatin1();
        const qsizetype digits = token.startsWith('-') ? 1 : 0;
        qsizetype zeros = 0;
        // Stops before the last digit of the integer part, so 0.5 keeps its zero. For -007.50 two
        // zeros are counted after the sign, which leaves -7.50.
        while (digits + zeros + 1 < token.size() && token[digits + zeros] == '0' && isAsciiDigit(token[digits + zeros + 1]))
            ++zeros;
        return zeros ? token.remove(digits, zeros) : token;
    }
    static bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

    // An optional sign and at most 15 ASCII digits: exact as a double, and read without the
    // regular expression that the other numbers go through.
    static std::optional<qint64> plainInteger(QStringView text)
    {
        qsizetype i = 0;
        const bool negative = !text.isEmpty() && text[0] == u'-';
        if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+'))
            ++i;
        const qsizetype digits = text.size() - i;
        // A lone sign or empty text has no digits and is declined. The largest value taken,
        // 999999999999999, is below 2^53, so the sum below cannot overflow.
        if (digits < 1 || digits > 15)
            return std::nullopt;
        qint64 value = 0;
        for (; i < text.size(); ++i) {
            const char16_t u = text[i].unicode();
            if (u < u'0' || u > u'9')
                return std::nullopt;
            value = value * 10 + (u - u'0');
        }
        return negative ? -value : value;
    }

    // Whether the text is a decimal number: a sign, digits, then an optional fraction and an
    // optional exponent; the value says whether it has either, that is whether it is a float.
    static std::optional<bool> decimalShape(QStringView text)
    {
        qsizetype i = 0;
        // Passes over a run of ASCII digits and says whether there was at least one. Each part of
        // the number needs one, so "1.", ".5" and "1e" are not numbers.
        const auto digits = [&] {
            const qsizetype from = i;
            while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
                ++i;
            return i > from;
        };
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (!digits())
            return std::nullopt;
        bool isFloat = false;
        if (i < text.size() && text[i] == u'.') {
            ++i;
            if (!digits())
                return std::nullopt;
            isFloat = true;
        }
        if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
            ++i;
            if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
                ++i;
            if (!digits())
                return std::nullopt;
            isFloat = true;
        }
        // Anything left over, such as the rest of a date after its year, means the text is not a
        // number.
        if (i != text.size())
            return std::nullopt;
        // False for 42, true for 4.2 and for 1e5.
        return isFloat;
    }

    static std::optional<qint64> readBaseInteger(QStringView digits, int base)
    {
        if (digits.isEmpty())
            return std::nullopt;
        quint64 value = 0;
        for (QChar c : digits) {
            int digit;
            const char16_t u = c.unicode();
            if (u >= u'0' && u <= u'9')
                digit = u - u'0';
            else if (u >= u'a' && u <= u'f')
                digit = u - u'a' + 10;
            else if (u >= u'A' && u <= u'F')
                digit = u - u'A' + 10;
            else
                return std::nullopt;
            // Letters are read for every base and sorted out here, along with digits such as the 8
            // in 0o8.
            if (digit >= base)
                return std::nullopt;
            // Tests before multiplying, so the product cannot wrap. 0x7FFFFFFFFFFFFFFF still
            // passes; for 0x8000000000000000 the value before the last digit is
            // 0x0800000000000000, above the limit of 0x07FFFFFFFFFFFFFF.
            if (value > (quint64(std::numeric_limits<qint64>::max()) - quint64(digit)) / quint64(base))
                return std::nullopt;
            value = value * quint64(base) + quint64(digit);
        }
        return qint64(value);
    }

    static int hexValue(char32_t c)
    {
        if (c >= U'0' && c <= U'9')
            return int(c - U'0');
        if (c >= U'a' && c <= U'f')
            return int(c - U'a' + 10);
        if (c >= U'A' && c <= U'F')
            return int(c - U'A' + 10);
        // Also the answer for the 0 that peek() gives at the end of the text.
        return -1;
    }

    // Keys are single-line strings: «"""» opening a key reads as an empty key.
    enum class Lines { one, many };

    // Passes over a string's opening quote, or its three quotes and a line break right after
    // them: whether the string is multi-line.
    bool opensString(char32_t quote, Lines lines)
    {
        advance();
        // For the empty string "" only the opening quote has been passed here, and the second one
        // closes the string in the caller's loop.
        if (lines == Lines::one || peek() != quote || peek(1) != quote)
            return false;
        advance();
        advance();
        if (peek() == U'\n')
            advance();
        return true;
    }

    // The string's next character, which must be there.
    char32_t peekInString()
    {
        // The string loops depend on this check: peek() gives 0 at the end without moving, and
        // they would otherwise never stop.
        if (atEnd())
            fail(QStringLiteral("unterminated string"));
        return peek();
    }

    // On a `quote` character in a string: true when it closes the string. In a multi-line
    // string one or two quotes are content; so are the first one or two of a longer run,
    // whose last three close; a sixth is left for the document step.
    bool closesString(char32_t quote, bool multiLine, QList<char32_t> &out)
    {
        if (!multiLine) {
            advance();
            return true;
        }
        // The run is counted by looking ahead, and nothing is consumed until its meaning is known.
        // Four quotes give 4 - 3 = 1 quote of content and then the close; two give two quotes of
        // content and the string goes on.
        qsizetype run = 0;
        while (peek(run) == quote && run < 5)
            ++run;
        const qsizetype content = run < 3 ? run : run - 3;
        for (qsizetype k = 0; k < content; ++k) {
            out.append(quote);
            advance();
        }
        if (run < 3)
            return false;
        advance();
        advance();
        advance();
        return true;
    }

    QString readBasicString(Lines lines = Lines::many)
    {
        const bool multiLine = opensString(U'"', lines);
        if (!multiLine) {
            // Most strings hold no escape: their text is the range up to the quote.
            qsizetype end = m_i;
            const qsizetype size = qsizetype(m_chars.size());
            while (end < size && m_chars[size_t(end)] != U'"' && m_chars[size_t(end)] != U'\\'
                   && !isControl(char32_t(m_chars[size_t(end)])))
                ++end;
            // Any other stop, such as a backslash, a control character or the end, leaves m_i
            // untouched, and the loop below reads the string again from its beginning.
            if (end < size && m_chars[size_t(end)] == U'"') {
                const QString plain = text(m_i, end);
                // Moving m_i directly keeps the line count right, because isControl() includes the
                // line feed and the range therefore holds none.
                m_i = end + 1;
                return plain;
            }
        }
        // Whole code points are collected even in a UTF-16 document, since an escape such as
        // \U0001F600 can name a character beyond 16 bits. The conversion at the end makes the
        // surrogate pair.
        QList<char32_t> out;
        for (;;) {
            const char32_t c = peekInString();
            if (c == U'"') {
                if (closesString(c, multiLine, out))
                    break;
                continue;
            }
            // Handled before the control character check below, which would refuse a line feed in
            // a multi-line string as well.
            if (c == U'\n') {
                if (!multiLine)
                    fail(QStringLiteral("newline in a string"));
                out.append(c);
                advance();
                continue;
            }
            if (c == U'\\') {
                advance();
                const char32_t e = peekInString();
                switch (e) {
                case U'n': out.append(U'\n'); advance(); continue;
                case U't': out.append(U'\t'); advance(); continue;
                case U'r': out.append(U'\r'); advance(); continue;
                case U'b': out.append(U'\b'); advance(); continue;
                case U'f': out.append(U'\f'); advance(); continue;
                case U'"': out.append(U'"'); advance(); continue;
                case U'\\': out.append(U'\\'); advance(); continue;
                case U'u':
                case U'U': {
                    // Exactly four or eight digits are required. Eight hex digits fill 32 bits, so
                    // the shifts lose nothing before the range is checked.
                    const int count = e == U'u' ? 4 : 8;
                    advance();
                    char32_t value = 0;
                    bool ok = true;
                    for (int k = 0; k < count; ++k) {
                        const int digit = hexValue(peek());
                        if (atEnd() || digit < 0) {
                            ok = false;
                            break;
                        }
                        value = (value << 4) | char32_t(digit);
                        advance();
                    }
                    if (!ok || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
                        fail(u"bad \\"_qs + charText(e) + u" escape"_qs);
                    out.append(value);
                    continue;
                }
                case U' ':
                case U'\t':
                case U'\n':
                    // A backslash that ends a line, spaces after it or not, joins the next
                    // line's text on.
                    if (multiLine && endsLine()) {
                        // The run may cross several line breaks, so blank lines and the next
                        // line's indentation vanish too.
                        while (!atEnd() && (peek() == U' ' || peek() == U'\t' || peek() == U'\n'))
                            advance();
                        continue;
                    }
                    // In a single-line string, or with more text on the line, a backslash before a
                    // blank is a bad escape like any unknown letter.
                    [[fallthrough]];
                default:
                    fail(u"bad escape \\"_qs + charText(e));
                }
            }
            // This takes in a carriage return left in the text, which is why read() expects line
            // feeds only.
            if (isControl(c))
                failControl(u"string"_qs);
            out.append(c);
            advance();
        }
        return QString::fromUcs4(out.constData(), out.size());
    }

    // Whether only spaces and tabs stand between here and the end of the line.
    bool endsLine() const
    {
        qsizetype k = 0;
        while (peek(k) == U' ' || peek(k) == U'\t')
            ++k;
        // At the end of the text peek() gives 0, so the answer is false and the backslash is
        // reported as a bad escape.
        return peek(k) == U'\n';
    }

    QString readLiteralString(Lines lines = Lines::many)
    {
        const bool multiLine = opensString(U'\'', lines);
        // Without escapes a backslash is content like any other character; only the closing quote,
        // line breaks and control characters need attention.
        QList<char32_t> out;
        for (;;) {
            const char32_t c = peekInString();
            if (c == U'\'') {
                if (closesString(c, multiLine, out))
                    break;
                continue;
            }
            if (c == U'\n' && !multiLine)
                fail(QStringLiteral("newline in a string"));
            if (c != U'\n' && isControl(c))
                failControl(u"string"_qs);
            out.append(c);
            advance();
        }
        return QString::fromUcs4(out.constData(), out.size());
    }

    // Takes one step down the tree and creates the table if it is missing. It stays undefined,
    // because only a header or an array element marks a table as defined.
    TableRef descend(Table &table, const QString &key)
    {
        Entry *found = table.find(key);
        if (!found) {
            auto created = std::make_shared<Table>();
            if (m_facts)
                created->location = table.location + QelTOMLReader::keySegment(key);
            table.add(key, Entry{created});
            return created;
        }
        if (auto *sub = std::get_if<TableRef>(&found->payload))
            return *sub;
        if (auto *list = std::get_if<QList<TableRef>>(&found->payload)) {
            // The newest element stands for the array, so [a.b] after a second [[a]] belongs to
            // that second element.
            if (!list->isEmpty())
                return list->last();
        }
        fail(quoted(key) + u" is already a value"_qs);
    }

    TableRef tableHeader(const TableRef &root, const QStringList &key)
    {
        TableRef table = root;
        for (const QString &part : key)
            table = descend(*table, part);
        // After [a.b], a first [a] finds the table made on the way and claims it; a second [a]
        // fails here.
        if (table->defined)
            fail(u"table ["_qs + key.join(u'.') + u"] is defined twice"_qs);
        table->defined = true;
        return table;
    }

    TableRef arrayTableHeader(const TableRef &root, const QStringList &key)
    {
        TableRef table = root;
        // The last part is left out of the walk, because it names the array that receives the new
        // element.
        for (qsizetype i = 0; i + 1 < key.size(); ++i)
            table = descend(*table, key[i]);
        auto created = std::make_shared<Table>();
        created->defined = true;
        const QString &last = key.last();
        Entry *found = table->find(last);
        const QString location = m_facts ? table->location + QelTOMLReader::keySegment(last) : QString();
        if (!found) {
            if (m_facts)
                created->location = location + QelTOMLReader::indexSegment(0);
            table->add(last, Entry{QList<TableRef>{created}});
        } else if (auto *list = std::get_if<QList<TableRef>>(&found->payload)) {
            // The size before the append is the new element's index: 0 for the first [[a]],
            // handled above, and 1 for the second.
            if (m_facts)
                created->location = location + QelTOMLReader::indexSegment(list->size());
            list->append(created);
        } else {
            // A plain array written as a value is closed, so [[a]] cannot extend a = [1]; a table
            // of that name is refused too.
            fail(quoted(last) + u" is not an array of tables"_qs);
        }
        return created;
    }

    void assign(Table &table, const QStringList &key, QelJSON value)
    {
        Table *target = &table;
        // Keeps the table that target points to alive while the walk goes on.
        TableRef hold;
        for (qsizetype i = 0; i + 1 < key.size(); ++i) {
            hold = descend(*target, key[i]);
            // A table a header made is whole: dotted keys add nothing to it from outside.
            if (hold->defined)
                fail(u"table ["_qs + (m_header + key.first(i + 1)).join(u'.') + u"] is defined twice"_qs);
            target = hold.get();
        }
        const QString &last = key.last();
        // Covers a key taken by a table as well as one taken by a value, since both live in the
        // same table.
        if (target->find(last))
            fail(quoted(key.join(u'.')) + u" is defined twice"_qs);
        target->add(last, Entry{std::move(value)});
    }

    // A name that many tables repeat shares one key buffer, as the JSON parser's do.
    QelJSON::Key internedKey(const QString &text)
    {
        auto found = m_keys.constFind(text);
        if (found == m_keys.constEnd())
            found = m_keys.insert(text, QelJSON::Key(text));
        return *found;
    }

    // Moves the values out: the table is read once, and released at the end of the reading.
    QelJSON tableValue(Table &table, int depth)
    {
        QelJSON::Object members;
        members.reserve(table.keys.size());
        // Members are appended in the order in which their keys first appeared, which carries the
        // document's order into the object.
        for (qsizetype i = 0; i < table.keys.size(); ++i) {
            const QelJSON::Key key = internedKey(table.keys[i]);
            Entry &entry = table.entries[i];
            if (auto *value = std::get_if<QelJSON>(&entry.payload)) {
                // The entry is left without its value, so no lookup in this table may follow.
                members.append({key, std::move(*value)});
            } else if (const auto *sub = std::get_if<TableRef>(&entry.payload)) {
                members.append({key, tableValue(**sub, depth + 1)});
            } else {
                QelJSON::Array items;
                for (const TableRef &each : std::get<QList<TableRef>>(entry.payload))
                    items.append(tableValue(*each, depth + 1));
                members.append({key, QelJSON(std::move(items))});
            }
        }
        return QelJSON(std::move(members));
    }

    std::span<const Char> m_chars;
    QelTOMLReader::Facts *m_facts;
    QHash<QString, QelJSON::Key> m_keys;
    QSet<QString> m_names;
    // The location of the table in force; where() puts the open steps behind it.
    QString m_base;
    QStringList m_header; // the keys of the header in force
    // The keys and indices of the values now being read, outermost first; it stays empty without
    // facts.
    QList<Step> m_where;
    qsizetype m_i = 0;
    int m_line = 1;
    // Arrays and inline tables open at this moment, not the levels of dotted keys or headers.
    int m_depth = 0;
};

} // namespace

bool QelTOMLReader::isDateTime(QStringView text)
{
    DateTimeScan scan{text};
    // A colon in third place can only be a time of day, because a date has a digit there.
    if (text.size() > 2 && text[2] == u':')
        return scan.time() && scan.atEnd();
    if (!scan.date())
        return false;
    if (scan.atEnd())
        return true;
    if (!(scan.skip(u'T') || scan.skip(u't') || scan.skip(u' ')) || !scan.time())
        return false;
    if (scan.atEnd() || ((scan.skip(u'Z') || scan.skip(u'z')) && scan.atEnd()))
        return true;
    int hour = 0, minute = 0;
    return (scan.skip(u'+') || scan.skip(u'-')) && scan.field(2, 0, 23, hour) && scan.skip(u':')
           && scan.field(2, 0, 59, minute) && scan.atEnd();
}

std::expected<QelJSON, QelTOMLFailure> QelTOMLReader::read(QStringView text, Facts *facts)
{
    try {
        // Code such as isBareKeyChar() and charText() needs one element per character. U+1F600
        // takes two UTF-16 units but one UCS-4 element, so only texts with surrogates pay for the
        // copy.
        const bool paired = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
        if (!paired)
            return Reader<char16_t>(std::span(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size())),
                                    facts)
                .read();
        // Named rather than passed directly, because the reader only borrows it and it must last
        // until read() returns.
        const QList<uint> chars = text.toUcs4();
        return Reader<char32_t>(std::span(reinterpret_cast<const char32_t *>(chars.constData()), size_t(chars.size())),
                                facts)
            .read();
    } catch (ReadFailure &failure) {
        // Only the reader's own failures are turned into a result; other exceptions pass through
        // to the caller.
        return std::unexpected(QelTOMLFailure{std::move(failure.message)});
    }
}

QString QelTOMLReader::keySegment(QStringView key)
{
    // The leading mark differs from the one in indexSegment(), so the key "0" and the index 0 have
    // different segments.
    return u'\x01' + key.toString();
}

QString QelTOMLReader::indexSegment(qsizetype index)
{
    return u'\x02' + QString::number(index);
}

} // namespace DesktopWorkspace
