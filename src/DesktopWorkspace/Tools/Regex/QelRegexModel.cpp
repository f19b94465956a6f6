/*
 * Holds the regex tool's inputs and turns the newest evaluation into a status line, table rows,
 * highlights and export text. A setter stores its value and submits an evaluation to m_work, whose
 * signals are passed on as changed(), so a listener needs only that one signal. What the screen
 * shows is worked out on demand from result() together with the current inputs and is not cached
 * here. The diagnosis feeds the status, so an error is classed in one place.
 */
#include "DesktopWorkspace/Tools/Regex/QelRegexModel.h"

#include "Engines/Text/QelCountedNoun.h"
#include "Engines/JSON/QelJSON.h"
#include "HostPlatform/Regex.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

// The UTF-16 length of a capture from its escaped display form.
qsizetype capturedLength(const QString &escaped)
{
    // Wrapping the escaped form in quotes lets the JSON parser undo the escapes: a\nb is four
    // units as displayed but three in the text. If that fails to parse, the displayed length is
    // used.
    const auto value = QelJSON::parse(QString(u'"' + escaped + u'"'));
    return value && value->isString() ? value->toString().size() : escaped.size();
}

// The end is exclusive: start 3 and length 4 give 3–7, and an empty match at 3 gives 3–3.
QString range(qsizetype start, qsizetype length)
{
    return QString::number(start) + u'\u2013' + QString::number(start + length);
}

} // namespace

QelRegexModel::QelRegexModel(QObject *parent)
    : QelRegexModel(QelJSRegex(), parent)
{
}

QelRegexModel::QelRegexModel(QelJSRegex engine, QObject *parent)
    : QelModel(parent)
    , m_flags{{u'g', true}, {u'i', false}, {u'm', true}, {u's', false}, {u'u', false}, {u'y', false}}
    , m_engine(std::move(engine))
    , m_work(Result{})
{
    // The work reports a new value and a change of its working state separately; both alter
    // status(), so both must reach changed().
    connect(&m_work, &QelLatestWorkBase::valueChanged, this, &QelModel::changed);
    connect(&m_work, &QelLatestWorkBase::isWorkingChanged, this, &QelModel::changed);
}

void QelRegexModel::setPattern(const QString &pattern)
{
    // The update announces the new pattern before the evaluation is submitted, so a listener may
    // see it beside the result of the old one. The other setters follow the same order.
    update(m_pattern, pattern);
    scheduleEvaluate();
}

void QelRegexModel::setText(const QString &text)
{
    update(m_text, text);
    scheduleEvaluate();
}

void QelRegexModel::setReplacement(const QString &replacement)
{
    update(m_replacement, replacement);
    scheduleEvaluate();
}

void QelRegexModel::setFlags(const Flags &flags)
{
    update(m_flags, flags);
    scheduleEvaluate();
}

void QelRegexModel::scheduleEvaluate()
{
    // The lambda holds its own copies of the engine and the inputs, so later edits to the model
    // can't alter an evaluation already submitted.
    m_work.submit(false, [engine = m_engine, pattern = m_pattern, flags = flagLetters(), text = m_text,
                          replacement = m_replacement] { return engine.evaluate(pattern, flags, text, replacement); });
}

const QList<QelRegexModel::FlagChoice> &QelRegexModel::flagChoices()
{
    static const QList<FlagChoice> choices{
        {u'g', u"Global"_s}, {u'i', u"Ignore case"_s}, {u'm', u"Multiline"_s},
        {u's', u"Dot matches newline"_s}, {u'u', u"Unicode"_s}, {u'y', u"Sticky"_s},
    };
    return choices;
}

QString QelRegexModel::flagLetters() const
{
    QString letters;
    // Walking the table rather than the map fixes the order, and a letter absent from the map
    // counts as off.
    for (const FlagChoice &choice : flagChoices())
        if (m_flags.value(choice.letter))
            letters += choice.letter;
    return letters;
}

QString QelRegexModel::outputText() const
{
    if (m_tab == 1)
        return result().replaced;
    // With no rows to list, the Groups tab falls through to the pattern literal, as the Explain
    // tab does.
    if (m_tab == 0) {
        if (const QList<GroupRow> rows = groupRows(); !rows.isEmpty())
            return groupRowsText(rows);
    }
    return u'/' + m_pattern + u'/' + flagLetters();
}

QString QelRegexModel::groupRowsText(const QList<GroupRow> &rows)
{
    QStringList lines{u"Match\tGroup\tValue\tPosition"_s};
    for (const GroupRow &row : rows)
        lines.append(QString::number(row.match) + u'\t' + row.group + u'\t' + row.value + u'\t' + row.position);
    return lines.join(u'\n');
}

