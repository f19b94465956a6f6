/*
 * Checks the sample texts offered for pasting: their names, their dependence on a given moment,
 * and the details that other features rely on to show something useful. Samples are built from a
 * fixed moment and again a little later, and the two are compared after times and tokens are
 * masked, so that only time may differ. The analyzer then reads each sample and must recognise its
 * kind. Further slots take the token, the identifier, the logs and other samples apart to check
 * exact values.
 */
#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Paste/PasteSample.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

// Lets the enum be a QtTest column type. The macro has to stand outside any namespace, hence the
// qualified name.
Q_DECLARE_METATYPE(WorkspaceFeature::PasteSample)

namespace {

// A fixed instant replaces the clock, so expected values are the same on every run.
const QDateTime moment = QDateTime::fromSecsSinceEpoch(1'780'000'000, Qt::UTC);

// Decodes one dot-separated part of a token: 0 is the header and 1 the claims. The index must
// exist; a part that is not valid JSON gives an empty object, so later value checks fail.
QJsonObject segment(const QString &token, int index)
{
    const QByteArray part = token.split(u'.').at(index).toLatin1();
    return QJsonDocument::fromJson(QByteArray::fromBase64(part, QByteArray::Base64UrlEncoding)).object();
}

// The text with every run of digits and every token segment replaced, so that what is left
// is what must not move with time.
QString withoutTimes(QString text)
{
    static const QRegularExpression segments(u"eyJ[A-Za-z0-9_-]+"_s);
    static const QRegularExpression hex(u"\\b[0-9a-f]{8}-[0-9a-f]{4}-7c4e"_s);
    static const QRegularExpression digits(u"[0-9]+"_s);
    // The order matters. Replacing digits first would break up the tokens and the hex groups, and
    // the two more specific patterns would no longer match them.
    text.replace(segments, u"<segment>"_s);
    text.replace(hex, u"<time>-7c4e"_s);
    text.replace(digits, u"<n>"_s);
    return text;
}

} // namespace

class TestPasteSample : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogue()
    {
        QCOMPARE(PasteSamples::allCases.size(), std::size_t(21));
        for (PasteSample sample : PasteSamples::allCases)
            QCOMPARE(PasteSamples::fromRawValue(PasteSamples::rawValue(sample)), std::optional(sample));
        QCOMPARE(PasteSamples::fromRawValue(u"openAPI"), std::optional(PasteSample::openAPI));
        QCOMPARE(PasteSamples::fromRawValue(u"OpenAPI"), std::nullopt);
        QCOMPARE(PasteSamples::title(PasteSample::ip), u"IP / CIDR"_s);
        QCOMPARE(PasteSamples::title(PasteSample::env), u".env"_s);
    }

    void samplesDependOnlyOnTheMoment_data()
    {
        QTest::addColumn<PasteSample>("sample");
        // Rows come from the full list of samples, so a new sample is tested without an edit here.
        for (PasteSample sample : PasteSamples::allCases)
            QTest::addRow("%s", qPrintable(PasteSamples::rawValue(sample))) << sample;
    }
    void samplesDependOnlyOnTheMoment()
    {
        QFETCH(PasteSample, sample);
        const QString now = PasteSamples::text(sample, moment);
        QCOMPARE(PasteSamples::text(sample, moment), now);
        const QString later = PasteSamples::text(sample, moment.addSecs(60));
        // Sixty seconds may change digits and token segments but no other text.
        QCOMPARE(withoutTimes(later), withoutTimes(now));
        // Each sample reads as the kind it is named after.
        const auto report = PasteAnalyzer::analyze(now, std::nullopt, SQLDialect::automatic, moment);
        QVERIFY(report.has_value());
        // The label may carry details beside the title, so it only has to contain it, in any
        // letter case.
        QVERIFY2(report->label.contains(PasteSamples::title(sample), Qt::CaseInsensitive), qPrintable(report->label));
    }

