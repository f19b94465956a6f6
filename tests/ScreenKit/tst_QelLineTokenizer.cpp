/*
 * Checks how QelLineTokenizer cuts a single TOML, YAML, XML or GraphQL line into toned tokens, and
 * how it turns a whole text into highlight spans. The expected tokens of a row, joined together,
 * give back the line exactly, so uncoloured stretches appear as Ink tokens instead of being left
 * out. Spans work the other way round: they carry offsets into the whole text, and Ink yields
 * none. The remaining tests cover the limits where colouring is given up: an over-long text, a
 * pattern that doesn't compile and a match that takes too long.
 */
#include "ScreenKit/QelLineTokenizer.h"

#include <QTest>

using namespace DesktopWorkspace;

using Tokens = QList<QelToken>;

class TestQelLineTokenizer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokens_data();
    void tokens();
    void highlights();
    void brokenPattern();
    void backtrackingLineStaysUncoloured();
};

void TestQelLineTokenizer::tokens_data()
{
    // An index into the array in tokens(): 0 is TOML, 1 YAML, 2 XML and 3 GraphQL.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("line");
    QTest::addColumn<Tokens>("tokens");
    QTest::addRow("xml start tag") << 2 << "<a x=\"1\">"
        << Tokens{{"<a", QelTone::Key}, {" ", QelTone::Ink}, {"x", QelTone::Number}, {"=", QelTone::Ink},
                  {"\"1\"", QelTone::String}, {">", QelTone::Key}};
    QTest::addRow("xml comment") << 2 << "<!-- c --> t" << Tokens{{"<!-- c -->", QelTone::Dim3}, {" t", QelTone::Ink}};
    // An empty line still yields one empty Ink token, not an empty list.
    QTest::addRow("empty line") << 2 << "" << Tokens{{"", QelTone::Ink}};
    // The quoted string has to win over the comment: the first # lies inside the quotes and stays
    // String, and only the one after them starts a Dim3 comment.
    QTest::addRow("toml hash in string") << 0 << "k = \"a#b\" # c"
        << Tokens{{"k", QelTone::Key}, {" = ", QelTone::Ink}, {"\"a#b\"", QelTone::String}, {" ", QelTone::Ink},
                  {"# c", QelTone::Dim3}};
    QTest::addRow("toml table array") << 0 << "[[items]]" << Tokens{{"[[items]]", QelTone::Key}};
    QTest::addRow("toml number") << 0 << "n = 42" << Tokens{{"n", QelTone::Key}, {" = ", QelTone::Ink}, {"42", QelTone::Number}};
    QTest::addRow("yaml key") << 1 << "name: true" << Tokens{{"name", QelTone::Key}, {": ", QelTone::Ink}, {"true", QelTone::Keyword}};
    // A scalar is coloured as a number only when all of it is one, as yq reads the same lines:
    // 1.4.2 and 10.0.0.1 are strings, 1.5 and -3 numbers.
    QTest::addRow("yaml dotted version") << 1 << "version: 1.4.2"
        << Tokens{{"version", QelTone::Key}, {": 1.4.2", QelTone::Ink}};
    QTest::addRow("yaml address") << 1 << "c: 10.0.0.1" << Tokens{{"c", QelTone::Key}, {": 10.0.0.1", QelTone::Ink}};
    QTest::addRow("yaml float") << 1 << "b: 1.5" << Tokens{{"b", QelTone::Key}, {": ", QelTone::Ink}, {"1.5", QelTone::Number}};
    // The first dash with its space is the list marker and stays Ink; the second belongs to the
    // number.
    QTest::addRow("yaml negative in list") << 1 << "- -3" << Tokens{{"- ", QelTone::Ink}, {"-3", QelTone::Number}};
    // tomllib refuses a bare 1.4.2; it stays uncoloured rather than half a number.
    QTest::addRow("toml dotted version") << 0 << "n = 1.4.2" << Tokens{{"n", QelTone::Key}, {" = 1.4.2", QelTone::Ink}};
    // The closing quotes are missing on this line, yet the opening three are coloured as String on
    // their own.
    QTest::addRow("graphql") << 3 << "query Q($id: ID) \"\"\""
        << Tokens{{"query", QelTone::Keyword}, {" ", QelTone::Ink}, {"Q", QelTone::Key}, {"(", QelTone::Ink},
                  {"$id", QelTone::Purple}, {": ", QelTone::Ink}, {"ID", QelTone::Key}, {") ", QelTone::Ink},
                  {"\"\"\"", QelTone::String}};
}

