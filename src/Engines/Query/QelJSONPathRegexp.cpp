/*
 * Turns a JSONPath I-Regexp into an ICU pattern, or into a message saying why it cannot be read.
 * Translator is a recursive-descent reader: alternatives are split into branches, branches into
 * pieces, and pieces into an atom with an optional quantifier, and a group starts again at the
 * alternatives. The readers share one position in the pattern, and each returns the ICU text for
 * what it consumed. A refusal at any depth is thrown as Invalid and becomes an unexpected value in
 * translate(), which compile() calls before handing the result to the engine.
 */
#include "Engines/Query/QelJSONPathRegexp_p.h"

#include <array>

namespace DesktopWorkspace::JSONPathRegexp {

namespace {

using HostPlatform::Regex;

// Thrown by the readers to abandon the whole translation. It owns its text, so the reason outlives
// the Translator and the pattern view.
struct Invalid
{
    QString reason;
};

// The general categories I-Regexp reads (no Cs: a string holds no lone surrogates).
constexpr std::array<QStringView, 36> categories = {
    u"L", u"Ll", u"Lm", u"Lo", u"Lt", u"Lu", u"M", u"Mc", u"Me", u"Mn", u"N", u"Nd", u"Nl",
    u"No", u"P", u"Pc", u"Pd", u"Pe", u"Pf", u"Pi", u"Po", u"Ps", u"Z", u"Zl", u"Zp", u"Zs",
    u"S", u"Sc", u"Sk", u"Sm", u"So", u"C", u"Cc", u"Cf", u"Cn", u"Co",
};

// The code point in hexadecimal: "+" (43) gives \x{2b}, which ICU takes as a plain character both
// inside and outside a class.
QString literal(char32_t c)
{
    return u"\\x{"_qs + QString::number(uint(c), 16) + u'}';
}

// Reads the grammar of RFC 9485 and writes the same expression for ICU: every literal as a
// \x{…} escape, so no character of the pattern means more to ICU than it does in I-Regexp.
// Only ^ and $ keep the meaning the engines that I-Regexp maps onto give them: they anchor.
class Translator
{
public:
    // Keeps a view, not a copy: the pattern's characters must outlive the translator. The position
    // is never reset, so one object serves one run().
    explicit Translator(QStringView pattern) : m_pattern(pattern) {}

    QString run()
    {
        QString out = branches();
        // branch() and branches() both stop at a ")" they did not open, so for "a)" the position
        // is still 1 here and the pattern is refused.
        if (m_at < m_pattern.size())
            throw Invalid{peek() == u')' ? u"a \u201C)\u201D without its \u201C(\u201D"_qs
                                         : u"\u201C"_qs + QChar(peek()) + u"\u201D where a character is expected"_qs};
        return out;
    }

private:
    // Gives 0 at the end, which equals none of the characters tested for. A NUL in the pattern
    // also reads as 0, so the loops ask atEnd() rather than compare with 0.
    char16_t peek() const { return m_at < m_pattern.size() ? m_pattern[m_at].unicode() : 0; }
    bool atEnd() const { return m_at >= m_pattern.size(); }

    char32_t next()
    {
        const char16_t unit = m_pattern[m_at++].unicode();
        // A surrogate pair is taken as one code point: D83D DE00 becomes \x{1f600}, so a
        // quantifier after it repeats the character and not its second half.
        if (QChar::isHighSurrogate(unit) && m_at < m_pattern.size() && m_pattern[m_at].isLowSurrogate())
            return QChar::surrogateToUcs4(unit, m_pattern[m_at++].unicode());
        if (QChar::isSurrogate(unit))
            throw Invalid{u"a lone surrogate"_qs};
        return unit;
    }

    // An empty branch is accepted: "a|" gives \x{61}| and matches the empty string too.
    QString branches()
    {
        QString out = branch();
        while (peek() == u'|') {
            ++m_at;
            out += u'|' + branch();
        }
        return out;
    }

    QString branch()
    {
        QString out;
        while (!atEnd() && peek() != u'|' && peek() != u')')
            out += piece();
        return out;
    }

    // Takes at most one quantifier. In "a+?" the "?" is left for the next atom(), which refuses
    // it, so ICU's lazy and possessive forms never get through.
    QString piece()
    {
        QString out = atom();
        const char16_t c = peek();
        if (c == u'*' || c == u'+' || c == u'?') {
            ++m_at;
            out += QChar(c);
        } else if (c == u'{') {
            out += quantity();
        }
        return out;
    }

