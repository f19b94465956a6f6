/*
 * Checks how a short question is read as a request to convert the pasted text, and how the
 * converted text comes back inside a Markdown fence. conversionTarget picks the target from the
 * question alone; answer also needs text it can convert and gives nullopt when either is missing;
 * fenced wraps the result.
 */
#include "Engines/AI/PasteDirect/InspectionAIDirect.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;

class InspectionAIDirectTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void targets_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("fence"); // empty: no target
        QTest::newRow("as yaml") << u"as yaml"_s << u"yaml"_s;
        QTest::newRow("into a csv") << u"Turn it into a CSV"_s << u"csv"_s;
        QTest::newRow("please") << u"yaml please"_s << u"yaml"_s;
        QTest::newRow("only") << u"csv only"_s << u"csv"_s;
        QTest::newRow("give me") << u"give me the python requests"_s << u"python"_s;
        QTest::newRow("markdown table") << u"convert to markdown table"_s << u"markdown"_s;
        QTest::newRow("json table") << u"convert to json table"_s << u"json"_s;
        QTest::newRow("in go") << u"in go"_s << u"go"_s;
        // Contains the letters of the "in go" row, but a target name has to stand as a whole word.
        QTest::newRow("going") << u"going"_s << QString();
        QTest::newRow("word alone with punctuation") << u"Yaml?"_s << u"yaml"_s;
        QTest::newRow("dotenv") << u"as .env"_s << u"dotenv"_s;
        QTest::newRow("why") << u"why is this yaml invalid"_s << QString();
        QTest::newRow("sort by") << u"sort it by name as csv"_s << QString();
        QTest::newRow("vietnamese change word") << u"lọc as csv"_s << QString();
        // The prefix is 8 characters, so the question is 128 long and gets no target, though "as
        // yaml" alone does.
        QTest::newRow("too long") << u"as yaml "_s + QString(120, u'x') << QString();
        QTest::newRow("empty") << u" ?! "_s << QString();
    }
    void targets()
    {
        QFETCH(QString, question);
        QFETCH(QString, fence);
        const auto target = InspectionAIDirect::conversionTarget(question);
        // A missing target turns into an empty string, so rows with an empty fence expect nullopt.
        QCOMPARE(target ? target->fence : QString(), fence);
    }

    void answers()
    {
        const QString json = uR"({"name":"quill","tags":["a","b"]})"_s;
        const auto yaml = InspectionAIDirect::answer(u"as yaml"_s, json);
        QVERIFY(yaml);
        QVERIFY2(yaml->startsWith(u"JSON converted to YAML on your computer, in full.\n\n```yaml\n"_s), qPrintable(*yaml));
        QVERIFY(yaml->contains(u"name: quill"_s));
        QVERIFY(yaml->endsWith(u"\n```"_s));

        const auto same = InspectionAIDirect::answer(u"json"_s, json);
        QVERIFY(same);
        // The input is a single line, so the break after the brace shows that JSON is laid out
        // again even when the format stays.
        QVERIFY2(same->startsWith(u"Already JSON, shown in full.\n\n```json\n{\n"_s), qPrintable(*same));

        QCOMPARE(InspectionAIDirect::answer(u"typescript"_s, u"just some words here"_s), std::nullopt);
        QCOMPARE(InspectionAIDirect::answer(u"as yaml"_s, u"  \n"_s), std::nullopt);
        QCOMPARE(InspectionAIDirect::answer(u"what is this"_s, json), std::nullopt);
    }

    void fences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << u"\n\n  a: 1\n"_s << u"```yaml\n  a: 1\n```"_s;
        // The fence must be longer than the longest run of backticks inside, or that run would
        // close it: three inside give four, two keep the usual three.
        QTest::newRow("three inside") << u"x ``` y"_s << u"````yaml\nx ``` y\n````"_s;
        QTest::newRow("two inside") << u"``"_s << u"```yaml\n``\n```"_s;
    }
    void fences()
    {
        QFETCH(QString, text);
        QTEST(InspectionAIDirect::fenced(text, u"yaml"_s), "expected");
    }
};

QTEST_GUILESS_MAIN(InspectionAIDirectTest)
#include "tst_inspectionaidirect.moc"
