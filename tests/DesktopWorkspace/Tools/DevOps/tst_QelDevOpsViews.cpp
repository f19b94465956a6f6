#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"

#include <QLabel>
#include <QTest>

using namespace DesktopWorkspace;
using DesignSystem::CraftelAppearance;
using DesignSystem::CraftelAppearanceChoice;

class TestQelDevOpsViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { CraftelAppearance::instance().setChoice(CraftelAppearanceChoice::light); }
    void boxPadsItsContentAndFillsTheWidth();
    void boxGivesExpandingContentTheWidth();
    void boxFillFollowsTheAppearance_data();
    void boxFillFollowsTheAppearance();
    void boxOutlineOnlyWhileSelected();
};

namespace {

constexpr auto wash = DesignSystem::craftelDynamic(0xFF0000, 0x0000FF);

QImage paint(QWidget &widget)
{
    widget.resize(240, 60);
    return widget.grab().toImage();
}

} // namespace

void TestQelDevOpsViews::boxPadsItsContentAndFillsTheWidth()
{
    auto *label = new QLabel(QStringLiteral("git apply <file>.patch"));
    QelDevOpsBox *box = devOpsBox(label, wash);
    box->resize(400, box->sizeHint().height());
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QCOMPARE(label->geometry().topLeft(), QPoint(14, 12));
    QCOMPARE(box->sizeHint().height(), label->sizeHint().height() + 24);
    QCOMPARE(box->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    // The content keeps its own width at the leading edge rather than spreading across.
    QCOMPARE(label->width(), label->sizeHint().width());
    delete box;
}

void TestQelDevOpsViews::boxGivesExpandingContentTheWidth()
{
    auto *row = new QWidget;
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QelDevOpsBox box(row, wash, true);
    box.resize(400, 80);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(row->geometry(), QRect(14, 12, 400 - 28, 80 - 24));
}

void TestQelDevOpsViews::boxFillFollowsTheAppearance_data()
{
    QTest::addColumn<CraftelAppearanceChoice>("appearance");
    QTest::addColumn<QColor>("fill");
    QTest::newRow("light") << CraftelAppearanceChoice::light << QColor(0xFF0000);
    QTest::newRow("dark") << CraftelAppearanceChoice::dark << QColor(0x0000FF);
}

void TestQelDevOpsViews::boxFillFollowsTheAppearance()
{
    QFETCH(CraftelAppearanceChoice, appearance);
    QFETCH(QColor, fill);
    CraftelAppearance::instance().setChoice(appearance);
    QelDevOpsBox box(new QWidget, wash, false);
    const QImage image = paint(box);
    QCOMPARE(image.pixelColor(120, 30), fill);
    // Rounded corners leave the very corner to what lies behind.
    QVERIFY(image.pixelColor(0, 0) != fill);
}

void TestQelDevOpsViews::boxOutlineOnlyWhileSelected()
{
    QelDevOpsBox box(new QWidget, wash, false);
    const QImage plain = paint(box);
    box.setSelected(true);
    QVERIFY(box.isSelected());
    const QImage selected = paint(box);
    // The outline sits on the edge; the middle keeps the fill.
    QCOMPARE(plain.pixelColor(120, 0), QColor(0xFF0000));
    QVERIFY(selected.pixelColor(120, 0) != QColor(0xFF0000));
    QCOMPARE(selected.pixelColor(120, 30), QColor(0xFF0000));
    box.setSelected(false);
    QCOMPARE(paint(box), plain);
}

QTEST_MAIN(TestQelDevOpsViews)
#include "tst_QelDevOpsViews.moc"
