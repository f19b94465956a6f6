/*
 * Checks two widgets without showing them: which fill each table row gets from striping and
 * tinting, and that clicking a value card puts its value on the clipboard. The card finds its
 * clipboard through the environment set on its parent widget, so that has to be set before the
 * click.
 */
#include "AppContracts/ClipboardService.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEnvironment.h"
#include "DesktopWorkspace/Tools/Convert/QelTxViews.h"
#include "Support/FakeClipboard.h"

#include <QImage>
#include <QLabel>
#include <QTest>
#include <QUrl>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

class tst_QelTxViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowFills_data();
    void rowFills();
    void cardCopiesItsValue();
};

void tst_QelTxViews::rowFills_data()
{
    QTest::addColumn<bool>("tinted");
    QTest::addColumn<QList<bool>>("striped"); // rows 0-3: stripe fill when not tinted
    QTest::addRow("no tint") << false << QList<bool>{false, true, false, true};
    QTest::addRow("tint on row 1 only") << true << QList<bool>{false, true, false, true};
}

void tst_QelTxViews::rowFills()
{
    QFETCH(bool, tinted);
    QFETCH(QList<bool>, striped);
    // Captured by reference in the tint function below, so it must live as long as the table.
    const auto tint = DesignSystem::craftelDynamic(0x0A7AFF, 0x0A84FF, 0.08f, 0.08f);
    QelTxStaticTable::RowTint rowTint;
    if (tinted)
        rowTint = [&](int row) -> std::optional<DesignSystem::CraftelDynamicColor> {
            return row == 1 ? std::optional(tint) : std::nullopt;
        };
    QelTxStaticTable table(QelTableColumn::columns(u"160px 1fr"_s, {u"Unit"_s, u"Value"_s}), 4,
                           [](int row, int column) { return new QLabel(QString::number(row * 10 + column)); }, rowTint);
    for (int row = 0; row < 4; ++row) {
        const auto fill = table.rowFill(row);
        // Row 1 is striped anyway, so only comparing the fill itself proves that the tint replaced
        // the stripe.
        if (tinted && row == 1)
            QCOMPARE(fill, std::optional(tint));
        else
            QCOMPARE(fill.has_value(), striped[row]);
    }
    // With no rows there is no row widget to hand out, and asking for row 0 gives null.
    QelTxStaticTable empty(QelTableColumn::columns(u"1fr"_s, {u"Unit"_s}), 0, [](int, int) { return new QLabel; });
    QVERIFY(!empty.rowWidget(0));
}

void tst_QelTxViews::cardCopiesItsValue()
{
    // Declared before holder, so it is destroyed after the card that was given its address.
    FakeClipboard clipboard;
    QWidget holder;
    QelEnvironment::set<QelClipboardKey>(&holder, &clipboard);
    auto *card = new QelTxCard(u"Hex"_s, u"#2F6FEB"_s, true, true, false, &holder);
    QCOMPARE(card->toolTip(), u"Click to copy"_s);
    QTest::mouseClick(card, Qt::LeftButton);
    QCOMPARE(clipboard.text, u"#2F6FEB"_s);
}

QTEST_MAIN(tst_QelTxViews)
#include "tst_QelTxViews.moc"

