/*
 * Turns almost-JSON into strict JSON by fixed rules, or refuses. Text that already parses is
 * returned untouched; otherwise a tokenizer strips comments and rebuilds single-quoted strings,
 * and an emitter walks the tokens as a recursive grammar, writing them out with the punctuation
 * and words corrected. Both passes report to one shared list of notes. They refuse by throwing,
 * and the entry point catches that and returns it as an error. The output is parsed once more
 * before it is handed out, so a result is never text the strict parser rejects.
 */
#include "Engines/InputRepair/QelJSONRepair.h"

#include "Engines/JSON/QelJSONPlainText.h"
#include "HostPlatform/NestingLimit.h"
#include "HostPlatform/Text.h"

#include <vector>

namespace DesktopWorkspace::QelJSONRepair {

namespace {

namespace Text = HostPlatform::Text;

// The root value has depth 0, so 128 nested brackets pass and a 129th, at depth 128, is refused.
// The limit also bounds the emitter's recursion.
constexpr int maximumDepth = 127;

const QString commentsNote = QStringLiteral("Removed comments.");
const QString singleQuotesNote = QStringLiteral("Changed single-quoted strings to JSON strings.");
const QString namesNote = QStringLiteral("Quoted object property names.");
const QString booleansNote = QStringLiteral("Normalized boolean spelling to true/false.");
const QString noneNote = QStringLiteral("Changed Python None to JSON null.");
const QString colonNote = QStringLiteral("Inserted a missing property colon.");
const QString commasNote = QStringLiteral("Inserted missing commas between values or properties.");
const QString trailingNote = QStringLiteral("Removed trailing commas.");

[[noreturn]] void unsupported()
{
    // Thrown rather than returned so that it can leave the emitter's recursion from any level;
    // repair() catches it.
    throw Failure::of(Failure::Case::unsupported);
}

// Each kind of change is told once, where it first happened.
class Notes
{
public:
    // Called once for every change the rules make.
    void add(const QString &note)
    {
        // Counted even when the note is already listed: three trailing commas give three edits but
        // one note.
        ++m_edits;
        if (!m_notes.contains(note))
            m_notes.append(note);
    }
    QStringList take() { return std::move(m_notes); }
    int edits() const { return m_edits; }

private:
    QStringList m_notes;
    int m_edits = 0;
};

// The input's characters (extended grapheme clusters, so CR LF is one) with one
// character of lookahead. Every character the rules look for is ASCII, and no other
// character is canonically equivalent to one of them, so comparing a one-unit
// character with the ASCII unit is the canonical comparison.
class Characters
{
public:
    explicit Characters(QStringView text)
        : m_text(text)
        , m_iterator(text)
    {
        // Two steps prime the current character and the one after it. For empty text both ends are
        // 0 and atEnd() holds at once.
        m_end = step();
        m_nextEnd = step();
    }

    bool atEnd() const { return m_start >= m_text.size(); }
    qsizetype position() const { return m_start; }
    QStringView current() const { return m_text.sliced(m_start, m_end - m_start); }
    bool hasNext() const { return m_end < m_text.size(); }
    QStringView next() const { return m_text.sliced(m_end, m_nextEnd - m_end); }
    void advance()
    {
        // The old lookahead becomes the current character before a new one is read. At the end of
        // the text all three offsets settle on its size, where current() is empty, so callers test
        // atEnd() before looking at it.
        m_start = m_end;
        m_end = m_nextEnd;
        m_nextEnd = step();
    }

private:
    qsizetype step()
    {
        const qsizetype boundary = m_iterator.next();
        // A negative result means there is no further boundary; the text's size stands in for it
        // so that the slices stay in range.
        return boundary < 0 ? m_text.size() : boundary;
    }

