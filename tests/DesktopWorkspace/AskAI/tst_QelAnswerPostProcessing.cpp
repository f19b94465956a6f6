#include "DesktopWorkspace/AskAI/QelAnswerPostProcessing.h"

#include <QTest>

using namespace DesktopWorkspace;

class TestQelAnswerPostProcessing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void duplicateKeys_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("keys");
        QTest::addRow("repeated in one object") << QStringLiteral("{\"id\":1,\"name\":\"a\",\"id\":2}") << QStringList{QStringLiteral("id")};
        QTest::addRow("in two objects") << QStringLiteral("[{\"id\":1},{\"id\":2}]") << QStringList();
        QTest::addRow("object and nested object") << QStringLiteral("{\"id\":1,\"child\":{\"id\":2}}") << QStringList();
        QTest::addRow("named once, in order of repetition")
            << QStringLiteral("{\"b\":1,\"a\":2,\"a\":3,\"b\":4,\"a\":5}") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::addRow("escaped quote compared without backslash")
            << QStringLiteral("{\"a\\\"b\":1,\"a\\\"b\":2}") << QStringList{QStringLiteral("a\"b")};
        QTest::addRow("values are not keys") << QStringLiteral("{\"a\":\"x\",\"b\":\"x\"}") << QStringList();
        // Without a colon the next string is still a key.
        QTest::addRow("not JSON") << QStringLiteral("}}]]{\"a\" \"a\"") << QStringList{QStringLiteral("a")};
    }
    void duplicateKeys()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, keys);
        QCOMPARE(duplicateJSONKeys(json), keys);
    }

    void codeBlocks()
    {
        const QString answer = QStringLiteral("a\n```yaml\n{\"x\":1}\n```\n```\n  {\"y\":1}\n```\n```JSON5\n[1]\n```\n"
                                              "```\nplain\n```\n```json\nopen");
        QCOMPARE(jsonCodeBlocks(answer), (QStringList{QStringLiteral("  {\"y\":1}\n"), QStringLiteral("[1]\n")}));
    }

    void note()
    {
        const QString answer = QStringLiteral("Here:\n```json\n{\"id\":1,\"id\":2}\n```\n```json\n{\"id\":3,\"id\":4}\n```");
        const QString noted = addDuplicateKeyNote(answer);
        QCOMPARE(noted, answer + QStringLiteral("\n\n> Note: the JSON above repeats \"id\" in the same object. Most parsers "
                                                "keep only the last value and some reject the file, so keep one before "
                                                "using it."));
        QCOMPARE(addDuplicateKeyNote(noted), noted);
        QCOMPARE(addDuplicateKeyNote(QStringLiteral("```yaml\n{\"id\":1,\"id\":2}\n```")),
                 QStringLiteral("```yaml\n{\"id\":1,\"id\":2}\n```"));
    }

    void merge_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("continuation");
        QTest::addColumn<QString>("merged");
        QTest::addRow("restart") << QStringLiteral("abc") << QStringLiteral("abcdef") << QStringLiteral("abcdef");
        QTest::addRow("shorter repeat") << QStringLiteral("abcdef") << QStringLiteral("abc") << QStringLiteral("abcdef");
        QTest::addRow("empty previous") << QString() << QStringLiteral("x") << QStringLiteral("x");
        QTest::addRow("empty continuation") << QStringLiteral("x") << QString() << QStringLiteral("x");
        QTest::addRow("overlap of 20 with letters")
            << QStringLiteral("The first part ends with repeated words")
            << QStringLiteral("ends with repeated words and goes on")
            << QStringLiteral("The first part ends with repeated words and goes on");
        QTest::addRow("overlap of 7 joins with a line feed")
            << QStringLiteral("zzz abcdefg") << QStringLiteral("abcdefgh more") << QStringLiteral("zzz abcdefg\nabcdefgh more");
        QTest::addRow("overlap without letters is kept")
            << QStringLiteral("x 12345678, ") << QStringLiteral("12345678, y") << QStringLiteral("x 12345678, \n12345678, y");
        QTest::addRow("anchor line")
            << QStringLiteral("intro\n| row one value |\n")
            << QStringLiteral("Again:\n| row one value |\n| row two value |")
            << QStringLiteral("intro\n| row one value |\n| row two value |");
        QTest::addRow("reopened fence")
            << QStringLiteral("Code:\n```json\n{\"a\": 1,\n")
            << QStringLiteral("```json\n\"b\": 2}\n```")
            << QStringLiteral("Code:\n```json\n{\"a\": 1,\n\"b\": 2}\n```");
        QTest::addRow("letters on both sides") << QStringLiteral("word") << QStringLiteral("next")
                                               << QStringLiteral("word\nnext");
        QTest::addRow("line break at the seam") << QStringLiteral("word\n") << QStringLiteral("next")
                                                << QStringLiteral("word\nnext");
    }
    void merge()
    {
        QFETCH(QString, previous);
        QFETCH(QString, continuation);
        QFETCH(QString, merged);
        QCOMPARE(mergeContinuation(previous, continuation), merged);
    }
};

QTEST_GUILESS_MAIN(TestQelAnswerPostProcessing)
#include "tst_QelAnswerPostProcessing.moc"
