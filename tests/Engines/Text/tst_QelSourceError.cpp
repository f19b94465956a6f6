/*
 * Checks how a line and column are taken out of a parser's message, how one line is fetched from a
 * text, and how line numbers are listed for display. Each of the three has a row table and a slot,
 * and the rows include positions that do not exist or do not fit an int.
 */
#include "Engines/Text/QelSourceError.h"

#include <QTest>

using namespace DesktopWorkspace;

class TestQelSourceError : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromReaderMessage_data();
    void fromReaderMessage();
    void lineText_data();
    void lineText();
    void formatLineList_data();
    void formatLineList();
};

void TestQelSourceError::fromReaderMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column"); // 0: no error value
    QTest::addColumn<QString>("cleaned");

    // The position and the words "in JSON at" are cut from this wording only. The next row has the
    // same bracketed position but keeps its text whole.
    QTest::newRow("JSON reader") << "Unexpected token } in JSON at position 12 (line 2 column 5)" << 2 << 5
                                 << "Unexpected token }";
    QTest::newRow("other reader keeps its text") << "Bad value (line 3 column 14)" << 3 << 14
                                                 << "Bad value (line 3 column 14)";
    QTest::newRow("no position") << "Line 3, column 14: bad" << 0 << 0 << "";
    // 99999999999 does not fit an int, so there is no error value at all, not one with a wrapped
    // line number.
    QTest::newRow("too large to read") << "x (line 99999999999 column 1)" << 0 << 0 << "";
}

void TestQelSourceError::fromReaderMessage()
{
    QFETCH(QString, message);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, cleaned);
    const auto error = QelSourceError::fromReaderMessage(message);
    // Rows without an error value must leave here, because the lines below dereference it.
    if (column == 0) {
        QVERIFY(!error);
        return;
    }
    QVERIFY(error);
    // The inner parentheses keep the macro from splitting the braces at their commas.
    QCOMPARE(*error, (QelSourceError{line, column, cleaned}));
    QCOMPARE(error->positionText(), QStringLiteral("Line %1, column %2").arg(line).arg(column));
}

void TestQelSourceError::lineText_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    // The text is "a\r\nb\n". It is split at line feeds only, giving "a\r", "b" and an empty third
    // line. Lines count from 1, so 0 and 4 yield empty text.
    QTest::newRow("first keeps its CR") << 1 << "a\r";
    QTest::newRow("middle") << 2 << "b";
    QTest::newRow("empty last piece") << 3 << "";
    QTest::newRow("zero") << 0 << "";
    QTest::newRow("past the end") << 4 << "";
}

void TestQelSourceError::lineText()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    // Inside the class, the slot of the same name hides the free function, so the namespace is
    // needed.
    QCOMPARE(DesktopWorkspace::lineText(u"a\r\nb\n", line), text);
}

void TestQelSourceError::formatLineList_data()
{
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QString>("text");

    QTest::newRow("none") << QList<int>{} << "";
    QTest::newRow("duplicates sorted") << QList<int>{9, 2, 9} << "Lines 2, 9";
    // Duplicates go first, so two 4s make one line and the singular word.
    QTest::newRow("one") << QList<int>{4, 4} << "Line 4";
    QTest::newRow("more than six") << QList<int>{8, 7, 6, 5, 4, 3, 2, 1} << "Lines 1, 2, 3, 4, 5, 6, \u2026";
}

void TestQelSourceError::formatLineList()
{
    QFETCH(QList<int>, lines);
    QFETCH(QString, text);
    // The result is optional; an absent one compares as empty text.
    QCOMPARE(DesktopWorkspace::formatLineList(lines).value_or(QString()), text);
}

QTEST_GUILESS_MAIN(TestQelSourceError)
#include "tst_QelSourceError.moc"
