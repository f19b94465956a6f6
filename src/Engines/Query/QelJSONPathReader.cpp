/*
 * Turns the text of a JSONPath query into a Query tree of segments, selectors and filter
 * expressions, without looking at any JSON document. readQuery brings the text into a form that
 * begins with "$" and hands it to a recursive-descent Reader, whose methods share one cursor,
 * m_at. Steps are read by segments and bracket; a filter goes down through logical, conjunction,
 * basic and primary, and primary calls segments again for the queries inside the filter. A failure
 * at any depth is thrown as Unreadable and becomes an error value only in readQuery.
 */
#include "Engines/Query/QelJSONPathRegexp_p.h"
#include "Engines/Query/QelJSONPathSyntax_p.h"

#include "HostPlatform/NestingLimit.h"
#include "HostPlatform/Text.h"

#include <QTextBoundaryFinder>

#include <cctype>

namespace DesktopWorkspace::JSONPathSyntax {

namespace {

// The one exception type of the reader. Helpers such as missing and unexpected build and return
// it, and the caller throws it, so the point of failure stays visible where the check is made.
struct Unreadable
{
    QString message;
};

// Indices and slice bounds are exact integers of a double, as in JavaScript.
constexpr qint64 largestIndex = 9007199254740991;
// Bounds the recursion, and with it the use of the stack. Filters, parentheses and function calls
// all count towards the same limit: 32 open levels are read, the 33rd is refused by enter.
constexpr int deepestNesting = 32;

// Only worded into the message for an unknown function; a function added to functionNamed has to
// be added here too.
constexpr QStringView functionList = u"length(), count(), match(), search() and value()";

bool isHorizontalSpace(QChar c)
{
    // Takes in the other Unicode spaces, such as the no-break space, but not line breaks.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimHorizontal(QStringView text)
{
    // Text made of spaces alone gives an empty string: the first loop runs to the end and the
    // second then has nothing left to take.
    qsizetype start = 0, end = text.size();
    while (start < end && isHorizontalSpace(text[start]))
        ++start;
    while (end > start && isHorizontalSpace(text[end - 1]))
        --end;
    return text.sliced(start, end - start).toString();
}

// The blanks that may stand between the parts of a query.
bool isBlank(QChar c)
{
    // Narrower than isHorizontalSpace for spaces and wider for line breaks: a no-break space
    // inside a query is not a separator, so in a key after a full stop it belongs to the name.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isDigit(QChar c)
{
    // ASCII digits only; QChar::isDigit would also accept the decimal digits of other scripts.
    return c >= u'0' && c <= u'9';
}

// A member name after a full stop inside a filter: letters, digits, "_" and anything past
// ASCII, and also "$" and "-", which the filters have always read in names.
bool isFilterNameCharacter(QChar c)
{
    // Because "-" belongs to names, @.a-1 reads one member named "a-1" and not a subtraction. The
    // last test also accepts both halves of a surrogate pair, so characters past the basic plane
    // pass unit by unit.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || isDigit(c) || c == u'_' || c == u'$' || c == u'-'
        || c.unicode() >= 0x80;
}

// Where a value written in a filter ends.
bool endsValue(QChar c)
{
    // Used to refuse words and numbers that run on into other characters: in 12abc the number
    // stops at "a", which is not in this set, so the whole is unreadable rather than 12 with
    // something left over.
    return isBlank(c) || QStringView(u")],&|=!<>").contains(c);
}

std::optional<Function> functionNamed(QStringView name)
{
    // Names are matched exactly, so Length or COUNT is unknown here.
    if (name == u"length")
        return Function::length;
    if (name == u"count")
        return Function::count;
    if (name == u"match")
        return Function::match;
    if (name == u"search")
        return Function::search;
    if (name == u"value")
        return Function::value;
    return std::nullopt;
}

QString functionName(Function function)
{
    // With its parentheses, as the messages quote it. There is no default case, so the return
    // after the switch serves only a value outside the enumeration.
    switch (function) {
    case Function::length:
        return QStringLiteral("length()");
    case Function::count:
        return QStringLiteral("count()");
    case Function::match:
        return QStringLiteral("match()");
    case Function::search:
        return QStringLiteral("search()");
    case Function::value:
        return QStringLiteral("value()");
    }
    return {};
}

// Reads one query and is then dropped. Unless a method says otherwise, it is called with m_at on
// the first character of what it reads and leaves m_at just past it.
class Reader
{
public:
    explicit Reader(QString text) : m_text(std::move(text)) {}

    Query read()
    {
        // Relies on the text beginning with "$", which readQuery sees to. Whatever is left after
        // the last segment is an error: $[0]x stops at "x" and reports position 5.
        Query query;
        m_at = 1; // after the "$"
        segments(query, Context::top);
        skipBlank();
        if (!atEnd())
            throw unexpected();
        return query;
    }

private:
    // Decides how a name after a full stop is read: at the top everything up to the next full stop
    // or bracket belongs to it, while in a filter it must stop before operators and blanks.
    enum class Context : quint8 { top, filter };

    bool atEnd() const { return m_at >= m_text.size(); }
    QChar peek(qsizetype ahead = 0) const
    {
        // Past the end this gives a null character, which matches no digit or mark, so a loop such
        // as while (isDigit(peek())) stops by itself. Loops that run until some mark is found must
        // test atEnd as well, or they would never end.
        return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : QChar();
    }
    // m_at must not lie beyond the end of the text, as sliced requires; exactly at the end the
    // view is empty and the answer is false.
    bool lookingAt(QStringView text) const { return QStringView(m_text).sliced(m_at).startsWith(text); }
    void skipBlank()
    {
        while (!atEnd() && isBlank(m_text[m_at]))
            ++m_at;
    }
    QString slice(qsizetype from, qsizetype to) const { return m_text.mid(from, to - from); }

    // Positions count characters (grapheme clusters) from 1, as the query field shows them.
    QString position(qsizetype at) const
    {
        // m_at counts UTF-16 units, so an emoji of two units before the place would shift a plain
        // index by one. The count starts afresh from the beginning, which is acceptable because it
        // happens only when a message is built.
        return QString::number(HostPlatform::Text::graphemeCount(QStringView(m_text).first(at)) + 1);
    }

    Unreadable unexpected() const
    {
        // Quotes a whole grapheme cluster, so a letter with a combining accent is not cut apart.
        // Callers rule out the end of the text first, where there would be no character to quote.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_text);
        finder.setPosition(m_at);
        const qsizetype end = finder.toNextBoundary();
        const QString character = m_text.mid(m_at, (end < 0 ? m_text.size() : end) - m_at);
        return Unreadable{u"Unexpected \u201C"_qs + character + u"\u201D at position "_qs + position(m_at)};
    }

    // Used where the text runs out before the mark is found, so there is no character whose
    // position could be given.
    static Unreadable missing(QStringView what) { return Unreadable{u"Missing \u201C"_qs + what.toString() + u"\u201D"_qs}; }

    // The text between the bracket at `open` and its own closing bracket.
    Unreadable unreadableBracket(qsizetype open) const
    {
        // Scans from `open` again, whatever m_at is, so that the message shows the whole bracket.
        // Inner brackets are counted: $[abc[0]] is quoted as [abc[0]] and not cut at the first
        // "]".
        int level = 0;
        // Null outside a string; inside one it holds the mark that opened it, so that a "]" in a
        // quoted name does not count and the other kind of quote does not close the string.
        QChar quote;
        for (qsizetype i = open; i < m_text.size(); ++i) {
            const QChar c = m_text[i];
            if (!quote.isNull()) {
                // Steps over the escaped character, so \' does not end the string.
                if (c == u'\\')
                    ++i;
                else if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'[') {
                ++level;
            } else if (c == u']' && --level == 0) {
                return Unreadable{u"Can\u2019t read \u201C["_qs + trimHorizontal(slice(open + 1, i)) + u"]\u201D"_qs};
            }
        }
        return missing(u"]");
    }

    void enter()
    {
        // A caller lowers m_depth itself once its part is read. After a throw nobody does, which
        // is harmless because the reader is not used again.
        if (++m_depth > deepestNesting)
            throw Unreadable{HostPlatform::nestingRefusal(deepestNesting)};
    }

    // --- Segments ----------------------------------------------------------------------

    // Reads segments while they follow; `singular` is cleared when one could select more
    // than one value (anything but a member name or an index, alone in its segment).
    void segments(Query &query, Context context, bool *singular = nullptr)
    {
        while (true) {
            // Kept so that blanks not followed by a segment are given back. In @.a == 1 the query
            // then ends right after "a", and messages that quote it or give its range stay exact.
            const qsizetype before = m_at;
            skipBlank();
            Segment segment;
            if (peek() == u'.') {
                ++m_at;
                // After ".." the same three forms follow as after a single full stop: "*", a
                // bracket or a name. A third full stop reaches the key readers, which refuse it.
                if (peek() == u'.') {
                    segment.descendant = true;
                    ++m_at;
                }
                if (peek() == u'*') {
                    ++m_at;
                    segment.selectors.push_back(Selector{Selector::Kind::wildcard});
                } else if (peek() == u'[') {
                    // "$.[0]" is "$[0]": the full stop only separates.
                    bracket(segment, singular);
                } else {
                    Selector name{Selector::Kind::name};
                    name.name = context == Context::top ? literalKey() : filterKey();
                    segment.selectors.push_back(std::move(name));
                }
            } else if (peek() == u'[') {
                bracket(segment, singular);
            } else {
                // Not a segment: this is how the loop ends, and the caller judges whether what
                // follows may stand there.
                m_at = before;
                return;
            }
            // Only primary passes `singular`; at the top it is null. @.a[0] stays singular, while
            // @..a, @[*] and @[0,1] do not. The size is tested before front() is looked at. The
            // flag is never set back to true, since one wide step makes the whole query wide.
            if (singular
                && (segment.descendant || segment.selectors.size() != 1
                    || (segment.selectors.front().kind != Selector::Kind::name
                        && segment.selectors.front().kind != Selector::Kind::index)))
                *singular = false;
            query.segments.push_back(std::move(segment));
        }
    }

    static Unreadable expectedKey() { return Unreadable{QStringLiteral("Expected a key after \u201C.\u201D")}; }

    // A key after a full stop is taken as written up to the next full stop or bracket:
    // `$.first name`, `$.a-b` and `$.1` read the members so named. Blanks before the next
    // step separate it.
    QString literalKey()
    {
        // So a bare "$." or "$. a" fails here instead of yielding an empty name. A "[" cannot come
        // first, because segments sends it to bracket.
        if (atEnd() || isBlank(peek()) || peek() == u'.')
            throw expectedKey();
        const qsizetype start = m_at;
        while (!atEnd() && peek() != u'.' && peek() != u'[')
            ++m_at;
        qsizetype end = m_at;
        // Only the name is shortened; m_at stays past the blanks. $.first name [0] gives the key
        // "first name" and goes on at "[0]".
        while (end > start && isBlank(m_text[end - 1]))
            --end;
        return slice(start, end);
    }

    QString filterKey()
    {
        // Stops at the first character that cannot be in a name, so @.price>50 gives "price" and
        // leaves ">" for comparison.
        const qsizetype start = m_at;
        while (!atEnd() && isFilterNameCharacter(peek()))
            ++m_at;
        if (m_at == start)
            throw expectedKey();
        return slice(start, m_at);
    }

    void bracket(Segment &segment, bool *singular)
    {
        // The place of "[" is kept because several messages quote the bracket from its start.
        const qsizetype open = m_at++;
        // Only "[]" with nothing between is a wildcard; "[ ]" goes on to selector, which refuses
        // it.
        if (peek() == u']') {
            // "[]" is every element, one level.
            ++m_at;
            segment.selectors.push_back(Selector{Selector::Kind::wildcard});
            return;
        }
        while (true) {
            skipBlank();
            segment.selectors.push_back(selector(open));
            skipBlank();
            if (atEnd())
                throw missing(u"]");
            // A comma obliges another selector to follow: in [1,] the next round finds "]" and
            // selector throws.
            if (peek() == u',') {
                ++m_at;
                continue;
            }
            if (peek() == u']')
                break;
            // After a filter the trouble is nearly always a wrong joining word, as in [?@.a and
            // @.b], so the message points at that place instead of quoting the whole bracket.
            if (segment.selectors.back().kind == Selector::Kind::filter)
                throw afterCondition();
            throw unreadableBracket(open);
        }
        // A singular query's brackets hold their selector without blanks.
        if (singular && (isBlank(m_text[open + 1]) || isBlank(m_text[m_at - 1])))
            *singular = false;
        ++m_at;
    }

    Selector selector(qsizetype open)
    {
        // The first character alone settles the kind of selector. Blanks before it have been
        // skipped by bracket.
        if (atEnd())
            throw missing(u"]");
        const QChar c = peek();
        if (c == u'\'' || c == u'"') {
            Selector name{Selector::Kind::name};
            name.name = stringLiteral();
            return name;
        }
        if (c == u'*') {
            ++m_at;
            return Selector{Selector::Kind::wildcard};
        }
        if (c == u'?') {
            ++m_at;
            Selector filter{Selector::Kind::filter};
            // Starts right after "?", so the parentheses of [?(@.a)] are optional: they are read
            // as an ordinary group. The tree is held by shared pointer to const, so copies of the
            // selector can share it.
            filter.filter = std::make_shared<const Expression>(logical());
            return filter;
        }
        // A colon may come first because the start of a slice may be left out, as in [:3].
        if (c == u'-' || c == u':' || isDigit(c))
            return indexOrSlice(open);
        if (c == u'(')
            throw Unreadable{u"Script expressions such as [(@.length-1)] aren\u2019t read (at position "_qs + position(m_at)
                             + u"): write [-1] for the last element, or a filter [?\u2026]"_qs};
        throw unreadableBracket(open);
    }

    Selector indexOrSlice(qsizetype open)
    {
        // Both forms begin alike, so the integer is read first and the colon decides: [2] is an
        // index, [2:5] a slice, and [::2] a slice with neither bound.
        const auto start = integer(open);
        skipBlank();
        if (peek() != u':') {
            if (!start)
                throw unreadableBracket(open);
            Selector index{Selector::Kind::index};
            index.index = *start;
            return index;
        }
        // Bounds not written stay empty instead of being filled in here, since what they mean
        // depends on the sign of the step, which is read last.
        Selector slice{Selector::Kind::slice};
        slice.slice.start = start;
        ++m_at;
        skipBlank();
        slice.slice.end = integer(open);
        skipBlank();
        if (peek() == u':') {
            ++m_at;
            skipBlank();
            // Both "[1:4]" and "[1:4:]" leave the step at the value it has in a fresh slice.
            if (const auto step = integer(open))
                slice.slice.step = *step;
        }
        return slice;
    }

    // An integer when one is written here: "0", or digits without a leading zero after an
    // optional minus sign.
    std::optional<qint64> integer(qsizetype open)
    {
        // Nothing written is not an error, and m_at has not moved; a malformed number throws.
        // `open` serves only to quote the bracket then.
        if (peek() != u'-' && !isDigit(peek()))
            return std::nullopt;
        const qsizetype start = m_at;
        if (peek() == u'-')
            ++m_at;
        // Refuses a lone "-", then "-0" (m_at is past start once a minus was read), then leading
        // zeros such as "01".
        if (!isDigit(peek()) || (peek() == u'0' && (m_at > start || isDigit(peek(1)))))
            throw unreadableBracket(open);
        while (isDigit(peek()))
            ++m_at;
        const QString text = slice(start, m_at);
        bool ok = false;
        // The largest index has 16 digits, which with a minus sign makes 17 characters; anything
        // longer is out of range and is not converted, leaving ok false. 9007199254740992 has 16
        // digits, converts, and is refused by the comparison below.
        const qint64 value = text.size() <= 17 ? text.toLongLong(&ok) : 0;
        if (!ok || value > largestIndex || value < -largestIndex)
            throw Unreadable{u"Can\u2019t read \u201C"_qs + text + u"\u201D at position "_qs + position(start)
                             + u": indices and slice bounds run from -9007199254740991 to 9007199254740991"_qs};
        return value;
    }

    // --- Strings -----------------------------------------------------------------------

    QString stringLiteral()
    {
        // The mark that opens the string must close it, so the other one can stand inside
        // unescaped. The result is the decoded text, used for member names and for filter literals
        // alike.
        const QChar quote = m_text[m_at++];
        QString out;
        while (true) {
            if (atEnd())
                throw missing(QString(quote));
            const QChar c = m_text[m_at];
            if (c == quote) {
                ++m_at;
                return out;
            }
            if (c == u'\\') {
                escape(quote, out);
                continue;
            }
            // As in JSON, control characters must be escaped, including a tab or a line break.
            if (c.unicode() < 0x20)
                throw Unreadable{u"Unescaped control character U+"_qs
                                 + QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper()
                                 + u" at position "_qs + position(m_at) + u": write it as an escape such as \\n"_qs};
            // Pairs are taken whole first, so that the test below meets only halves without a
            // partner.
            if (c.isHighSurrogate() && peek(1).isLowSurrogate()) {
                out += c;
                out += peek(1);
                m_at += 2;
                continue;
            }
            if (c.isSurrogate())
                throw Unreadable{u"A lone surrogate at position "_qs + position(m_at)};
            out += c;
            ++m_at;
        }
    }

    void escape(QChar quote, QString &out)
    {
        // m_at is on the backslash; its place is kept so that messages can quote the escape from
        // there.
        const qsizetype start = m_at++;
        if (atEnd())
            throw missing(QString(quote));
        const QChar c = m_text[m_at++];
        switch (c.unicode()) {
        case u'b':
            out += u'\b';
            return;
        case u'f':
            out += u'\f';
            return;
        case u'n':
            out += u'\n';
            return;
        case u'r':
            out += u'\r';
            return;
        case u't':
            out += u'\t';
            return;
        case u'/':
        case u'\\':
            out += c;
            return;
        case u'u': {
            const char16_t unit = hexUnit(start);
            if (QChar::isLowSurrogate(unit))
                throw badEscape(start);
            if (QChar::isHighSurrogate(unit)) {
                const qsizetype second = m_at;
                if (!lookingAt(u"\\u"))
                    throw badEscape(start);
                m_at += 2;
                const char16_t low = hexUnit(second);
                if (!QChar::isLowSurrogate(low))
                    throw badEscape(second);
                out += QChar(unit);
                out += QChar(low);
                return;
            }
            out += QChar(unit);
            return;
        }
        default:
            if (c == quote) {
                out += c;
                return;
            }
            throw badEscape(start);
        }
    }

    char16_t hexUnit(qsizetype escapeStart)
    {
        // m_at is on the first of the four digits; escapeStart is the backslash and matters only
        // for the message.
        if (m_at + 4 > m_text.size())
            throw badEscape(escapeStart);
        bool ok = false;
        const QString digits = m_text.mid(m_at, 4);
        const uint unit = digits.toUInt(&ok, 16);
        // toUInt ignores whitespace around a number, so its ok alone would let fewer than four
        // digits through; each of the four characters is checked as well.
        if (!ok || !std::all_of(digits.begin(), digits.end(), [](QChar d) { return isxdigit(d.toLatin1()); }))
            throw badEscape(escapeStart);
        m_at += 4;
        return char16_t(unit);
    }

    Unreadable badEscape(qsizetype start) const
    {
        const qsizetype end = std::min(m_at, start + 6);
        return Unreadable{u"Can\u2019t read the escape \u201C"_qs + slice(start, std::max(end, start + 2))
                          + u"\u201D at position "_qs + position(start)};
    }

    // --- Filters -----------------------------------------------------------------------

    // What may not follow a condition: the words and single marks of other query languages.
    Unreadable afterCondition() const
    {
        // joined has already consumed every && and || by the time this is asked, so an "&" or "|"
        // found here stands single.
        for (const auto &[written, meant] : {std::pair{u"and", u"&&"}, {u"or", u"||"}, {u"&", u"&&"}, {u"|", u"||"}}) {
            if (lookingAt(written))
                return Unreadable{u"\u201C"_qs + QString::fromUtf16(written) + u"\u201D joins nothing at position "_qs
                                  + position(m_at) + u": write \u201C"_qs + QString::fromUtf16(meant) + u"\u201D"_qs};
        }
        return unexpected();
    }

    Expression joined(Expression::Kind kind, QStringView mark, Expression (Reader::*operand)())
    {
        // A lone operand is returned as it is, without a node around it, and a || b || c becomes
        // one node with three operands rather than nested pairs.
        Expression first = (this->*operand)();
        skipBlank();
        if (!lookingAt(mark))
            return first;
        Expression all{kind};
        all.operands.push_back(std::move(first));
        while (lookingAt(mark)) {
            // Assumes a mark of two characters, as both callers pass.
            m_at += 2;
            all.operands.push_back((this->*operand)());
            skipBlank();
        }
        return all;
    }

    // A parenthesis left open: where the bracket closes, or the query ends, before it.
    Unreadable unclosedParenthesis() const
    {
        if (atEnd())
            return missing(u")");
        if (peek() == u']')
            return Unreadable{u"Missing \u201C)\u201D at position "_qs + position(m_at)};
        return afterCondition();
    }

    Expression logical()
    {
        // Where every condition starts, whether in a filter or in parentheses, and so where its
        // nesting is counted.
        enter();
        Expression expression = joined(Expression::Kind::anyOf, u"||", &Reader::conjunction);
        --m_depth;
        return expression;
    }

    // Being the operand of logical, it makes && bind tighter than ||: a || b && c becomes anyOf(a,
    // allOf(b, c)).
    Expression conjunction() { return joined(Expression::Kind::allOf, u"&&", &Reader::basic); }

    Expression basic()
    {
        // Reads a negation, a group, a comparison or a test. Only one comparison is taken, so in 1
        // < 2 < 3 the second "<" is left over and refused by whoever called logical.
        skipBlank();
        if (peek() == u'!') {
            const qsizetype bang = m_at++;
            skipBlank();
            Expression negation{Expression::Kind::negation};
            if (peek() == u'(') {
                negation.operands.push_back(parenthesised());
            } else {
                const qsizetype start = m_at;
                Expression operand = primary(false);
                // Taken before the cursor moves over blanks and the operator, so the advice
                // repeats only the operand.
                const QString written = writtenFrom(start);
                skipBlank();
                // Without this check !@.a == 1 could be taken for either !(@.a) == 1 or !(@.a ==
                // 1); it is refused and the reader of the message is told to add parentheses.
                if (comparison())
                    throw Unreadable{u"\u201C!\u201D at position "_qs + position(bang)
                                     + u" negates a test or a condition in parentheses: write !("_qs + written
                                     + u" \u2026)"_qs};
                negation.operands.push_back(asTest(std::move(operand), start));
            }
            return negation;
        }
        if (peek() == u'(')
            return parenthesised();
        const qsizetype start = m_at;
        Expression left = primary(false);
        // Noted before the blanks are skipped, so that a message quotes the left side alone.
        const qsizetype leftEnd = m_at;
        skipBlank();
        if (const auto op = comparison()) {
            // The left side can be judged only now: @.a[*] is fine as a test and wrong only
            // because an operator follows.
            comparable(left, start, leftEnd);
            skipBlank();
            const qsizetype rightStart = m_at;
            Expression right = primary(true);
            comparable(right, rightStart, m_at);
            Expression compared{Expression::Kind::comparison};
            compared.comparison = *op;
            compared.operands.push_back(std::move(left));
            compared.operands.push_back(std::move(right));
            return compared;
        }
        return asTest(std::move(left), start);
    }

    Expression parenthesised()
    {
        // m_at is on the "(". The group adds no node of its own, because the shape of the tree
        // already keeps the grouping.
        ++m_at;
        Expression inner = logical();
        skipBlank();
        if (peek() != u')')
            throw unclosedParenthesis();
        ++m_at;
        return inner;
    }

    // The comparison operator here, read; nothing when none is here.
    std::optional<Comparison> comparison()
    {
        // Spellings from other languages are caught first. Otherwise === would be read as == with
        // a stray "=" left for the right side.
        if (lookingAt(u"=~"))
            throw Unreadable{u"\u201C=~\u201D at position "_qs + position(m_at)
                             + u" isn\u2019t read: write match(@.name, 'pattern') or search(@.name, 'pattern')"_qs};
        if (lookingAt(u"===") || (lookingAt(u"=") && !lookingAt(u"==")))
            throw Unreadable{u"\u201C"_qs + (lookingAt(u"===") ? u"==="_qs : u"="_qs) + u"\u201D at position "_qs
                             + position(m_at) + u" isn\u2019t a comparison: write \u201C==\u201D"_qs};
        // Order matters: <= and >= come before < and >, or a <= would be read as < followed by
        // "=".
        static constexpr std::pair<QStringView, Comparison> operators[] = {
            {u"==", Comparison::equal},       {u"!=", Comparison::notEqual}, {u"<=", Comparison::lessOrEqual},
            {u">=", Comparison::greaterOrEqual}, {u"<", Comparison::less},      {u">", Comparison::greater},
        };
        for (const auto &[text, op] : operators) {
            if (lookingAt(text)) {
                m_at += text.size();
                return op;
            }
        }
        return std::nullopt;
    }

    QString writtenFrom(qsizetype start) const { return slice(start, m_at).trimmed(); }

    void comparable(const Expression &operand, qsizetype start, qsizetype end) const
    {
        // Singular queries, literals and the functions that give a value pass; they stand for at
        // most one value each.
        if (operand.kind == Expression::Kind::nodes)
            throw Unreadable{u"A comparison needs single values, and \u201C"_qs + slice(start, end).trimmed()
                             + u"\u201D can select several (at position "_qs + position(start) + u')'};
        if (operand.kind == Expression::Kind::test)
            throw Unreadable{u"\u201C"_qs + functionName(operand.function) + u"\u201D at position "_qs + position(start)
                             + u" is true or false and can\u2019t be compared"_qs};
    }

    Expression asTest(Expression operand, qsizetype start) const
    {
        // Used where no operator follows. A query becomes a question whether it selects anything,
        // simply by changing its kind; its segments stay in place. Of what primary returns, only
        // literals reach the default case, so [?true] is refused.
        switch (operand.kind) {
        case Expression::Kind::singular:
        case Expression::Kind::nodes:
            operand.kind = Expression::Kind::exists;
            return operand;
        case Expression::Kind::test:
            return operand;
        case Expression::Kind::call:
            throw Unreadable{u"\u201C"_qs + functionName(operand.function) + u"\u201D at position "_qs + position(start)
                             + u" gives a value: compare it, as in length(@.name) > 3"_qs};
        default:
            throw Unreadable{u"\u201C"_qs + writtenFrom(start) + u"\u201D at position "_qs + position(start)
                             + u" is a value, not a condition: compare it, as in @.flag == true"_qs};
        }
    }

    Unreadable unreadableValue(qsizetype start)
    {
        // Moves the cursor back and forward again to find the extent of the value, which does no
        // harm because reading ends with the throw.
        m_at = start;
        while (!atEnd() && !endsValue(peek()))
            ++m_at;
        return Unreadable{u"Can\u2019t read the value \u201C"_qs + slice(start, m_at) + u"\u201D"_qs};
    }

    // A literal, a query or a function call. `asValue` words a failure as a value that
    // cannot be read.
    Expression primary(bool asValue)
    {
        skipBlank();
        // A filter always stands in a bracket, so a query that ends here lacks at least its "]".
        if (atEnd())
            throw missing(u"]");
        const qsizetype start = m_at;
        const QChar c = peek();
        if (c == u'@' || c == u'$') {
            ++m_at;
            // Starts true and is cleared by segments. A bare @ or $ has no segments and so stays
            // singular.
            bool singular = true;
            Expression query{Expression::Kind::singular};
            query.query.relative = c == u'@';
            segments(query.query, Context::filter, &singular);
            if (!singular)
                query.kind = Expression::Kind::nodes;
            return query;
        }
        if (c == u'\'' || c == u'"') {
            Expression literal{Expression::Kind::literal};
            literal.literal = QelJSON(stringLiteral());
            return literal;
        }
        if (c == u'-' || isDigit(c))
            return number(start);
        if (c == u'[' || c == u'{')
            return jsonLiteral(start);
        if (c >= u'a' && c <= u'z') {
            // The word is consumed before it is known to mean anything, so the messages below
            // point at `start`, not at m_at.
            while (!atEnd() && ((peek() >= u'a' && peek() <= u'z') || isDigit(peek()) || peek() == u'_'))
                ++m_at;
            const QString name = slice(start, m_at);
            if (peek() == u'(')
                return call(name, start);
            // endsValue keeps trueX from being read as true with an "X" left behind.
            if ((name == u"true" || name == u"false" || name == u"null") && (atEnd() || endsValue(peek()))) {
                Expression literal{Expression::Kind::literal};
                literal.literal = name == u"null" ? QelJSON() : QelJSON(name == u"true");
                return literal;
            }
            // A function's parenthesis must follow its name at once; length (@.a) gets a message
            // of its own instead of the general one.
            if (functionNamed(name)) {
                skipBlank();
                if (peek() == u'(')
                    throw Unreadable{u"\u201C"_qs + name + u"\u201D at position "_qs + position(start)
                                     + u" stands apart from its \u201C(\u201D: write "_qs + name + u"(\u2026)"_qs};
            }
        }
        if (asValue)
            throw unreadableValue(start);
        throw Unreadable{QStringLiteral("Filters look like [?(@.price > 50)]")};
    }

    // A number as JSON writes one.
    Expression number(qsizetype start)
    {
        // Tells whether at least one digit was read, so "1.", "1e" and "-" all turn out invalid.
        const auto digits = [&] {
            const qsizetype from = m_at;
            while (isDigit(peek()))
                ++m_at;
            return m_at > from;
        };
        if (peek() == u'-')
            ++m_at;
        bool valid = false;
        // A zero ends the whole part, as JSON forbids leading zeros: in 01 the "1" is left over
        // and fails the endsValue test below.
        if (peek() == u'0') {
            ++m_at;
            valid = true;
        } else {
            valid = digits();
        }
        if (valid && peek() == u'.') {
            ++m_at;
            valid = digits();
        }
        if (valid && (peek() == u'e' || peek() == u'E')) {
            ++m_at;
            if (peek() == u'+' || peek() == u'-')
                ++m_at;
            valid = digits();
        }
        if (!valid || !(atEnd() || endsValue(peek())))
            throw unreadableValue(start);
        Expression literal{Expression::Kind::literal};
        // The number is handed on as it was written, without being converted here. Latin-1 loses
        // nothing, as the checks above admit only ASCII.
        literal.literal = QelJSON::fromNumberToken(slice(start, m_at).toLatin1());
        return literal;
    }

    // An array or an object written as JSON, compared as a whole.
    Expression jsonLiteral(qsizetype start)
    {
        // Only finds where the value ends; the parser judges it. Both kinds of bracket share one
        // count, so [1} ends at "}" and is then refused by QelJSON::parse.
        int level = 0;
        bool inString = false;
        for (; !atEnd(); ++m_at) {
            const QChar c = peek();
            if (inString) {
                // Together with the loop's own step this passes the escaped character, so \" does
                // not end the string. Only double quotes are watched, since JSON has no others.
                if (c == u'\\')
                    ++m_at;
                else if (c == u'"')
                    inString = false;
            } else if (c == u'"') {
                inString = true;
            } else if (c == u'[' || c == u'{') {
                ++level;
            } else if ((c == u']' || c == u'}') && --level == 0) {
                ++m_at;
                break;
            }
        }
        if (level != 0)
            throw missing(u"]");
        const QString text = slice(start, m_at);
        auto value = QelJSON::parse(text);
        if (!value)
            throw Unreadable{u"Can\u2019t read the value \u201C"_qs + text + u"\u201D"_qs};
        Expression literal{Expression::Kind::literal};
        literal.literal = std::move(*value);
        return literal;
    }

    Expression call(const QString &name, qsizetype start)
    {
        const auto function = functionNamed(name);
        if (!function)
            throw Unreadable{u"Unknown function \u201C"_qs + name + u"()\u201D at position "_qs + position(start)
                             + u": the functions are "_qs + functionList.toString()};
        const QString called = functionName(*function);
        // Arguments may be calls themselves, as in length(value(@..a)), so each open call counts
        // as a level, just like a parenthesis.
        enter();
        ++m_at;
        std::vector<Expression> arguments;
        std::vector<std::pair<qsizetype, qsizetype>> written; // where each argument starts and ends
        skipBlank();
        if (peek() != u')') {
            while (true) {
                skipBlank();
                const qsizetype argumentStart = m_at;
                const auto condition = [&] {
                    return Unreadable{u"The arguments of \u201C"_qs + called + u"\u201D are queries or values, not conditions (at position "_qs
                                      + position(argumentStart) + u')'};
                };
                if (peek() == u'!' || peek() == u'(')
                    throw condition();
                arguments.push_back(primary(true));
                written.emplace_back(argumentStart, m_at);
                skipBlank();
                // An operator after an argument means a condition such as length(@.a == 1), which
                // gets this message rather than one about a missing parenthesis.
                if (lookingAt(u"&&") || lookingAt(u"||") || QStringView(u"=!<>").contains(peek()))
                    throw condition();
                if (peek() == u',') {
                    ++m_at;
                    continue;
                }
                if (peek() == u')')
                    break;
                throw unclosedParenthesis();
            }
        }
        ++m_at;
        --m_depth;

        const bool twoValues = *function == Function::match || *function == Function::search;
        const size_t wanted = twoValues ? 2 : 1;
        // Must come before the checks below, because the pattern is later taken from operands[1]
        // without asking whether it exists. Empty parentheses arrive here as zero arguments.
        if (arguments.size() != wanted)
            throw Unreadable{u"\u201C"_qs + called + u"\u201D at position "_qs + position(start) + u" takes "_qs
                             + (twoValues ? u"two arguments"_qs : u"one argument"_qs) + u", not "_qs
                             + QString::number(arguments.size())};
        for (size_t i = 0; i < arguments.size(); ++i) {
            Expression &argument = arguments[i];
            const bool wantsNodes = *function == Function::count || *function == Function::value;
            if (wantsNodes) {
                if (argument.kind != Expression::Kind::singular && argument.kind != Expression::Kind::nodes)
                    throw Unreadable{u"\u201C"_qs + called + u"\u201D at position "_qs + position(start)
                                     + u" takes a query, as in "_qs + name + u"(@.items[*])"_qs};
                // count and value work on everything a query selects, so even a singular query
                // such as @.a is marked as nodes and both forms are then treated alike.
                argument.kind = Expression::Kind::nodes;
            } else if (argument.kind == Expression::Kind::nodes) {
                throw Unreadable{u"\u201C"_qs + called + u"\u201D takes one value, and \u201C"_qs
                                 + slice(written[i].first, written[i].second).trimmed()
                                 + u"\u201D can select several (at position "_qs + position(written[i].first) + u')'};
            } else if (argument.kind == Expression::Kind::test) {
                throw Unreadable{u"\u201C"_qs + functionName(argument.function) + u"\u201D at position "_qs
                                 + position(written[i].first) + u" is true or false, not a value for \u201C"_qs + called
                                 + u"\u201D"_qs};
            }
        }

        // match and search are true or false and can stand as conditions; the others give a value,
        // which asTest refuses until it is compared.
        Expression expression{twoValues ? Expression::Kind::test : Expression::Kind::call};
        expression.function = *function;
        expression.operands = std::move(arguments);
        // A pattern written in the query is compiled once, while reading, so a bad one fails
        // before any value is visited. A pattern taken from a query, as in match(@.a, @.p), is not
        // known yet and stays uncompiled.
        if (twoValues && expression.operands[1].kind == Expression::Kind::literal) {
            expression.patternIsLiteral = true;
            const QelJSON &pattern = expression.operands[1].literal;
            // A literal that is not a string, as in match(@.a, 5), is no error here:
            // patternIsLiteral is set and no pattern is compiled.
            if (pattern.isString()) {
                // With the pattern b, search finds it within "abc" while match does not, as it
                // needs the whole text to fit.
                const auto compiled = JSONPathRegexp::compile(
                    pattern.toString(), *function == Function::match ? JSONPathRegexp::Anchoring::whole
                                                                     : JSONPathRegexp::Anchoring::anywhere);
                if (!compiled)
                    throw Unreadable{u"Can\u2019t read the pattern \u201C"_qs + pattern.toString() + u"\u201D of \u201C"_qs
                                     + called + u"\u201D: "_qs + compiled.error()};
                expression.pattern = *compiled;
            }
        }
        return expression;
    }

    QString m_text;
    // The next unit to read, as an index into the UTF-16 text; position turns it into what
    // messages show.
    qsizetype m_at = 0;
    // Levels now open, raised by enter for each condition and each call.
    int m_depth = 0;
};

} // namespace

std::expected<Query, QString> readQuery(QStringView text)
{
    // Supplies a left-out "$": name becomes $.name, .a becomes $.a and [0] becomes $[0]. Empty
    // text becomes "$." and fails for want of a key. Text that begins with "$" is kept, so $foo is
    // refused at the "f".
    QString query = trimHorizontal(text);
    if (query.startsWith(u'.') || query.startsWith(u'['))
        query.prepend(u'$');
    else if (!query.startsWith(u'$'))
        query.prepend(u"$."_qs);
    try {
        return Reader(std::move(query)).read();
    } catch (Unreadable &unreadable) {
        // Caught by non-const reference so that the message can be moved out.
        return std::unexpected(std::move(unreadable.message));
    }
}

} // namespace DesktopWorkspace::JSONPathSyntax
