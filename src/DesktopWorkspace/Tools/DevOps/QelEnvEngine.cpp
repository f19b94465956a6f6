/*
 * Parses two .env texts, lists their problems by line and compares the values their keys end up
 * with. diff runs parse on both, then effectiveValues expands the references in entry order and
 * may add a problem of its own; the rows come from comparing the expanded values. parse works on
 * one text with normalised line ends, so a quoted value can run over several lines and its place
 * is a plain offset. diffText and problemsText write the results as tab-separated tables, with
 * displayValue masking what looksSecret flags unless the caller asks to reveal it.
 */
#include "DesktopWorkspace/Tools/DevOps/QelEnvEngine.h"

#include "Engines/Secrets/QelSecretFinder.h"
#include "Engines/Env/ShellValue.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace DesktopWorkspace::QelEnvEngine {

namespace {

namespace ShellValue = StructuredData::ShellValue;
using HostPlatform::Regex;
using HostPlatform::Text::trimmedWhitespace;

// The mask has the same length for every value, so it does not give away how long the hidden text
// is.
const QString bullets = QStringLiteral("••••");

const Regex &secretKeyPattern()
{
    // Matches anywhere in the name and in any letter case, so db_pwd counts through PWD. The
    // pattern is a function-local static, compiled on first use and then shared.
    static const Regex pattern(
        u"(SECRET|TOKEN|PASSW|PASSWD|PWD|PRIVATE|CREDENTIAL|API_?KEY|ACCESS_?KEY|AUTH|DSN|SALT|SIGNING|CERT|COOKIE|SESSION)",
        Regex::CaseInsensitive);
    return pattern;
}

// Credential prefixes as their issuers document them: payment keys by kind and mode, the
// bare secret-key code, code-hosting and chat tokens by kind, cloud access-key ids, a
// personal access token, a package-registry token and a mail-delivery key.
const Regex &secretValuePattern()
{
    // The longer form with a mode comes before the bare sk prefix because the first alternative
    // that matches wins, and displayValue shows the matched part: "sk_test_1" keeps "sk_test_",
    // not just "sk_".
    static const Regex pattern(
        u"^(?:(?:sk|pk|rk)[-_](?:test|live)[-_]|sk[-_]|gh[pousr]_|xox[baprs]-|AKIA|ASIA|glpat-|npm_|SG\\.)");
    return pattern;
}

const Regex &credentialURLPattern()
{
    static const Regex pattern(u"^[a-z][a-z0-9+.-]*://[^/@\\s]+:[^/@\\s]+@", Regex::CaseInsensitive);
    return pattern;
}

const Regex &schemePattern()
{
    static const Regex pattern(u"^[a-z][a-z0-9+.-]*://", Regex::CaseInsensitive);
    return pattern;
}

// Accepts ASCII letters, digits, underscores and dots, with a letter or underscore first: "A.B1"
// passes, while "1A", "A-B" and the empty key do not.
bool isKey(QStringView key)
{
    const auto isStart = [](char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (key.isEmpty() || !isStart(key[0].unicode()))
        return false;
    return std::all_of(key.begin() + 1, key.end(), [&](QChar c) {
        const char16_t u = c.unicode();
        return isStart(u) || (u >= '0' && u <= '9') || u == '.';
    });
}

QString quoted(QStringView text)
{
    return QStringLiteral("“").append(text).append(u'”');
}

// The text with each line's final carriage return dropped, shared with the input when it
// has none, and where each of its lines starts.
struct Lines
{
    QString text;
    QList<qsizetype> starts; // one per line, then text.size() + 1

    explicit Lines(const QString &input)
        : text(input)
    {
        if (text.contains(u'\r')) {
            // Only a carriage return before a newline or at the very end of the text is dropped;
            // one in the middle of a line stays as content.
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (text.endsWith(u'\r'))
                text.chop(1);
        }
        starts.append(0);
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i] == u'\n')
                starts.append(i + 1);
        starts.append(text.size() + 1);
    }

    qsizetype count() const { return starts.size() - 1; }
    QStringView line(qsizetype index) const
    {
        return QStringView(text).sliced(starts[index], starts[index + 1] - 1 - starts[index]);
    }
    // The line holding `offset`.
    qsizetype lineAt(qsizetype offset) const
    {
        return std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1;
    }
};

// Finds closing quotes over the whole text. A search that reached the end without one fails
// for every later start too (a later opening quote was itself passed over escaped), so each
// quote character is searched to the end at most once.
class QuoteSearch
{
public:
    explicit QuoteSearch(QStringView text)
        : m_text(text)
    {
    }

