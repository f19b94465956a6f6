/*
 * Turns pasted environment text into a list of variables and from that builds the table, one of
 * five exports, or a folder breakdown. compute() is the entry: parse() picks JSON or readLines(),
 * which reads line by line and hands each value to a ShellValue::Scope, so a later line sees what
 * earlier ones set. A value travels in two forms, the plain text and the pieces (literals and
 * references still open), and the exporters work from the pieces so that each target gets its own
 * escaping. No state outlives a call apart from constant tables and patterns, but the order of
 * lines matters throughout.
 */
#include "Engines/Env/QelEnvCompute.h"

#include "CoreTypes/InputLimits.h"
#include "Engines/Text/QelCountedNoun.h"
#include "Engines/JSON/QelJSONPlainText.h"
#include "Engines/YAML/QelYAML.h"
#include "Engines/Secrets/QelSecretFinder.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelEnvCompute {

namespace {

using HostPlatform::Regex;
namespace Text = HostPlatform::Text;

// Four bullets whatever they stand for, so the masked form does not tell how long the hidden part
// is.
const QString bullets = QStringLiteral("\u2022\u2022\u2022\u2022");

bool isSpace(QChar c)
{
    return c.isSpace();
}

// ASCII only, unlike QChar::isLetter(), which also takes "é": names in a shell have no such
// letters.
bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Returns text.size() when nothing but white space is left, so callers compare the result with the
// size before they index with it.
qsizetype skipSpaces(QStringView text, qsizetype from)
{
    while (from < text.size() && isSpace(text[from]))
        ++from;
    return from;
}

// "export", "set" or "declare -x" (what `export -p` prints, other attribute flags too)
// and the white space after it, when the line starts so.
QStringView withoutKeyword(QStringView line)
{
    // A keyword counts only with white space after it, so "exported=1" and "set=1" stay
    // assignments to names that merely begin like one.
    for (QStringView keyword : {QStringView(u"export"), QStringView(u"set"), QStringView(u"declare"),
                                QStringView(u"typeset")}) {
        if (!line.startsWith(keyword) || line.size() <= keyword.size() || !isSpace(line[keyword.size()]))
            continue;
        QStringView rest = line.sliced(skipSpaces(line, keyword.size()));
        // Length tells "set" from the others: only "export", "declare" and "typeset" have their
        // flags skipped here.
        if (keyword.size() > 3) {
            while (rest.startsWith(u'-')) {
                qsizetype end = 1;
                while (end < rest.size() && isAsciiLetter(rest[end]))
                    ++end;
                // A bare "-", or a flag with something other than white space after its letters,
                // gives back the whole line. "declare -x=1" then fails in assignment(), because
                // "-" and not "=" follows the first word, and is listed as invalid.
                if (end == 1 || end >= rest.size() || !isSpace(rest[end]))
                    return line;
                rest = rest.sliced(skipSpaces(rest, end));
            }
        }
        return rest;
    }
    return line;
}

// A line such as "declare -x OLDPWD": exported without a value, so nothing to read.
bool isValuelessDeclaration(QStringView line, QStringView rest)
{
    // Equal sizes mean that withoutKeyword() removed nothing. A lone word "OLDPWD" therefore goes
    // on to be reported as invalid, while "declare -x OLDPWD" is passed over in silence.
    if (rest.size() == line.size() || rest.isEmpty() || !(isAsciiLetter(rest.front()) || rest.front() == u'_'))
        return false;
    return std::all_of(rest.begin(), rest.end(),
                       [](QChar c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_'; });
}

// NAME = raw value, the name as bash takes one: a letter or "_", then letters, digits and "_".
std::optional<std::pair<QStringView, QStringView>> assignment(QStringView line)
{
    // The two views returned point into the caller's text and copy nothing. readLines() depends on
    // that: it takes the value's address to find its offset in the whole input.
    if (line.isEmpty() || !(isAsciiLetter(line.front()) || line.front() == u'_'))
        return std::nullopt;
    qsizetype end = 1;
    while (end < line.size() && (isAsciiLetter(line[end]) || isAsciiDigit(line[end]) || line[end] == u'_'))
        ++end;
    // White space on either side of "=" is accepted, so "A = 1" gives A and "1", though bash
    // itself would not assign there.
    const qsizetype equals = skipSpaces(line, end);
    if (equals >= line.size() || line[equals] != u'=')
        return std::nullopt;
    // In "E= # note" the "=" is at 1 and the value would start at 3, past 2, so the "#" opens a
    // comment. In "E=#x" the value starts right at 2 and stays "#x".
    const qsizetype value = skipSpaces(line, equals + 1);
    // "E= # note": a "#" after a blank starts a comment, so the value is empty, as bash reads it.
    if (value > equals + 1 && value < line.size() && line[value] == u'#')
        return std::pair{line.first(end), line.sliced(value, 0)};
    return std::pair{line.first(end), line.sliced(value)};
}

// Where a value that opens with a quote closes it: the matching quote, after which only
// white space or a comment may follow. A double-quoted value skips escaped quotes.
std::optional<qsizetype> closingQuote(QStringView raw)
{
    // A single quote character alone cannot both open and close, hence the minimum of two.
    if (raw.size() < 2 || (raw.front() != u'"' && raw.front() != u'\''))
        return std::nullopt;
    const QChar quote = raw.front();
    qsizetype i = 1;
    for (; i < raw.size(); ++i) {
        // Between apostrophes a backslash is an ordinary character, so 'a\' closes at its last
        // character, while "a\" does not close at all.
        if (quote == u'"' && raw[i] == u'\\' && i + 1 < raw.size()) {
            ++i;
            continue;
        }
        if (raw[i] == quote)
            break;
    }
    if (i >= raw.size())
        return std::nullopt;
    // The quote counts as closing only if the value ends with it: "a" # note passes, but "a"b and
    // "a"#x give nothing, and the value is then not treated as quoted as a whole.
    const qsizetype rest = skipSpaces(raw, i + 1);
    if (rest == raw.size() || (rest > i + 1 && raw[rest] == u'#'))
        return i;
    return std::nullopt;
}

// A double-quoted value's escapes as a shell reads them (\$, \`, \", \\ and a
// backslash before a line break), and \n as a line feed as .env readers do; any other
// backslash stays.
QString unescapedDoubleQuoted(QStringView inner)
{
    QString value;
    value.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        // A backslash at the very end has nothing to escape and is kept.
        if (c != u'\\' || i + 1 == inner.size()) {
            value.append(c);
            continue;
        }
        const QChar next = inner[i + 1];
        // Three outcomes besides the line feed: an escaped special loses its backslash, an unknown
        // pair such as \t is kept whole, and a backslash before a real line break appends nothing,
        // which joins the two lines.
        if (next == u'n')
            value.append(u'\n');
        else if (next == u'$' || next == u'`' || next == u'"' || next == u'\\')
            value.append(next);
        else if (next != u'\n')
            value.append(c).append(next);
        // Skips the escaped character too. Without this, backslash, backslash, "n" would give a
        // line feed; with it the pair yields one backslash and the "n" stays a letter.
        ++i;
    }
    return value;
}

// A value bash would not read as one word (a second word, a substitution, a quote left
// open), read as .env readers take it: the text after quotes and comments, its $NAME and
// ${NAME} references kept for expansion unless apostrophes quote it.
ShellValue::Pieces lenientPieces(QStringView raw)
{
    const auto close = closingQuote(raw);
    if (close && raw.front() == u'\'')
        return {{raw.sliced(1, *close - 1).toString(), false}};
    // With no closing quote, any quote characters are part of the text, and only a trailing
    // comment is cut off: hello world # note gives "hello world".
    if (!close)
        return ShellValue::references(withoutComment(raw));
    // The split into references comes before the unescaping, so a "$" that unescaping brings out
    // lies in a literal piece and is not taken for the start of a reference.
    ShellValue::Pieces pieces = ShellValue::references(raw.sliced(1, *close - 1));
    for (ShellValue::Piece &piece : pieces) {
        if (!piece.reference)
            piece.text = unescapedDoubleQuoted(piece.text);
    }
    return pieces;
}

// A value read as bash reads it ('it'\''s', "$PATH", ${APP_HOME} set on an earlier line),
// or none when its references would make more than the scope may.
std::optional<ShellValue::Pieces> piecesOf(QStringView raw, ShellValue::Scope &scope)
{
    // The strict shell reading goes first, and the lenient one only takes what it refuses. Both
    // pass through the same scope, so the limit on expansion holds for either.
    if (auto pieces = ShellValue::read(raw, true))
        return scope.expanded(*pieces);
    return scope.expanded(lenientPieces(raw));
}

bool isBoolWord(QStringView lower)
{
    static const QSet<QString> words{u"true"_s, u"false"_s, u"yes"_s, u"no"_s, u"on"_s, u"off"_s};
    return words.contains(lower.toString());
}

QString shellQuoted(const ShellValue::Pieces &value, bool masked, const QString &key)
{
    // A masked value becomes a reference to its own name, as in TOKEN="${TOKEN}", which the shell
    // fills from its environment when the export is run. The double quotes keep a value with
    // spaces in one word.
    if (masked)
        return QStringLiteral("\"${") + key + QStringLiteral("}\"");
    return ShellValue::quoted(value);
}

} // namespace

QString rawValue(Kind kind)
{
    // There is no default label, so that a compiler can warn when a new Kind has no text here; the
    // return after the switch serves only values outside the enum.
    switch (kind) {
    case Kind::url: return QStringLiteral("URL");
    case Kind::secret: return QStringLiteral("SECRET");
    case Kind::number: return QStringLiteral("NUMBER");
    case Kind::boolean: return QStringLiteral("BOOL");
    case Kind::list: return QStringLiteral("LIST");
    case Kind::text: return QStringLiteral("TEXT");
    case Kind::empty: return QStringLiteral("EMPTY");
    }
    return {};
}

std::optional<Kind> kindFromRawValue(QStringView raw)
{
    // Goes through rawValue(), so the two directions cannot drift apart, but a new Kind must be
    // added to this list to be found. The match is exact: "url" gives nothing.
    for (Kind kind : {Kind::url, Kind::secret, Kind::number, Kind::boolean, Kind::list, Kind::text, Kind::empty}) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

const QList<std::pair<int, QString>> &exportFormats()
{
    // The order is that of the menu, the number is the code that exported() switches on; the two
    // differ, as code 5 stands third.
    static const QList<std::pair<int, QString>> formats{
        {1, QStringLiteral("JSON")},         {2, QStringLiteral("Shell")},
        {5, QStringLiteral("docker-compose")}, {3, QStringLiteral("Docker flags")},
        {4, QStringLiteral("Kubernetes YAML")},
    };
    return formats;
}

QString formatName(int format)
{
    for (const auto &[code, name] : exportFormats()) {
        if (code == format)
            return name;
    }
    // Reached for 0 and for codes outside the list.
    return QStringLiteral("Table");
}

QStringView withoutComment(QStringView value)
{
    // The comment starts at the white space before the first "#" that has white space
    // before it; a "#" inside a word is part of the value.
    for (qsizetype i = 1; i < value.size(); ++i) {
        if (value[i] == u'#' && isSpace(value[i - 1])) {
            // Steps back over the whole run of white space, so the value needs no trimming after.
            // For "a#b  # c" the "#" at 1 follows a letter and is passed over; the one at 5
            // matches, start falls from 4 to 3, and "a#b" is left. The function returns here, so
            // this walk happens once at most.
            qsizetype start = i - 1;
            while (start > 0 && isSpace(value[start - 1]))
                --start;
            return value.first(start);
        }
    }
    return value;
}

Parsed parse(QStringView input)
{
    Parsed parsed;
    const QStringView trimmed = Text::trimmedWhitespaceAndNewlines(input);
    // An opening brace settles the format. Text that then fails as JSON is reported as an error
    // and is not tried again as lines.
    if (trimmed.startsWith(u'{')) {
        parsed.sourceKind = QStringLiteral("JSON");
        const auto json = QelJSON::parse(trimmed);
        if (!json) {
            parsed.jsonError = json.error().message;
            return parsed;
        }
        if (!json->isObject()) {
            parsed.jsonError = QStringLiteral("Expected a JSON object");
            return parsed;
        }
        // A member's value becomes a single literal piece, so "$HOME" in JSON is plain text: it is
        // not expanded here, and the exporters escape it rather than pass it on as a reference.
        for (const QelJSON::Member &member : json->members()) {
            const QString key = member.key.view().toString();
            const QString value = jsonFieldText(member.value);
            parsed.variables.append(
                Variable{int(parsed.variables.size()), key, value, 1, classify(key, value), false, {{value, false}}});
        }
        parsed.variables = markDuplicates(std::move(parsed.variables));
        return parsed;
    }
    // Gets the untrimmed input, because blank lines at the top must still count in the line
    // numbers.
    return readLines(input);
}

Parsed readLines(QStringView input)
{
    Parsed parsed;
    bool shell = false;
    ShellValue::Scope scope; // what a shell has set by this line
    int number = 0;
    qsizetype start = 0;
    // The "<=" lets a last line without a line feed, and empty input, go through once; end is then
    // the size, and start moves one past it and ends the loop.
    while (start <= input.size()) {
        // Looks for a cancellation when the line count is a multiple of 1024. The count jumps over
        // values that span lines, so the spacing is approximate.
        if ((number & 0x3FF) == 0)
            HostPlatform::checkCancellation();
        qsizetype end = input.indexOf(u'\n', start);
        if (end < 0)
            end = input.size();
        // Counted before blank lines and comments are skipped, so that reported numbers match the
        // text.
        ++number;
        QStringView line = Text::trimmedWhitespaceAndNewlines(input.sliced(start, end - start));
        start = end + 1;
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // One such line labels the whole text "Shell". The label is for display; the reading is
        // the same either way.
        if (line.startsWith(u"export ") || line.startsWith(u"declare "))
            shell = true;
        const QStringView rest = withoutKeyword(line);
        if (isValuelessDeclaration(line, rest))
            continue;
        auto pair = assignment(rest);
        if (!pair) {
            parsed.invalid.append(InvalidLine{number, line.toString()});
            continue;
        }
        // A quote left open runs on over the next lines: one value with line breaks, as a
        // shell and `export -p` write it.
        const int first = number;
        // closingQuote() fails both for a quote that stays open and for one with more text after
        // it, so the scan below has to tell these apart.
        if (!closingQuote(pair->second) && !pair->second.isEmpty()
            && (pair->second.front() == u'"' || pair->second.front() == u'\'')) {
            // The offset is a difference of pointers, which holds only while every view since the
            // start of the loop still points into input.
            const qsizetype open = pair->second.data() - input.data();
            const QChar quote = input[open];
            qsizetype close = open + 1;
            // Follows the same escape rule as closingQuote(): a backslash hides the next character
            // between double quotes only. Otherwise the two would disagree on where the value
            // ends.
            for (; close < input.size(); ++close) {
                if (quote == u'"' && input[close] == u'\\' && close + 1 < input.size())
                    ++close;
                else if (input[close] == quote)
                    break;
            }
            // Takes in the rest of the line on which the quote closes, so that a comment there is
            // seen and a second word is noticed.
            qsizetype stop = close < input.size() ? input.indexOf(u'\n', close) : -1;
            if (stop < 0)
                stop = input.size();
            const QStringView raw = Text::trimmedWhitespaceAndNewlines(input.sliced(open, stop - open));
            if (close < input.size() && closingQuote(raw)) {
                pair->second = raw;
                number += int(raw.count(u'\n'));
                start = stop + 1;
            } else if (close >= input.size()) {
                // Nothing up to the end closes the quote. Only the first line is kept as the
                // value, and the lines after it are read on their own.
                parsed.unclosedQuotes.append(first);
            }
        }
        const QString key = pair->first.toString();
        // Expanded before the scope learns the new value, so in PATH=/opt/bin:$PATH the reference
        // means what an earlier line set, or stays open if none did.
        std::optional<ShellValue::Pieces> read = piecesOf(pair->second, scope);
        if (!read) {
            parsed.expansionStopped = first;
            break;
        }
        ShellValue::Pieces pieces = std::move(*read);
        const QString value = ShellValue::text(pieces);
        // Has to come before the pieces are moved into the variable below.
        scope.set(key, pieces);
        parsed.variables.append(Variable{int(parsed.variables.size()), key, value, first, classify(key, value), false,
                                         std::move(pieces), pair->second.toString()});
    }
    // Done last, since whether a name is repeated is known only once all lines are read.
    parsed.variables = markDuplicates(std::move(parsed.variables));
    parsed.sourceKind = shell ? QStringLiteral("Shell") : QStringLiteral(".env");
    return parsed;
}

QStringList unsetNames(const Variable &variable)
{
    QStringList names;
    for (const ShellValue::Piece &piece : variable.pieces) {
        // "~" is the home folder, which bash finds without the environment; ${A:-x} and the
        // like say themselves what an unset name gives.
        if (const auto name = piece.reference ? ShellValue::referenceName(piece.text) : std::nullopt)
            names.append(*name);
    }
    names.removeDuplicates();
    return names;
}

Kind classify(QStringView key, QStringView value)
{
    static const Regex url(u"^[A-Za-z][A-Za-z0-9+.-]*://");
    static const Regex number(u"^-?\\d+(\\.\\d+)?$");
    // The tests run from the most to the least telling, and the first match wins. Emptiness comes
    // first, so a name like API_KEY with no value is EMPTY and not a secret; secrets come before
    // URLs, so that an address holding a password is masked.
    if (value.isEmpty())
        return Kind::empty;
    // The Secret Scanner's detector decides, by the name or by what the value holds (a live
    // key under any name, a URL with its password).
    if (QelSecretFinder::isSensitiveName(key) || QelSecretFinder::holdsCredential(value))
        return Kind::secret;
    if (url.containsMatch(value))
        return Kind::url;
    // The longest word in the set, "false", has five letters, so longer values are not copied and
    // lowered for nothing.
    if (value.size() <= 5 && isBoolWord(value.toString().toLower()))
        return Kind::boolean;
    if (number.containsMatch(value))
        return Kind::number;
    return isPathList(value) ? Kind::list : Kind::text;
}

bool isPathList(QStringView value)
{
    const QList<QStringView> colon = value.split(u':');
    if (colon.size() >= 2 && !value.contains(u"://")) {
        // Empty pieces pass, as a doubled or trailing colon is common in such lists;
        // "/usr/bin::/bin" is still a list, and so is ":" alone.
        const bool all = std::all_of(colon.begin(), colon.end(), [](QStringView piece) {
            return piece.isEmpty() || piece.startsWith(u'/') || piece.startsWith(u'~') || piece.startsWith(u'.')
                   || piece.startsWith(u'$');
        });
        if (all)
            return true;
    }
    // The Windows form: C:\bin;%PATH% fails the colon test, as "C" is no path start, but passes
    // here. At least two pieces are needed, so C:\bin alone is text.
    const QList<QStringView> semicolon = value.split(u';');
    if (semicolon.size() < 2)
        return false;
    return std::all_of(semicolon.begin(), semicolon.end(), [](QStringView piece) {
        if (piece.isEmpty() || piece.startsWith(u'%'))
            return true;
        return piece.size() >= 3 && isAsciiLetter(piece[0]) && piece[1] == u':' && piece[2] == u'\\';
    });
}

QList<Variable> markDuplicates(QList<Variable> variables)
{
    // Counts first and marks after, so that the first occurrence is flagged as well as the later
    // ones. Names are compared with their case: Path and PATH are two variables.
    QHash<QString, int> counts;
    for (const Variable &variable : std::as_const(variables))
        ++counts[variable.key];
    for (Variable &variable : variables)
        variable.duplicate = counts.value(variable.key) >= 2;
    return variables;
}

QStringList folderPaths(QStringView value)
{
    // A semicolon separates unless ":/" also occurs, which points to a Unix list whose folder
    // names may hold a semicolon: "/a;b:/c" gives "/a;b" and "/c".
    const QChar separator = value.contains(u';') && !value.contains(u":/") ? u';' : u':';
    QStringList paths;
    // Empty pieces are kept, because compute() reports them; an empty value gives one empty path.
    for (QStringView piece : value.split(separator))
        paths.append(piece.toString());
    return paths;
}

QString mask(QStringView value)
{
    // Below eight characters a visible end would give away half of the secret or more.
    const QStringList characters = Text::graphemes(value);
    const qsizetype n = characters.size();
    if (n < 8)
        return bullets;
    // The head is at most half of the characters and the tail is four, so from eight characters on
    // they cannot overlap.
    const QStringList head = characters.first(std::min<qsizetype>(n / 2, 10));
    qsizetype keep = 0;
    // Keeps the head only up to its last "-" or "_", usually a prefix and not the random part. For
    // "key_12345678" the head is "key_12", keep is 4, and the result is "key_", the bullets and
    // "5678". Without a separator just the last four characters show.
    for (qsizetype i = head.size(); i > 0; --i) {
        if (head[i - 1] == u"-" || head[i - 1] == u"_") {
            keep = i;
            break;
        }
    }
    return head.first(keep).join(QString()) + bullets + characters.sliced(n - 4).join(QString());
}

namespace {

// A reference Compose interpolates as bash expands it: $NAME, ${NAME} and ${NAME} with a
// default, an error or an alternative (":-", "-", ":?", "?", ":+", "+").
bool composeReads(QStringView reference)
{
    // The part after the operator may hold no "$" or "}", so a nested default such as ${A:-$B}
    // does not match and is written as text with a note.
    static const QRegularExpression form(u"^\\$(?:[A-Za-z_][A-Za-z0-9_]*|\\{[A-Za-z_][A-Za-z0-9_]*(?::?[-?+][^}$]*)?\\})$"_s);
    return form.match(reference).hasMatch();
}

// The value as Compose reads it: its literal dollars doubled, its references left to Compose,
// which fills them in from its environment as the shell does.
QString composeValue(const ShellValue::Pieces &pieces, QStringList &unread)
{
    QString out;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const ShellValue::Piece &piece = pieces[i];
        // The character that follows matters to how a reference is written: a bare $A in front of
        // "b" would be read as the name Ab.
        const QString &after = i + 1 < pieces.size() ? pieces[i + 1].text : QString();
        const QString reference = piece.reference ? ShellValue::referenceBefore(piece, after.isEmpty() ? QChar() : after.front())
                                                  : QString();
        if (piece.reference && composeReads(reference)) {
            out += reference;
            continue;
        }
        if (piece.reference)
            unread.append(piece.text);
        // Also takes the references Compose cannot read: ${A#x} becomes $${A#x}, which Compose
        // turns back into the text ${A#x}. The copy is needed because replace() changes its string
        // in place.
        out += QString(piece.text).replace(u'$', u"$$"_s);
    }
    return out;
}

// Kubernetes reads "$$" as "$" and "$(NAME)" as an earlier variable of the list; any other
// "$" is kept. So a literal "$" is doubled where a "$" or "(" follows it.
QString kubernetesLiteral(QStringView text, QChar next)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text[i];
        // At the end of the text the first character of what follows decides, since "$" and "("
        // may lie in different pieces. "$(A)" becomes "$$(A)"; "$$" becomes "$$$", which
        // Kubernetes reads as one escaped dollar and one plain one.
        const QChar after = i + 1 < text.size() ? text[i + 1] : next;
        if (text[i] == u'$' && (after == u'$' || after == u'('))
            out += u'$';
    }
    return out;
}

