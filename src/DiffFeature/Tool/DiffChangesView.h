#pragma once

#include "DiffFeature/Tool/DiffRowList.h"

#include <QColor>
#include <QWidget>

#include <memory>

class QStackedLayout;

namespace DesignSystem {
class EmptyState;
}

namespace DiffFeature {

// One counter above the change table: a coloured bar beside the count and its label.
class DiffStatTile : public QWidget
{
    Q_OBJECT

public:
    DiffStatTile(const QString &label, const QColor &bar, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    qint64 count() const { return m_count; }
    void setCount(qint64 count);

    QSize sizeHint() const override { return {160, height}; }
    static constexpr int height = 72;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    QColor m_bar;
    qint64 m_count = 0;
};

// The rows of the change table: path, kind badge, the A value and the B value.
class DiffChangeTable : public DiffRowList
{
    Q_OBJECT

public:
    explicit DiffChangeTable(QWidget *parent = nullptr);

    int rowCount() const override;
    QString rowText(int row) const override;
    QString rowAccessibleName(int row) const override;
    int uniformRowHeight() const override { return m_wraps ? 0 : int(rowHeightUnwrapped); }
    // The row's wrapped height: its longest cell's lines, measured by the fixed pitch.
    int rowHeight(int row, int width) const override;
    void paintRow(QPainter &painter, int row, const QRect &bounds) const override;
    const ChangeItem &item(int row) const { return m_result->changes[row]; }

    // The three flexible columns' width for a table `width` wide.
    static qreal flexibleWidth(qreal width);

    static constexpr qreal rowHeightUnwrapped = 46;
    static constexpr qreal wrappedInset = 12;
    static constexpr qreal sideInset = 16;
    static constexpr qreal spacing = 12;
    static constexpr qreal kindWidth = 90;

private:
    void drawCell(QPainter &painter, const QString &text, const QFont &font, const QColor &color,
                  const QRectF &cell) const;
};

// The changes view: the four counters, then the change table in a card, or "No differences".
class DiffChangesView : public QWidget
{
    Q_OBJECT

public:
    explicit DiffChangesView(QWidget *parent = nullptr);

    void setResult(std::shared_ptr<const DiffResult> result);
    void setWrapsLines(bool wraps);

    QList<DiffStatTile *> tiles() const { return m_tiles; }
    DiffChangeTable *table() const { return m_table; }
    DesignSystem::EmptyState *emptyState() const { return m_empty; }
    // Whether the table shows the empty state instead of rows.
    bool showsEmptyState() const;

private:
    QList<DiffStatTile *> m_tiles;
    DiffChangeTable *m_table = nullptr;
    DesignSystem::EmptyState *m_empty = nullptr;
    QStackedLayout *m_body = nullptr;
};

} // namespace DiffFeature
