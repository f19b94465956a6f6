/*
 * Works out the words, colours and facts the SQL page shows from the input, the options, the
 * formatted output and the syntax check, without touching a widget. The check needs only the input
 * and the dialect, so it can be made apart from the rest and put into the state once it is there.
 * The status and the dimming then read that state and treat a missing check as work still going
 * on. Nothing is kept between calls except the two constant choice lists.
 */
#include "DesktopWorkspace/Tools/SQL/QelSQLScreen.h"

#include "DesignSystem/CraftelColor.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterTarget.h"
#include "DesktopWorkspace/Tools/SQL/QelSQLFormatter.h"
#include "Engines/Text/QelTextTools.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/Text.h"

#include <QStringBuilder>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelSQLScreen {

namespace {

using DesignSystem::CraftelColor;

QString counted(qsizetype count, const QString &one, const QString &many)
{
    return QelFormatterTarget::groupedCount(count) % (count == 1 ? one : many);
}

} // namespace

Check check(const QString &input, int dialect)
{
    Check result;
    result.templated = QelSQLFormatter::isTemplated(input);
    // A template counts as SQL whatever it opens with, so status reaches its templated case
    // instead of answering "Not SQL".
    result.opensStatement = result.templated || QelTextTools::opensSQLStatement(input);
    // An apostrophe in prose is no unterminated string: text that isn't SQL gets no syntax
    // check, and neither does a template, whose SQL exists only once its tags are filled in.
    if (result.opensStatement && !result.templated)
        result.issue = QelSQLFormatter::syntaxIssue(input, dialect);
    result.statements = QelSQLFormatter::statementCount(input, dialect);
    return result;
}

bool hasInput(const QString &input)
{
    return !HostPlatform::Text::trimmedWhitespaceAndNewlines(input).isEmpty();
}

// The order of the cases matters: each relies on the ones before it having returned. Past the
// second test the check is present and can be dereferenced, and past the templated case the text
// is SQL that was really checked.
Status status(const State &state)
{
    if (!hasInput(state.input))
        return {u"No input"_s, CraftelColor::tertiaryText, {}, QelStatusTone::none};
    // A finished check alone isn't enough: while the output is still being made, its sizes and
    // line count would belong to earlier options.
    if (state.working || !state.check)
        return {u"Formatting\u2026"_s, CraftelColor::tertiaryText, {}, std::nullopt};
    const QString dialect = QelSQLFormatter::dialectName(state.dialect);
    if (!state.check->opensStatement)
        return {notSQLTitle(), CraftelColor::danger, {dialect}, std::nullopt};
    if (state.check->templated)
        return {templatedTitle(), CraftelColor::warningText, {dialect, templatedFact()}, QelStatusTone::warning};
    if (const auto &issue = state.check->issue) {
        QString text = u"Syntax error \u00b7 "_s + dialect;
        if (issue->line)
            text += u" \u00b7 "_s + QelFormatterIssue::locationTitle(*issue);
        return {text, CraftelColor::danger, {}, std::nullopt};
    }
    QStringList facts{dialect};
    if (state.minify) {
        facts.append(QelFormatterTarget::sizeText(HostPlatform::Text::utf8Length(state.input)) % u" \u2192 "_s
                     % QelFormatterTarget::sizeText(HostPlatform::Text::utf8Length(state.output)));
    } else {
        facts.append(counted(state.check->statements, u" statement"_s, u" statements"_s));
        facts.append(counted(outputLineCount(state.output), u" line"_s, u" lines"_s));
    }
    return {u"Valid SQL"_s, CraftelColor::success, facts, std::nullopt};
}

bool isDimmed(const State &state)
{
    // Non-blank input whose check isn't in yet is not dimmed, and neither is a template, which has
    // no issue and counts as SQL.
    return !hasInput(state.input) || (state.check && (state.check->issue || !state.check->opensStatement));
}

QString inlineMessage(const QelFormatterIssue &issue)
{
    if (!issue.line)
        return QelFormatterIssue::capitalized(issue.message);
    return u"Line "_s % QString::number(*issue.line) % u": "_s % issue.message;
}

QString failureDetail(const QelFormatterIssue &issue)
{
    if (!issue.line)
        return QelFormatterIssue::capitalized(issue.message);
    return u"Fix line "_s % QString::number(*issue.line) % u" to see the output."_s;
}

QString emptyDetail()
{
    return HostPlatform::PlatformWords::adapt(u"Formatting runs on this Mac."_s);
}

QString notSQLTitle()
{
    return u"Not SQL"_s;
}

QString notSQLDetail()
{
    return u"SQL starts with a statement such as SELECT, WITH, INSERT or CREATE. The text is left as it is."_s;
}

QString templatedTitle()
{
    return u"Templated SQL"_s;
}

QString templatedFact()
{
    return u"Jinja tags kept, not formatted"_s;
}

qsizetype outputLineCount(const QString &output)
{
    // "a\nb" holds one line feed and gives 2; a line feed at the very end adds an empty last line,
    // so "a\n" gives 2 as well.
    return output.isEmpty() ? 0 : output.count(u'\n') + 1;
}

QString caseButtonTitle(int keywordCase)
{
    return keywordCase == 0 ? u"Keep keyword case as typed"_s : u"Upper-case keywords"_s;
}

int nextCase(int keywordCase)
{
    // The numbers are positions in caseChoices: 0 goes to 2, while 1 and 2 both go to 0.
    return keywordCase == 0 ? 2 : 0;
}

const QStringList &caseChoices()
{
    // The order is fixed by the stored option values, so a new choice belongs at the end.
    static const QStringList choices{u"UPPERCASE"_s, u"lowercase"_s, u"As typed"_s};
    return choices;
}

const QStringList &indentChoices()
{
    static const QStringList choices{u"2 spaces"_s, u"4 spaces"_s};
    return choices;
}

} // namespace DesktopWorkspace::QelSQLScreen