// The value as Kubernetes reads it: a reference to a variable set above it in the list is
// $(NAME); any other reference is text Kubernetes passes on as it stands, which `unread` gets.
QString kubernetesValue(const ShellValue::Pieces &pieces, const QSet<QString> &above, QStringList &unread)
{
    // Built in two passes, because escaping a literal depends on how the next part will be
    // written. A literal "$" before $(A) must see that part's "$" and be doubled, or the two
    // dollars would be read together as an escape.
    QList<std::pair<QString, bool>> parts; // text, whether it is written as it stands
    for (const ShellValue::Piece &piece : pieces) {
        const std::optional<QString> name = piece.reference ? ShellValue::referenceName(piece.text) : std::nullopt;
        if (name && above.contains(*name)) {
            parts.append({u"$("_s + *name + u')', true});
            continue;
        }
        if (piece.reference)
            unread.append(piece.text);
        // A reference that cannot be carried over goes through the same escaping as literal text;
        // $HOME comes out unchanged.
        parts.append({piece.text, false});
    }
    QString out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].second) {
            out += parts[i].first;
            continue;
        }
        const QChar next = i + 1 < parts.size() && !parts[i + 1].first.isEmpty() ? parts[i + 1].first.front() : QChar();
        out += kubernetesLiteral(parts[i].first, next);
    }
    return out;
}

