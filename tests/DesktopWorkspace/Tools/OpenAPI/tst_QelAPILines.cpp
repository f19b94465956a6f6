/*
 * Checks how the text of an API description is tied to line numbers, counted from 1. Rows of keys
 * and indents are scanned from the text, operations and paths are located by line, and reader
 * messages are turned into a line and a text to show. All of it is plain functions from text to
 * values, so most tests are tables of input and expected result, and none depends on another.
 */
#include "Engines/JSON/QelJSON.h"
#include "Engines/YAML/QelYAML.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIEngine.h"

#include <QRegularExpression>
#include <QTest>

using namespace DesktopWorkspace;
using Row = QelAPIEngine::Row;
using Lines = QHash<QString, QelAPILineRange>;

// These let the types be used as test data columns. The alias Lines is needed because the macro
// would take the comma inside QHash's arguments for a second parameter.
Q_DECLARE_METATYPE(QList<QelAPIEngine::Row>)
Q_DECLARE_METATYPE(Lines)
Q_DECLARE_METATYPE(std::optional<int>)

class tst_QelAPILines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scanRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Row>>("rows");
        // A row is the line number, the indent in spaces and the key. The final line break adds no
        // third row.
        QTest::addRow("crlf like lf") << u"a: 1\r\n  b: 2\r\n"_qs << QList<Row>{{1, 0, u"a"_qs}, {2, 2, u"b"_qs}};
        QTest::addRow("carriage returns alone are one line") << u"a: 1\rb: 2"_qs << QList<Row>{{1, 0, u"a"_qs}};
        QTest::addRow("blank and comment lines count") << u"\n# note\n  x: y"_qs << QList<Row>{{3, 2, u"x"_qs}};
        QTest::addRow("tabs are no indent") << u"\tk: v"_qs << QList<Row>{{1, 0, u"k"_qs}};
        // The colon inside the quotes does not end the key, and the quotes are dropped from it.
        QTest::addRow("quoted key with colon") << u"  '/a:b':"_qs << QList<Row>{{1, 2, u"/a:b"_qs}};
        QTest::addRow("key before comment") << u"get: # soon"_qs << QList<Row>{{1, 0, u"get"_qs}};
        // With its dash the key cannot be mistaken for a plain name key.
        QTest::addRow("sequence item keeps dash") << u"- name: status"_qs << QList<Row>{{1, 0, u"- name"_qs}};
        // A line without a key still gives a row, with the key left empty.
        QTest::addRow("no key") << u"plain"_qs << QList<Row>{{1, 0, std::nullopt}};
    }
    void scanRows()
    {
        QFETCH(QString, text);
        QFETCH(QList<Row>, rows);
        QCOMPARE(QelAPIEngine::scanRows(text), rows);
    }

    void operationLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Lines>("lines");
        QTest::addRow("paths before components")
            << u"paths:\n  /a:\n    get:\n      summary: x\n    # later\n    post:\n      summary: y\n\n# end\ncomponents: {}"_qs
            << Lines{{u"GET /a"_qs, {3, 4}}, {u"POST /a"_qs, {6, 7}}};
        QTest::addRow("paths last block") << u"info: {}\npaths:\n  /b:\n    delete:\n      x: 1"_qs
                                          << Lines{{u"DELETE /b"_qs, {4, 5}}};
        QTest::addRow("quoted paths key") << u"\"paths\":\n  /c:\n    get: {}"_qs << Lines{{u"GET /c"_qs, {3, 3}}};
        // Only a paths key without indent opens the block.
        QTest::addRow("indented paths key") << u"  paths:\n    /c:\n      get: {}"_qs << Lines{};
        // The key x at the top level ends paths, so the path below it is no operation.
        QTest::addRow("paths followed by top level") << u"paths:\nx:\n  /c:\n    get: {}"_qs << Lines{};
        QTest::addRow("identical paths: later wins")
            << u"paths:\n  /d:\n    get: {}\n  /d:\n    get: {}"_qs << Lines{{u"GET /d"_qs, {5, 5}}};
    }
    void operationLines()
    {
        QFETCH(QString, text);
        QFETCH(Lines, lines);
        QCOMPARE(QelAPIEngine::operationLines(text), lines);
    }

    void pathLine()
    {
        QCOMPARE(QelAPIEngine::pathLine(u"get"_qs, u"paths:\n  /a:\n    summary: s\n  get:\n    x: 1"_qs), 4);
        QCOMPARE(QelAPIEngine::pathLine(u"put"_qs, u"paths:\n  /a: {}"_qs), std::nullopt);
    }

    // The line and the text under the editor, from the readers' own messages where they have one.
    void errorText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<int>>("line");
        QTest::addColumn<QString>("shown");
        // Real reader messages are used beside the written ones, so a change in a reader's wording
        // shows up here.
        const QString json = QelJSON::parse(u"{\n  x"_qs).error().message;
        QTest::addRow("json reader") << json << std::optional<int>(2)
                                     << u"Line 2: "_qs + QString(json).remove(QRegularExpression(u"\\s*(in JSON )?at position.*$"_qs));
        QTest::addRow("suffix without in JSON") << u"Bad thing at position 15 (line 2 column 3)"_qs << std::optional<int>(2)
                                                << u"Line 2: Bad thing"_qs;
        QTest::addRow("suffix with in JSON") << u"Bad thing in JSON at position 15 (line 2 column 3)"_qs
                                             << std::optional<int>(2) << u"Line 2: Bad thing"_qs;
        // The message already opens with its line, so it is shown unchanged and gets no second
        // prefix.
        const QString yaml = QelYAML::parse(u"a: 1\n42\n"_qs).error().message;
        QTest::addRow("yaml reader names its line first") << yaml << std::optional<int>(2) << yaml;
        const QString unclosed = QelYAML::parse(u"a: [\n"_qs).error().message;
        QTest::addRow("yaml reader names the place of an unclosed collection") << unclosed << std::optional<int>(1)
                                                                               << u"Line 1: Missing ]"_qs;
        QString deep;
        // Nests 70 levels, each indented two spaces further. The row relies on the reader refusing
        // this depth, as error() may only be called on a failed parse.
        for (int level = 0; level < 70; ++level)
            deep += QString(2 * level, u' ') + u"a:\n"_qs;
        const QString nested = QelYAML::parse(deep).error().message;
        QTest::addRow("yaml reader without a line") << nested << std::optional<int>() << nested;
        const QString token = QelJSON::parse(u"{\n  \"a\": ,\n}"_qs).error().message;
        QTest::addRow("json reader without a position") << token << std::optional<int>() << token;
        QTest::addRow("leading line kept") << u"Line 4: oops"_qs << std::optional<int>(4) << u"Line 4: oops"_qs;
        QTest::addRow("no line") << u"Spec must be an object"_qs << std::optional<int>() << u"Spec must be an object"_qs;
        // The word contains line followed by a number, yet only line as a word of its own may
        // count.
        QTest::addRow("baseline is no line") << u"baseline 4 moved"_qs << std::optional<int>() << u"baseline 4 moved"_qs;
    }
    void errorText()
    {
        QFETCH(QString, message);
        QFETCH(std::optional<int>, line);
        QFETCH(QString, shown);
        QCOMPARE(QelAPIEngine::errorLine(message), line);
        // Takes the expected line and not the computed one, so the text is checked independently
        // of errorLine.
        QCOMPARE(apiInlineErrorText(message, line), shown);
    }
};

// No window or display is needed, so only a core application is created.
QTEST_GUILESS_MAIN(tst_QelAPILines)
#include "tst_QelAPILines.moc"