void TestQelLineTokenizer::tokens()
{
    QFETCH(int, which);
    QFETCH(QString, line);
    QFETCH(Tokens, tokens);
    // The order must match the numbers in the data rows; a new tokenizer goes at the end, or the
    // existing rows would test the wrong one.
    const QelLineTokenizer *all[] = {&QelLineTokenizer::toml(), &QelLineTokenizer::yaml(), &QelLineTokenizer::xml(),
                                     &QelLineTokenizer::graphql()};
    QCOMPARE(all[which]->tokens(line), tokens);
}

void TestQelLineTokenizer::highlights()
{
    const QelHighlight further{0, 1, QelTone::Red, std::nullopt, 1.0};
    // Offsets count from the start of the text: "<a>" takes 0 to 2, the carriage return 3, the two
    // line feeds 4 and 5, so "<b" starts at 6 and "/>" at 8. The further highlight comes last and
    // unchanged, although it overlaps the first span.
    const QList<QelHighlight> spans = QelLineTokenizer::xml().highlights(QStringLiteral("<a>\r\n\n<b/>"), {further});
    // "\r" stays on its line, uncoloured but counted; the empty line advances by one.
    QCOMPARE(spans, (QList<QelHighlight>{{0, 2, QelTone::Key, std::nullopt, 1.0},
                                         {2, 1, QelTone::Key, std::nullopt, 1.0},
                                         {6, 2, QelTone::Key, std::nullopt, 1.0},
                                         {8, 2, QelTone::Key, std::nullopt, 1.0},
                                         further}));
    // Three characters of tag plus the padding make exactly the maximum length, which is still
    // coloured: one span for "<a", one for ">", none for the spaces. One character more and only
    // the highlights passed in come back.
    const QString exact = QStringLiteral("<a>") + QString(QelLineTokenizer::maximumColouredLength - 3, u' ');
    QCOMPARE(QelLineTokenizer::xml().highlights(exact).size(), 2);
    QCOMPARE(QelLineTokenizer::xml().highlights(exact + u' ', {further}), QList<QelHighlight>{further});
}

void TestQelLineTokenizer::brokenPattern()
{
    // A lone parenthesis is not a valid expression, so no regex is kept. The line then comes back
    // whole as one Ink token, and there is nothing to highlight.
    const QelLineTokenizer broken(QStringLiteral("("), {QelTone::Key});
    QVERIFY(!broken.regex);
    QCOMPARE(broken.tokens(QStringLiteral("a(b")), (Tokens{{"a(b", QelTone::Ink}}));
    QVERIFY(broken.highlights(QStringLiteral("a(b")).isEmpty());
}

void TestQelLineTokenizer::backtrackingLineStaysUncoloured()
{
    // Every "- " starts a key candidate that scans to the end of the line for its colon: the
    // key pattern is quadratic here and runs out of time, leaving the line uncoloured.
    const QString line = QStringLiteral("- a").repeated(66'000);
    QCOMPARE(QelLineTokenizer::yaml().tokens(line), (Tokens{{line, QelTone::Ink}}));
    // Running out of time on one line must not switch colouring off for the lines that follow.
    QCOMPARE(QelLineTokenizer::yaml().tokens(QStringLiteral("- a: 1")),
             (Tokens{{"- ", QelTone::Ink}, {"a", QelTone::Key}, {": ", QelTone::Ink}, {"1", QelTone::Number}}));
}

// No application object is created, so the tokenizer has to work without one.
QTEST_APPLESS_MAIN(TestQelLineTokenizer)
#include "tst_QelLineTokenizer.moc"
