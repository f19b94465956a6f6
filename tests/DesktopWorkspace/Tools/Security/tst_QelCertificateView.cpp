/*
 * Checks the certificate page from its pure functions up to mouse clicks. Badges, chain roles and
 * status are derived from summaries built by hand, so dates and validity can be set freely without
 * real certificates. The page tests load PEM fixtures into a QelCertificateModel and look up the
 * widgets that the view builds by object name. Their view gets a clock fixed in 2027, which keeps
 * the verdicts on the fixtures the same whenever the tests run. Two tabs matter throughout: the
 * details, and the chain at index 1, which chain lines in the details can open.
 */
#include "DesktopWorkspace/Tools/Security/QelCertificateView.h"

#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "DesktopWorkspace/Tools/Crypto/QelCertificateModel.h"
#include "DesktopWorkspace/Tools/Security/QelSecurityKit.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimeZone>

using namespace DesktopWorkspace;
using V = QelCertificateSummary::Validity;
using K = QelBadge::Kind;

Q_DECLARE_METATYPE(DesktopWorkspace::QelCertificateBadge)

namespace {

// Reads a test certificate from the source tree, whose root the build passes in as a string macro.
// A file that cannot be opened aborts the run, so no test goes on with an empty text.
QString fixture(const QString &name)
{
    QFile file(QStringLiteral(QUILLBOX_SOURCE_DIR "/tests/Engines/Security/data/certificates/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return QString::fromUtf8(file.readAll());
}

QDateTime utc(int y, int m, int d, int h = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone::utc());
}

// Sets just the fields the tests vary. Validity is given, not worked out from the dates, so the
// two have to be kept in agreement by the caller. In a chain of several certificates the id should
// differ, since it marks the position in the pasted text.
QelCertificateSummary summary(V validity, std::optional<QDateTime> notBefore, std::optional<QDateTime> notAfter,
                              bool selfSigned = false, qint64 id = 0)
{
    QelCertificateSummary s;
    s.id = id;
    s.validity = validity;
    s.notBefore = notBefore;
    s.notAfter = notAfter;
    s.selfSigned = selfSigned;
    return s;
}

} // namespace

class TestQelCertificateView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void validityBadge_data()
    {
        // The dates below are offsets from this moment, and validityBadge passes the same one to
        // the function; change both together.
        const QDateTime now = utc(2030, 6, 1, 12);
        QTest::addColumn<QelCertificateSummary>("certificate");
        QTest::addColumn<QString>("text");
        // The badge kind is passed as an int, so the enum itself needs no registration as a column
        // type.
        QTest::addColumn<int>("kind");
        // Five seconds on either side of 30 days pin down the limit: days are counted whole, so
        // this gives 30 and an ok badge, while the next row drops to 29 and a warning.
        QTest::addRow("30 days left") << summary(V::inDate, utc(2020, 1, 1), now.addDays(30).addSecs(5)) << "30 DAYS LEFT" << int(K::ok);
        QTest::addRow("29 days left") << summary(V::inDate, utc(2020, 1, 1), now.addDays(30).addSecs(-5)) << "29 DAYS LEFT" << int(K::warn);
        QTest::addRow("1 day left") << summary(V::inDate, utc(2020, 1, 1), now.addDays(1)) << "1 DAY LEFT" << int(K::warn);
        // One hour left is zero whole days, which is still a warning and not yet an expiry.
        QTest::addRow("under a day") << summary(V::inDate, utc(2020, 1, 1), now.addSecs(3600)) << "0 DAYS LEFT" << int(K::warn);
        // An hour past the end is likewise zero whole days, and gets the word TODAY instead of a
        // count.
        QTest::addRow("expired today") << summary(V::expired, utc(2020, 1, 1), now.addSecs(-3600)) << "EXPIRED TODAY" << int(K::err);
        QTest::addRow("expired a day ago") << summary(V::expired, utc(2020, 1, 1), now.addDays(-1)) << "EXPIRED 1 DAY AGO" << int(K::err);
        QTest::addRow("expired 3 days ago") << summary(V::expired, utc(2020, 1, 1), now.addDays(-3)) << "EXPIRED 3 DAYS AGO" << int(K::err);
        // The start is two days away, yet the badge gives no count; days are counted only towards
        // or after the end.
        QTest::addRow("not yet valid") << summary(V::notYetValid, now.addDays(2), now.addDays(9)) << "NOT YET VALID" << int(K::warn);
        QTest::addRow("no dates") << summary(V::unknown, std::nullopt, std::nullopt) << "NO DATES" << int(K::gray);
    }

