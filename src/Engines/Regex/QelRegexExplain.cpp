/*
 * Checks a regular expression for unbalanced parts and puts it into words, row by row. Both jobs
 * split the pattern into graphemes, so positions and columns count visible characters, not UTF-16
 * units. explain() walks the list once: plain characters gather in a literal, which is flushed
 * before a row of another kind is added so that rows keep the pattern's order. Groups get a row at
 * their opening, and a stack of closing positions lets the walk pass over their ends.
 * readQuantifier() moves the position it is given, and the walk resumes from there.
 */
#include "Engines/Regex/QelRegexExplain.h"

#include "HostPlatform/Text.h"

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

// The range is clamped to the list, so callers may ask for more than is left, as explain() does
// when it compares group openers near the end.
QString joined(const QStringList &characters, qsizetype from, qsizetype to) // [from, to)
{
    QString text;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < std::min(to, characters.size()); ++i)
        text += characters.at(i);
    return text;
}

bool isCountText(const QString &text) // ^\d+(,\d*)?$
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    if (i == 0)
        return false;
    if (i == text.size())
        return true;
    if (text.at(i) != u',')
        return false;
    for (++i; i < text.size(); ++i)
        if (!text.at(i).isDigit())
            return false;
    return true;
}

// Lets a singular wording follow "Optional: ", as in "Optional: a digit".
QString lowerFirst(const QString &text)
{
    return text.isEmpty() ? text : text.first(1).toLower() + text.sliced(1);
}

} // namespace

// Reports one problem at a time. A stray ")" returns at once; the others wait for the end, where
// an open class comes before an open group, and that before a trailing backslash. For `(a[b` the
// answer is the class at column 3, although the group is open too.
std::optional<QelRegexDiagnosis> checkRegexPattern(const QString &pattern)
{
    const QStringList characters = HostPlatform::Text::graphemes(pattern);
    bool escaped = false;
    bool inClass = false;
    int classColumn = 0;
    // Columns of the groups still open, innermost last.
    QList<int> open;
    for (qsizetype index = 0; index < characters.size(); ++index) {
        const QString &c = characters.at(index);
        const int column = int(index + 1);
        // The character after a backslash is used up here, so `\(` opens no group and `\]` closes
        // no class.
        if (escaped) {
            escaped = false;
        } else if (c == u"\\") {
            escaped = true;
        } else if (inClass) {
            // Inside a class only "]" and the backslash matter; the parenthesis in `[(]` is an
            // ordinary character.
            if (c == u"]")
                inClass = false;
        } else if (c == u"[") {
            inClass = true;
            classColumn = column;
        } else if (c == u"(") {
            open.append(column);
        } else if (c == u")") {
            if (open.isEmpty())
                return QelRegexDiagnosis{u"Unmatched )"_s, u"There\u2019s a \u201c)\u201d with no \u201c(\u201d before it. Remove it or add \u201c(\u201d."_s, column};
            open.removeLast();
        }
    }
    if (inClass)
        return QelRegexDiagnosis{u"Unclosed character class"_s, u"A \u201c[\u201d is never closed. Add \u201c]\u201d."_s, classColumn};
    if (!open.isEmpty()) {
        // For `((a` there are 2 open groups, so the advice is to add "))" and the column is 2,
        // that of the innermost one.
        const qsizetype n = open.size();
        const QString count = n == 1 ? u"1 group is"_s : QString::number(n) + u" groups are"_s;
        return QelRegexDiagnosis{u"Unclosed group"_s,
                                 count + u" open but never closed. Add \u201c"_s + QString(n, u')') + u"\u201d."_s, open.last()};
    }
    // The flag is still set only when the last backslash had nothing after it; for `a\` the column
    // is 2.
    if (escaped)
        return QelRegexDiagnosis{u"Pattern ends with \\"_s, u"A backslash needs a character after it, like \\d or \\."_s,
                                 int(characters.size())};
    return std::nullopt;
}