QString unreadNote(const QString &key, const QStringList &references, const QString &target)
{
    QStringList shown = references;
    // Repeats go first, since the wording turns on how many different references are left. $A and
    // ${A} count as two, being compared as text.
    shown.removeDuplicates();
    return key + u" holds "_s + shown.join(u", "_s) + u", which "_s + target
        + (shown.size() == 1 ? u" does not expand as the shell does: it keeps the text as written."_s
                             : u" do not expand as the shell does: they keep the text as written."_s);
}

struct Exported
{
    // Holds the export without its notes; exportText() decides whether to put them in front.
    QString text;
    QStringList notes; // what the target cannot carry of the shell's meaning
};

Exported exported(const QList<Variable> &variables, int format, bool mask)
{
    QStringList keys;
    QHash<QString, QString> values;
    QHash<QString, ShellValue::Pieces> words;
    QSet<QString> secrets;
    for (const Variable &variable : variables) {
        // A repeated name keeps its first place but takes its last value, as a shell would end up
        // with: A=1, B=2, A=3 exports A=3 and then B=2. The test has to come before the insert
        // below.
        if (!values.contains(variable.key))
            keys.append(variable.key);
        values.insert(variable.key, variable.value);
        // A variable that carries no pieces is exported as one literal, its value.
        words.insert(variable.key, variable.pieces.isEmpty() ? ShellValue::Pieces{{variable.value, false}} : variable.pieces);
        // One secret occurrence is enough to hide the name, even if the last value alone would not
        // count as secret.
        if (variable.kind == Kind::secret)
            secrets.insert(variable.key);
    }
    const auto masked = [&](const QString &key) { return mask && secrets.contains(key); };
    const auto reference = [](const QString &key) { return QStringLiteral("${") + key + u'}'; };

    Exported out;
    QStringList entries;
    switch (format) {
    case 1: {
        QelJSON::Object members;
        for (const QString &key : std::as_const(keys)) {
            members.append(QelJSON::Member{key, QelJSON(masked(key) ? reference(key) : values.value(key))});
            if (masked(key))
                out.notes.append(key + u" is hidden as "_s + reference(key)
                                 + u", which JSON keeps as text: Show secrets writes its value."_s);
            // JSON expands nothing, so each reference still open is reported. For a masked name
            // the note above is the only one, as its value is not written.
            QStringList unread;
            for (const ShellValue::Piece &piece : words.value(key)) {
                if (piece.reference)
                    unread.append(piece.text);
            }
            if (!masked(key) && !unread.isEmpty())
                out.notes.append(unreadNote(key, unread, u"JSON"_s));
        }
        QelJSON::write(QelJSON(std::move(members)), out.text, QStringView(u"  "));
        return out;
    }
    // No notes here or for the Docker flags: a shell reads both and expands the references itself.
    case 2:
        for (const QString &key : std::as_const(keys))
            entries.append(QStringLiteral("export ") + key + u'=' + shellQuoted(words.value(key), masked(key), key));
        out.text = entries.join(u'\n');
        return out;
    case 3:
        for (const QString &key : std::as_const(keys))
            entries.append(QStringLiteral("-e ") + key + u'=' + shellQuoted(words.value(key), masked(key), key));
        // The backslash and line break stand between the flags and not after the last, so the
        // lines paste as one command.
        out.text = entries.join(QStringLiteral(" \\\n"));
        return out;
    case 4: {
        QSet<QString> above;
        for (const QString &key : std::as_const(keys)) {
            QString value;
            if (masked(key)) {
                value = reference(key);
                out.notes.append(key + u" is hidden as "_s + reference(key)
                                 + u", which Kubernetes passes on as text: give its value from a Secret (valueFrom)."_s);
            } else {
                QStringList unread;
                value = kubernetesValue(words.value(key), above, unread);
                if (!unread.isEmpty())
                    out.notes.append(unreadNote(key, unread, u"Kubernetes (it expands only $(NAME) of a variable above)"_s));
            }
            // A JSON string is also a valid double-quoted YAML scalar. The quotes keep 8080 or
            // true a string, which Kubernetes requires of an environment value.
            entries.append(QStringLiteral("  - name: ") + QelYAML::string(key) + QStringLiteral("\n    value: ")
                           + QelJSON::quote(value));
            // Added after its own value is built: a variable that refers to itself, like PATH, has
            // no earlier entry to point to.
            above.insert(key);
        }
        out.text = QStringLiteral("env:\n") + entries.join(u'\n');
        return out;
    }
    // Takes code 5 and every code without a case of its own.
    default:
        for (const QString &key : std::as_const(keys)) {
            QStringList unread;
            // A masked name needs no note here, unlike in JSON and Kubernetes, because Compose
            // fills ${NAME} from its environment.
            const QString x = masked(key) ? reference(key) : composeValue(words.value(key), unread);
            if (!unread.isEmpty())
                out.notes.append(unreadNote(key, unread, u"Compose"_s));
            entries.append(QStringLiteral("  ") + QelYAML::string(key) + QStringLiteral(": ") + QelYAML::string(x));
        }
        out.text = QStringLiteral("environment:\n") + entries.join(u'\n');
        return out;
    }
}

} // namespace