    QStringView m_text;
    Text::GraphemeIterator m_iterator;
    qsizetype m_start = 0;
    qsizetype m_end = 0;
    qsizetype m_nextEnd = 0;
};

bool is(QStringView character, char16_t unit)
{
    // A quote followed by a combining mark is one character of two units, so it does not match and
    // neither opens nor closes a string.
    return character.size() == 1 && character.front() == unit;
}

// White_Space of the first scalar: the platform's whitespace and newlines together.
bool isSpace(QStringView character)
{
    return Text::isWhitespaceOrNewline(character.front());
}

bool isNewline(QStringView character)
{
    // Needs a non-empty character. CR LF arrives as one character and is judged by its CR.
    return Text::isNewline(character.front());
}

bool isPunctuation(QStringView character)
{
    if (character.size() != 1)
        return false;
    switch (character.front().unicode()) {
    case u'{':
    case u'}':
    case u'[':
    case u']':
    case u',':
    case u':':
        return true;
    default:
        return false;
    }
}

bool isDigit(QChar c)
{
    // ASCII digits only, whereas QChar::isDigit() also accepts the digits of other scripts.
    return c >= u'0' && c <= u'9';
}

// [A-Za-z_$][A-Za-z0-9_$-]* as the whole text.
bool isBareName(QStringView s)
{
    const auto letter = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$';
    };
    if (s.isEmpty() || !letter(s.front()))
        return false;
    // Hyphens are allowed after the first character: `content-type` is a name, `-x` and `2nd` are
    // not.
    return std::all_of(s.begin() + 1, s.end(), [&](QChar c) { return letter(c) || isDigit(c) || c == u'-'; });
}

// A run of output text: a slice of the input, or of the side buffer where the tokenizer
// keeps what it had to rebuild.
struct Piece
{
    // An offset, not a view, because the pool may reallocate as it grows while earlier pieces
    // still point into it.
    qsizetype start = 0;
    qsizetype length = 0;
    bool pooled = false;
};

struct Token
{
    // An atom is any unquoted run. Whether it is a number, a word or a property name is decided by
    // the emitter from where it stands.
    enum class Kind { string, atom, punctuation };
    Piece leading; // the whitespace before the token, comments already taken out
    Piece text;    // a string token as its double-quoted literal
    Kind kind;
};

struct Tokens
{
    std::vector<Token> tokens;
    Piece trailing;
    QString pool;
};

// A rebuilt literal that holds no control character, surrogate or uncommon escape is
// valid as it stands; any other goes to the strict parser, whose error is the answer.
void checkStringLiteral(QStringView literal)
{
    bool simple = true;
    for (qsizetype i = 1; i + 1 < literal.size() && simple; ++i) {
        const char16_t c = literal[i].unicode();
        if (c < 0x20 || c == 0x7F || QChar::isSurrogate(c)) {
            simple = false;
        } else if (c == u'\\') {
            const char16_t escaped = literal[++i].unicode();
            simple = escaped == u'"' || escaped == u'\\' || escaped == u'/' || escaped == u'b' || escaped == u'f'
                || escaped == u'n' || escaped == u'r' || escaped == u't';
        }
    }
    if (simple)
        return;
    if (auto parsed = QelJSON::parse(literal); !parsed)
        throw parsed.error();
}

class Tokenizer
{
public:
    Tokenizer(QStringView text, Notes &notes)
        : m_text(text)
        , m_characters(text)
        , m_notes(notes)
    {
    }

    Tokens run()
    {
        while (!m_characters.atEnd()) {
            const QStringView c = m_characters.current();
            if (isSpace(c)) {
                addSpace(c);
                m_characters.advance();
            } else if (is(c, u'/') && m_characters.hasNext() && is(m_characters.next(), u'/')) {
                // Stops in front of the newline, which is then read as ordinary whitespace, so the
                // line break survives the comment.
                while (!m_characters.atEnd() && !isNewline(m_characters.current()))
                    m_characters.advance();
                m_notes.add(commentsNote);
            } else if (is(c, u'/') && m_characters.hasNext() && is(m_characters.next(), u'*')) {
                blockComment();
            } else if (is(c, u'"') || is(c, u'\'')) {
                string(c.front());
            } else if (isPunctuation(c)) {
                const qsizetype start = m_characters.position();
                m_characters.advance();
                push(Token::Kind::punctuation, {start, 1, false});
            } else {
                // A lone slash ends up here as well, and the emitter then refuses it both as a
                // value and as a name.
                atom();
            }
        }
        // Whitespace after the last token belongs to no token and is handed over separately.
        m_result.trailing = m_leading;
        return std::move(m_result);
    }

private:
    void push(Token::Kind kind, Piece text)
    {
        m_result.tokens.push_back({m_leading, text, kind});
        // Each token takes the whitespace gathered so far, and the next one starts with none.
        m_leading = {};
    }