// Reads a quantifier at the position and moves past it, or returns an empty string and leaves the
// position alone. Callers rely on that to go on from the position in both cases. `{2,5}?` moves it
// by 6.
QString QelRegexExplain::readQuantifier(qsizetype &position, const QStringList &characters)
{
    const qsizetype n = characters.size();
    if (position >= n)
        return {};
    QString quantifier;
    const QString &c = characters.at(position);
    if (c == u"+" || c == u"*" || c == u"?") {
        quantifier = c;
        position += 1;
    } else if (c == u"{") {
        qsizetype close = position + 1;
        while (close < n && characters.at(close) != u"}")
            ++close;
        if (close >= n)
            return {};
        const QString inner = joined(characters, position + 1, close);
        // Braces without a count, such as `{x}`, are not a quantifier and stay ordinary text.
        if (!isCountText(inner))
            return {};
        quantifier = u'{' + inner + u'}';
        position = close + 1;
    } else {
        return {};
    }
    // A question mark straight after a quantifier makes it lazy and belongs to the same token.
    if (position < n && characters.at(position) == u"?") {
        quantifier += u'?';
        position += 1;
    }
    return quantifier;
}

// `open` must be the index of a "(", which raises the depth to 1 on the first step. For `(a(b)c)`
// from index 0 the inner ")" brings the depth back to 1 and the last one to 0, giving index 6.
// Escapes and classes are skipped, so their parentheses do not count. None when the group is never
// closed.
std::optional<qsizetype> QelRegexExplain::closingParen(qsizetype open, const QStringList &characters)
{
    int depth = 0;
    bool inClass = false;
    for (qsizetype i = open; i < characters.size(); ++i) {
        const QString &c = characters.at(i);
        if (c == u"\\") {
            ++i;
        } else if (inClass) {
            if (c == u"]")
                inClass = false;
        } else if (c == u"[") {
            inClass = true;
        } else if (c == u"(") {
            ++depth;
        } else if (c == u")") {
            if (--depth == 0)
                return i;
        }
    }
    return std::nullopt;
}

// Returns the wording for one and for several of an atom. A character without a wording of its own
// is quoted without its backslash, the same in both forms.
std::pair<QString, QString> QelRegexExplain::atomText(const QString &atom)
{
    static const QList<std::pair<QString, std::pair<QString, QString>>> known{
        {u"\\d"_s, {u"A digit"_s, u"digits"_s}},
        {u"\\D"_s, {u"A non-digit"_s, u"non-digits"_s}},
        {u"\\w"_s, {u"A letter, digit or _"_s, u"letters, digits or _"_s}},
        {u"\\W"_s, {u"A character other than a letter, digit or _"_s, u"characters other than letters, digits or _"_s}},
        {u"\\s"_s, {u"A space or line break"_s, u"spaces or line breaks"_s}},
        {u"\\S"_s, {u"A character that isn\u2019t a space"_s, u"characters that aren\u2019t spaces"_s}},
        {u"."_s, {u"Any character"_s, u"characters"_s}},
        {u"\\n"_s, {u"A line break"_s, u"line breaks"_s}},
        {u"\\t"_s, {u"A tab"_s, u"tabs"_s}},
    };
    for (const auto &[text, wording] : known)
        if (atom == text)
            return wording;
    // Tested before the plain "[" below, which would match a negated class as well.
    if (atom.startsWith(u"[^"))
        return {u"A character not in "_s + atom, u"characters not in "_s + atom};
    if (atom.startsWith(u'['))
        return {u"One of "_s + atom, u"characters from "_s + atom};
    const QString x = atom.startsWith(u'\\') ? atom.sliced(1) : atom;
    const QString quoted = u'\u201c' + x + u'\u201d';
    return {quoted, quoted};
}