QString exportText(const QList<Variable> &variables, int format, bool mask)
{
    Exported out = exported(variables, format, mask);
    // YAML carries its notes as comments at its top; JSON has no comments.
    if (out.notes.isEmpty() || format == 1 || format == 2 || format == 3)
        return out.text;
    QString text;
    for (const QString &note : std::as_const(out.notes))
        text += u"# "_s + note + u'\n';
    return text + out.text;
}

QStringList exportNotes(const QList<Variable> &variables, int format, bool mask)
{
    // Runs the full export again and keeps only the notes, so they match the text of exportText()
    // only for the same variables, format and mask.
    return exported(variables, format, mask).notes;
}

Result compute(QStringView input, int format, bool mask, const std::optional<QString> &list)
{
    Parsed parsed = parse(input);
    Result result;
    result.variables = std::move(parsed.variables);
    result.invalid = std::move(parsed.invalid);
    result.sourceKind = std::move(parsed.sourceKind);
    result.jsonError = std::move(parsed.jsonError);
    // The modes are tried in a fixed order: errors, the folder list, an export, then the table.
    // The first that applies returns.
    if (result.jsonError) {
        result.status = QStringLiteral("Invalid JSON");
        result.facts = {*result.jsonError};
        return result;
    }
    if (parsed.expansionStopped) {
        // What was read before the line stands on its own, but a table or an export of part
        // of the text would pass for all of it.
        result.expansionStopped = parsed.expansionStopped;
        result.variables.clear();
        result.invalid.clear();
        result.status = u"References expand past "_s + CoreTypes::ExpansionLimits::characters(ShellValue::Scope::limit);
        result.facts = {u"Reading stopped at line "_s + QString::number(*parsed.expansionStopped)};
        result.warning = true;
        return result;
    }

    // Sets of names, so the counts shown are of different names and not of lines: A set three
    // times is one variable and one duplicate.
    QSet<QString> all, secrets, duplicates;
    QString firstSecret;
    const Variable *listed = nullptr;
    for (const Variable &variable : std::as_const(result.variables)) {
        all.insert(variable.key);
        if (variable.kind == Kind::secret) {
            // Caught while the set is still empty, because QSet keeps no order to ask for the
            // first one later.
            if (secrets.isEmpty())
                firstSecret = variable.key;
            secrets.insert(variable.key);
        }
        if (variable.duplicate)
            duplicates.insert(variable.key);
        // The last match wins, as in a shell. The pointer stays valid because result.variables is
        // not changed after this. If no variable has the name, listed stays null and the call goes
        // on to the export or the table.
        if (list && variable.key == *list)
            listed = &variable;
    }

    if (listed) {
        const QStringList paths = folderPaths(listed->value);
        QHash<QString, int> counts;
        for (const QString &path : paths)
            ++counts[path];
        bool anyEmpty = false;
        for (qsizetype i = 0; i < paths.size(); ++i) {
            const QString &path = paths[i];
            anyEmpty = anyEmpty || path.isEmpty();
            // Emptiness is tested first, so repeated empty entries show as EMPTY and not as
            // DUPLICATE. Paths are compared as text: "/a" and "/a/" are different.
            const QString status = path.isEmpty()               ? QStringLiteral("EMPTY")
                                   : counts.value(path) >= 2 ? QStringLiteral("DUPLICATE")
                                                             : QStringLiteral("OK");
            result.folders.append(Folder{int(i), path, status});
        }
        qint64 repeated = 0;
        // Adds one for each path that occurs more than once, not for each repeat: "/a:/b:/a:/a"
        // gives 1.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            repeated += it.value() > 1;
        result.listLine = listed->line;
        result.status = pluralizedCount(paths.size(), std::nullopt, QStringLiteral("folder"));
        result.facts = {repeated == 0 ? QStringLiteral("No duplicates")
                                      : pluralizedCount(repeated, std::nullopt, QStringLiteral("duplicate path"))};
        // An empty entry alone also warns: in a shell's PATH it stands for the current directory.
        result.warning = repeated > 0 || anyEmpty;
        result.copyText = paths.join(u'\n');
        return result;
    }

    if (format != 0) {
        result.output = exportText(result.variables, format, mask);
        result.status = result.sourceKind + QStringLiteral(" \u2192 ") + formatName(format);
        if (mask && secrets.size() == 1)
            result.facts = {QStringLiteral("Secret kept as ${") + firstSecret + u'}'};
        else if (mask && secrets.size() > 1)
            result.facts = {QString::number(secrets.size()) + QStringLiteral(" secrets kept as references")};
        // What the target cannot mean as the shell does: at the top of a YAML export, here for JSON.
        const QStringList notes = exportNotes(result.variables, format, mask);
        // JSON cannot hold comments, so its notes go into the facts in full; a YAML export carries
        // them itself, and a count is enough.
        if (format == 1)
            result.facts += notes;
        else if (!notes.isEmpty())
            result.facts.append(notes.size() == 1 ? u"1 note at the top"_s : QString::number(notes.size()) + u" notes at the top"_s);
        result.warning = !notes.isEmpty();
        result.copyText = result.output;
        return result;
    }

    result.status = pluralizedCount(all.size(), std::nullopt, QStringLiteral("variable"));
    if (!secrets.isEmpty()) {
        if (!mask)
            result.facts.append(pluralizedCount(secrets.size(), std::nullopt, QStringLiteral("secret")));
        else if (secrets.size() == 1)
            result.facts.append(QStringLiteral("1 secret hidden"));
        else
            result.facts.append(QString::number(secrets.size()) + QStringLiteral(" secrets hidden"));
    }
    if (!duplicates.isEmpty())
        result.facts.append(QString::number(duplicates.size()) + QStringLiteral(" duplicated"));
    if (!result.invalid.isEmpty())
        result.facts.append(pluralizedCount(result.invalid.size(), std::nullopt, QStringLiteral("invalid line")));
    // Gathered over all variables and made unique once more, since unsetNames() removes repeats
    // only within one value.
    QStringList unset;
    for (const Variable &variable : std::as_const(result.variables))
        unset += unsetNames(variable);
    unset.removeDuplicates();
    if (unset.size() == 1)
        result.facts.append(u"${"_s + unset.front() + u"} is used before it is set: empty unless the environment sets it"_s);
    else if (unset.size() > 1)
        result.facts.append(QString::number(unset.size())
                            + u" names are used before they are set: empty unless the environment sets them"_s);
    // Secrets alone do not raise the warning.
    result.warning = !duplicates.isEmpty() || !result.invalid.isEmpty() || !unset.isEmpty();
    QStringList lines;
    lines.reserve(result.variables.size());
    // One line for each variable as read, repeats included, with values unquoted: this is the
    // table as text, not something to run. The qualified name is needed because the parameter mask
    // hides the function.
    for (const Variable &variable : std::as_const(result.variables))
        lines.append(variable.key + u'=' + (variable.kind == Kind::secret && mask ? QelEnvCompute::mask(variable.value) : variable.value));
    result.copyText = lines.join(u'\n');
    return result;
}

} // namespace DesktopWorkspace::QelEnvCompute
