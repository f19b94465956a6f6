/*
 * Checks how the SQL view turns a report into one card per statement, with its action, warning,
 * main block and copy button. Most tests feed it reports built from JSON written in the script's
 * result format, which avoids running the scripts; the last one runs them for real. Widgets are
 * found by object names that contain the statement index or block title. Statement ids and card
 * widgets are checked separately, because cards are made only as they come into view.
 */
#include "WorkspaceFeature/InspectionViews/SQLVisualView.h"
#include "Engines/SQL/SQLPasteReport.h"

#include "DesignSystem/CraftelAppearance.h"
#include "WorkspaceFeature/Paste/CodeBlock.h"
#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"
#include "WorkspaceFeature/Paste/PasteValueTableView.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;

namespace {

// Builds a report from a script result given as JSON. The source text and dialect are the same for
// each caller, so the cases differ only in their JSON. Malformed JSON is a mistake in the test
// itself and ends the program.
PasteReport reportOf(const QString &json)
{
    const auto parsed = OrderedJSON::parse(json);
    if (!parsed)
        qFatal("test result is no JSON");
    return sqlReportFromOutcome({SQLInspectionOutcome::Kind::result, *parsed}, u"DELETE FROM users"_s, SQLDialect::mysql);
}

// Three statements as the scripts give them: a DELETE without WHERE, an INSERT of two rows
// and a COMMIT.
const QString threeStatements = uR"j({"statements":3,"details":[
 {"index":1,"action":"DELETE","metadata":[["Operation","DELETE"],["Target / source","users"]],
  "sections":[{"title":"Formatted statement","sql":"DELETE FROM users;"}]},
 {"index":2,"action":"INSERT","metadata":[["Operation","INSERT"],["Target / source","accounts"]],
  "sections":[{"title":"Rows to insert","columns":["id","name"],"rows":[["1","'Ada'"],["2","'Alan'"]]},
              {"title":"Formatted statement","sql":"INSERT INTO accounts (id, name) VALUES (1, 'Ada'), (2, 'Alan');"}]},
 {"index":3,"action":"COMMIT","metadata":[["Operation","COMMIT"],["Target / source","No table"]],"sections":[]}]})j"_s;

// Collects the text of the children of one type, at any depth, in the order findChildren gives. A
// null name matches each child of that type, which lets a test look at all labels of a card.
template<typename T>
QStringList texts(const QWidget &view, const QString &name)
{
    QStringList list;
    for (const T *child : view.findChildren<T *>(name))
        list.append(child->text());
    return list;
}

// Lists the cards that exist as widgets. findChildren compares whole names, so the prefix has to
// be tested by hand. The list can be shorter than visibleStatementIds, which also counts
// statements whose card is not made yet.
QStringList cardNames(const QWidget &view)
{
    QStringList names;
    for (const QWidget *child : view.findChildren<QWidget *>()) {
        if (child->objectName().startsWith(u"sql.card:"))
            names.append(child->objectName());
    }
    return names;
}

// Saves a picture of the view when QEL_SCREENSHOTS names a directory and does nothing otherwise,
// so a normal run neither shows the window nor writes files.
void snap(QWidget &view, const QString &name)
{
    const QString dir = qEnvironmentVariable("QEL_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    view.show();
    QTest::qWait(50);
    view.grab().save(dir + u'/' + name + u".png"_s);
}

} // namespace

class tst_SQLVisualView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cardsShowKindWarningAndMainBlock();
    void oneStatementShowsNoIndex();
    void searchNarrowsCards_data();
    void searchNarrowsCards();
    void currentMatchIsMarkedInItsBlock();
    void noStatementsFallsBackToFormattedSQL();
    void partialAnalysisNotice();
    void actionColours();
    void cardsAreMadeAsTheyScrollIntoView();
    void lightAndDark();
};

