/*
 * Lays out widgets of known sizes in a flow row and compares their exact rectangles, along with
 * the row's height, size hint and minimum width. Each data row gives the options, least line
 * height, margins, items and width; placement() builds a host widget from them and sets the
 * geometry directly, without showing a window. The gap is 6 both ways throughout, which the
 * expected numbers build on.
 */
#include "ScreenKit/QelLayout.h"

#include <QTest>
#include <QWidget>

using namespace DesktopWorkspace;

namespace {

// An item of a fixed preferred size; with a height for width, that height at any width.
class Fixed : public QWidget
{
public:
    // The size policy must say that the height depends on the width, or Qt's layout items do not
    // ask heightForWidth() at all.
    Fixed(QSize size, std::optional<int> heightForWidth, QWidget *parent)
        : QWidget(parent), m_size(size), m_heightForWidth(heightForWidth)
    {
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(heightForWidth.has_value());
        setSizePolicy(policy);
    }
    QSize sizeHint() const override { return m_size; }
    // -1 is what a plain QWidget answers when it has no height for a width.
    int heightForWidth(int) const override { return m_heightForWidth.value_or(-1); }

private:
    QSize m_size;
    std::optional<int> m_heightForWidth;
};

// How the tool screens' rows place their items, and how the paste views' chip rows do.
const QelFlowRow::Options toolRow{};
// Items that may be cut to the row's width put no floor under it, so the paste rows below expect a
// minimum width of 0, where a tool row expects its widest item's.
const QelFlowRow::Options pasteRow{.alignment = Qt::AlignLeft | Qt::AlignTop, .cutsWideItems = true};
const QelFlowRow::Options centredPasteRow{.alignment = Qt::AlignHCenter | Qt::AlignTop, .cutsWideItems = true};

// One item of a data row. The defaults let a plain shown item be written as its size alone.
struct Item
{
    QSize size;
    bool hidden = false;
    std::optional<int> heightForWidth = std::nullopt;
};

} // namespace

Q_DECLARE_METATYPE(QelFlowRow::Options)
Q_DECLARE_METATYPE(Item)