    void validityBadge()
    {
        QFETCH(QelCertificateSummary, certificate);
        QFETCH(QString, text);
        QFETCH(int, kind);
        const QelCertificateBadge badge = certificateValidityBadge(certificate, utc(2030, 6, 1, 12));
        QCOMPARE(badge.text, text);
        QCOMPARE(int(badge.kind), kind);
    }

    void stateBadges()
    {
        // No dates are given, so these badges come from the validity alone. The parentheses around
        // the expected value keep the comma inside its braces from splitting the macro's
        // arguments.
        QCOMPARE(certificateStateBadge(summary(V::inDate, {}, {})), (QelCertificateBadge{"IN DATE", K::ok}));
        QCOMPARE(certificateStateBadge(summary(V::expired, {}, {})), (QelCertificateBadge{"EXPIRED", K::err}));
        QCOMPARE(certificateStateBadge(summary(V::notYetValid, {}, {})), (QelCertificateBadge{"NOT YET VALID", K::warn}));
        QCOMPARE(certificateStateBadge(summary(V::unknown, {}, {})), (QelCertificateBadge{"NO DATES", K::gray}));
    }

    void chainRoles()
    {
        const auto s = [](bool selfSigned) { return summary(V::inDate, {}, {}, selfSigned); };
        QCOMPARE(certificateChainRole(0, {s(true)}), QStringLiteral("Self-signed"));
        QCOMPARE(certificateChainRole(0, {s(false)}), QStringLiteral("Leaf"));
        // Position and self-signing decide together: the first certificate is self-signed too, yet
        // it reads as the leaf because others follow it, while the last one becomes the root.
        const QList<QelCertificateSummary> three{s(true), s(false), s(true)};
        QCOMPARE(certificateChainRole(0, three), QStringLiteral("Leaf"));
        QCOMPARE(certificateChainRole(1, three), QStringLiteral("Intermediate"));
        QCOMPARE(certificateChainRole(2, three), QStringLiteral("Root"));
        // The last certificate is not self-signed, so the chain ends without its root and this one
        // is still an intermediate.
        QCOMPARE(certificateChainRole(1, {s(false), s(false)}), QStringLiteral("Intermediate"));
        // A CA is no leaf, alone or pasted without the leaf it issues.
        const auto ca = [&](bool selfSigned) {
            QelCertificateSummary c = s(selfSigned);
            c.isCA = true;
            return c;
        };
        QCOMPARE(certificateChainRole(0, {ca(false)}), QStringLiteral("CA"));
        QCOMPARE(certificateChainRole(0, {ca(true)}), QStringLiteral("Self-signed CA"));
        // First in the list but a CA, with its issuer behind it: that makes it an intermediate,
        // where a certificate that is no CA would be the leaf.
        QCOMPARE(certificateChainRole(0, {ca(false), ca(true)}), QStringLiteral("Intermediate"));
        // Built as an explicit chain: the certificates, how many of them from the front belong to
        // the chain, and whether the pasted order differed.
        QCOMPARE(certificateChainRole(0, QelCertificateChain{{ca(false)}, 1, false}), QStringLiteral("CA"));
    }

    void status_data()
    {
        QTest::addColumn<QList<QelCertificateSummary>>("chain");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QStringList>("facts");
        const QDateTime end = utc(2031, 1, 5);
        // The expected texts use the same date formatter as the status, so the rows do not depend
        // on how a date is written.
        const QString endText = certificateDate(end);
        // An expired leaf is an error, while one that is not valid yet, in the next row, is only a
        // warning.
        QTest::addRow("expired leaf") << QList{summary(V::expired, utc(2020, 1, 1), end)} << "Expired " + endText
                                      << int(QelStatusTone::error) << QStringList{"Leaf certificate"};
        QTest::addRow("not yet valid") << QList{summary(V::notYetValid, end, end.addDays(9))} << "Not valid until " + endText
                                       << int(QelStatusTone::warning) << QStringList{"Leaf certificate"};
        // The leaf is in date and only the certificate with id 1 has expired, so the tone is a
        // warning and the text speaks of the chain.
        QTest::addRow("expired intermediate")
            << QList{summary(V::inDate, utc(2020, 1, 1), end), summary(V::expired, {}, end, false, 1), summary(V::inDate, {}, end, true, 2)}
            << "A chain certificate has expired" << int(QelStatusTone::warning) << QStringList{"3 in chain", "Not checked for trust"};
        QTest::addRow("one in date") << QList{summary(V::inDate, utc(2020, 1, 1), end)} << "Certificate in date"
                                     << int(QelStatusTone::ok) << QStringList{"Expires " + endText, "Not checked for trust"};
        QTest::addRow("unknown dates") << QList{summary(V::unknown, {}, {})} << "Certificate in date" << int(QelStatusTone::ok)
                                       << QStringList{"Not checked for trust"};
    }

