/*
 * Checks a key and value row as a user meets it: how wide the key column gets, how text is cut,
 * and when the copy and open buttons appear. Each widget test builds a Card first, since the row
 * is its child and finds the wrap setting there. It then drives the row with synthetic clicks and
 * hover events and reads the outcome back through the row's own accessors. Those events are
 * delivered before the call returns, so plain comparisons suffice and nothing has to be waited
 * for.
 */
#include "WorkspaceFeature/Paste/PasteRowView.h"

#include "ScreenKit/QelPasteEnvironment.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QTest>
#include <QToolButton>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

class tst_PasteRowView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyColumnWidth_data();
    void keyColumnWidth();
    void longKeyStaysOnOneLine();
    void valueLinesAndExpansion();
    void emptySubHasNoLine();
    void copyShowsOnHover();
    void openButtonOnlyWithAnAction();
};

namespace {

void hover(QWidget *row, bool in)
{
    if (in) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(row, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(row, &leave);
    }
}

qreal copyOpacity(const PasteRowView &row)
{
    // The copy button must carry an opacity effect, because the static cast checks nothing.
    return static_cast<QGraphicsOpacityEffect *>(row.copyButton()->graphicsEffect())->opacity();
}

// The card around the rows, with word wrap off unless asked.
struct Card
{
    QWidget widget;
    explicit Card(bool wraps = false)
    {
        // Set explicitly, because a widget with no value in its environment reads wrapping as on.
        DesktopWorkspace::QelEnvironment::set<DesktopWorkspace::PasteWrapsKey>(&widget, wraps);
        widget.resize(500, 300);
    }
    PasteRowView *row(PasteRowView::Inputs inputs)
    {
        // The card's widget owns the row, so tests never delete one and may put several in the
        // same card.
        auto *view = new PasteRowView(std::move(inputs), &widget);
        view->setGeometry(0, 0, 500, 200);
        return view;
    }
};

} // namespace

void tst_PasteRowView::keyColumnWidth_data()
{
    QTest::addColumn<int>("keyLength");
    QTest::addColumn<qreal>("width");
    // The expected widths follow 7.4 per character plus 8: 10 characters give 74 + 8 = 82. At 22
    // the sum would be 170.8, so the cap of 170 takes over.
    QTest::addRow("4") << 4 << 37.6;
    QTest::addRow("10") << 10 << 82.0;
    QTest::addRow("21") << 21 << 163.4;
    QTest::addRow("22") << 22 << 170.0;
    QTest::addRow("30") << 30 << 170.0;
}

void tst_PasteRowView::keyColumnWidth()
{
    QFETCH(int, keyLength);
    QFETCH(qreal, width);
    // The one-letter key comes first so that the result must come from the longest key, not the
    // first.
    const QList<PasteRow> rows{{u"a"_s, u"x"_s}, {QString(keyLength, u'k'), u"y"_s}};
    QVERIFY(qFuzzyCompare(pasteKeyColumnWidth(rows), width));
    QVERIFY(qFuzzyCompare(pasteKeyColumnWidth({}), 37.6));
    // Characters as users see them: a letter with its accent mark counts once.
    QVERIFY(qFuzzyCompare(pasteKeyColumnWidth({{u"e\u0301e\u0301e\u0301e\u0301"_s, u""_s}}), 37.6));
}

void tst_PasteRowView::longKeyStaysOnOneLine()
{
    Card card;
    PasteRowView *row = card.row({PasteRow{u"a_very_long_key_that_does_not_fit"_s, u"v"_s}, 60});
    const QStringList lines = row->keyText()->shownLines(60);
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines[0].contains(u'…'));
    // Both ends of the key survive, so the ellipsis has to stand in the middle.
    QVERIFY(lines[0].startsWith(u'a') && lines[0].endsWith(u't'));
}

void tst_PasteRowView::valueLinesAndExpansion()
{
    Card card;
    PasteRowView *row = card.row({PasteRow{u"k"_s, u"one\ntwo\nthree\nfour\nfive"_s}, 40});
    QCOMPARE(row->valueLineLimit(), 2);
    QStringList shown = row->valueText()->shownLines(300);
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[1].endsWith(u'…'));
    // A click on the value column toggles: the first shows all five lines, the next goes back to
    // two.
    QTest::mouseClick(row->valueColumn(), Qt::LeftButton);
    QVERIFY(row->isExpanded());
    QCOMPARE(row->valueText()->shownLines(300).size(), 5);
    QTest::mouseClick(row->valueColumn(), Qt::LeftButton);
    QCOMPARE(row->valueText()->shownLines(300).size(), 2);

    // With wrapping on, the two-line limit does not apply, and a click must not bring it in.
    Card wrapping(true);
    PasteRowView *wrapped = wrapping.row({PasteRow{u"k"_s, u"one\ntwo\nthree\nfour\nfive"_s}, 40});
    QCOMPARE(wrapped->valueText()->shownLines(300).size(), 5);
    QTest::mouseClick(wrapped->valueColumn(), Qt::LeftButton);
    QCOMPARE(wrapped->valueText()->shownLines(300).size(), 5);
}

void tst_PasteRowView::emptySubHasNoLine()
{
    Card card;
    QVERIFY(!card.row({PasteRow{u"k"_s, u"v"_s}, 40})->subText());
    PasteRow row{u"k"_s, u"v"_s, u"second"_s};
    QVERIFY(card.row({row, 40})->subText());
}

void tst_PasteRowView::copyShowsOnHover()
{
    Card card;
    int copies = 0;
    PasteRowView::Inputs inputs{PasteRow{u"k"_s, u"v"_s}, 40};
    inputs.onCopy = [&] { ++copies; };
    inputs.isCurrent = true;
    PasteRowView *row = card.row(inputs);
    card.widget.show();
    QCOMPARE(copyOpacity(*row), 0.0);
    // The button exists while transparent, so a click can reach it; it must not copy until the row
    // is hovered, even for the current row.
    QTest::mouseClick(row->copyButton(), Qt::LeftButton);
    QCOMPARE(copies, 0);
    hover(row, true);
    QCOMPARE(copyOpacity(*row), 1.0);
    QTest::mouseClick(row->copyButton(), Qt::LeftButton);
    QCOMPARE(copies, 1);
    row->setCopied(true);
    QCOMPARE(row->copyButton()->accessibleDescription(), u"Copied"_s);
    row->setCopied(false);
    QVERIFY(row->copyButton()->accessibleDescription().isEmpty());
    hover(row, false);
    QCOMPARE(copyOpacity(*row), 0.0);
    QCOMPARE(row->copyButton()->toolTip(), u"Copy value"_s);
}

void tst_PasteRowView::openButtonOnlyWithAnAction()
{
    Card card;
    PasteRowView *plain = card.row({PasteRow{u"k"_s, u"v"_s}, 40});
    QVERIFY(!plain->openButton());
    int opens = 0;
    PasteRowView::Inputs inputs{PasteRow{u"token"_s, u"eyJ"_s}, 40};
    inputs.onOpen = [&] { ++opens; };
    PasteRowView *closed = card.row(inputs);
    QCOMPARE(closed->openButton()->toolTip(), u"Decode this value below"_s);
    QTest::mouseClick(closed->openButton(), Qt::LeftButton);
    QCOMPARE(opens, 1);
    // card.row takes its inputs by value, so this change affects only the row built next, not the
    // closed one.
    inputs.isOpen = true;
    QCOMPARE(card.row(inputs)->openButton()->toolTip(), u"Hide the decoded value"_s);
}

QTEST_MAIN(tst_PasteRowView)
#include "tst_PasteRowView.moc"
