#pragma once

#include <QMargins>

#include <QLayout>
#include <QList>
#include <QSizeF>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace DesktopWorkspace {

// A frameless vertical scroll area around `content`, as wide as the area and on the
// background behind it: the scrolling column of a result pane.
QScrollArea *qelVerticalScroll(QWidget *content, QWidget *parent = nullptr);
// The same scroll area, free to scroll sideways as well when `content` is wider than it.
QScrollArea *qelPlainScroll(QWidget *content, QWidget *parent = nullptr);

// `content` inside a plain widget with `margins` around it, for views that paint edge to edge.
QWidget *qelPadded(QWidget *content, const QMargins &margins);
// Lays a tool screen's input and output cards side by side in `host` by `weights` (input
// first), or the output card alone when the input is hidden; called again when that changes.
void qelLayoutInputAndOutput(QWidget *host, QWidget *input, QWidget *output, bool inputShown, QList<qreal> weights);
// A small busy bar centred in an output area, shown before a large input's first result.
QWidget *qelCentredBusyIndicator(const QString &objectName);

// The two cards of a tool screen laid out as above at weights 1.0 and 1.1, hiding the input card while the shell's
// input flag (QelInputOpenKey) is off: read when shown, and set by the screen whenever the
// shell changes it.
class QelInputOutputColumns : public QWidget
{
    Q_OBJECT

public:
    QelInputOutputColumns(QWidget *input, QWidget *output, QWidget *parent = nullptr);
    bool inputShown() const { return m_inputShown; }
    void setInputShown(bool shown);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_input;
    QWidget *m_output;
    bool m_inputShown = true;
};

// The kit's own layouts. None keeps a cache: every size and placement pass works from the
// items again. Spacing is always the layout's own parameter; the items' preferred spacings
// are not consulted.

// What the kit's layouts share: their items in order, owned and deleted with the layout, and no
// margins of their own.
class QelItemLayout : public QLayout
{
    Q_OBJECT

public:
    explicit QelItemLayout(QWidget *parent = nullptr);
    ~QelItemLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;

protected:
    QList<QLayoutItem *> m_items;
};

// Wraps its items onto as many lines as the width needs, like words in a paragraph, inside
// its margins. Hidden items take no room and no gap. The tool screens' rows and the paste
// views' chip rows place their items differently, so the options say which way.
class QelFlowRow : public QelItemLayout
{
    Q_OBJECT

public:
    struct Line
    {
        QList<int> indices;
        qreal width = 0;  // the items and the gaps between them
        qreal height = 0; // the tallest item, at least minLineHeight
        friend bool operator==(const Line &, const Line &) = default;
    };

    struct Options
    {
        // Across: each line at the left edge or centred in the width. Down: each item centred
        // in its line, or at the line's top.
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        // An item wider than the width is cut to it, so the flow fits any width. Otherwise it
        // keeps its width and runs past the right edge, and the flow is never narrower than it.
        bool cutsWideItems = false;
    };

    QelFlowRow(qreal spacing, qreal lineSpacing, qreal minLineHeight, QWidget *parent = nullptr);
    QelFlowRow(qreal spacing, qreal lineSpacing, qreal minLineHeight, Options options, QWidget *parent = nullptr);

    qreal itemSpacing() const { return m_spacing; }
    qreal lineSpacing() const { return m_lineSpacing; }
    qreal minLineHeight() const { return m_minLineHeight; }
    void setMinLineHeight(qreal height);
    const Options &options() const { return m_options; }

    // Line breaking of items of the given sizes at `maxWidth`: an item that does not fit after
    // the others of a line starts a new one; an item wider than the width is never split or
    // dropped, it makes a line of its own.
    static QList<Line> makeLines(const QList<QSizeF> &sizes, qreal spacing, qreal minLineHeight, qreal maxWidth);
    // The height of the lines stacked with `lineSpacing`, at least minLineHeight.
    static qreal totalHeight(const QList<Line> &lines, qreal lineSpacing, qreal minLineHeight);

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<QLayoutItem *> shownItems() const;
    // Each item's preferred size, cut to `width` when the options say so.
    QList<QSizeF> itemSizes(const QList<QLayoutItem *> &items, qreal width) const;
    QSize withMargins(qreal width, qreal height) const;

    qreal m_spacing;
    qreal m_lineSpacing;
    qreal m_minLineHeight;
    Options m_options;
};

// One row of cells in columns that are either a fixed width or a share of the width left
// after the fixed columns and the gaps. Cells beyond the columns are fraction-1 columns.
class QelGridRow : public QelItemLayout
{
    Q_OBJECT

public:
    struct Column
    {
        enum class Kind { fixed, fraction };
        Kind kind = Kind::fraction;
        qreal value = 1; // points for fixed, a share for fraction

        static constexpr Column fixed(qreal points) { return {Kind::fixed, points}; }
        static constexpr Column fraction(qreal share) { return {Kind::fraction, share}; }
        friend constexpr bool operator==(const Column &, const Column &) = default;
    };

    QelGridRow(QList<Column> columns, qreal spacing, bool centered, QWidget *parent = nullptr);

    const QList<Column> &columns() const { return m_columns; }
    void setColumns(QList<Column> columns);
    qreal cellSpacing() const { return m_spacing; }
    bool isCentered() const { return m_centered; }

    // One width per cell for `cellCount` cells in `available` points.
    static QList<qreal> columnWidths(const QList<Column> &columns, qreal spacing, int cellCount, qreal available);
    QList<qreal> columnWidths(int cellCount, qreal available) const
    {
        return columnWidths(m_columns, m_spacing, cellCount, available);
    }
    // The x offset of each cell from the row's left edge.
    static QList<qreal> columnOffsets(const QList<qreal> &widths, qreal spacing);

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QList<Column> m_columns;
    qreal m_spacing;
    bool m_centered;
};

// Side-by-side columns by shares of the whole width, fixed widths and weights of what is left.
// A share wins over a fixed width for the same column; fixed widths and shares are never
// reduced, so when they exceed the width the columns run past the right edge.
class QelFlexColumns : public QelItemLayout
{
    Q_OBJECT

public:
    QelFlexColumns(QList<qreal> weights, QList<std::optional<qreal>> fixed, QList<std::optional<qreal>> fractions,
                   qreal spacing, QWidget *parent = nullptr);

    static QList<qreal> columnWidths(const QList<qreal> &weights, const QList<std::optional<qreal>> &fixed,
                                     const QList<std::optional<qreal>> &fractions, qreal spacing, int count,
                                     qreal width);
    // No column narrower than its minimum while the others have room above theirs: they give
    // up the difference.
    static QList<qreal> raisedToMinimums(QList<qreal> widths, const QList<qreal> &minimums);

    QSize sizeHint() const override { return {800, 400}; }
    QSize minimumSize() const override { return {0, 0}; }
    void setGeometry(const QRect &rect) override;

private:
    QList<qreal> m_weights;
    QList<std::optional<qreal>> m_fixed;
    QList<std::optional<qreal>> m_fractions;
    qreal m_spacing;
};

} // namespace DesktopWorkspace