    // Takes and returns offsets into the whole text, while closingQuote counts from the slice it
    // is given. The two quote characters keep separate failure marks, since a missing double quote
    // says nothing about single ones.
    std::optional<qsizetype> find(qsizetype from, QChar quote)
    {
        qsizetype &failed = quote == u'"' ? m_doubleFailedFrom : m_singleFailedFrom;
        if (failed >= 0 && from >= failed)
            return std::nullopt;
        const auto found = closingQuote(m_text.sliced(from), quote);
        if (!found) {
            failed = from;
            return std::nullopt;
        }
        return from + *found;
    }

private:
    QStringView m_text;
    qsizetype m_doubleFailedFrom = -1;
    qsizetype m_singleFailedFrom = -1;
};

} // namespace

QString rawValue(Level level)
{
    return level == Level::error ? QStringLiteral("ERROR") : QStringLiteral("WARN");
}

QString rawValue(Change change)
{
    switch (change) {
    case Change::changed: return QStringLiteral("CHANGED");
    case Change::missing: return QStringLiteral("MISSING");
    case Change::extra: return QStringLiteral("EXTRA");
    }
    return {};
}

std::optional<Change> changeFromRawValue(QStringView raw)
{
    // Goes through rawValue, so the two directions cannot drift apart. The comparison is
    // case-sensitive, and an unknown text gives none.
    for (Change change : {Change::changed, Change::missing, Change::extra})
        if (raw == rawValue(change))
            return change;
    return std::nullopt;
}

// The text starts just behind the opening quote, and the result is an index into it. A backslash
// hides the next character only inside double quotes: for a\"b" the answer is 4 with a double
// quote, while in single quotes a backslash is plain text and the first quote ends the value.
std::optional<qsizetype> closingQuote(QStringView text, QChar quote)
{
    bool escaped = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (escaped)
            escaped = false;
        else if (quote == u'"' && text[i] == u'\\')
            escaped = true;
        else if (text[i] == quote)
            return i;
    }
    return std::nullopt;
}

Parsed parse(const QString &input)
{
    const Lines lines(input);
    // Holds a view into lines.text, which therefore has to stay alive and unchanged for the whole
    // parse.
    QuoteSearch quotes(lines.text);
    Parsed parsed;
    // A final newline leaves an empty last line that is not counted: "A=1\n" has one line, and an
    // empty text has none.
    parsed.lines = int(lines.count() - (lines.line(lines.count() - 1).isEmpty() ? 1 : 0));
    QSet<QString> seen;
    // Takes the zero-based index and stores the line number counted from 1.
    const auto problem = [&](Level level, qsizetype index, const QString &text) {
        parsed.problems.append(Problem{level, int(index + 1), text});
    };

    for (qsizetype index = 0; index < lines.count(); ++index) {
        const QStringView raw = lines.line(index);
        QStringView line = trimmedWhitespace(raw);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u"export "))
            line = trimmedWhitespace(line.sliced(7));
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            problem(Level::error, index,
                    QStringLiteral("Line has no =: ") + quoted(HostPlatform::Text::graphemeSlice(line, 0, 30)));
            continue;
        }
        const QString key = trimmedWhitespace(line.first(equals)).toString();
        // Tested before isKey so that "MY KEY=1" gets a message about the space. This and the
        // other key errors skip the line, so it yields no entry.
        if (key.contains(u' ') || key.contains(u'\t')) {
            problem(Level::error, index, QStringLiteral("Key has a space: ") + quoted(key));
            continue;
        }
        if (!isKey(key)) {
            problem(Level::error, index,
                    key.isEmpty() ? QStringLiteral("Key is missing before =")
                                  : QStringLiteral("Key ") + quoted(key) + QStringLiteral(" must start with a letter or _"));
            continue;
        }

        // Blanks around "=" make a line a shell runs as a command (SPACED = bad runs SPACED),
        // though a .env reader takes it; a blank before a comment only is an empty value.
        const QStringView afterEquals = line.sliced(equals + 1);
        const QStringView valueText = trimmedWhitespace(afterEquals);
        const bool blankBefore = equals > 0 && line[equals - 1].isSpace();
        const bool blankAfter = !afterEquals.isEmpty() && afterEquals.front().isSpace() && !valueText.isEmpty()
            && !valueText.startsWith(u'#');
        // Reported without skipping the line: the entry is still stored and compared. With the
        // blank only after the sign, as in "A= run fast", the shell would run the value's first
        // word, "run".
        if (blankBefore || blankAfter) {
            const QString command = blankBefore ? key : valueText.toString().section(u' ', 0, 0);
            problem(Level::error, index, QStringLiteral("Space around =: a shell runs ") + quoted(command)
                                             + QStringLiteral(" as a command"));
        }

        // Remembers where the entry starts, because a quoted value over several lines moves index
        // forward.
        const qsizetype keyIndex = index;
        QStringView value = valueText;
        const QChar quote = value.startsWith(u'"') || value.startsWith(u'\'') ? value[0] : QChar();
        QString stored;
        if (value.startsWith(u'"') || value.startsWith(u'\'')) {
            // The value is a view into lines.text, so the pointer difference is its offset there;
            // adding 1 steps over the opening quote. Copying the line into a string of its own
            // would break this.
            const qsizetype open = value.data() - lines.text.constData() + 1;
            const auto close = quotes.find(open, value[0]);
            if (close) {
                stored = HostPlatform::Text::sharedSlice(lines.text, QStringView(lines.text).sliced(open, *close - open));
                index = std::max(index, lines.lineAt(*close));
            } else {
                // The value becomes all the remaining text, but index stays, so the following
                // lines are still parsed as entries of their own.
                problem(Level::error, index, QStringLiteral("Quote is never closed"));
                stored = HostPlatform::Text::sharedSlice(lines.text, QStringView(lines.text).sliced(open));
            }
        } else {
            // A hash starts a comment only behind a blank: "A= # note" is empty and "A=x # note"
            // is "x", while "A=#x" keeps "#x". front() is valid here because a value that starts
            // with a hash means afterEquals is not empty.
            const bool commentOnly = valueText.startsWith(u'#') && afterEquals.front().isSpace();
            const qsizetype comment = commentOnly ? 0 : value.indexOf(u" #");
            if (comment >= 0) {
                // The blanks before a comment are cut off without a warning. The test for trailing
                // blanks below looks at `raw`, because `line` has already been trimmed.
                value = trimmedWhitespace(value.first(comment));
            } else if (raw.endsWith(u' ') || raw.endsWith(u'\t')) {
                problem(Level::warn, index, QStringLiteral("Trailing spaces in the value"));
            }
            stored = value.toString();
        }
        // A repeated key is reported at its later line, yet its entry is kept, so the list can
        // hold the same key more than once.
        if (seen.contains(key))
            problem(Level::error, keyIndex, key + QStringLiteral(" is set twice"));
        seen.insert(key);
        parsed.entries.append(Entry{key, std::move(stored), int(keyIndex + 1), quote});
    }
    // effectiveValues searches this list by line, so it has to be sorted. The stable sort keeps
    // several problems of one line in the order they were found.
    std::stable_sort(parsed.problems.begin(), parsed.problems.end(),
                     [](const Problem &a, const Problem &b) { return a.line < b.line; });
    return parsed;
}

