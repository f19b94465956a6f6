/*
 * Exercises the small parts of the quick paste menu and the environment values that control their
 * look. Widgets read a value from the nearest ancestor that sets it, so most tests build a plain
 * card, write a key on it and look at a child. Tips appear only on hover and only with the menu
 * look on, which is why hovering is repeated after that key is written. The last two tests cover
 * the environment itself: defaults, nesting, and the notices sent to widgets below a write.
 */
#include "WorkspaceFeature/Paste/Controls/PastePanelFill.h"
#include "WorkspaceFeature/Paste/QuickPasteMenuRow.h"
#include "WorkspaceFeature/Paste/QuickPasteMenuSection.h"
#include "WorkspaceFeature/Paste/QuickTip.h"

#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelPasteEnvironment.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

using namespace WorkspaceFeature;
using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

class tst_QuickPasteMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyHint_data();
    void keyHint();
    void sectionInCapitals();
    void footerHints();
    void tipOnlyInTheMenuLook();
    void tipFollowsTheControlsHeight();
    void oneTipPerControl();
    void oneTipAtATime();
    void panelFill();
    void environmentDefaultsAndNesting();
    void writingTellsTheReadersBelow();
};

namespace {

// Enter and leave are sent by hand, so the real pointer's position plays no part. A test can also
// leave out the leave event, as happens when a menu takes the pointer.
void hover(QWidget *control, bool in)
{
    if (in) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(control, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(control, &leave);
    }
}

// Counts the environment notices a widget receives.
class Reader : public QWidget
{
public:
    using QWidget::QWidget;
    int notices = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QelPasteEnvironment::changedEventType())
            ++notices;
        // The event still goes to the base class, so counting does not change how the widget
        // behaves.
        return QWidget::event(event);
    }
};

} // namespace

void tst_QuickPasteMenu::keyHint_data()
{
    // A row's own key wins whether or not it is highlighted. Without one, the highlighted row
    // shows the return sign and a plain row shows nothing.
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<std::optional<QString>>("key");
    QTest::addColumn<QString>("hint");
    QTest::addRow("highlighted, no key") << true << std::optional<QString>() << u"↩"_s;
    QTest::addRow("plain, no key") << false << std::optional<QString>() << QString();
    QTest::addRow("highlighted, key") << true << std::optional<QString>(u"1"_s) << u"1"_s;
    QTest::addRow("plain, key") << false << std::optional<QString>(u"1"_s) << u"1"_s;
}

void tst_QuickPasteMenu::keyHint()
{
    QFETCH(bool, highlighted);
    QFETCH(std::optional<QString>, key);
    QFETCH(QString, hint);
    QuickPasteMenuRow row(u"doc"_s, u"JSON"_s, u"an object"_s, highlighted, key);
    QCOMPARE(row.shownKeyHint(), hint);
    QCOMPARE(row.height(), 40);
    row.setHighlighted(!highlighted);
    QCOMPARE(row.isHighlighted(), !highlighted);
}

void tst_QuickPasteMenu::sectionInCapitals()
{
    QCOMPARE(QuickPasteMenuSection(u"Samples"_s).shownText(), u"SAMPLES"_s);
}

void tst_QuickPasteMenu::footerHints()
{
    QCOMPARE(QuickPasteMenuFooter::hints(),
             (QStringList{u"↑↓ select"_s, u"Return open"_s, u"Ctrl+V paste"_s, u"Esc close"_s}));
    QCOMPARE(QuickPasteMenuFooter().height(), 34);
}

void tst_QuickPasteMenu::tipOnlyInTheMenuLook()
{
    QWidget card;
    card.resize(300, 200);
    auto *control = new QWidget(&card);
    control->setGeometry(100, 10, 30, 28);
    QuickTip *tip = QuickTip::attach(control, u"A rather long tip text"_s);
    card.show();
    hover(control, true);
    // The menu look is off by default, so hovering alone shows no tip.
    QVERIFY(!tip->isShown());
    QelPasteEnvironment::write<PasteMenuStyleKey>(&card, true);
    hover(control, true);
    QVERIFY(tip->isShown());
    QVERIFY(tip->tipGeometry().width() > control->width());
    // Centred under the control, overhanging it on both sides.
    QVERIFY(tip->tipGeometry().left() < 0);
    QVERIFY(tip->tipGeometry().right() > control->width());
    // The geometry is relative to the control, and QRect::right() is left + width - 1. A tip 100
    // wide over this control of 30 spans -35 to 64, and -35 + 64 + 1 - 30 = 0. An odd width cannot
    // be centred exactly, hence the tolerance of one.
    QVERIFY(qAbs(tip->tipGeometry().left() + tip->tipGeometry().right() + 1 - control->width()) <= 1);
    hover(control, false);
    QVERIFY(!tip->isShown());
}

void tst_QuickPasteMenu::tipFollowsTheControlsHeight()
{
    QWidget card;
    card.resize(300, 200);
    QelPasteEnvironment::write<PasteMenuStyleKey>(&card, true);
    auto *control = new QWidget(&card);
    control->setGeometry(100, 10, 30, 28);
    QuickTip *tip = QuickTip::attach(control, u"Tip"_s);
    card.show();
    hover(control, true);
    // The tip starts 4 below the control: 28 + 4 = 32, and 40 + 4 = 44 after the resize. The
    // second value must hold without another hover.
    QCOMPARE(tip->tipGeometry().top(), 32);
    control->resize(30, 40);
    QCOMPARE(tip->tipGeometry().top(), 44);
}