void tst_SQLVisualView::cardsShowKindWarningAndMainBlock()
{
    SQLVisualView view;
    view.setReport(reportOf(threeStatements));
    QCOMPARE(view.visibleStatementIds(), (QList<int>{1, 2, 3}));
    QCOMPARE(cardNames(view), (QStringList{u"sql.card:1"_s, u"sql.card:2"_s, u"sql.card:3"_s}));
    // Only two labels for three statements: the COMMIT is drawn as a rule and has no action label,
    // and for the same reason no copy button.
    QCOMPARE(texts<QLabel>(view, u"sql.action"_s), (QStringList{u"DELETE"_s, u"INSERT"_s}));
    QCOMPARE(texts<QLabel>(view, u"sql.warning"_s), QStringList{u"No WHERE — every row is deleted"_s});
    QStringList help;
    for (const PasteRowCopyButton *copy : view.findChildren<PasteRowCopyButton *>(u"sql.copy"_s))
        help.append(copy->toolTip());
    QCOMPARE(help, (QStringList{u"Copy statement 1"_s, u"Copy statement 2"_s}));
    // The INSERT's main block is its rows, the DELETE's its formatted text; COMMIT is a rule.
    QVERIFY(view.findChild<PasteValueTableView *>(u"sql.table:2 · Rows to insert"_s));
    QCOMPARE(view.findChild<CodeBlock *>(u"sql.code:1 · Formatted statement"_s)->value().text, u"DELETE FROM users;"_s);
    // The block must also be marked as SQL, not just hold the right text.
    QVERIFY(view.findChild<CodeBlock *>(u"sql.code:1 · Formatted statement"_s)->value().sql);
    QVERIFY(view.findChild<QWidget *>(u"sql.card:3"_s)->findChildren<PasteRowCopyButton *>().isEmpty());
    // Index numbers show with more than one statement.
    const QStringList cardOne = texts<QLabel>(*view.findChild<QWidget *>(u"sql.card:1"_s), QString());
    QVERIFY(cardOne.contains(u"1"_s));
    QVERIFY(!view.findChild<QLabel *>(u"sql.noMatch"_s));
}

void tst_SQLVisualView::oneStatementShowsNoIndex()
{
    SQLVisualView view;
    // The index is 7 although this is the only statement, so the card name is seen to come from
    // the data, and a stray "7" among the labels could not be mistaken for a count.
    view.setReport(reportOf(uR"j({"details":[{"index":7,"action":"DROP","metadata":[["Operation","DROP"],["Target / source","users"]],
        "sections":[{"title":"Formatted statement","sql":"DROP TABLE users;"}]}]})j"_s));
    const QStringList labels = texts<QLabel>(*view.findChild<QWidget *>(u"sql.card:7"_s), QString());
    QVERIFY(!labels.contains(u"7"_s));
    QCOMPARE(texts<QLabel>(view, u"sql.warning"_s), QStringList{u"Permanently removes users"_s});
    // The tooltip holds the target's full name.
    QCOMPARE(view.findChild<QLabel *>(u"sql.target"_s)->toolTip(), u"users"_s);
}

void tst_SQLVisualView::searchNarrowsCards_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<int>>("visible");
    QTest::addColumn<QString>("noMatch");
    QTest::addRow("none") << QString() << QList<int>{1, 2, 3} << QString();
    // The query is lower case and the statement upper case, so the search ignores case.
    QTest::addRow("in formatted text") << u"delete"_s << QList<int>{1} << QString();
    // The name occurs in the second row and in the formatted statement of the INSERT, and in
    // neither of the other statements.
    QTest::addRow("in a row") << u"alan"_s << QList<int>{2} << QString();
    // The letter x is in the JSON key "index" but in no statement's content, so keys are not
    // searched.
    QTest::addRow("nowhere") << u"x"_s << QList<int>{} << u"No statement mentions “x”"_s;
}

void tst_SQLVisualView::searchNarrowsCards()
{
    QFETCH(QString, query);
    QFETCH(QList<int>, visible);
    QFETCH(QString, noMatch);
    SQLVisualView view;
    view.setReport(reportOf(threeStatements));
    view.setQuery(query);
    QCOMPARE(view.visibleStatementIds(), visible);
    const QLabel *line = view.findChild<QLabel *>(u"sql.noMatch"_s);
    // The line is expected to be absent, not merely empty, when something matches; a missing label
    // therefore reads as an empty string here.
    QCOMPARE(line ? line->text() : QString(), noMatch);
    if (query == u"alan") {
        // The rows table narrows to the rows that mention the text.
        const auto *table = view.findChild<PasteValueTableView *>(u"sql.table:2 · Rows to insert"_s);
        QVERIFY(table);
        // Of the two inserted rows only the one with 'Alan' stays.
        QCOMPARE(table->table().rows.size(), 1);
    }
}