QString QelRegexExplain::quantifierText(const QString &singular, const QString &plural, QString q)
{
    // A lone "?" means optional, hence the size test; braces are lazy only when "?" follows the
    // closing one. `+?` and `{2}?` are lazy, `?` and `{2}` are not.
    const bool lazy = (q.size() > 1 && q.endsWith(u'?') && !q.startsWith(u'{')) || q.endsWith(u"}?");
    if (lazy)
        q.chop(1);
    QString text;
    if (q == u"+") {
        text = u"1 or more "_s + plural;
    } else if (q == u"*") {
        text = u"0 or more "_s + plural;
    } else if (q == u"?") {
        text = u"Optional: "_s + lowerFirst(singular);
    } else if (q.startsWith(u'{') && q.endsWith(u'}')) {
        // With the plural "digits", `{3}` gives "3 digits", `{2,5}` gives "2 to 5 digits" and
        // `{2,}` gives "2 or more digits", while `{1}` uses the singular alone.
        const QStringList pieces = q.sliced(1, q.size() - 2).split(u',');
        if (pieces.size() == 1)
            text = pieces.first() == u"1" ? singular : pieces.first() + u' ' + plural;
        else if (!pieces.at(1).isEmpty())
            text = pieces.at(0) + u" to "_s + pieces.at(1) + u' ' + plural;
        else
            text = pieces.at(0) + u" or more "_s + plural;
    }
    if (lazy)
        text += u", as few as possible"_s;
    return text;
}

// Does nothing on an empty literal, so callers flush without checking. The row shows the literal
// as typed and words it without the backslashes: `a\.b` is explained as the text a.b.
void QelRegexExplain::flushLiteral(QString &literal, QList<Row> &rows)
{
    if (literal.isEmpty())
        return;
    QString unescaped;
    const QStringList characters = HostPlatform::Text::graphemes(literal);
    for (qsizetype i = 0; i < characters.size(); ++i) {
        // A backslash with nothing after it is kept as a character.
        if (characters.at(i) == u"\\" && i + 1 < characters.size())
            ++i;
        unescaped += characters.at(i);
    }
    rows.append({literal, u"The text \u201c"_s + unescaped + u'\u201d'});
    literal.clear();
}