bool Diff::sameKeys() const
{
    // A changed value does not count against this; missing and extra keys do. With no rows at all
    // the answer is true.
    return std::all_of(rows.begin(), rows.end(), [](const Row &row) { return row.change == Change::changed; });
}

int Diff::missingCount() const
{
    return int(std::count_if(rows.begin(), rows.end(), [](const Row &row) { return row.change == Change::missing; }));
}

// Expands the entries in file order, each against the variables set by the entries before it.
// Besides returning the values it can add a problem to `parsed`, so it has to run before the
// problems are shown.
QHash<QString, QString> effectiveValues(Parsed &parsed)
{
    ShellValue::Scope scope;
    bool stopped = false;
    for (const Entry &entry : std::as_const(parsed.entries)) {
        // A single-quoted value is one literal piece, as in a shell, so nothing in it is looked
        // up.
        ShellValue::Pieces written = entry.quote == u'\''
            ? ShellValue::Pieces{{entry.value, false}}
            : ShellValue::references(entry.value);
        std::optional<ShellValue::Pieces> expanded = stopped ? std::nullopt : scope.expanded(written);
        // When an expansion exceeds the limit, this entry and all later ones are kept as written.
        // `stopped` makes sure the problem is reported once, at the entry where it happened.
        if (!expanded && !stopped) {
            stopped = true;
            Problem problem{Level::error, entry.line,
                            QStringLiteral("References expand past ")
                                + CoreTypes::ExpansionLimits::characters(ShellValue::Scope::limit)
                                + QStringLiteral(": from here on values are compared as written")};
            // Inserts behind the last problem of the same or an earlier line, which keeps the list
            // sorted.
            const auto at = std::upper_bound(parsed.problems.begin(), parsed.problems.end(), problem.line,
                                             [](int line, const Problem &other) { return line < other.line; });
            parsed.problems.insert(at, std::move(problem));
        }
        scope.set(entry.key, expanded ? std::move(*expanded) : ShellValue::Pieces{{entry.value, false}});
    }
    QHash<QString, QString> values;
    for (auto it = scope.variables().cbegin(); it != scope.variables().cend(); ++it)
        values.insert(it.key(), ShellValue::text(it.value()));
    return values;
}

