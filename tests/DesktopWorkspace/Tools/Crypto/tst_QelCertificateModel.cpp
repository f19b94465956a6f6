/*
 * Checks how pasted certificate text becomes a page of labelled rows. Most tests call the static
 * makeContent with a text and an explicit moment, so the validity verdict depends on that argument
 * and not on the day of the run. Certificates come from PEM files in the source tree, and rows are
 * then checked by position or looked up by label. The last test drives a live model through a
 * clock it can move, because the model keeps a built page for a while and has to notice both a new
 * text and the passing of time.
 */
#include "DesktopWorkspace/Tools/Crypto/QelCertificateModel.h"

#include "ScreenKit/QelColors.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace DesktopWorkspace;

namespace {

// Reads a PEM file from the source tree, whose path is fixed at compile time by the
// QUILLBOX_SOURCE_DIR macro. A file that cannot be opened ends the whole run through qFatal, since
// a test fed an empty string would check the empty page instead.
QString fixture(const char *name)
{
    QFile file(QStringLiteral(QUILLBOX_SOURCE_DIR "/tests/Engines/Security/data/certificates/")
               + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return QString::fromUtf8(file.readAll());
}

const QDateTime inTerm = QDateTime(QDate(2030, 1, 1), QTime(12, 0), Qt::UTC);

// Returns a pointer into page.rows, or null when no row has the label. The page must outlive the
// pointer, which is why callers keep the page in a local variable first.
const QelOutputRow *rowNamed(const QelUtilityContent &page, QStringView label)
{
    for (const QelOutputRow &row : page.rows)
        if (row.label == label)
            return &row;
    return nullptr;
}

} // namespace

class tst_QelCertificateModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        // Spaces, tabs and line breaks alone must give the same page as no text, with the hint and
        // no error.
        QTest::newRow("blank") << QStringLiteral("  \n\t\r\n ");
    }
    void emptyText()
    {
        QFETCH(QString, text);
        const QelUtilityContent page = QelCertificateModel::makeContent(text, inTerm);
        QCOMPARE(page.inputLabel, u"Certificate · PEM or Base64 DER");
        QCOMPARE(page.placeholder, u"-----BEGIN CERTIFICATE-----");
        QVERIFY(page.meta.isEmpty());
        QVERIFY(page.rows.isEmpty());
        QVERIFY(page.controls.isEmpty());
        QCOMPARE(page.emptyMessage, u"Paste something on the left");
    }

    void oneCertificate()
    {
        const QelUtilityContent page = QelCertificateModel::makeContent(fixture("rsa2048.pem"), inTerm);
        QCOMPARE(page.meta, u"build.example.test");
        QCOMPARE(page.metaColor, QelUtilityContent::dimColor());
        // The ten fields, then the three extensions openssl x509 -text lists: "Basic Constraints:
        // critical, CA:TRUE" and the subject's and the authority's key identifier.
        QCOMPARE(page.rows.size(), 13);
        QCOMPARE(page.rows.first().label, u"Subject");
        QCOMPARE(page.rows[7].label, u"Signature");
        QCOMPARE(page.rows[7].value, u"SHA-256 with RSA");
        QCOMPARE(page.rows[10].label, u"Basic constraints");
        QCOMPARE(page.rows[10].value, u"CA:TRUE (critical)");
        QCOMPARE(page.rows[11].label, u"Subject key identifier");
        QCOMPARE(page.rows[12].label, u"Authority key identifier");
        QCOMPARE(page.rows[11].value.count(u':'), 19); // 20 bytes in colon hex
        // A row's id equals its position in the list, so ids stay unique and in order even where
        // two rows show similar values.
        for (int i = 0; i < page.rows.size(); ++i)
            QCOMPARE(page.rows[i].id, i);
        const QelOutputRow *validity = rowNamed(page, u"Validity");
        QVERIFY(validity);
        QVERIFY(validity->tag);
        QCOMPARE(validity->tag->text, u"valid");
        // Compares addresses, not labels, so exactly the row found above may carry a tag and the
        // other twelve must have none.
        for (const QelOutputRow &row : page.rows)
            QCOMPARE(bool(row.tag), &row == validity);
        QVERIFY(page.copyText().startsWith(u"Subject: "));
    }

    void validityTag_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("tag");
        QTest::newRow("within") << inTerm << QStringLiteral("valid");
        QTest::newRow("expired") << QDateTime(QDate(2040, 1, 1), QTime(0, 0), Qt::UTC) << QStringLiteral("invalid");
        QTest::newRow("not yet") << QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC) << QStringLiteral("invalid");
    }
    void validityTag()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, tag);
        const QelUtilityContent page = QelCertificateModel::makeContent(fixture("rsa2048.pem"), now);
        const QelOutputRow *validity = rowNamed(page, u"Validity");
        QVERIFY(validity);
        // A missing tag is turned into an empty string, so the comparison fails with a readable
        // message instead of dereferencing an empty optional.
        QCOMPARE(validity->tag ? validity->tag->text : QString(), tag);
    }

    void chainIsNumbered()
    {
        const QelUtilityContent page = QelCertificateModel::makeContent(fixture("chain-expired-intermediate.pem"), inTerm);
        QCOMPARE(page.meta, u"3 certificates");
        // Ten fields each, and the extensions openssl x509 -text lists: three, four and three
        // (each with its two key identifiers).
        const QList<int> perCertificate{13, 14, 13};
        QCOMPARE(page.rows.size(), 40);
        // Index of the current certificate's first row. It moves 0, 13, 27, so the prefixes change
        // to "2 · " at row 13 and "3 · " at row 27, while ids run on across the whole chain
        // without starting again.
        int first = 0;
        for (int c = 0; c < perCertificate.size(); ++c) {
            for (int i = first; i < first + perCertificate[c]; ++i) {
                QCOMPARE(page.rows[i].id, i);
                QVERIFY(page.rows[i].label.startsWith(QString::number(c + 1) + QStringLiteral(" · ")));
            }
            first += perCertificate[c];
        }
        QCOMPARE(page.rows[5].label, u"1 · Validity");
    }

    void rejectedText()
    {
        // The header line is there but the Base64 is cut off and no END line follows. Such text is
        // reported in red in the meta line, unlike blank text, which leaves meta empty.
        const QString broken = QStringLiteral("-----BEGIN CERTIFICATE-----\nMIIB");
        const QelUtilityContent page = QelCertificateModel::makeContent(broken, inTerm);
        QVERIFY(!page.meta.isEmpty());
        QCOMPARE(page.metaColor, toneColor(QelTone::Red));
        QVERIFY(page.rows.isEmpty());
    }

    // The page is built once per text per minute, so it also follows the clock.
    void pageKeptForAMinute()
    {
        QDateTime now = inTerm;
        // The clock captures now by reference, so each later assignment to now moves the model's
        // time without touching the model.
        QelCertificateModel model([&now] { return now; });
        QSignalSpy changed(&model, &QelCertificateModel::changed);
        model.setText(fixture("rsa2048.pem"));
        // Setting the same text again must not signal a change, hence the single signal counted
        // below.
        model.setText(fixture("rsa2048.pem"));
        QCOMPARE(changed.size(), 1);

        // Half a minute before the certificate ends: valid, and still so from the kept page
        // after its end, until the page is a minute old.
        now = QDateTime(QDate(2036, 12, 16), QTime(18, 29, 16), Qt::UTC);
        // Asks for the content anew on each call, which is what lets the model decide whether its
        // kept page is still fresh.
        const auto tag = [&model] { return rowNamed(model.content(), u"Validity")->tag->text; };
        QCOMPARE(tag(), u"valid");
        // The first read built the page at 18:29:16. At 18:30:15 it is 59 seconds old and still
        // served, though the certificate ended at 18:29:46. Two seconds later it is 61 seconds old
        // and gets rebuilt as invalid.
        now = now.addSecs(59);
        QCOMPARE(tag(), u"valid");
        now = now.addSecs(2);
        QCOMPARE(tag(), u"invalid");
        QCOMPARE(model.content().meta, u"build.example.test");
        // The page rebuilt just before is now 30 seconds old, still within its minute, so the rows
        // can vanish only because the text changed.
        now = now.addSecs(30);
        model.setText(QString());
        QVERIFY(model.content().rows.isEmpty());
        QVERIFY(model.outputText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_QelCertificateModel)
#include "tst_QelCertificateModel.moc"
