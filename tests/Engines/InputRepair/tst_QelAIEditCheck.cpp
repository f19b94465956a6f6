#include "Engines/InputRepair/QelAIEditCheck.h"

#include <QRandomGenerator>
#include <QTest>

using namespace DesktopWorkspace;
using Verdict = QelAIEditCheck::Verdict;


namespace {

const QString manifest = u"server:\n  host: example.org\n  port: 8443\n  tls: true\n  workers: 4\n"_qs;

QelAIEditCheck::Options repairing()
{
    return {};
}

// Text read from an image: lines may be joined, misread characters mended.
QelAIEditCheck::Options correcting()
{
    QelAIEditCheck::Options options;
    options.countsLines = false;
    options.acceptsLookAlikes = true;
    return options;
}

} // namespace

// Every AI edit is judged the same way before it is offered: one that throws the input away,
// drops part of it or brings in what it never held waits for review; a fix of the syntax or
// of misread characters passes.
class tst_QelAIEditCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replies_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("ocr");
        QTest::addColumn<Verdict>("verdict");
        // Destructive.
        for (const bool ocr : {false, true}) {
            const QString mode = ocr ? u" (OCR)"_qs : u" (repair)"_qs;
            QTest::addRow("%s", qPrintable(u"one unrelated line"_qs + mode)) << manifest << u"status: ok"_qs << ocr
                                                                          << Verdict::replaces;
            QTest::addRow("%s", qPrintable(u"a sentence about it"_qs + mode))
                << manifest << u"This looks like a YAML configuration file."_qs << ocr << Verdict::replaces;
            QTest::addRow("%s", qPrintable(u"empty answer"_qs + mode)) << manifest << QString() << ocr << Verdict::removes;
        }
        // Partial.
        QTest::addRow("drops two of five lines")
            << manifest << u"server:\n  host: example.org\n  port: 8443\n"_qs << false << Verdict::removes;
        QTest::addRow("drops one line of two") << u"a: 1\nb: 2"_qs << u"a: 1 b: 2"_qs << false << Verdict::removes;
        QTest::addRow("4 words, 2 lost") << u"alpha beta gamma delta"_qs << u"alpha beta"_qs << false << Verdict::removes;
        QTest::addRow("10 words, 3 lost") << u"one1 two2 three four five six seven eight nine ten10"_qs
                                          << u"one1 two2 three four five six seven"_qs << false << Verdict::removes;
        QTest::addRow("adds a member") << manifest << manifest + u"  debug: enabled\n"_qs << false << Verdict::adds;
        QTest::addRow("adds a member (OCR)") << manifest << manifest + u"  debug: enabled\n"_qs << true << Verdict::adds;
        QTest::addRow("a repair that changes a value") << manifest << QString(manifest).replace(u"8443"_qs, u"9090"_qs)
                                                       << false << Verdict::adds;
        QTest::addRow("drops half, adds its own") << u"alpha beta gamma delta epsilon zeta"_qs
                                                  << u"alpha beta omega"_qs << false << Verdict::replaces;
        // Good.
        QTest::addRow("indentation mended") << u"server:\n host: example.org\n   port: 8443"_qs
                                            << u"server:\n  host: example.org\n  port: 8443"_qs << false << Verdict::keeps;
        QTest::addRow("quotes and a colon") << u"{name \"quill\", 'items': [1, 2,]}"_qs
                                            << u"{\"name\": \"quill\", \"items\": [1, 2]}"_qs << false << Verdict::keeps;
        QTest::addRow("missing value as null") << u"{\"a\": 1, \"b\": }"_qs << u"{\"a\": 1, \"b\": null}"_qs << false
                                               << Verdict::keeps;
        QTest::addRow("Python spellings") << u"{'ok': True, 'none': None}"_qs << u"{\"ok\": true, \"none\": null}"_qs
                                          << false << Verdict::keeps;
        QTest::addRow("4 words, 1 lost") << u"alpha beta gamma delta"_qs << u"alpha beta gamma"_qs << false << Verdict::keeps;
        QTest::addRow("10 words, 2 lost") << u"one1 two2 three four five six seven eight nine ten10"_qs
                                          << u"one1 two2 three four five six seven eight"_qs << false << Verdict::keeps;
        QTest::addRow("words extended") << u"alpha beta gamma delta"_qs << u"alphas betas gamma delta"_qs << false
                                        << Verdict::keeps;
        QTest::addRow("a misread digit (OCR)") << QString(manifest).replace(u"8443"_qs, u"84A3"_qs) << manifest << true
                                               << Verdict::keeps;
        QTest::addRow("a misread identifier (OCR)") << u"{\"order\": \"ord_l2a\"}"_qs << u"{\"order\": \"ord_12a\"}"_qs
                                                    << true << Verdict::keeps;
        QTest::addRow("a wrapped line joined (OCR)") << u"the request failed because the\ntoken had expired"_qs
                                                     << u"the request failed because the token had expired"_qs << true
                                                     << Verdict::keeps;
        QTest::addRow("no words at all") << u"[1,2,3]"_qs << u"[1, 2, 3]"_qs << false << Verdict::keeps;
        QTest::addRow("a case changed") << u"Name: quill"_qs << u"name: quill"_qs << false << Verdict::keeps;
    }

    void replies()
    {
        QFETCH(QString, input);
        QFETCH(QString, edit);
        QFETCH(bool, ocr);
        QFETCH(Verdict, verdict);
        const QelAIEditCheck check = QelAIEditCheck::of(input, edit, ocr ? correcting() : repairing());
        QCOMPARE(check.verdict, verdict);
        QCOMPARE(check.keepsContent(), verdict == Verdict::keeps);
        QCOMPARE(check.summary().isEmpty(), verdict == Verdict::keeps);
    }

    void summaryNamesWhatCameIn()
    {
        const QelAIEditCheck check = QelAIEditCheck::of(manifest, manifest + u"  debug: enabled\n  owner: mallory\n"_qs);
        QCOMPARE(check.summary(), u"adds words the input never held (debug, enabled, owner)"_qs);
        QCOMPARE(QelAIEditCheck::of(manifest, u"status: ok"_qs).summary(), u"replaces most of the input"_qs);
        QCOMPARE(QelAIEditCheck::of(manifest, u"server:"_qs).summary(), u"removes content"_qs);
    }

    // A family of inputs (config, JSON, .env, log lines) under each kind of edit a model makes:
    // every edit that drops lines or throws the text away, or brings in fresh words, is held
    // back; every edit of layout alone passes.
    void generatedEdits()
    {
        QRandomGenerator random(161);
        const QStringList names{u"host"_qs, u"port"_qs, u"region"_qs, u"timeout"_qs, u"replicas"_qs, u"image"_qs,
                                u"database"_qs, u"retries"_qs, u"owner"_qs, u"endpoint"_qs};
        const QStringList values{u"example.org"_qs, u"8443"_qs, u"eu-west-1"_qs, u"30s"_qs, u"nginx:1.25"_qs,
                                 u"orders_db"_qs, u"quillbox"_qs, u"https://api.example.org/v2"_qs};
        const QStringList fresh{u"zebra"_qs, u"mallory"_qs, u"lorem"_qs, u"quantum"_qs};
        int cases = 0;
        for (int round = 0; round < 200; ++round) {
            const int count = 3 + int(random.bounded(6));
            QStringList keys, shown;
            for (int i = 0; i < count; ++i)
                keys.append(names[(round + i) % names.size()] + QString::number(i));
            const int shape = round % 4;
            for (int i = 0; i < count; ++i) {
                const QString value = values[random.bounded(values.size())];
                switch (shape) {
                case 0: shown.append(keys[i] + u": "_qs + value); break;
                case 1: shown.append(u"  \""_qs + keys[i] + u"\": \""_qs + value + u"\","_qs); break;
                case 2: shown.append(keys[i].toUpper() + u'=' + value); break;
                default: shown.append(u"2027-01-01T10:00:0"_qs + QString::number(i) + u"Z INFO "_qs + keys[i] + u' ' + value);
                }
            }
            const QString input = shown.join(u'\n');

            // Layout only: spaces and a final line break.
            QString spaced = input;
            spaced.replace(u": "_qs, u":  "_qs);
            QCOMPARE(QelAIEditCheck::of(input, spaced + u'\n').verdict, Verdict::keeps);
            // Lines dropped.
            const int dropped = 1 + int(random.bounded(count - 1));
            QStringList fewer = shown;
            for (int i = 0; i < dropped; ++i)
                fewer.removeAt(int(random.bounded(fewer.size())));
            QVERIFY2(!QelAIEditCheck::of(input, fewer.join(u'\n')).keepsContent(), qPrintable(input));
            // Thrown away for one line of other words.
            const QString other = fresh[random.bounded(fresh.size())] + u": "_qs + fresh[random.bounded(fresh.size())];
            for (const bool ocr : {false, true})
                QCOMPARE(QelAIEditCheck::of(input, other, ocr ? correcting() : repairing()).verdict, Verdict::replaces);
            // A line of fresh words added.
            QCOMPARE(QelAIEditCheck::of(input, input + u'\n' + other).verdict, Verdict::adds);
            cases += 5;
        }
        QCOMPARE(cases, 1000);
    }

    void keepsTheInputsLayout_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("shaped");
        QTest::addRow("final line break") << u"a: 1\nb: [2\n"_qs << u"a: 1\nb: [2]"_qs << u"a: 1\nb: [2]\n"_qs;
        QTest::addRow("two final line breaks") << u"[1,\n\n"_qs << u"[1]\n"_qs << u"[1]\n\n"_qs;
        QTest::addRow("none to keep") << u"[1,"_qs << u"[1]\n"_qs << u"[1]"_qs;
        QTest::addRow("CRLF lines") << u"a: 1\r\nb: [2\r\n"_qs << u"a: 1\nb: [2]"_qs << u"a: 1\r\nb: [2]\r\n"_qs;
        QTest::addRow("CRLF kept as given") << u"a\r\nb\r\n"_qs << u"a\r\nb"_qs << u"a\r\nb\r\n"_qs;
    }

    void keepsTheInputsLayout()
    {
        QFETCH(QString, input);
        QFETCH(QString, edit);
        QFETCH(QString, shaped);
        QCOMPARE(QelAIEditCheck::withInputLayout(input, edit), shaped);
    }
};

QTEST_APPLESS_MAIN(tst_QelAIEditCheck)
#include "tst_QelAIEditCheck.moc"
