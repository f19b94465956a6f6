/*
 * Checks the SQL page on two levels: QelSQLScreen's functions, which turn a State into the words
 * shown, and QelSQLFormatterView, which follows a QelUtilityModel. The first tests build a State
 * by hand and need no widget. The page tests change the model or click a button, then read status,
 * output area and buttons from the view. Small inputs are expected to show their result as soon as
 * the model is set, while a large one goes through a working state first.
 */
#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelStatus.h"
#include "DesktopWorkspace/Tools/SQL/QelSQLFormatter.h"
#include "DesktopWorkspace/Tools/SQL/QelSQLFormatterView.h"
#include "DesktopWorkspace/Tools/SQL/QelSQLScreen.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"

#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;
using DesignSystem::CraftelColor;

namespace {

// The check is really run on the input, but the output is whatever the caller passes. A row can
// therefore pair any output with any input, and the line and size facts come from that given text.
QelSQLScreen::State state(const QString &input, const QString &output, bool minify = false, int dialect = 0)
{
    QelSQLScreen::State s;
    s.input = input;
    s.output = output;
    s.check = QelSQLScreen::check(input, dialect);
    s.dialect = dialect;
    s.minify = minify;
    return s;
}

} // namespace

class tst_QelSQLScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void status_data();
    void status();
    void dimmedAndMessages();
    void caseButton();
    void pageShowsFormattedSQL();
    void pageShowsTheSyntaxError();
    void pageLeavesTextThatIsNotSQL();
    void pageOptionsMenu();
    void largeInputIsCheckedInTheBackground();
};

void tst_QelSQLScreen::status_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("minify");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<bool>("working");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("facts");

    QTest::newRow("white space") << u" \n\t"_s << QString() << false << 0 << false << u"No input"_s << QStringList();
    // The input has a syntax error, yet the working state wins: no verdict is shown while one is
    // pending.
    QTest::newRow("working") << u"SELECT 1 FORM t"_s << QString() << false << 0 << true << u"Formatting\u2026"_s
                             << QStringList();
    QTest::newRow("singular words") << u"select 1"_s << u"SELECT 1"_s << false << 0 << false << u"Valid SQL"_s
                                    << QStringList{u"PostgreSQL"_s, u"1 statement"_s, u"1 line"_s};
    // Four lines: the two statements, the blank one between them and the empty one after the last
    // line break.
    QTest::newRow("plural words") << u"select 1; select 2;"_s << u"SELECT 1;\n\nSELECT 2;\n"_s << false << 1 << false
                                  << u"Valid SQL"_s << QStringList{u"MySQL"_s, u"2 statements"_s, u"4 lines"_s};
    QTest::newRow("comments only") << u"-- nothing"_s << u"-- nothing"_s << false << 0 << false << u"Valid SQL"_s
                                   << QStringList{u"PostgreSQL"_s, u"0 statements"_s, u"1 line"_s};
    // Minifying replaces the statement and line counts with the sizes before and after: 17 bytes
    // with the three spaces and the line break, 15 without the two extra spaces.
    QTest::newRow("minify gives sizes") << u"select   a\nfrom t"_s << u"SELECT a FROM t"_s << true << 4 << false
                                        << u"Valid SQL"_s << QStringList{u"BigQuery"_s, u"17 B \u2192 15 B"_s};
    // An error puts dialect and position into the text itself, so the list of facts stays empty.
    QTest::newRow("syntax error") << u"\nSELECT a\nFORM t"_s << QString() << false << 3 << false
                                  << u"Syntax error \u00b7 SQL Server \u00b7 Line 3, column 1"_s << QStringList();
    QTest::newRow("Markdown") << u"# Install\n\n1. Install the app\n2. Run it"_s << QString() << false << 0 << false
                              << u"Not SQL"_s << QStringList{u"PostgreSQL"_s};
    // An apostrophe in prose is no unterminated string.
    QTest::newRow("prose with an apostrophe") << u"Don't run this twice\nit's slow"_s << QString() << false << 2
                                              << false << u"Not SQL"_s << QStringList{u"SQLite"_s};
    // The prose opens with Select, so a SQL word at the start isn't enough to be treated as SQL.
    QTest::newRow("prose over two lines") << u"Select the rows you want\u2026\nThen update the table."_s << QString()
                                          << false << 0 << false << u"Not SQL"_s << QStringList{u"PostgreSQL"_s};
    QTest::newRow("dbt model") << u"select {{ ref('x') }}.id\nfrom {{ ref('x') }}\n{% if is_incremental() %}where 1{% endif %}"_s
                               << QString() << false << 0 << false << u"Templated SQL"_s
                               << QStringList{u"PostgreSQL"_s, u"Jinja tags kept, not formatted"_s};
    // The dialect is clamped to the last name in the table, as in the formatter.
    QTest::newRow("dialect out of range") << u"select 1"_s << u"SELECT 1"_s << false << 9 << false << u"Valid SQL"_s
                                          << QStringList{u"Snowflake"_s, u"1 statement"_s, u"1 line"_s};
}

