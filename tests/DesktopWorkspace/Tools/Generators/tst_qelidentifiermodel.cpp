/*
 * Checks the identifier model without a window: its starting state, the limits on the batch size,
 * how a typed count is read, and the case of ULIDs. Settings take effect when generate() is
 * called, and the tests read ids() directly after it.
 */
#include "DesktopWorkspace/Tools/Generators/QelIdentifierModel.h"

#include <QTest>

using namespace DesktopWorkspace;

class TestQelIdentifierModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsAsAFreshUserFindsIt()
    {
        QelIdentifierModel model;
        QVERIFY(!model.generating());
        QCOMPARE(model.kind(), QelIdentifierModel::Kind::v7);
        QCOMPARE(model.count(), 5);
        QVERIFY(!model.uppercase());
        // Nothing is made until generate() is called.
        QVERIFY(model.ids().isEmpty());
    }

    void batchSizeIsClamped_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("size");
        // Sizes are held within 1 to 1000, so zero and negative counts still give one identifier.
        QTest::addRow("zero") << 0 << 1;
        QTest::addRow("negative") << -3 << 1;
        QTest::addRow("five") << 5 << 5;
        QTest::addRow("5000") << 5000 << 1000;
    }
    void batchSizeIsClamped()
    {
        QFETCH(int, count);
        QFETCH(int, size);
        QelIdentifierModel model;
        model.setCount(count);
        model.generate();
        QCOMPARE(model.ids().size(), size);
        QVERIFY(!model.generating());
    }

    void countText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addRow("zero") << u"0"_qs << 1;
        QTest::addRow("lone minus") << u"-"_qs << 1;
        QTest::addRow("letters") << u"abc"_qs << 1;
        // Only ASCII digits are kept, so the minus is lost and 5 remains. With no digit left the
        // count is 1.
        QTest::addRow("minus dropped") << u"-5"_qs << 5;
        QTest::addRow("too many") << u"2500"_qs << 1000;
        QTest::addRow("other script numerals") << u"\u0663"_qs << 1;
        QTest::addRow("fraction") << u"\u00bd"_qs << 1;
        QTest::addRow("mixed") << u"1a2"_qs << 12;
        // A number too large to read gives 1, whereas 2500 can be read and is clamped to 1000.
        QTest::addRow("huge") << u"99999999999999999999999"_qs << 1;
    }
    void countText()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QCOMPARE(QelIdentifierModel::countFromText(text), count);
    }

    void ulidBatchIsUpperCaseEitherWay()
    {
        QelIdentifierModel model;
        model.setKind(QelIdentifierModel::Kind::ulid);
        model.generate();
        // The uppercase setting is left at false here, and ULIDs come out in capitals anyway.
        for (const QString &id : model.ids())
            QCOMPARE(id, id.toUpper());
    }
};

QTEST_GUILESS_MAIN(TestQelIdentifierModel)
#include "tst_qelidentifiermodel.moc"
