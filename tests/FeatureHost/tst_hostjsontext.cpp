/*
 * Checks the host's JSON rewriting: a table pairs each input with its pretty and compact text, and
 * a separate case covers text that does not parse.
 */
#include "HostJSONText.h"

#include <QTest>

using namespace FeatureHost;

class TestHostJSONText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rewrites_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<QString>("minified");
        QTest::addRow("object keeps member order")
            << u"{ \"b\": 1, \"a\": [true, null] }"_qs << u"{\n  \"b\" : 1,\n  \"a\" : [\n    true,\n    null\n  ]\n}"_qs
            << u"{\"b\":1,\"a\":[true,null]}"_qs;
        // Covers three things at once: a top-level string is accepted, its slash stays unescaped,
        // and the spaces around it are dropped.
        QTest::addRow("scalar at the top") << u" \"a/b\" "_qs << u"\"a/b\""_qs << u"\"a/b\""_qs;
        QTest::addRow("non-ASCII kept") << u"[\"é\"]"_qs << u"[\n  \"é\"\n]"_qs << u"[\"é\"]"_qs;
    }
    void rewrites()
    {
        QFETCH(QString, input);
        QFETCH(QString, formatted);
        // A failed rewrite becomes the text "failed", so the comparison reports it instead of
        // reading a missing value.
        QCOMPARE(HostJSONText::formatted(input).value_or(u"failed"_qs), formatted);
        QFETCH(QString, minified);
        QCOMPARE(HostJSONText::minified(input).value_or(u"failed"_qs), minified);
    }

    void brokenTextGivesTheReadersMessage()
    {
        const auto result = HostJSONText::formatted(u"{\"a\": }"_qs);
        QVERIFY(!result);
        QVERIFY2(result.error().contains(u"around line 1"), qPrintable(result.error()));
    }
};

QTEST_APPLESS_MAIN(TestHostJSONText)
#include "tst_hostjsontext.moc"