    // Whitespace stays a slice of the input until a comment breaks the run; from then on
    // the token's leading text is collected in the pool.
    void addSpace(QStringView c)
    {
        const qsizetype at = m_characters.position();
        if (!m_leading.pooled) {
            if (m_leading.length == 0)
                m_leading.start = at;
            // In `1 //x` followed by a newline and `2`, the space is at 1 and the newline at 5.
            // They do not touch, so one slice cannot hold both and the run moves to the pool.
            if (m_leading.start + m_leading.length == at) {
                m_leading.length += c.size();
                return;
            }
            moveLeadingToPool();
        }
        // Correct only while the pooled run is the last thing in the pool. That holds because
        // strings write to the pool only after their leading whitespace is complete, and push()
        // then starts a new run.
        m_result.pool.append(c);
        m_leading.length += c.size();
    }

    void moveLeadingToPool()
    {
        // Read before the append, since the old size is where the copied run begins.
        const qsizetype start = m_result.pool.size();
        m_result.pool.append(m_text.sliced(m_leading.start, m_leading.length));
        m_leading = {start, m_leading.length, true};
    }

    void blockComment()
    {
        m_characters.advance(); // "/"
        m_characters.advance(); // "*"
        while (true) {
            if (m_characters.atEnd())
                unsupported();
            const bool closes = is(m_characters.current(), u'*') && m_characters.hasNext()
                && is(m_characters.next(), u'/');
            m_characters.advance();
            if (closes) {
                m_characters.advance();
                break;
            }
        }
        if (!m_leading.pooled)
            moveLeadingToPool();
        m_result.pool.append(u' ');
        ++m_leading.length;
        m_notes.add(commentsNote);
    }

    void string(QChar terminator)
    {
        // A double-quoted string stays a slice of the input; only a single-quoted one is rebuilt
        // in the pool. There `'it\'s "x"'` becomes `"it's \"x\""`: the escape before the
        // apostrophe goes, and bare double quotes gain one.
        const bool single = terminator == u'\'';
        const qsizetype start = m_characters.position();
        QString &pool = m_result.pool;
        const qsizetype poolStart = pool.size();
        if (single)
            pool.append(u'"');
        m_characters.advance();
        while (true) {
            if (m_characters.atEnd())
                unsupported();
            const QStringView c = m_characters.current();
            if (is(c, terminator.unicode())) {
                m_characters.advance();
                break;
            }
            if (is(c, u'\\')) {
                // The character after a backslash is consumed here, so an escaped terminator does
                // not end the string.
                m_characters.advance();
                if (m_characters.atEnd())
                    unsupported();
                const QStringView escaped = m_characters.current();
                if (single) {
                    if (!is(escaped, u'\''))
                        pool.append(u'\\');
                    pool.append(escaped);
                }
            } else if (isNewline(c)) {
                // A bare line break inside a string is refused, because nothing tells where the
                // string should have ended.
                unsupported();
            } else if (single) {
                if (is(c, u'"'))
                    pool.append(u'\\');
                pool.append(c);
            }
            m_characters.advance();
        }
        // The position is already past the closing quote, so the slice includes both quotes.
        Piece text{start, m_characters.position() - start, false};
        if (single) {
            pool.append(u'"');
            text = {poolStart, pool.size() - poolStart, true};
        }
        // Checked before the note and the push, so a bad literal throws without becoming a token.
        // The view is taken after the last append, as growing the pool could invalidate it.
        checkStringLiteral(QStringView(text.pooled ? QStringView(pool) : m_text).sliced(text.start, text.length));
        if (single)
            m_notes.add(singleQuotesNote);
        push(Token::Kind::string, text);
    }

    // Up to whitespace, punctuation or the start of a comment; quotes do not end it. The
    // first character is never one of those, so an atom is never empty.
    void atom()
    {
        const qsizetype start = m_characters.position();
        m_characters.advance();
        while (!m_characters.atEnd()) {
            const QStringView c = m_characters.current();
            if (isSpace(c) || isPunctuation(c))
                break;
            if (is(c, u'/') && m_characters.hasNext()
                && (is(m_characters.next(), u'/') || is(m_characters.next(), u'*')))
                break;
            m_characters.advance();
        }
        push(Token::Kind::atom, {start, m_characters.position() - start, false});
    }

    QStringView m_text;
    Characters m_characters;
    Notes &m_notes;
    // Whitespace seen since the last token, waiting for the next push().
    Piece m_leading;
    Tokens m_result;
};

class Emitter
{
public:
    Emitter(QStringView text, const Tokens &tokens, Notes &notes)
        : m_text(text)
        , m_tokens(tokens)
        , m_notes(notes)
    {
        // Room for some added quotes and commas; a longer output merely reallocates.
        m_output.reserve(text.size() + text.size() / 8 + 16);
    }