QList<QelRegexExplain::Row> QelRegexExplain::explain(const QString &pattern)
{
    const QStringList chars = HostPlatform::Text::graphemes(pattern);
    const qsizetype n = chars.size();
    // Gives an empty string past the end, so looking ahead near the end needs no bounds checks.
    const auto at = [&](qsizetype i) { return i < n ? chars.at(i) : QString(); };
    QList<Row> rows;
    QString literal;
    int captures = 0;
    // Closing positions of the groups being walked, innermost last, so comparing with the last one
    // is enough.
    QList<qsizetype> closers;
    qsizetype i = 0;
    while (i < n) {
        const QString c = chars.at(i);
        // Tested before the other branches, or the ")" of a group would be taken for plain text.
        if (!closers.isEmpty() && i == closers.last()) {
            flushLiteral(literal, rows);
            closers.removeLast();
            qsizetype k = i + 1;
            readQuantifier(k, chars); // already worded on the group's row
            i = k;
        } else if (c == u"(") {
            flushLiteral(literal, rows);
            const std::optional<qsizetype> close = closingParen(i, chars);
            QString token;
            QString meaning;
            qsizetype nameEnd = -1;
            // `(?<` also begins the lookbehinds `(?<=` and `(?<!`, so the character after it
            // decides whether a name follows.
            if (at(i + 1) == u"?" && at(i + 2) == u"<" && at(i + 3) != u"=" && at(i + 3) != u"!") {
                for (qsizetype j = i + 3; j < n && nameEnd < 0; ++j)
                    if (chars.at(j) == u">")
                        nameEnd = j;
            }
            qsizetype length = 0;
            // For `(?<year>\d)` the token is `(?<year>`, its length is 8 and the name is year.
            if (nameEnd >= 0) {
                token = joined(chars, i, nameEnd + 1);
                length = nameEnd + 1 - i;
                // Named groups use up a number too: in `(?<a>x)(y)` the second is worded as Group
                // 2.
                ++captures;
                meaning = u"Named group \u201c"_s + joined(chars, i + 3, nameEnd) + u'\u201d';
            } else {
                static const QList<std::pair<QString, QString>> openers{
                    {u"(?:"_s, u"Group (not captured)"_s}, {u"(?="_s, u"Followed by"_s},
                    {u"(?!"_s, u"Not followed by"_s},      {u"(?<="_s, u"Preceded by"_s},
                    {u"(?<!"_s, u"Not preceded by"_s},
                };
                for (const auto &[opener, wording] : openers) {
                    const qsizetype size = opener.size();
                    if (joined(chars, i, i + size) == opener) {
                        token = opener;
                        meaning = wording;
                        length = size;
                        break;
                    }
                }
                // No special opener matched, so this is a plain capturing group, and it takes the
                // next number.
                if (token.isEmpty()) {
                    token = u"("_s;
                    length = 1;
                    meaning = u"Group "_s + QString::number(++captures);
                }
            }
            // The quantifier stands after the closing parenthesis but is worded on this row:
            // `(ab)+` gives "Group 1, 1 or more times". The replacement turns "Optional: once"
            // into "optional".
            if (close && *close + 1 < n) {
                qsizetype k = *close + 1;
                const QString quantifier = readQuantifier(k, chars);
                if (!quantifier.isEmpty())
                    meaning += u", "_s + quantifierText(u"once"_s, u"times"_s, quantifier).replace(u"Optional: once"_s, u"optional"_s);
            }
            rows.append({token + u" \u2026 )"_s, meaning});
            if (close)
                closers.append(*close);
            // Only the opener is skipped, so the group's contents get rows of their own.
            i += length;
        } else if (c == u"[") {
            flushLiteral(literal, rows);
            qsizetype j = i + 1;
            if (at(j) == u"^")
                j = i + 2;
            if (at(j) == u"]")
                ++j;
            // An escape is passed in one step of two, so the bracket in `[\]a]` does not end the
            // class.
            while (j < n && chars.at(j) != u"]")
                j += chars.at(j) == u"\\" ? 2 : 1;
            // An unclosed class, or one ending in a backslash, runs j past the end; the clamp
            // makes it reach to the last character.
            const qsizetype last = std::min(j, n - 1);
            const QString classText = joined(chars, i, last + 1);
            qsizetype k = last + 1;
            const QString quantifier = readQuantifier(k, chars);
            const auto [singular, plural] = atomText(classText);
            rows.append({classText + quantifier, quantifier.isEmpty() ? singular : quantifierText(singular, plural, quantifier)});
            i = k;
        } else if (c == u"\\" || c == u".") {
            const QString atom = c == u"." ? c : (i + 1 < n ? c + chars.at(i + 1) : c);
            const qsizetype atomLength = c == u"." || i + 1 >= n ? 1 : 2;
            if (atom == u"\\b" || atom == u"\\B") {
                flushLiteral(literal, rows);
                rows.append({atom, atom == u"\\b" ? u"A word boundary"_s : u"Not a word boundary"_s});
                i += 2;
                continue;
            }
            // These letters repeat the escapes worded in atomText(). One added there needs adding
            // here too, or without a quantifier it is taken as literal text.
            const bool known = atom == u"." || (atom.size() > 1 && QStringView(u"dDwWsSnt").contains(atom.back()));
            qsizetype k = i + atomLength;
            const QString quantifier = readQuantifier(k, chars);
            if (known || !quantifier.isEmpty()) {
                flushLiteral(literal, rows);
                const auto [singular, plural] = atomText(atom);
                rows.append({atom + quantifier, quantifier.isEmpty() ? singular : quantifierText(singular, plural, quantifier)});
            } else {
                // The backslash is kept in the literal, since flushLiteral() shows the text as
                // typed and removes it only for the wording.
                literal += atom;
            }
            i = k;
        } else if (c == u"^" || c == u"$" || c == u"|") {
            flushLiteral(literal, rows);
            rows.append({c, c == u"^" ? u"Start of the line"_s : c == u"$" ? u"End of the line"_s : u"Or"_s});
            i += 1;
        } else {
            // A quantifier applies to one character, so that character leaves the literal: `ab+`
            // gives a row for the text a, then one for `b+`.
            qsizetype k = i + 1;
            const QString quantifier = readQuantifier(k, chars);
            if (!quantifier.isEmpty()) {
                flushLiteral(literal, rows);
                const auto [singular, plural] = atomText(c);
                rows.append({c + quantifier, quantifierText(singular, plural, quantifier)});
            } else {
                literal += c;
            }
            i = k;
        }
    }
    // Text at the end of the pattern has no later row to flush it.
    flushLiteral(literal, rows);
    return rows;
}

} // namespace DesktopWorkspace