// A control with help of its own and a hover tip: the help's tool tip opens only where the
// hover tip does not show.
void tst_QuickPasteMenu::oneTipPerControl()
{
    QWidget card;
    card.resize(300, 200);
    auto *control = new QWidget(&card);
    control->setGeometry(100, 10, 30, 28);
    control->setToolTip(u"Copy value"_s);
    QuickTip *tip = QuickTip::attach(control, u"Copy"_s);
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    // Sends the help event directly instead of waiting for the pointer to rest, then tells whether
    // a tool tip is on screen.
    const auto askForToolTip = [control] {
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), control->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(control, &help);
        return QToolTip::isVisible();
    };
    hover(control, true);
    QVERIFY(!tip->isShown());
    QVERIFY(askForToolTip());
    // Qt hides a tool tip after a short delay. Without the wait, the last check could see this one
    // still open and fail.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());

    QelPasteEnvironment::write<PasteMenuStyleKey>(&card, true);
    hover(control, true);
    QVERIFY(tip->isShown());
    QVERIFY(!askForToolTip());
}

// A control whose menu took the pointer never hears it leave: the next control's tip replaces
// its tip instead of showing beside it, and a press puts the tip away before a menu opens.
void tst_QuickPasteMenu::oneTipAtATime()
{
    QWidget card;
    card.resize(300, 200);
    QelPasteEnvironment::write<PasteMenuStyleKey>(&card, true);
    auto *copy = new QWidget(&card);
    copy->setGeometry(100, 10, 30, 28);
    auto *copyAs = new QWidget(&card);
    copyAs->setGeometry(132, 10, 30, 28);
    QuickTip *copyTip = QuickTip::attach(copy, u"Copy"_s);
    QuickTip *copyAsTip = QuickTip::attach(copyAs, u"Copy as"_s);
    card.show();
    hover(copyAs, true);
    QVERIFY(copyAsTip->isShown());
    // The press alone must hide the tip, as no leave event is sent; hovering again brings it back.
    QTest::mousePress(copyAs, Qt::LeftButton);
    QVERIFY(!copyAsTip->isShown());
    hover(copyAs, true);
    QVERIFY(copyAsTip->isShown());
    hover(copy, true); // no leave for the other
    QVERIFY(copyTip->isShown());
    QVERIFY(!copyAsTip->isShown());
    hover(copyAs, true);
    QVERIFY(copyAsTip->isShown());
    QVERIFY(!copyTip->isShown());
}

void tst_QuickPasteMenu::panelFill()
{
    QWidget card;
    auto *panel = new PastePanelFill(8, &card);
    QCOMPARE(PastePanelFill::fillColor(panel), QColor(DesignSystem::CraftelColor::surface));
    // The menu look by itself keeps the surface colour; only the flat cards key below makes the
    // fill fully transparent.
    QelPasteEnvironment::write<PasteMenuStyleKey>(&card, true);
    QCOMPARE(PastePanelFill::fillColor(panel), QColor(DesignSystem::CraftelColor::surface));
    QelPasteEnvironment::write<PasteFlatCardsKey>(&card, true);
    QCOMPARE(PastePanelFill::fillColor(panel).alpha(), 0);
}

void tst_QuickPasteMenu::environmentDefaultsAndNesting()
{
    QWidget outside;
    // Wrapping is the one value here that is on by default. The others read as false or empty when
    // no ancestor sets them.
    QVERIFY(QelEnvironment::find<PasteWrapsKey>(&outside));
    QVERIFY(!QelEnvironment::find<PasteMenuStyleKey>(&outside));
    QVERIFY(!QelEnvironment::find<PasteFlatCardsKey>(&outside));
    QVERIFY(!QelEnvironment::find<PasteRowHoveredKey>(&outside));
    QVERIFY(!QelEnvironment::find<PasteRowSelectionKey>(&outside));
    QVERIFY(!QelEnvironment::find<IsQuickSightKey>(&outside));
    QVERIFY(!QelEnvironment::find<PasteEscapeKey>(&outside));
    QVERIFY(!QelEnvironment::find<QuickPasteMoveResetKey>(&outside));
    QWidget card;
    auto *list = new QWidget(&card);
    auto *row = new QWidget(list);
    // The row has no value of its own. It must stop at the list's false and not go on to the
    // card's true.
    QelEnvironment::set<PasteRowHoveredKey>(&card, true);
    QelEnvironment::set<PasteRowHoveredKey>(list, false);
    QVERIFY(!QelEnvironment::find<PasteRowHoveredKey>(row));
}

void tst_QuickPasteMenu::writingTellsTheReadersBelow()
{
    QWidget card;
    // A plain widget sits between card and reader, so a notice has to travel further than the
    // card's direct children.
    auto *reader = new Reader(new QWidget(&card));
    QelPasteEnvironment::write<PasteWrapsKey>(&card, true);
    QCOMPARE(reader->notices, 0); // the default already
    QelPasteEnvironment::write<PasteWrapsKey>(&card, false);
    QCOMPARE(reader->notices, 1);
    QVERIFY(!QelEnvironment::find<PasteWrapsKey>(reader));
    // Writing the value already in force sends no second notice, so readers are not made to
    // refresh for nothing.
    QelPasteEnvironment::write<PasteWrapsKey>(&card, false);
    QCOMPARE(reader->notices, 1);
}

QTEST_MAIN(tst_QuickPasteMenu)
#include "tst_QuickPasteMenu.moc"