    QString quantity()
    {
        ++m_at;
        const qsizetype start = m_at;
        const auto digits = [&] {
            const qsizetype from = m_at;
            while (!atEnd() && peek() >= u'0' && peek() <= u'9')
                ++m_at;
            return m_pattern.sliced(from, m_at - from);
        };
        const QStringView low = digits();
        QStringView high;
        bool ranged = false;
        if (peek() == u',') {
            ++m_at;
            ranged = true;
            high = digits();
        }
        // The minimum is required and the maximum is not: {2}, {2,} and {2,5} pass, {,5} does not.
        if (low.isEmpty() || peek() != u'}')
            throw Invalid{u"a quantifier \u201C{"_qs + m_pattern.sliced(start, m_at - start).toString() + u"\u201D that isn\u2019t {n}, {n,} or {n,m}"_qs};
        ++m_at;
        // An empty maximum means no upper limit, so {2,} must skip this comparison.
        if (!high.isEmpty() && high.toULongLong() < low.toULongLong())
            throw Invalid{u"a quantifier whose maximum is below its minimum"_qs};
        return u'{' + low.toString() + (ranged ? u',' + high.toString() : QString()) + u'}';
    }

    QString atom()
    {
        const char16_t c = peek();
        switch (c) {
        case u'(': {
            ++m_at;
            if (peek() == u'?')
                throw Invalid{u"a group with \u201C(?\u201D"_qs};
            QString inner = branches();
            if (peek() != u')')
                throw Invalid{u"a \u201C(\u201D without its \u201C)\u201D"_qs};
            ++m_at;
            // Written as a non-capturing group, which still holds alternatives together for a
            // quantifier that follows.
            return u"(?:"_qs + inner + u')';
        }
        case u'.':
            ++m_at;
            // ICU's own "." also leaves out other line terminators, such as U+2028, so the two
            // excluded characters are spelled out.
            return QStringLiteral("[^\\n\\r]");
        case u'[':
            return characterClass();
        case u'\\':
            return escape();
        case u'^':
            ++m_at;
            return QStringLiteral("(?:\\A)");
        case u'$':
            ++m_at;
            // \z holds only at the very end, whereas ICU's "$" would also hold before a final line
            // break. The group gives a following quantifier something to apply to.
            return QStringLiteral("(?:\\z)");
        case u'*':
        case u'+':
        case u'?':
        case u'{':
            throw Invalid{u"a quantifier \u201C"_qs + QChar(c) + u"\u201D with nothing to repeat"_qs};
        case u']':
        case u'}':
            throw Invalid{u"a \u201C"_qs + QChar(c) + u"\u201D without its opening bracket"_qs};
        default:
            return literal(next());
        }
    }

    // At a backslash: one escaped character, or a \p{…} or \P{…} category.
    QString escape()
    {
        ++m_at;
        if (atEnd())
            throw Invalid{u"a backslash at the end"_qs};
        const char16_t c = peek();
        if (c == u'p' || c == u'P') {
            ++m_at;
            if (peek() != u'{')
                throw Invalid{u"\u201C\\"_qs + QChar(c) + u"\u201D without a category in braces"_qs};
            // For \p{Lu} the position is on "{", so the name is the text between the braces, "Lu".
            // It must equal a table entry exactly, case included, so \p{lu} is refused.
            const qsizetype close = m_pattern.indexOf(u'}', m_at);
            const QStringView name = close < 0 ? QStringView() : m_pattern.sliced(m_at + 1, close - m_at - 1);
            if (close < 0 || std::find(categories.begin(), categories.end(), name) == categories.end())
                throw Invalid{u"the category \u201C\\"_qs + QChar(c) + (close < 0 ? m_pattern.sliced(m_at) : m_pattern.sliced(m_at, close - m_at + 1)).toString()
                              + u"\u201D (the general categories such as \\p{L} or \\p{Nd} are read)"_qs};
            m_at = close + 1;
            return u'\\' + QChar(c) + u'{' + name.toString() + u'}';
        }
        static constexpr QStringView escapable = u"()*+-.?[\\]^{|}";
        ++m_at;
        if (c == u'n')
            return literal(U'\n');
        if (c == u'r')
            return literal(U'\r');
        if (c == u't')
            return literal(U'\t');
        if (escapable.contains(QChar(c)))
            return literal(c);
        throw Invalid{u"the escape \u201C\\"_qs + QChar(c) + u"\u201D"_qs
                      + (c == u'd' ? u" (write [0-9])"_qs : c == u'w' || c == u's' || c == u'b' ? u" (write a class such as [a-z])"_qs
                                                                                                 : QString())};
    }

