/*
 * Pins the ids, order and titles of the ToolKind table by reading it through allCases(),
 * fromRawValue() and title(). One test walks the whole list, one runs over a table of spellings,
 * and one checks chosen positions and titles. The tests share no state and can run in any order.
 */
#include "Engines/Contracts/ToolKind.h"

#include <QTest>

using DesktopWorkspace::ToolKind;

class TestToolKind : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyKindRoundTripsItsId();
    void idsAreExact_data();
    void idsAreExact();
    void tableOrderAndTitles();
};

void TestToolKind::everyKindRoundTripsItsId()
{
    const QList<ToolKind> all = ToolKind::allCases();
    QCOMPARE(all.size(), 53);
    // A set drops repeats, so 53 entries at the end prove that no two kinds share an id.
    QSet<QString> ids;
    for (ToolKind kind : all) {
        QCOMPARE(ToolKind::fromRawValue(kind.rawValue()), std::optional<ToolKind>(kind));
        QCOMPARE(kind.id(), kind.rawValue());
        ids.insert(kind.rawValue());
    }
    QCOMPARE(ids.size(), 53);
}

void TestToolKind::idsAreExact_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("valid");
    QTest::addRow("upper case") << u"JSON"_qs << false;
    // Refused although openAPI passes below: the lookup is exact and does not fold case.
    QTest::addRow("folded openAPI") << u"openapi"_qs << false;
    QTest::addRow("capital Base64") << u"Base64"_qs << false;
    QTest::addRow("leading space") << u" json"_qs << false;
    QTest::addRow("openAPI") << u"openAPI"_qs << true;
    QTest::addRow("base64Inspector") << u"base64Inspector"_qs << true;
}

void TestToolKind::idsAreExact()
{
    QFETCH(QString, raw);
    QFETCH(bool, valid);
    QCOMPARE(ToolKind::fromRawValue(raw).has_value(), valid);
}

void TestToolKind::tableOrderAndTitles()
{
    const QList<ToolKind> all = ToolKind::allCases();
    QCOMPARE(all.first(), ToolKind::json);
    QCOMPARE(all.last(), ToolKind::ocr);
    // Pins a place inside the list, so a kind added or removed before it is noticed even when both
    // ends stay.
    QCOMPARE(all.at(16), ToolKind::units);
    QCOMPARE(ToolKind(ToolKind::base64).title(), u"Encode & Escape");
    QCOMPARE(ToolKind(ToolKind::base64Inspector).title(), u"Base64 Inspector");
    QCOMPARE(ToolKind(ToolKind::curl).title(), u"curl Converter");
    QVERIFY(ToolKind(ToolKind::uuid).title() != ToolKind(ToolKind::identifiers).title());
}

QTEST_APPLESS_MAIN(TestToolKind)
#include "tst_toolkind.moc"
