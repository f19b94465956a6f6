/*
 * Tests the regex model without a view: input goes in through its setters, the evaluation answers
 * later, and status, diagnosis, group rows, highlights and output text are read once it is idle.
 * The table tests and some others share one model, so they also show that an answer leaves nothing
 * behind from the one before. Tests about the initial state or the output text make a model of
 * their own.
 */
#include "DesktopWorkspace/Tools/Regex/QelRegexModel.h"

#include <QLocale>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

using Row = QelRegexModel::GroupRow;

namespace {

// Sets the input through the model's setters and waits for the newest answer.
void evaluate(QelRegexModel &model, const QString &pattern, const QString &text, const QString &replacement = {})
{
    // Each setter starts an evaluation, so up to three are submitted and only the newest counts.
    // The default empty replacement clears one left by an earlier call. Ten seconds leave ample
    // room for a pattern that is stopped after 1.5 s.
    model.setText(text);
    model.setReplacement(replacement);
    model.setPattern(pattern);
    QTRY_VERIFY_WITH_TIMEOUT(!model.work().isWorking(), 10'000);
}

} // namespace

class TestQelRegexModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aFreshModel();
    void status_data();
    void status();
    void groupRows_data();
    void groupRows();
    void highlightsSkipEmptyMatchesAndStopAtErrors();
    void everyWriteEvaluatesButTheTab();
    void outputTextFollowsTheTab();

private:
    // Shared by test functions and table rows. The helper sets pattern, text and replacement only,
    // so a test that changes the tab or the flags here must put them back.
    QelRegexModel m_model;
};

void TestQelRegexModel::initTestCase()
{
    // Counts are written with the default locale's separators; fixing it makes "1,200 matches" the
    // same on each machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestQelRegexModel::aFreshModel()
{
    QelRegexModel model;
    QCOMPARE(model.flagLetters(), u"gm"_s);
    // An untouched model has no verdict, not even "No match".
    QCOMPARE(model.status(), QelRegexModel::Status{});
    QVERIFY(!model.diagnosis());
    QVERIFY(model.groupRows().isEmpty());
    QVERIFY(model.highlights().isEmpty());
    // With no groups to list, the output is the pattern between slashes with its flags, here an
    // empty pattern and "gm".
    QCOMPARE(model.outputText(), u"//gm"_s);
}

void TestQelRegexModel::status_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("statusText");
    QTest::addColumn<int>("tone");
    QTest::addColumn<QStringList>("facts");
    QTest::addColumn<QString>("diagnosis");

    QTest::addRow("empty pattern") << u""_s << u"abc"_s << QString() << int(QelStatusTone::none) << QStringList{} << QString();
    // Columns count from 1, so the third character is column 3.
    QTest::addRow("stray )") << u"ab)"_s << u"abc"_s << u"Unmatched )"_s << int(QelStatusTone::error) << QStringList{u"Column 3"_s}
                             << u"Unmatched )"_s;
    // Two groups are open, at columns 1 and 3; the innermost is the one reported.
    QTest::addRow("open group") << u"(a(b"_s << u"abc"_s << u"Unclosed group"_s << int(QelStatusTone::error)
                                << QStringList{u"Column 3"_s} << u"Unclosed group"_s;
    // This error comes from the engine: its message goes to the status without a column, and the
    // diagnosis has a general title.
    QTest::addRow("engine message without its prefix") << u"(?<a>x)(?<a>y)"_s << u"xy"_s << u"Duplicate capture group name"_s
                                                       << int(QelStatusTone::error) << QStringList{} << u"Pattern has an error"_s;
    QTest::addRow("one match, two groups") << u"(\\d)-(\\d)"_s << u"1-2"_s << u"1 match"_s << int(QelStatusTone::ok)
                                           << QStringList{u"2 groups"_s, u"JavaScript"_s} << QString();
    QTest::addRow("one group") << u"(a)"_s << u"aa"_s << u"2 matches"_s << int(QelStatusTone::ok)
                               << QStringList{u"1 group"_s, u"JavaScript"_s} << QString();
    // node's [...text.matchAll(/a/gm)].length is 1,200; the runner keeps the first 1,000.
    QTest::addRow("grouped count, past the kept matches") << u"a"_s << QString(1200, u'a') << u"1,200 matches"_s
                                                          << int(QelStatusTone::ok)
                                                          << QStringList{u"First 1,000 shown"_s, u"JavaScript"_s} << QString();
    // The boundary: with exactly 1,000 matches all are kept, so the "First 1,000 shown" fact must
    // not appear.
    QTest::addRow("exactly the kept matches") << u"a"_s << QString(1000, u'a') << u"1,000 matches"_s << int(QelStatusTone::ok)
                                              << QStringList{u"JavaScript"_s} << QString();
    QTest::addRow("no match") << u"z"_s << u"abc"_s << u"No match"_s << int(QelStatusTone::info) << QStringList{u"JavaScript"_s}
                              << QString();
    // The run of 40 letters can be split between the inner and outer + in 2^39 ways, and the final
    // "!" makes each of them fail. The stop is a warning and gives no diagnosis, since the pattern
    // itself is valid.
    QTest::addRow("too slow") << u"^(a+)+$"_s << QString(40, u'a') + u'!' << u"Stopped after 1.5 s: this pattern is too slow on this text"_s
                              << int(QelStatusTone::warning) << QStringList{u"JavaScript"_s} << QString();
}