    void status()
    {
        QFETCH(QList<QelCertificateSummary>, chain);
        QFETCH(QString, text);
        QFETCH(int, tone);
        QFETCH(QStringList, facts);
        const QelJWTStatus status = certificateStatus(chain);
        QCOMPARE(status.text, text);
        QCOMPARE(int(status.tone), tone);
        QCOMPARE(status.facts, facts);
    }

    void pageStates()
    {
        QelCertificateModel model;
        // Text made of spaces and line breaks alone counts as no input, not as a broken
        // certificate.
        model.setText(QStringLiteral("  \n "));
        QelCertificateView view(model, [] { return utc(2027, 6, 1); });
        QCOMPARE(view.verdict().text, QStringLiteral("No input"));
        QCOMPARE(view.outputCard()->findChild<QelCardHeader *>()->title(), QStringLiteral("Output"));
        QVERIFY(!view.tabPicker());

        model.setText(fixture(QStringLiteral("chain-expired-intermediate.pem")));
        QCOMPARE(view.verdict().text, QStringLiteral("A chain certificate has expired"));
        QVERIFY(view.tabPicker());
        const auto *details = view.findChild<QWidget *>(QStringLiteral("certificate.details"));
        QVERIFY(details);
        const auto *list = details->findChild<QelKVList *>();
        // The list mixes several kinds of entry. get_if gives null for those that are not rows, so
        // the search passes over them.
        const auto fingerprint = std::find_if(list->items().cbegin(), list->items().cend(), [](const QelKV &item) {
            const auto *row = std::get_if<QelKV::Row>(&item.entry);
            return row && row->key == u"SHA-256";
        });
        QVERIFY(fingerprint != list->items().cend());
        const auto &row = std::get<QelKV::Row>(fingerprint->entry);
        QCOMPARE(row.key, QStringLiteral("SHA-256"));
        // A SHA-256 digest has 32 bytes: 64 hex digits and 31 separators make 95 characters.
        // Copying gives them all, while the row shows a shortened form.
        QCOMPARE(row.copyValue->size(), 95);
        QVERIFY(row.value.size() < 95);
        QStringList roles;
        for (const QelKitText *role : details->findChildren<QelKitText *>(QStringLiteral("certificate.chain.role")))
            roles << role->text();
        QCOMPARE(roles, (QStringList{"Leaf", "Intermediate", "Root"}));

        // Tab 1 is the chain, which shows one header card for each of the three certificates.
        view.setTab(1);
        QVERIFY(view.findChild<QWidget *>(QStringLiteral("certificate.chain")));
        QCOMPARE(view.findChildren<QelSecHeaderCard *>().size(), 3);

        // Set while the chain tab is open, so that the checks below can tell whether a failure
        // resets the tab.
        model.setText(QStringLiteral("not a certificate"));
        QCOMPARE(view.verdict().text, QStringLiteral("Not a certificate"));
        QCOMPARE(int(view.verdict().tone), int(QelStatusTone::error));
        QVERIFY(!view.tabPicker());
        const auto *failure = view.findChild<QelEmptyState *>();
        QCOMPARE(failure->detailLabel()->text(),
                 QStringLiteral("Not a valid X.509 certificate. Paste PEM or Base64 DER, or open a .cer / .der file."));
        QCOMPARE(view.tab(), 1); // the tab survives a failure

        model.setText(fixture(QStringLiteral("p256.pem")));
        // The new certificate appears in the chain tab straight away, with no further call to
        // setTab.
        QVERIFY(view.findChild<QWidget *>(QStringLiteral("certificate.chain")));
        QCOMPARE(view.findChildren<QelSecHeaderCard *>().front()->subtitleText()->text(),
                 QStringLiteral("Self-signed CA \u00b7 issued by build.example.test"));

        // A revocation list is named, with the tool that reads it, and is nothing to repair.
        model.setText(QStringLiteral("-----BEGIN X509 CRL-----\nMIIB\n-----END X509 CRL-----\n"));
        QCOMPARE(view.verdict().text, QStringLiteral("Not a certificate"));
        QCOMPARE(view.findChild<QelEmptyState *>()->detailLabel()->text(),
                 QStringLiteral("This is a certificate revocation list (CRL), not a certificate. The PEM / ASN.1 Inspector "
                                "reads it."));
        QVERIFY(!view.status()->canFixInput());
    }