    QString run()
    {
        value(0);
        // Exactly one root value is allowed, so `{} {}` is refused here.
        if (m_at < m_tokens.tokens.size())
            unsupported();
        write(m_tokens.trailing);
        return std::move(m_output);
    }

private:
    QStringView view(Piece piece) const
    {
        return (piece.pooled ? QStringView(m_tokens.pool) : m_text).sliced(piece.start, piece.length);
    }
    void write(Piece piece) { m_output.append(view(piece)); }
    void writeToken(const Token &token)
    {
        write(token.leading);
        write(token.text);
    }

    const Token *peek(size_t ahead = 0) const
    {
        return m_at + ahead < m_tokens.tokens.size() ? &m_tokens.tokens[m_at + ahead] : nullptr;
    }
    const Token &take()
    {
        // Running out of tokens where one is required is a refusal, which is how input cut off in
        // the middle ends.
        const Token *token = peek();
        if (!token)
            unsupported();
        ++m_at;
        return *token;
    }
    bool isPunctuation(const Token *token, char16_t unit) const
    {
        return token && token->kind == Token::Kind::punctuation && view(token->text).front() == unit;
    }

    void value(int depth)
    {
        if (depth > maximumDepth)
            throw Failure{Failure::Case::unsupported, HostPlatform::nestingRefusal(maximumDepth)};
        const Token &token = take();
        switch (token.kind) {
        case Token::Kind::string:
            writeToken(token);
            return;
        case Token::Kind::atom:
            atom(token);
            return;
        case Token::Kind::punctuation:
            break;
        }
        const char16_t unit = view(token.text).front().unicode();
        // Written before it is known to open a container. That does no harm, since a refusal
        // discards the whole output. A comma in a value's place ends that way, so `[1,,2]` is
        // refused instead of being given a value.
        writeToken(token);
        if (unit == u'{')
            object(depth);
        else if (unit == u'[')
            array(depth);
        else
            unsupported();
    }

    // Words and names are matched canonically: outside ASCII only a composed form can be
    // one (a Kelvin sign is a K).
    static QStringView canonical(QStringView text, QString &composed)
    {
        if (Text::isAscii(text))
            return text;
        // The returned view points into the caller's `composed`, which has to outlive it.
        composed = Text::normalizedNFC(text);
        return composed;
    }

    void atom(const Token &token)
    {
        const QStringView text = view(token.text);
        QString composed;
        const QStringView word = canonical(text, composed);
        write(token.leading);
        if (word == u"True" || word == u"False") {
            m_output.append(word == u"True" ? u"true" : u"false");
            m_notes.add(booleansNote);
        } else if (word == u"None") {
            m_output.append(u"null");
            m_notes.add(noneNote);
        } else if (word == u"undefined" || word == u"NaN" || word == u"Infinity" || word == u"+Infinity"
                   || word == u"-Infinity") {
            m_output.append(u"null");
            // The word is part of the note, so NaN and Infinity are listed separately, while a
            // second NaN only adds to the edit count.
            m_notes.add(u"Changed "_qs + text.toString() + u" to null because JSON cannot represent it."_qs);
        } else if (word == u"true" || word == u"false" || word == u"null" || isJSONNumber(word)) {
            m_output.append(text);
        } else {
            // Any other bare word is refused, not quoted: `[yes]` could have meant a string or a
            // boolean.
            unsupported();
        }
    }

    void object(int depth)
    {
        // Empty containers are settled first because the loop below demands a member, which is
        // also why `{,}` is refused.
        if (isPunctuation(peek(), u'}')) {
            writeToken(take());
            return;
        }
        while (true) {
            const Token &name = take();
            if (name.kind == Token::Kind::string) {
                writeToken(name);
            } else if (QString composed; name.kind == Token::Kind::atom && isBareName(canonical(view(name.text), composed))) {
                write(name.leading);
                // The name is quoted as it was typed; the composed form serves only for the test.
                QelJSON::appendQuoted(view(name.text), m_output);
                m_notes.add(namesNote);
            } else {
                unsupported();
            }
            if (isPunctuation(peek(), u':')) {
                writeToken(take());
            } else {
                // `{a 1}` becomes `{"a": 1}`: the name is quoted, the colon follows it directly,
                // and the space comes from the value's own leading whitespace. That makes two
                // edits.
                m_output.append(u':');
                m_notes.add(colonNote);
            }
            value(depth + 1);
            if (separator(u'}'))
                return;
        }
    }

