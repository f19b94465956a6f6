#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "Engines/Text/QelStatusTone.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterIssue.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopWorkspace {

// What the SQL formatter page shows for an input, its options, the formatted output and the
// syntax check, worked out apart from the widgets that show it.
namespace QelSQLScreen {

// What the syntax check found in one input under one dialect.
struct Check
{
    std::optional<QelFormatterIssue> issue;
    int statements = 0;
    bool opensStatement = true; // false for prose, Markdown and anything else that isn't SQL
    bool templated = false;     // SQL with Jinja tags, shown as written
    friend bool operator==(const Check &, const Check &) = default;
};
Check check(const QString &input, int dialect);

struct State
{
    QString input;
    QString output;
    bool working = false;     // the formatted output for these options is not in yet
    std::optional<Check> check; // none while a large input is being checked
    int dialect = 0;
    bool minify = false;
};

struct Status
{
    QString text;
    DesignSystem::CraftelDynamicColor color;
    QStringList facts;
    std::optional<QelStatusTone> tone;
};

bool hasInput(const QString &input);
Status status(const State &state);
// The three bar icons are dimmed without input, with an issue or for a text that isn't SQL.
bool isDimmed(const State &state);
// "Line 3: message" under the editor; a line-less issue gives its message capitalised.
QString inlineMessage(const QelFormatterIssue &issue);
// The failure state's detail: "Fix line 3 to see the output.".
QString failureDetail(const QelFormatterIssue &issue);
QString emptyDetail();
// Said, in the status line and the output area, of a text that isn't SQL.
QString notSQLTitle();
QString notSQLDetail();
// Said in the status line of templated SQL, which is shown as written.
QString templatedTitle();
QString templatedFact();
// The parts between line feeds; 0 for an empty output.
qsizetype outputLineCount(const QString &output);
// Title of the case button: what a click does.
QString caseButtonTitle(int keywordCase);
// A click on the case button: as typed from UPPERCASE, UPPERCASE from anything else.
int nextCase(int keywordCase);

const QStringList &caseChoices();   // "UPPERCASE", "lowercase", "As typed"
const QStringList &indentChoices(); // "2 spaces", "4 spaces"

} // namespace QelSQLScreen

} // namespace DesktopWorkspace