    // The intermediate of a chain alone is a CA; its lines in the Details tab open its card in the
    // Chain tab.
    void chainLinesOpenTheirCard()
    {
        const QString text = fixture(QStringLiteral("chain-expired-intermediate.pem"));
        // Standard Base64 has no hyphen, so [^-]+ ends at the closing marker and each match covers
        // exactly one certificate. Text between the blocks is left out.
        static const QRegularExpression block(QStringLiteral("-----BEGIN CERTIFICATE-----[^-]+-----END CERTIFICATE-----"));
        QStringList blocks;
        for (auto match = block.globalMatch(text); match.hasNext();)
            blocks.append(match.next().captured(0));
        QelCertificateModel model;
        QelCertificateView view(model, [] { return utc(2027, 6, 1); });
        // Index 1 is the intermediate, pasted without its leaf and root.
        model.setText(blocks[1]);
        QStringList roles;
        for (const QelKitText *role : view.findChildren<QelKitText *>(QStringLiteral("certificate.chain.role")))
            roles << role->text();
        QCOMPARE(roles, QStringList{u"CA"_qs});
        QVERIFY(view.verdict().text.startsWith(u"Expired "));
        QCOMPARE(view.verdict().facts, QStringList{u"CA certificate"_qs});

        model.setText(text);
        // Small enough that the three cards do not fit, otherwise the scroll bar at the end could
        // not move from 0.
        view.resize(700, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const auto roleTexts = view.findChildren<QelKitText *>(QStringLiteral("certificate.chain.role"));
        QCOMPARE(roleTexts.size(), 3);
        // The role text sits inside the line that takes the click, so its parent is the target.
        // Index 2 is the root, the last line.
        QWidget *line = roleTexts[2]->parentWidget();
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(20, line->height() / 2));
        QCOMPARE(view.tab(), 1);
        // Cards are named by position from 0, so this is the third one, matching the line that was
        // clicked.
        QTRY_VERIFY(view.findChild<QWidget *>(QStringLiteral("certificate.chain.2")));
        // A scroll area puts its content inside a viewport, so the area itself is two parents up
        // from the content.
        auto *scroll = view.findChild<QWidget *>(QStringLiteral("certificate.chain"))->parentWidget()->parentWidget();
        // A position above 0 shows that the view scrolled towards the card and did not merely
        // switch tabs. The check is retried, because the scroll may wait for the layout.
        QTRY_VERIFY(qobject_cast<QScrollArea *>(scroll)->verticalScrollBar()->value() > 0);
    }