    void array(int depth)
    {
        if (isPunctuation(peek(), u']')) {
            writeToken(take());
            return;
        }
        do
            value(depth + 1);
        while (!separator(u']'));
    }

    // After a member: true when the container closed, false when another member follows.
    bool separator(char16_t closer)
    {
        const Token *next = peek();
        if (isPunctuation(next, closer)) {
            writeToken(take());
            return true;
        }
        if (isPunctuation(next, u',')) {
            // Only the comma itself is dropped; the whitespace before it and before the closer is
            // kept, so `[1, ]` becomes `[1 ]`.
            if (isPunctuation(peek(1), closer)) {
                write(take().leading);
                writeToken(take());
                m_notes.add(trailingNote);
                return true;
            }
            writeToken(take());
            return false;
        }
        // The comma goes right after the previous value, so `[1 2]` becomes `[1, 2]`. It is also
        // added when the input has ended or the wrong closer follows, as in `[1` or `[1}`, but the
        // next value() or take() then refuses, so missing brackets are never supplied.
        m_output.append(u',');
        m_notes.add(commasNote);
        return false;
    }

    QStringView m_text;
    const Tokens &m_tokens;
    Notes &m_notes;
    // Index of the next unread token; it only moves forward.
    size_t m_at = 0;
    QString m_output;
};

} // namespace

QString Failure::errorDescription() const
{
    switch (kind) {
    case Case::noFix:
        if (detail.isEmpty())
            return QStringLiteral("The AI did not return a fix for this input. No values were changed.");
        return u"The AI did not return a fix: "_qs + detail + u" No values were changed."_qs;
    case Case::unsupported:
        // The detail can be the nesting message from the emitter's value(), which then appears
        // inside the parentheses.
        if (!detail.isEmpty())
            return u"This input needs a manual correction ("_qs + detail + u"). No values were changed."_qs;
        return QStringLiteral("This input needs a manual correction. No values were changed.");
    case Case::tooLarge:
        return QStringLiteral("Automatic syntax repair supports inputs up to 1 MB.");
    case Case::stillInvalid:
        return QStringLiteral("The AI's fix is still not valid input, so it was not offered. No values were changed.");
    case Case::removedContent:
        if (!detail.isEmpty())
            return u"The AI's fix "_qs + detail + u", so it was not applied. No values were changed."_qs;
        return QStringLiteral(
            "The AI's fix would have removed content from your input, so it was not applied. No values were changed.");
    case Case::holdsSecret: {
        // Short enough for the banner's two lines, where a longer sentence lost its ending.
        return u"This input holds "_qs + (detail.isEmpty() ? u"a secret"_qs : detail)
            + u", so it was not sent to the AI. The rule-based fix found nothing to repair; correct it by hand."_qs;
    }
    }
    return {};
}

QString message(const Error &error)
{
    if (const Failure *failure = std::get_if<Failure>(&error))
        return failure->errorDescription();
    // Relies on Error holding one of these two types; std::get would throw for any other
    // alternative.
    return std::get<QelJSONError>(error).message;
}

std::expected<Repaired, Error> repair(const QString &text)
{
    // Measured in UTF-8 bytes, not UTF-16 units, and tested before any parsing so that oversized
    // text costs no more than this count.
    if (Text::utf8Length(text) > maximumBytes)
        return std::unexpected(Failure::of(Failure::Case::tooLarge));
    // Valid JSON comes back unchanged with no notes and 0 edits, so callers can tell that nothing
    // had to be repaired.
    if (QelJSON::parse(text))
        return Repaired{text, {}, 0};
    try {
        // Shared by both passes, and the tokenizer finishes first, so its notes on comments and
        // single quotes precede the emitter's wherever the changes stand in the text.
        Notes notes;
        const Tokens tokens = Tokenizer(text, notes).run();
        // The emitter keeps a reference to `tokens` and views into `text`, so both must stay alive
        // until run() returns.
        QString output = Emitter(text, tokens, notes).run();
        if (auto parsed = QelJSON::parse(output); !parsed)
            return std::unexpected(parsed.error());
        const int edits = notes.edits();
        return Repaired{std::move(output), notes.take(), edits};
    } catch (const Failure &failure) {
        return std::unexpected(failure);
    } catch (const QelJSONError &error) {
        // Reached when checkStringLiteral() throws the strict parser's own error, which is passed
        // on as it is.
        return std::unexpected(error);
    }
}

} // namespace DesktopWorkspace::QelJSONRepair