    void timedSamplesMove_data()
    {
        QTest::addColumn<PasteSample>("sample");
        // Masking would also accept a sample that ignored the moment, so the ones that must move
        // are named here.
        for (PasteSample sample : {PasteSample::json, PasteSample::jwt, PasteSample::curl, PasteSample::httpRequest,
                                   PasteSample::logs, PasteSample::timestamp, PasteSample::uuid})
            QTest::addRow("%s", qPrintable(PasteSamples::rawValue(sample))) << sample;
    }
    void timedSamplesMove()
    {
        QFETCH(PasteSample, sample);
        QVERIFY(PasteSamples::text(sample, moment) != PasteSamples::text(sample, moment.addSecs(60)));
    }

    void tokenLifetime()
    {
        const QString token = PasteSamples::sampleJWT(moment);
        QCOMPARE(token.count(u'.'), 2);
        QCOMPARE(segment(token, 0).value(u"alg"_s).toString(), u"RS256"_s);
        const QJsonObject claims = segment(token, 1);
        // Issued 30 minutes before the moment and expiring 90 minutes after it, the token has a
        // two-hour life and is still valid at that moment.
        QCOMPARE(claims.value(u"exp"_s).toInteger(), moment.toSecsSinceEpoch() + 5400);
        QCOMPARE(claims.value(u"iat"_s).toInteger(), moment.toSecsSinceEpoch() - 1800);
        QCOMPARE(claims.size(), 9);
        const QString signature = token.section(u'.', 2);
        QCOMPARE(signature.size(), 46);
        // The claims move with time but the signature does not, so it is a constant text and not
        // computed from them.
        QCOMPARE(PasteSamples::sampleJWT(moment.addSecs(600)).section(u'.', 2), signature);
        QVERIFY(PasteSamples::text(PasteSample::curl, moment).contains(u"Bearer "_s + token));
    }

    void fixedShapes()
    {
        const QString uuid = PasteSamples::text(PasteSample::uuid, moment);
        QCOMPARE(uuid.size(), 36);
        QCOMPARE(uuid.section(u'-', 2, 2).front(), QChar(u'7'));
        // The identifier starts with a time in milliseconds, 90 seconds before the moment, written
        // as 12 hex digits. The first 8 are compared, because a dash follows them in the text.
        const qint64 ms = moment.toMSecsSinceEpoch() - 90'000;
        QCOMPARE(uuid.left(8), u"%1"_s.arg(quint64(ms), 12, 16, QChar(u'0')).left(8));

        const QString env = PasteSamples::text(PasteSample::env, moment);
        // One key appears twice and another has no value, which gives the sample a duplicate and
        // an empty entry to show.
        QCOMPARE(env.count(u"\nPORT="_s), 2);
        QVERIFY(env.contains(u"\nSENTRY_DSN=\n"_s));

        const QString logs = PasteSamples::text(PasteSample::logs, moment);
        const QStringList lines = logs.split(u'\n');
        // A newline at the end would add an empty eleventh item, so this also fixes how the text
        // ends.
        QCOMPARE(lines.size(), 10);
        // An ISO time in UTC with whole seconds is 20 characters long, including the final Z. The
        // log begins 900 seconds, or 15 minutes, before the moment.
        QCOMPARE(lines.first().left(20),
                 QDateTime::fromSecsSinceEpoch(moment.toSecsSinceEpoch() - 900, Qt::UTC).toString(Qt::ISODate));
        QVERIFY(lines.first().left(20).endsWith(u'Z'));

        QCOMPARE(QByteArray::fromBase64(PasteSamples::text(PasteSample::base64, moment).toLatin1()),
                 QByteArray(R"({"user":"cus_12","plan":"pro","features":["export","sso"]})"));
    }
};

QTEST_GUILESS_MAIN(TestPasteSample)
#include "tst_PasteSample.moc"