void tst_QelSQLScreen::status()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(bool, minify);
    QFETCH(int, dialect);
    QFETCH(bool, working);
    QFETCH(QString, text);
    QFETCH(QStringList, facts);
    QelSQLScreen::State s = state(input, output, minify, dialect);
    s.working = working;
    const QelSQLScreen::Status status = QelSQLScreen::status(s);
    QCOMPARE(status.text, text);
    QCOMPARE(status.facts, facts);
    // The tone is none exactly when there is no input; every other state, working included, has a
    // tone.
    QCOMPARE(status.tone == QelStatusTone::none, !QelSQLScreen::hasInput(input));
}

void tst_QelSQLScreen::dimmedAndMessages()
{
    QVERIFY(QelSQLScreen::isDimmed(state(u"  "_s, QString())));
    QVERIFY(QelSQLScreen::isDimmed(state(u"SELECT a FORM t"_s, QString())));
    // The output is empty here as well, so dimming follows from the input and its check and not
    // from the output.
    QVERIFY(!QelSQLScreen::isDimmed(state(u"SELECT a FROM t"_s, QString())));
    const QelFormatterIssue issue = *QelSQLScreen::check(u"SELECT 'x"_s, 0).issue;
    QCOMPARE(QelSQLScreen::inlineMessage(issue), u"Line 1: unterminated string"_s);
    QCOMPARE(QelSQLScreen::failureDetail(issue), u"Fix line 1 to see the output."_s);
    // An issue may have no position. The message is then its last field as given, with no "Line
    // N:" in front.
    const QelFormatterIssue lineless{std::nullopt, std::nullopt, u"odd input"_s, u"Odd input"_s};
    QCOMPARE(QelSQLScreen::inlineMessage(lineless), u"Odd input"_s);
    // Empty output has 0 lines, but a trailing line break starts another one, so "a\n" has 2.
    QCOMPARE(QelSQLScreen::outputLineCount(QString()), 0);
    QCOMPARE(QelSQLScreen::outputLineCount(u"a\n"_s), 2);
    QCOMPARE(QelSQLScreen::emptyDetail(), u"Formatting runs on this computer."_s);
}

void tst_QelSQLScreen::caseButton()
{
    // The button switches between upper case (0) and as typed (2). Lower case is set elsewhere,
    // and the button leaves it for upper case.
    QCOMPARE(QelSQLScreen::nextCase(0), 2);
    QCOMPARE(QelSQLScreen::nextCase(2), 0);
    QCOMPARE(QelSQLScreen::nextCase(1), 0); // lower case goes to UPPERCASE, not to as typed
    // The title says what a click will do, not what is set now: at 0 it offers to keep the case as
    // typed.
    QCOMPARE(QelSQLScreen::caseButtonTitle(0), u"Keep keyword case as typed"_s);
    QCOMPARE(QelSQLScreen::caseButtonTitle(1), u"Upper-case keywords"_s);
}

void tst_QelSQLScreen::pageShowsFormattedSQL()
{
    QelUtilityModel model;
    QelSQLFormatterView view(model);
    view.resize(1200, 700);
    view.show();
    QCOMPARE(view.status()->text(), u"No input"_s);
    QVERIFY(qobject_cast<QelEmptyState *>(view.outputArea()));
    QVERIFY(view.formatButton()->isDimmed());

    model.setInput(ToolKind::sql, u"select a from t where b = 1"_s);
    // Read right after the input is set, without turning the event loop, so a short text must be
    // checked and formatted within that call.
    QCOMPARE(view.status()->text(), u"Valid SQL"_s);
    QVERIFY(view.state().output.startsWith(u"SELECT"_s));
    QVERIFY(!view.formatButton()->isDimmed());
    QCOMPARE(view.dialectChip()->title(), u"PostgreSQL"_s);
    // The empty state has given way to the output itself. Ask for outputArea() again after each
    // change instead of keeping the pointer.
    QVERIFY(view.outputArea()->objectName() == u"sql.output"_s);

    // The click moves the case from 0 to 2, and the output must be made anew: select comes back as
    // it was typed.
    view.caseButton()->click();
    QCOMPARE(model.sqlCase(), 2);
    QVERIFY(view.state().output.startsWith(u"select"_s));
    view.minifyButton()->click();
    // The model stores the setting as a number, while the view's state holds it as a bool.
    QCOMPARE(model.sqlMinify(), 1);
    QVERIFY(view.state().minify);
}