class TestQelFlowRow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placement_data()
    {
        QTest::addColumn<QelFlowRow::Options>("options");
        QTest::addColumn<qreal>("minLineHeight");
        QTest::addColumn<QMargins>("margins");
        QTest::addColumn<QList<Item>>("items");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QRect>>("placed"); // the shown items, in order
        QTest::addColumn<int>("height");          // for that width
        QTest::addColumn<QSize>("hint");
        QTest::addColumn<int>("minimumWidth");

        const QMargins none;
        const QList<Item> three{{{50, 20}}, {{50, 20}}, {{50, 20}}};
        const QList<Item> shortAndTall{{{50, 20}}, {{50, 24}}};
        const QList<Item> narrowAndWide{{{100, 20}}, {{300, 24}}};

        // The line is 28 high, so the items start at (28 - 20) / 2 = 4 and (28 - 24) / 2 = 2. The
        // hint is everything on one line: 50 + 6 + 50 = 106.
        QTest::addRow("tool row: each item centred down its line")
            << toolRow << 28.0 << none << shortAndTall << 200 << QList<QRect>{{0, 4, 50, 20}, {56, 2, 50, 24}} << 28
            << QSize(106, 28) << 50;
        // Three items need 50 * 3 + 6 * 2 = 162, so at 161 the third wraps. Its line starts at 28
        // + 6 = 34 and centring adds 4, giving 38; the height is 28 + 6 + 28 = 62.
        QTest::addRow("tool row: lines of at least the line height")
            << toolRow << 28.0 << none << three << 161
            << QList<QRect>{{0, 4, 50, 20}, {56, 4, 50, 20}, {0, 38, 50, 20}} << 62 << QSize(162, 28) << 50;
        // With no least line height, a line is as high as its tallest item: 20 + 6 + 24 = 50.
        QTest::addRow("tool row: a wide item keeps its width past the edge")
            << toolRow << 0.0 << none << narrowAndWide << 160 << QList<QRect>{{0, 0, 100, 20}, {0, 26, 300, 24}} << 50
            << QSize(406, 24) << 300;
        // The item is placed 16 high, its height for the width, not its preferred 20: (28 - 16) /
        // 2 = 6.
        QTest::addRow("tool row: an item at its height for its width")
            << toolRow << 28.0 << none << QList<Item>{{{60, 20}, false, 16}} << 200 << QList<QRect>{{0, 6, 60, 16}}
            << 28 << QSize(60, 28) << 60;

        // 162 is just enough: an item that ends exactly at the edge does not wrap.
        QTest::addRow("paste row: three fit exactly")
            << pasteRow << 0.0 << none << three << 162
            << QList<QRect>{{0, 0, 50, 20}, {56, 0, 50, 20}, {112, 0, 50, 20}} << 20 << QSize(162, 20) << 0;
        QTest::addRow("paste row: the third wraps")
            << pasteRow << 0.0 << none << three << 161
            << QList<QRect>{{0, 0, 50, 20}, {56, 0, 50, 20}, {0, 26, 50, 20}} << 46 << QSize(162, 20) << 0;
        QTest::addRow("paste row: each item at the top of its line")
            << pasteRow << 0.0 << none << shortAndTall << 200 << QList<QRect>{{0, 0, 50, 20}, {56, 0, 50, 24}} << 24
            << QSize(106, 24) << 0;
        // Rows 20 and 24 high with 6 between.
        QTest::addRow("paste row: lines centred across, a wide item cut to the width")
            << centredPasteRow << 0.0 << none << narrowAndWide << 160
            << QList<QRect>{{30, 0, 100, 20}, {0, 26, 160, 24}} << 50 << QSize(406, 24) << 0;

        // The second shown item stands at 50 + 6 = 56; a hidden item that counted would push it to
        // 92.
        QTest::addRow("a hidden item takes no room and no gap")
            << toolRow << 0.0 << none << QList<Item>{{{50, 20}}, {{30, 20}, true}, {{50, 20}}} << 200
            << QList<QRect>{{0, 0, 50, 20}, {56, 0, 50, 20}} << 20 << QSize(106, 20) << 50;
        // The two shown items fill 106 exactly, so a hidden one that counted would open a second
        // line and raise the height above 28.
        QTest::addRow("a hidden item last opens no line of its own")
            << toolRow << 28.0 << none << QList<Item>{{{50, 20}}, {{50, 20}}, {{10, 10}, true}} << 106
            << QList<QRect>{{0, 4, 50, 20}, {56, 4, 50, 20}} << 28 << QSize(106, 28) << 50;
        // Margins add to every measure: top 9 + 4 = 13, height 9 + 28 + 9 = 46, width 12 + 50 + 12
        // = 74.
        QTest::addRow("inside its margins")
            << toolRow << 28.0 << QMargins(12, 9, 12, 9) << QList<Item>{{{50, 20}}} << 200
            << QList<QRect>{{12, 13, 50, 20}} << 46 << QSize(74, 46) << 74;
        QTest::addRow("empty") << pasteRow << 0.0 << none << QList<Item>{} << 120 << QList<QRect>{} << 0 << QSize(0, 0)
                               << 0;
    }

    void placement()
    {
        QFETCH(QelFlowRow::Options, options);
        QFETCH(qreal, minLineHeight);
        QFETCH(QMargins, margins);
        QFETCH(QList<Item>, items);
        QFETCH(int, width);
        QFETCH(QList<QRect>, placed);
        QFETCH(int, height);
        QFETCH(QSize, hint);
        QFETCH(int, minimumWidth);

        QWidget host;
        auto *flow = new QelFlowRow(6, 6, minLineHeight, options, &host);
        flow->setContentsMargins(margins);
        QList<QWidget *> shown;
        for (const Item &item : items) {
            auto *widget = new Fixed(item.size, item.heightForWidth, &host);
            // The host is not shown, so none of its children is visible; only this explicit flag
            // tells hidden items from the rest.
            widget->setHidden(item.hidden);
            flow->addWidget(widget);
            if (!item.hidden)
                shown.append(widget);
        }
        // 300 is more height than any row needs, so the expected tops also show that lines gather
        // at the top instead of spreading.
        flow->setGeometry(QRect(0, 0, width, 300));
        QList<QRect> geometries;
        for (const QWidget *widget : shown)
            geometries.append(widget->geometry());
        QCOMPARE(geometries, placed);
        QCOMPARE(flow->heightForWidth(width), height);
        QCOMPARE(flow->sizeHint(), hint);
        QCOMPARE(flow->minimumSize().width(), minimumWidth);
    }
};

QTEST_MAIN(TestQelFlowRow)
#include "tst_qelflowrow.moc"