void TestQelRegexModel::status()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QString, statusText);
    QFETCH(int, tone);
    QFETCH(QStringList, facts);
    QFETCH(QString, diagnosis);
    evaluate(m_model, pattern, text);
    const QelRegexModel::Status status = m_model.status();
    QCOMPARE(status.text, statusText);
    QCOMPARE(int(status.tone), tone);
    QCOMPARE(status.facts, facts);
    // No diagnosis is compared as an empty title, which is what the valid rows of the table
    // expect.
    QCOMPARE(m_model.diagnosis() ? m_model.diagnosis()->title : QString(), diagnosis);
}

void TestQelRegexModel::groupRows_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Row>>("rows");

    // The first number is the row, from 0, and the second the match, from 1. Positions exclude
    // their end: "2024" starts at 3 and ends before 7. A named group shows its number and its
    // name.
    QTest::addRow("named and numbered") << u"(?<year>\\d{4})-(\\d{2})"_s << u"on 2024-05"_s
                                        << QList<Row>{{0, 1, u"$1 year"_s, u"2024"_s, u"3\u20137"_s, false},
                                                      {1, 1, u"$2"_s, u"05"_s, u"8\u201310"_s, false}};
    // The match is the "b" alone. The unused group still gets a row, with the last field set, so
    // that it cannot be taken for an empty capture.
    QTest::addRow("a group that took no part") << u"(x)?b"_s << u"ab"_s
                                               << QList<Row>{{0, 1, u"$1"_s, u"undefined"_s, u"\u2014"_s, true}};
    // The break is shown as the two characters \n, but its position still spans one unit, 1 to 2.
    QTest::addRow("a captured line break is one unit") << u"(\\n)"_s << u"a\nb"_s
                                                       << QList<Row>{{0, 1, u"$1"_s, u"\\n"_s, u"1\u20132"_s, false}};
    // Without groups each whole match gets a row named $&. The pattern matches nothing at 0, "b"
    // at 1 and nothing again at the end.
    QTest::addRow("whole matches without groups") << u"b*"_s << u"ab"_s
                                                  << QList<Row>{{0, 1, u"$&"_s, u"(empty)"_s, u"0\u20130"_s, false},
                                                                {1, 2, u"$&"_s, u"b"_s, u"1\u20132"_s, false},
                                                                {2, 3, u"$&"_s, u"(empty)"_s, u"2\u20132"_s, false}};
}

void TestQelRegexModel::groupRows()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QList<Row>, rows);
    evaluate(m_model, pattern, text);
    QCOMPARE(m_model.groupRows(), rows);
}

void TestQelRegexModel::highlightsSkipEmptyMatchesAndStopAtErrors()
{
    // The emoji takes units 3 and 4, so the last "b" is at 5. The empty matches in between have no
    // length to colour and are left out.
    evaluate(m_model, u"b*"_s, u"abb\U0001F600b"_s);
    QCOMPARE(m_model.highlights(), (QList<QelHighlight>{{1, 2, std::nullopt, 0x0A7AFFu, 0.18}, {5, 1, std::nullopt, 0x0A7AFFu, 0.18}}));
    // The ranges of the previous pattern must go once the new one has an error.
    evaluate(m_model, u"(b"_s, u"abb"_s);
    QVERIFY(m_model.highlights().isEmpty());
}

void TestQelRegexModel::everyWriteEvaluatesButTheTab()
{
    evaluate(m_model, u"a"_s, u"banana"_s);
    // The revision counts submissions, which makes an unneeded evaluation visible even when its
    // answer is the same.
    const quint64 before = m_model.work().revision();
    m_model.setPattern(u"a"_s); // the same pattern again
    QVERIFY(m_model.work().isWorking());
    QCOMPARE(m_model.status().text, u"Evaluating\u2026"_s);
    QVERIFY(m_model.result().matches.isEmpty()); // the empty result until the answer
    QTRY_VERIFY_WITH_TIMEOUT(!m_model.work().isWorking(), 10'000);
    QCOMPARE(m_model.result().matches.size(), 3);
    QCOMPARE(m_model.work().revision(), before + 1);
    // Switching tabs only changes what is shown, so the work stays idle and the revision stays
    // put.
    m_model.setTab(1);
    m_model.setTab(2);
    QVERIFY(!m_model.work().isWorking());
    QCOMPARE(m_model.work().revision(), before + 1);
    // Back to the Groups tab, because later tests use the same model.
    m_model.setTab(0);
}

void TestQelRegexModel::outputTextFollowsTheTab()
{
    QelRegexModel model;
    evaluate(model, u"(\\w+)@(\\w+)"_s, u"ada@example"_s, u"$2 at $1"_s);
    // The Groups tab copies the groups it shows, not the pattern.
    QCOMPARE(model.outputText(), u"Match\tGroup\tValue\tPosition\n1\t$1\tada\t0\u20133\n1\t$2\texample\t4\u201311"_s);
    // Tab 2 gives the pattern with its flags and tab 1 the replaced text; both follow from the
    // same evaluation, so no wait is needed in between.
    model.setTab(2);
    QCOMPARE(model.outputText(), u"/(\\w+)@(\\w+)/gm"_s);
    model.setTab(1);
    QCOMPARE(model.outputText(), u"example at ada"_s);
    // The letters are those switched on, in list order, and can be read before the new evaluation
    // answers.
    model.setFlags({{u'g', false}, {u'i', true}, {u'm', false}, {u's', false}, {u'u', true}, {u'y', false}});
    QCOMPARE(model.flagLetters(), u"iu"_s);
}

QTEST_MAIN(TestQelRegexModel)
#include "tst_QelRegexModel.moc"