Diff diff(const QString &first, const QString &second)
{
    Diff result{{}, parse(first), parse(second)};
    const QHash<QString, QString> a = effectiveValues(result.a);
    const QHash<QString, QString> b = effectiveValues(result.b);
    QSet<QString> done;
    // Rows follow the order of the first text, then come the keys found only in the second. `done`
    // gives each key one row at most, even when it is set twice or stands in both texts.
    for (const Parsed *side : {&result.a, &result.b}) {
        for (const Entry &entry : side->entries) {
            if (done.contains(entry.key))
                continue;
            done.insert(entry.key);
            const auto inA = a.constFind(entry.key);
            const auto inB = b.constFind(entry.key);
            if (inA != a.cend() && inB != b.cend()) {
                // Equal values give no row. The comparison uses expanded values, so two entries
                // written differently can still be equal.
                if (*inA != *inB)
                    result.rows.append(Row{Change::changed, entry.key, *inA, *inB});
            } else if (inA != a.cend()) {
                result.rows.append(Row{Change::missing, entry.key, *inA, std::nullopt});
            } else {
                result.rows.append(Row{Change::extra, entry.key, std::nullopt, *inB});
            }
        }
    }
    return result;
}

bool looksSecret(QStringView key, QStringView value)
{
    if (secretKeyPattern().containsMatch(key) || secretValuePattern().containsMatch(value)
        || credentialURLPattern().containsMatch(value) || QelSecretFinder::isSensitiveName(key)
        || QelSecretFinder::holdsCredential(value))
        return true;
    // Neither the name nor the form gave it away, so what remains is a guess at random-looking
    // tokens: at least 24 characters without a space or "://", holding both a digit and a letter.
    // A long plain word therefore stays visible.
    if (value.contains(u' ') || value.contains(u"://") || HostPlatform::Text::graphemeCount(value) < 24)
        return false;
    bool number = false;
    bool letter = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // Characters outside the basic plane take two UTF-16 units. They are joined before the
        // test, and the second unit is skipped below.
        const char32_t c = value[i].isHighSurrogate() && i + 1 < value.size()
                               ? QChar::surrogateToUcs4(value[i], value[i + 1])
                               : value[i].unicode();
        number = number || QChar::isNumber(c);
        letter = letter || QChar::isLetter(c);
        if (c > 0xFFFF)
            ++i;
    }
    return number && letter;
}

QString displayValue(QStringView key, const QString &value, bool reveal)
{
    if (reveal || value.isEmpty() || !looksSecret(key, value))
        return value;
    // Keeps the known prefix, so the kind of key stays readable: "sk_test_1" is shown as
    // "sk_test_••••".
    if (const auto prefix = secretValuePattern().firstMatch(value))
        return prefix->captured(value).toString() + bullets;
    if (const auto scheme = schemePattern().firstMatch(value)) {
        // The secret of an address is its user part (and a path for a secret-named key); its
        // host stays, so that two addresses that differ where they point can be told apart.
        const QStringView rest = QStringView(value).sliced(scheme->whole.end);
        qsizetype end = 0;
        // The authority ends at the first slash, question mark or hash, so an @ further back in
        // the path or query is not taken for the end of the user part.
        while (end < rest.size() && rest[end] != u'/' && rest[end] != u'?' && rest[end] != u'#')
            ++end;
        const QStringView authority = rest.first(end);
        const QString shown = scheme->captured(value).toString();
        if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
            const qsizetype colon = authority.first(at).indexOf(u':');
            const QString user = colon >= 0 ? authority.first(colon + 1).toString() : QString();
            return shown + user + bullets + authority.sliced(at).toString() + rest.sliced(end).toString();
        }
        return shown + authority.toString() + (end < rest.size() ? u'/' + bullets : QString());
    }
    return bullets;
}

QString diffText(const Diff &diff, bool reveal)
{
    QStringList lines{QStringLiteral("Change\tKey\tA\tB")};
    const auto cell = [&](const QString &key, const std::optional<QString> &value) {
        // The dash stands for a key the side does not have; a key set to nothing gives an empty
        // cell, so the two can be told apart.
        return value ? displayValue(key, *value, reveal) : QStringLiteral("—");
    };
    for (const Row &row : diff.rows)
        lines.append(QStringList{rawValue(row.change), row.key, cell(row.key, row.a), cell(row.key, row.b)}.join(u'\t'));
    return lines.join(u'\n');
}

QString problemsText(const QList<Problem> &problems)
{
    QStringList lines{QStringLiteral("Level\tLine\tProblem")};
    for (const Problem &problem : problems)
        lines.append(QStringList{rawValue(problem.level), QString::number(problem.line), problem.text}.join(u'\t'));
    return lines.join(u'\n');
}

} // namespace DesktopWorkspace::QelEnvEngine
