/*
 * Checks how a structured model answer is read against a schema, for text that may stop at any
 * point. One four-member schema serves nearly every case: the slots feed it text to
 * closeCutAnswer(), which has to return a value of the schema's shape, or to
 * readStructuredAnswer(), which may refuse. Results are compared as written JSON, so the order of
 * members counts as well as their values. Qt Test runs a slot once for each row that its _data
 * partner adds.
 */
#include "HostPlatform/LocalModel/LocalModelSchema.h"
#include "HostPlatform/LocalModel/StructuredAnswer.h"

#include <QTest>

using namespace HostPlatform;

namespace {

LocalModelSchema answerSchema()
{
    // The order here matters: the expected texts below list the members in this order. The last
    // two array arguments come out as minItems 1 and maxItems 3 in the schema document.
    return LocalModelSchema::object({
        {QStringLiteral("answer"), LocalModelSchema::string(QStringLiteral("The answer."))},
        {QStringLiteral("lines"), LocalModelSchema::array(LocalModelSchema::string(), {}, 1, 3)},
        {QStringLiteral("done"), LocalModelSchema::boolean()},
        {QStringLiteral("count"), LocalModelSchema::integer()},
    });
}

// JSON written with ' for ", so the tables stay readable.
QString json(const char *text)
{
    // Each apostrophe becomes a quote, so a row's text cannot contain a real apostrophe.
    return QString::fromUtf8(text).replace(u'\'', u'"');
}

QString written(const JsonValue &value)
{
    return JsonSerialization::writeText(value).value();
}

} // namespace

class StructuredAnswerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void schemaDocumentKeepsOrderAndRequiresEverything()
    {
        QCOMPARE(written(answerSchema().toJson()),
                 json("{'type':'object','properties':{'answer':{'type':'string','description':'The answer.'},"
                      "'lines':{'type':'array','items':{'type':'string'},'minItems':1,'maxItems':3},"
                      "'done':{'type':'boolean'},'count':{'type':'integer'}},"
                      "'required':['answer','lines','done','count'],'additionalProperties':false}"));
    }

    void cutAnswersCloseWhereTheyStand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("closed");
        // Members the text never reached take these values: an empty string, an empty list, false
        // and 0.
        const QString empty = json("{'answer':'','lines':[],'done':false,'count':0}");
        QTest::addRow("nothing written") << QString() << empty;
        QTest::addRow("only the brace") << QStringLiteral("{") << empty;
        QTest::addRow("inside a key") << json("{'ans") << empty;
        QTest::addRow("after a key") << json("{'answer': ") << empty;
        QTest::addRow("inside a string") << json("{'answer': 'The disk is fu")
                                         << json("{'answer':'The disk is fu','lines':[],'done':false,'count':0}");
        QTest::addRow("inside an escape") << json("{'answer': 'a\\")
                                          << json("{'answer':'a','lines':[],'done':false,'count':0}");
        QTest::addRow("inside a list") << json("{'answer': 'x', 'lines': ['one', 'tw")
                                       << json("{'answer':'x','lines':['one','tw'],'done':false,'count':0}");
        // The letters tr do not count as true: an unfinished literal falls back to false. Digits
        // differ, as the next row shows, since 12 is already a number even if more digits were to
        // come.
        QTest::addRow("half a literal") << json("{'answer': 'x', 'lines': [], 'done': tr")
                                        << json("{'answer':'x','lines':[],'done':false,'count':0}");
        QTest::addRow("digits kept") << json("{'answer': 'x', 'lines': [], 'done': true, 'count': 12")
                                     << json("{'answer':'x','lines':[],'done':true,'count':12}");
        QTest::addRow("members in schema order") << json("{'count': 3, 'answer': 'y'}")
                                                 << json("{'answer':'y','lines':[],'done':false,'count':3}");
        // Text that cannot continue the JSON is treated like the end of the input, so what was
        // read before it is kept.
        QTest::addRow("garbage is an end") << json("{'answer': 'x' ~~~")
                                           << json("{'answer':'x','lines':[],'done':false,'count':0}");
    }

    void cutAnswersCloseWhereTheyStand()
    {
        QFETCH(QString, text);
        QFETCH(QString, closed);
        const JsonValue value = closeCutAnswer(text, answerSchema());
        QCOMPARE(written(value), closed);
        // mismatch() must report nothing even in the rows that end with an empty 'lines', although
        // the schema gives minItems 1.
        QVERIFY(!answerSchema().mismatch(value));
    }

    void completeAnswersMustMatch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stoppedAtLimit");
        QTest::addColumn<bool>("valid");
        QTest::addRow("whole") << json("{'answer':'a','lines':['b'],'done':true,'count':1}") << false << true;
        QTest::addRow("missing property") << json("{'answer':'a','lines':['b'],'done':true}") << false << false;
        QTest::addRow("wrong kind") << json("{'answer':1,'lines':['b'],'done':true,'count':1}") << false << false;
        QTest::addRow("cut without limit") << json("{'answer':'a'") << false << false;
        // The same text is refused in the row above; only the limit flag lets the missing members
        // be filled in. The flag does not excuse a wrong kind: in the next row 1 stands where a
        // string belongs, and the read still fails.
        QTest::addRow("cut at limit") << json("{'answer':'a'") << true << true;
        QTest::addRow("wrong kind at limit") << json("{'answer':1,'lines'") << true << false;
    }

    void completeAnswersMustMatch()
    {
        QFETCH(QString, text);
        QFETCH(bool, stoppedAtLimit);
        QFETCH(bool, valid);
        const auto read = readStructuredAnswer(text, answerSchema(), stoppedAtLimit);
        // QCOMPARE leaves the slot on failure, so error() below is reached only when there is no
        // value.
        QCOMPARE(read.has_value(), valid);
        if (!valid)
            QCOMPARE(read.error().kind, LocalModelError::Kind::decoding);
    }

    void deepNestingDoesNotOverflow()
    {
        // A reader that recursed once for each bracket would need 100,000 nested calls here and
        // could exhaust the stack. The items should be strings, so the inner brackets do not fit
        // the schema either, yet an array must come back.
        const QString deep = QString(100000, u'[');
        const auto schema = LocalModelSchema::array(LocalModelSchema::string());
        const JsonValue value = closeCutAnswer(deep, schema);
        QVERIFY(value.isArray());
    }
};

QTEST_GUILESS_MAIN(StructuredAnswerTest)
#include "tst_structuredanswer.moc"
