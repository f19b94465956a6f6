/*
 * Compares a column layout's heights with those of a plain QVBoxLayout over an identical wrapped
 * label. Both labels get the same text and both layouts the same widths, so the box layout
 * supplies the expected values and no font-dependent number is written down.
 */
#include "ScreenKit/QelHeightCachedColumn.h"

#include <QLabel>
#include <QTest>

using namespace DesktopWorkspace;

class TestQelHeightCachedColumn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Asked at widths in turn, and again after its text grew, the column answers what a plain
    // box layout over the same wrapped text answers.
    void answersAsABoxLayoutDoes()
    {
        const QString shortText = QStringLiteral("word ").repeated(40);
        QWidget cached;
        auto *column = new QelHeightCachedColumn(&cached);
        auto *cachedLabel = new QLabel(shortText);
        cachedLabel->setWordWrap(true);
        column->addWidget(cachedLabel);
        QWidget plain;
        auto *box = new QVBoxLayout(&plain);
        auto *plainLabel = new QLabel(shortText);
        plainLabel->setWordWrap(true);
        box->addWidget(plainLabel);

        // The first text is already set; the second is ten times longer, so heights remembered
        // from the first round would be wrong.
        for (const QString &text : {shortText, QStringLiteral("word ").repeated(400)}) {
            cachedLabel->setText(text);
            plainLabel->setText(text);
            // 300 and 557 come round again after other widths, so an answer kept for the wrong
            // width shows up.
            for (int width : {300, 557, 300, 571, 557}) {
                QCOMPARE(column->heightForWidth(width), box->heightForWidth(width));
                QCOMPARE(column->minimumHeightForWidth(width), box->minimumHeightForWidth(width));
            }
        }
        // Both layouts could agree on a constant; this shows that the text really wraps and a
        // narrower column is taller.
        QVERIFY(column->heightForWidth(300) > column->heightForWidth(557));
    }
};

QTEST_MAIN(TestQelHeightCachedColumn)
#include "tst_qelheightcachedcolumn.moc"