    // One character of a class, or nothing at a category escape (written to `category`).
    std::optional<char32_t> classCharacter(QString &category)
    {
        const char16_t c = peek();
        if (c == u'\\') {
            const qsizetype start = m_at;
            const QString escaped = escape();
            // escape() returns either a category or a literal beginning with \x, so the first two
            // characters tell them apart.
            if (escaped.startsWith(u"\\p") || escaped.startsWith(u"\\P")) {
                category = escaped;
                return std::nullopt;
            }
            // A single escaped character: read it again as the character it stands for.
            const QChar which = m_pattern[start + 1];
            return which == u'n' ? U'\n' : which == u'r' ? U'\r' : which == u't' ? U'\t' : char32_t(which.unicode());
        }
        if (c == u'[' || c == u']' || c == u'-')
            throw Invalid{u"\u201C"_qs + QChar(c) + u"\u201D inside a class without a backslash"_qs};
        return next();
    }

    QString characterClass()
    {
        ++m_at;
        QString out = QStringLiteral("[");
        if (peek() == u'^') {
            ++m_at;
            out += u'^';
        }
        // Stays true after "^", so a "]" there does not close the class: "[]" and "[^]" reach
        // classCharacter(), which refuses them.
        bool first = true;
        while (true) {
            if (atEnd())
                throw Invalid{u"a \u201C[\u201D without its \u201C]\u201D"_qs};
            const char16_t c = peek();
            if (c == u']' && !first)
                break;
            // A hyphen stands for itself only at the start or right before the closing bracket, as
            // in [-a] and [a-]. It is written as an escape so that ICU cannot read it as a range.
            if (c == u'-' && (first || (m_at + 1 < m_pattern.size() && m_pattern[m_at + 1] == u']'))) {
                ++m_at;
                out += literal(U'-');
                first = false;
                continue;
            }
            QString category;
            const auto low = classCharacter(category);
            if (!low) {
                // With [a-z] this writes \x{61}-\x{7a}. In [a-] the hyphen is followed by "]", so
                // "a" is written alone and the next turn takes the hyphen.
                out += category;
            } else if (peek() == u'-' && !(m_at + 1 < m_pattern.size() && m_pattern[m_at + 1] == u']')) {
                ++m_at;
                QString other;
                const auto high = classCharacter(other);
                if (!high)
                    throw Invalid{u"a range that ends in a category"_qs};
                // Compares whole code points, so ranges beyond U+FFFF are ordered properly. Equal
                // ends, as in [a-a], are allowed.
                if (*high < *low)
                    throw Invalid{u"a range whose end comes before its start"_qs};
                out += literal(*low) + u'-' + literal(*high);
            } else {
                out += literal(*low);
            }
            first = false;
        }
        ++m_at;
        return out + u']';
    }

    QStringView m_pattern;
    qsizetype m_at = 0;
};

} // namespace

std::expected<QString, QString> translate(QStringView pattern, Anchoring anchoring)
{
    try {
        const QString body = Translator(pattern).run();
        // The group is needed for alternatives: "a|b" becomes \A(?:…|…)\z, while without it \A
        // would bind to the first branch only and \z to the last.
        return anchoring == Anchoring::whole ? u"\\A(?:"_qs + body + u")\\z"_qs : body;
    } catch (const Invalid &invalid) {
        return std::unexpected(invalid.reason);
    }
}

// An error comes from one of two places: the translation's own reason, or the engine's message
// when it rejects the translated pattern.
std::expected<std::shared_ptr<const Regex>, QString> compile(QStringView pattern, Anchoring anchoring)
{
    const auto translated = translate(pattern, anchoring);
    if (!translated)
        return std::unexpected(translated.error());
    auto compiled = Regex::compile(*translated);
    if (!compiled)
        return std::unexpected(compiled.error().message);
    return std::make_shared<const Regex>(std::move(*compiled));
}

} // namespace DesktopWorkspace::JSONPathRegexp
