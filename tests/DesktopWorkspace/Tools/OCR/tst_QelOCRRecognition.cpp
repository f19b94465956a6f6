#include "DesktopWorkspace/Tools/OCR/QelOCRModel.h"

#include <QTest>

using namespace DesktopWorkspace;
using Kind = QelOCRModel::Status::Kind;

// The installed engine on the built-in sample, end to end.
class tst_QelOCRRecognition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sampleInvoiceGivesItsAmountTable()
    {
        QelOCRModel model;
        model.load(QelOCRModel::sampleInvoiceImage(2), QStringLiteral("Sample invoice"));
        QTRY_COMPARE_WITH_TIMEOUT(model.status().kind, Kind::done, 60000);
        const QList<QelOCRModel::TableRow> rows = model.tableRows();
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.last().item, QStringLiteral("Total"));
        QCOMPARE(rows.last().amount, QStringLiteral("$170.40"));
        QCOMPARE(rows.first().amount, QStringLiteral("$18.00"));
        QVERIFY2(model.plainText().contains(QStringLiteral("Invoice #2207")), qPrintable(model.plainText()));
        QVERIFY(model.plainText().contains(QStringLiteral("Thank you for your order.")));
        for (const QelOCRLine &line : model.lines()) {
            QVERIFY(QRectF(0, 0, 1, 1).contains(line.box));
            QVERIFY(!line.words.isEmpty());
        }
    }

    void languagesListEnglish()
    {
        const QelOCRModel::Language english{QStringLiteral("en-US"), QStringLiteral("English")};
        const QelOCRModel first;
        QTRY_VERIFY(first.languages().contains(english));
        // Listed once: a later model has them from the start.
        const QelOCRModel later;
        QCOMPARE(later.languages(), first.languages());
    }
};

QTEST_MAIN(tst_QelOCRRecognition)
#include "tst_QelOCRRecognition.moc"