    // A key identifier too long for a narrow window is cut with "…"; hovering it shows the
    // whole value, the one its copy takes.
    // The same chain written root first: `openssl verify -show_chain` builds it leaf, then
    // intermediate, then root, whatever the order, and so do the roles, the header and the
    // status here; the status says the bundle is out of order.
    void aRootFirstBundleReadsAsItsChain()
    {
        const QString text = fixture(QStringLiteral("chain-expired-intermediate.pem"));
        QStringList blocks;
        static const QRegularExpression block(QStringLiteral("-----BEGIN CERTIFICATE-----[^-]+-----END CERTIFICATE-----"));
        // Prepending reverses the fixture, which is leaf first, into root, intermediate, leaf.
        for (auto match = block.globalMatch(text); match.hasNext();)
            blocks.prepend(match.next().captured(0));
        QCOMPARE(blocks.size(), 3);
        QelCertificateModel model;
        QelCertificateView view(model, [] { return utc(2027, 6, 1); });
        model.setText(fixture(QStringLiteral("chain-expired-intermediate.pem")));
        // Taken from the leaf-first text as the reference: the reversed bundle has to show the
        // same certificate in its header.
        const QString leafFirstTitle = view.findChild<QelSecHeaderCard *>()->titleText()->text();
        model.setText(blocks.join(u'\n'));
        QCOMPARE(view.verdict().text, QStringLiteral("A chain certificate has expired"));
        // Positions count from 1 in the text as pasted, where the leaf now comes last of three.
        QCOMPARE(view.verdict().facts.front(), QStringLiteral("Leaf is certificate 3"));
        const auto *details = view.findChild<QWidget *>(QStringLiteral("certificate.details"));
        QVERIFY(details);
        QCOMPARE(details->findChild<QelSecHeaderCard *>()->titleText()->text(), leafFirstTitle);
        QStringList roles;
        for (const QelKitText *role : details->findChildren<QelKitText *>(QStringLiteral("certificate.chain.role")))
            roles << role->text();
        QCOMPARE(roles, (QStringList{"Leaf", "Intermediate", "Root"}));
    }

    void builtChainStatus()
    {
        const QDateTime end = utc(2031, 1, 5);
        // The ids give the pasted order, root at 0 and leaf at 1, while the chain below lists the
        // leaf first. That is why the status calls the leaf certificate 2.
        QelCertificateSummary root = summary(V::inDate, utc(2020, 1, 1), utc(2036, 12, 29), true, 0);
        QelCertificateSummary leaf = summary(V::inDate, utc(2020, 1, 1), end, false, 1);
        // Both certificates belong to the chain, and the last value marks the order as changed.
        const QelCertificateChain reordered{{leaf, root}, 2, true};
        const QelJWTStatus status = certificateStatus(reordered);
        QCOMPARE(status.text, QStringLiteral("Certificates out of order"));
        QCOMPARE(int(status.tone), int(QelStatusTone::warning));
        QCOMPARE(status.facts, (QStringList{"Leaf is certificate 2", "2 in chain", "Expires " + certificateDate(end),
                                            "Not checked for trust"}));
        QCOMPARE(certificateChainRole(0, reordered), QStringLiteral("Leaf"));
        QCOMPARE(certificateChainRole(1, reordered), QStringLiteral("Root"));
        // The same two certificates, but only the first belongs to the chain, so the second gets
        // neither the role of root nor that of intermediate.
        const QelCertificateChain stranger{{leaf, root}, 1, false};
        QCOMPARE(certificateChainRole(1, stranger), QStringLiteral("Not in chain"));
        // Without the changed-order mark the fact about the leaf's position disappears, although
        // its id is still 1, and the certificate left over is counted instead.
        QCOMPARE(certificateStatus(stranger).facts,
                 (QStringList{"2 in chain", "Expires " + certificateDate(end), "1 not in chain", "Not checked for trust"}));
    }

    void cutValuesOfferTheirWholeSelf()
    {
        QelCertificateModel model;
        model.setText(fixture(QStringLiteral("chain-expired-intermediate.pem")));
        QelCertificateView view(model, [] { return utc(2027, 6, 1); });
        // Narrow on purpose, so that long values have to be cut.
        view.resize(520, 900);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        int cutIdentifiers = 0;
        for (const QelKVRow *row : view.findChildren<QelKVRow *>()) {
            // Empty when the row shows its value in full; such rows have nothing to compare.
            const QString whole = row->cutValue();
            if (whole.isEmpty())
                continue;
            // Checked first, because the next line dereferences the optional copy value.
            QVERIFY(row->copyValue());
            QCOMPARE(whole, *row->copyValue());
            if (row->key().endsWith(u"key identifier"))
                ++cutIdentifiers;
        }
        // Guards against a loop that passes without comparing anything: if no key identifier was
        // cut at this width, the test has to fail.
        QVERIFY(cutIdentifiers > 0);
    }
};

// The test class is defined in this .cpp file, so the moc output for its Q_OBJECT is included
// below, after the class definition it needs.
QTEST_MAIN(TestQelCertificateView)
#include "tst_QelCertificateView.moc"