std::optional<QelRegexModel::Diagnosis> QelRegexModel::diagnosis() const
{
    const std::optional<QString> &error = result().error;
    // An error that starts with "Stopped after" means the run was cut short, not that the pattern
    // is malformed, so it is left to status() as a warning.
    if (!error || m_pattern.isEmpty() || error->startsWith(u"Stopped after"))
        return std::nullopt;
    // The local checker is asked only once the engine has reported an error, so it can't flag a
    // pattern the engine accepts. It comes first because its finding may carry a column.
    if (auto found = checkPattern(m_pattern))
        return found;
    // The engine's prefix, with the pattern and flags it echoes.
    static const HostPlatform::Regex prefix(u"^Invalid regular expression: (/.*/[a-z]*: )?");
    return Diagnosis{u"Pattern has an error"_s, prefix.replaceAll(*error, u""), std::nullopt};
}

QelRegexModel::Status QelRegexModel::status() const
{
    if (m_work.isWorking())
        return {u"Evaluating\u2026"_s, QelStatusTone::none, {}};
    if (m_pattern.isEmpty())
        return {};
    if (const auto found = diagnosis()) {
        QStringList facts;
        if (found->column)
            facts.append(u"Column "_s + QString::number(*found->column));
        // The general title says nothing specific, so the detail takes its place; a specific title
        // is shown as it is.
        return {found->title == u"Pattern has an error" ? found->detail : found->title, QelStatusTone::error, facts};
    }
    const Result &current = result();
    if (current.error)
        return {*current.error, QelStatusTone::warning, {u"JavaScript"_s}};
    if (current.matches.isEmpty())
        return {u"No match"_s, QelStatusTone::info, {u"JavaScript"_s}};
    QStringList facts;
    // One is taken off for the whole match: a groupCount of 3 is shown as 2 groups. Reading the
    // first match is valid because an empty list has returned above.
    const int groups = current.matches.first().groupCount - 1;
    if (groups >= 1)
        facts.append(pluralizedCount(groups, u"groups"_s, u"group"_s));
    facts.append(u"JavaScript"_s);
    if (current.isCapped()) {
        // The runner keeps the first matches and counts the rest: the total is the text's,
        // the list and highlights are the first ones only.
        facts.prepend(u"First "_s + QLocale().toString(current.matches.size()) + u" shown"_s);
        if (!current.counted)
            return {u"At least "_s + pluralizedCount(current.count, u"matches"_s, u"match"_s), QelStatusTone::warning, facts};
    }
    return {pluralizedCount(current.count, u"matches"_s, u"match"_s), QelStatusTone::ok, facts};
}

QList<QelRegexModel::GroupRow> QelRegexModel::groupRows() const
{
    QList<GroupRow> rows;
    const QList<QelJSRegex::Match> &matches = result().matches;
    const qsizetype count = std::min(maximumGroupRowMatches, matches.size());
    for (qsizetype m = 0; m < count; ++m) {
        const QelJSRegex::Match &match = matches.at(m);
        if (match.groups.isEmpty()) {
            rows.append({int(rows.size()), int(m + 1), u"$&"_s, match.text.isEmpty() ? u"(empty)"_s : match.text,
                         range(match.index, match.text.size()), false});
            continue;
        }
        for (qsizetype k = 0; k < match.groups.size(); ++k) {
            const QelJSRegex::Group &group = match.groups.at(k);
            GroupRow row;
            // The id equals the row's index in the returned list. The table's cell builder uses it
            // to find the row again, so rows must not be reordered or filtered after this.
            row.id = int(rows.size());
            row.match = int(m + 1);
            // A name in angle brackets gets its number in front and loses the brackets: <year> as
            // the first group becomes "$1 year".
            row.group = group.name.startsWith(u'<')
                            ? u'$' + QString::number(k + 1) + u' ' + group.name.mid(1, group.name.size() - 2)
                            : group.name;
            row.value = group.value.value_or(u"undefined"_s);
            // A known index with no value gives an empty range at that index; without an index
            // there is only the dash.
            row.position = group.index ? range(*group.index, group.value ? capturedLength(*group.value) : 0) : u"\u2014"_s;
            row.missing = !group.value;
            rows.append(row);
        }
    }
    return rows;
}

QList<QelHighlight> QelRegexModel::highlights() const
{
    QList<QelHighlight> highlights;
    if (result().error)
        return highlights;
    const QList<QelJSRegex::Match> &matches = result().matches;
    const qsizetype count = std::min(maximumHighlights, matches.size());
    for (qsizetype m = 0; m < count; ++m) {
        const QelJSRegex::Match &match = matches.at(m);
        // An empty match has no characters to colour, but it still counts towards the limit.
        if (!match.text.isEmpty())
            highlights.append({match.index, match.text.size(), std::nullopt, 0x0A7AFFu, 0.18});
    }
    return highlights;
}

} // namespace DesktopWorkspace