void tst_SQLVisualView::currentMatchIsMarkedInItsBlock()
{
    SQLVisualView view;
    view.setReport(reportOf(threeStatements));
    view.setQuery(u"delete"_s);
    const QString title = u"1 · Formatted statement"_s;
    // A match names its line, its block and its place among the hits. The block title is the same
    // string that ends the code block's object name, which is how the mark reaches the right
    // block.
    view.setCurrent(PasteSearch::Match{title + u"#line0"_s, title, 0});
    QCOMPARE(view.findChild<CodeBlock *>(u"sql.code:"_s + title)->value().currentOccurrence, 0);
    // When the current match moves to another block, the mark in this one has to go, leaving no
    // value rather than 0.
    view.setCurrent(PasteSearch::Match{u"other#line0"_s, u"other"_s, 0});
    QCOMPARE(view.findChild<CodeBlock *>(u"sql.code:"_s + title)->value().currentOccurrence, std::nullopt);
}

void tst_SQLVisualView::noStatementsFallsBackToFormattedSQL()
{
    SQLVisualView view;
    // The result has an error and formatted text but no details, so the view shows a single block
    // instead of cards.
    view.setReport(reportOf(uR"j({"error":"Expected FROM","formatted":"SELEC x"})j"_s));
    QVERIFY(cardNames(view).isEmpty());
    QCOMPARE(view.findChild<CodeBlock *>(u"sql.code:Formatted SQL"_s)->value().text, u"SELEC x"_s);
    view.setQuery(u"x"_s);
    QVERIFY(!view.findChild<QLabel *>(u"sql.noMatch"_s)); // no statements: no "no statement mentions" line
    QVERIFY(!view.findChild<QWidget *>(u"sql.partialNotice"_s));
}

void tst_SQLVisualView::partialAnalysisNotice()
{
    SQLVisualView view;
    // Only the first statement has an Analysis entry that starts with "Partial"; one such
    // statement is enough for the notice.
    view.setReport(reportOf(uR"j({"details":[{"index":1,"action":"SELEC","metadata":[["Operation","SELEC"],["Analysis","Partial: unreadable"]]},
        {"index":2,"action":"SELECT","metadata":[["Operation","SELECT"]]}]})j"_s));
    view.setQuery(u"nothing"_s); // the notice counts hidden statements too
    QVERIFY(view.findChild<QWidget *>(u"sql.partialNotice"_s));
    // This report has no statements that could be partial, so the bad tone alone has to bring up
    // the notice.
    PasteReport bad = reportOf(u"{}"_s);
    bad.tone = PasteTone::bad;
    view.setReport(bad);
    QVERIFY(view.findChild<QWidget *>(u"sql.partialNotice"_s));
}

void tst_SQLVisualView::actionColours()
{
    // Each colour is a pair, the first value for the light appearance and the second for the dark
    // one.
    QCOMPARE(sqlActionColor(u"SELECT"_s), DesignSystem::craftelDynamic(0x0B5CAD, 0x6CB0FF));
    QCOMPARE(sqlActionColor(u"MERGE"_s), DesignSystem::craftelDynamic(0x34C759, 0x30D158));
    QCOMPARE(sqlActionColor(u"UPDATE"_s), DesignSystem::craftelDynamic(0xF08A00, 0xFF9F0A));
    QCOMPARE(sqlActionColor(u"DROP"_s), DesignSystem::craftelDynamic(0xFF3B30, 0xFF453A));
    QCOMPARE(sqlActionColor(u"ALTER"_s), DesignSystem::craftelDynamic(0x7A3FC2, 0xC4A4FE));
    // The lower-case name gets a neutral overlay instead of one of the hues above.
    QCOMPARE(sqlActionColor(u"delete"_s), DesignSystem::craftelOverlay(0.7f, 0.7f));
}