void tst_QelSQLScreen::pageShowsTheSyntaxError()
{
    QelUtilityModel model;
    QelSQLFormatterView view(model);
    view.show();
    model.setInput(ToolKind::sql, u"SELECT a\nFORM t"_s);
    QCOMPARE(view.status()->text(), u"Syntax error \u00b7 PostgreSQL \u00b7 Line 2, column 1"_s);
    auto *failure = qobject_cast<QelEmptyState *>(view.outputArea());
    QVERIFY(failure && failure->isError());
    QCOMPARE(failure->titleLabel()->text(), u"Can\u2019t format this SQL"_s);
    QCOMPARE(failure->detailLabel()->text(), u"Fix line 2 to see the output."_s);
    // The error shows in two places, beside the input and in the output area.
    QVERIFY(view.inlineError());
    QVERIFY(view.formatButton()->isDimmed());
    // Under another dialect the same slip is reported with its name.
    model.setSqlDialect(5);
    // Changing the dialect alone must refresh the status; the input wasn't set again.
    QCOMPARE(view.status()->text(), u"Syntax error \u00b7 Snowflake \u00b7 Line 2, column 1"_s);
    model.setInput(ToolKind::sql, u"SELECT a\nFROM t"_s);
    QCOMPARE(view.status()->text(), u"Valid SQL"_s);
    // Corrected input must also remove the inline error, not only change the status.
    QVERIFY(!view.inlineError());
}

void tst_QelSQLScreen::pageLeavesTextThatIsNotSQL()
{
    QelUtilityModel model;
    QelSQLFormatterView view(model);
    view.show();
    const QString markdown = u"## Setup\n\n1. Install\n2. Run `make`\n"_s;
    model.setInput(ToolKind::sql, markdown);
    QCOMPARE(view.status()->text(), u"Not SQL"_s);
    auto *failure = qobject_cast<QelEmptyState *>(view.outputArea());
    QVERIFY(failure && failure->isError());
    QCOMPARE(failure->titleLabel()->text(), u"Not SQL"_s);
    QCOMPARE(failure->detailLabel()->text(), QelSQLScreen::notSQLDetail());
    // The output area shows a failure, but text that isn't SQL has no faulty line to point at, so
    // nothing appears beside the input.
    QVERIFY(!view.inlineError());
    QVERIFY(view.formatButton()->isDimmed());
    // What is copied is the text as typed, not "1.Install".
    QCOMPARE(view.state().output, markdown);
    // The model's own output must agree with what the view shows, including the trailing line
    // break.
    QCOMPARE(model.outputText(ToolKind::sql, QDateTime::currentDateTime()), markdown);
    model.setInput(ToolKind::sql, u"select 1"_s);
    QCOMPARE(view.status()->text(), u"Valid SQL"_s);
}

void tst_QelSQLScreen::pageOptionsMenu()
{
    QelUtilityModel model;
    QelSQLFormatterView view(model);
    model.setSqlDialect(3);
    // The menu is filled directly, so its entries can be read without opening it or showing the
    // page.
    view.fillOptionsMenu();
    QMenu *menu = view.dialectChip()->menu();
    QStringList checked;
    QList<QAction *> entries;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        entries.append(action);
        if (action->isChecked())
            checked.append(action->text());
    }
    // One mark for each of the three groups: the dialect set above, then the model's starting case
    // and indent.
    QCOMPARE(checked, (QStringList{u"SQL Server"_s, u"UPPERCASE"_s, u"2 spaces"_s}));
    for (QAction *action : entries) {
        if (action->text() == u"4 spaces")
            action->trigger();
    }
    // Indent is stored as a choice, not a width: 0 is two spaces and 1 is four.
    QCOMPARE(model.sqlIndent(), 1);
    // A stored dialect outside the table marks no dialect entry.
    model.setSqlDialect(11);
    view.fillOptionsMenu();
    for (QAction *action : view.dialectChip()->menu()->actions())
        QVERIFY(!(action->isChecked() && QelSQLFormatter::dialectNames().contains(action->text())));
    // The title clamps 11 to the last dialect, although the menu marks none.
    QCOMPARE(view.dialectChip()->title(), u"Snowflake"_s);
}

void tst_QelSQLScreen::largeInputIsCheckedInTheBackground()
{
    QelUtilityModel model;
    QelSQLFormatterView view(model);
    view.show();
    QString sql;
    while (sql.size() < 40'000)
        sql += u"select a, b from t where c = 'x;y' and d in (1, 2);\n"_s;
    // The slip is in the last statement, so it is found only if the whole text is read.
    sql += u"select a\nform t;\n"_s;
    model.setInput(ToolKind::sql, sql);
    // The page never waits for the check: it reads "Formatting…" until both are in.
    QCOMPARE(view.status()->text(), u"Formatting\u2026"_s);
    // The macro keeps the event loop running while it waits, which lets the background result
    // reach the page.
    QTRY_VERIFY_WITH_TIMEOUT(view.status()->text().startsWith(u"Syntax error"_s), 10000);
    // The state must hold a finished check before its issue is read below.
    QVERIFY(view.state().check && view.state().check->issue);
    // The found word is quoted as typed, in lower case, while the expected keyword is in upper
    // case.
    QCOMPARE(view.state().check->issue->message, u"expected FROM, found \u201cform\u201d"_s);
}

// The view is made of widgets, so this test needs a full application object, unlike the
// formatter's.
QTEST_MAIN(tst_QelSQLScreen)
#include "tst_QelSQLScreen.moc"