void tst_SQLVisualView::cardsAreMadeAsTheyScrollIntoView()
{
    QStringList details;
    // One arg call fills both %1 places, so the index and the number in the SQL agree for each
    // statement.
    for (int i = 1; i <= 100; ++i)
        details.append(uR"j({"index":%1,"action":"SELECT","metadata":[["Operation","SELECT"]],"sections":[{"title":"Formatted statement","sql":"SELECT %1"}]})j"_s.arg(i));
    SQLVisualView view;
    // The height limit is what leaves most of the 100 statements out of view; without it the view
    // could grow and the test would show nothing about late creation.
    view.setMaxHeight(400);
    view.resize(500, 400);
    view.setReport(reportOf(u"{\"details\":["_s + details.join(u',') + u"]}"_s));
    // All statements count as visible at once, since visible here means not filtered out by a
    // search.
    QCOMPARE(view.visibleStatementIds().size(), 100);
    const qsizetype first = cardNames(view).size();
    QVERIFY(first > 0 && first < 100);
    QCOMPARE(view.height(), 400);
    // One jump to the end need not create the remaining cards, so the jump is repeated as the
    // content grows. The limit of ten rounds makes a view that stops creating cards fail the
    // comparison below instead of looping forever.
    for (int round = 0; round < 10 && cardNames(view).size() < 100; ++round) {
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
    }
    QCOMPARE(cardNames(view).size(), 100);
}

void tst_SQLVisualView::lightAndDark()
{
    // A real paste through the real scripts, drawn in both appearances.
    const PasteReport report = sqlPasteReport(
        u"DELETE FROM users;\nINSERT INTO accounts (id, name, email) VALUES (1, 'Ada', 'ada@example.com'), (2, 'Alan', 'alan@example.com');\n"
        "BEGIN;\nUPDATE accounts SET name = 'Grace' WHERE id = 2;\nSELECT a.id, a.name FROM accounts a JOIN users u ON u.id = a.id WHERE a.id > 1;\n"
        "DROP TABLE sessions;\nCOMMIT;"_s,
        SQLDialect::automatic);
    // The appearance is one object for the whole program, so it is set back to the system choice
    // after the loop to keep this test from changing how later ones draw.
    auto &appearance = DesignSystem::CraftelAppearance::instance();
    for (const auto choice : {DesignSystem::CraftelAppearanceChoice::light, DesignSystem::CraftelAppearanceChoice::dark}) {
        appearance.setChoice(choice);
        QWidget window;
        window.setPalette(DesignSystem::CraftelAppearance::palette(DesignSystem::CraftelAppearance::effective()));
        window.setAutoFillBackground(true);
        window.resize(640, 760);
        // The window owns the view and is destroyed at the end of each round, so the dark round
        // starts with a new view.
        auto *view = new SQLVisualView(&window);
        view->setMaxHeight(760);
        view->setReport(report);
        view->setGeometry(0, 0, 640, 760);
        QCOMPARE(view->visibleStatementIds().size(), 7);
        // Seven statements give two warnings, for the DELETE without WHERE and for the DROP. The
        // UPDATE names a row in its WHERE and gets none.
        QCOMPARE(texts<QLabel>(*view, u"sql.warning"_s),
                 (QStringList{u"No WHERE — every row is deleted"_s, u"Permanently removes sessions"_s}));
        snap(window, choice == DesignSystem::CraftelAppearanceChoice::dark ? u"sql-dark"_s : u"sql-light"_s);
        // A word that is in none of the seven statements, to draw the state without any cards.
        view->setQuery(u"zebra"_s);
        QCOMPARE(view->findChild<QLabel *>(u"sql.noMatch"_s)->text(), u"No statement mentions “zebra”"_s);
        snap(window, choice == DesignSystem::CraftelAppearanceChoice::dark ? u"sql-dark-nomatch"_s : u"sql-light-nomatch"_s);
        view->setQuery(QString());
        // The same view takes a second report. SELEC cannot be read as a statement, which brings
        // up the partial notice, while TRUNCATE and the UPDATE without WHERE still get their own
        // warnings.
        view->setReport(sqlPasteReport(u"TRUNCATE sessions;\nSELEC name FROM users;\nUPDATE users SET active = 0;"_s, SQLDialect::mysql));
        QVERIFY(view->findChild<QWidget *>(u"sql.partialNotice"_s));
        QCOMPARE(texts<QLabel>(*view, u"sql.warning"_s), (QStringList{u"Removes all rows"_s, u"No WHERE — every row is changed"_s}));
        snap(window, choice == DesignSystem::CraftelAppearanceChoice::dark ? u"sql-dark-partial"_s : u"sql-light-partial"_s);
    }
    appearance.setChoice(DesignSystem::CraftelAppearanceChoice::system);
}

QTEST_MAIN(tst_SQLVisualView)
#include "tst_SQLVisualView.moc"
