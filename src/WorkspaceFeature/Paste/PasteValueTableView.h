#pragma once

#include "Engines/Markdown/MarkdownTable.h"
#include "Engines/Paste/PasteValueTable.h"

#include <QAbstractScrollArea>

#include <optional>

namespace WorkspaceFeature {

class PasteRowSelection;
class PasteSelectionEvents;

// One value table of the card: a header of column titles, the rows (the first 20, then 50
// more per "More"), a hover "Copy row" button, multi-row selection and the current search
// match tinted. Only the rows in view are painted.
class PasteValueTableView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int headerHeight = 30;
    static constexpr int rowHeight = 34;
    static constexpr int moreHeight = 36;
    static constexpr int firstLimit = 20;
    static constexpr int limitStep = 50;

    PasteValueTableView(const PasteValueTable &table, const QString &sectionID, QWidget *parent = nullptr);
    ~PasteValueTableView() override;

    void setCurrent(const std::optional<QString> &anchor);
    void setShowsAll(bool showsAll);
    void setShowsNote(bool showsNote);
    void setWraps(bool wraps);
    // Cells in the proportional font, aligned per column.
    void setMarkdown(bool markdown, const QList<MarkdownTable::Alignment> &alignments);
    // The tallest the view grows before it scrolls.
    void setMaximumContentHeight(int height);

    const PasteValueTable &table() const { return m_table; }
    int visibleLimit() const { return m_visibleLimit; }
    int drawnRowCount() const;
    bool showsMoreButton() const;
    QString moreTitle() const;
    void pressMore();
    QList<int> columnWidths() const;
    int tableWidth() const;
    // Where a row (or the header, -1) and the "More" button lie in viewport coordinates.
    QRect rowRect(int row) const;
    QRect moreRect() const;
    QRect copyRect(int row) const;
    static QString headerAnchor(const QString &sectionID);
    static QString rowAnchor(const QString &sectionID, int id);

    PasteRowSelection &selection() const { return *m_selection; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    int contentHeight() const;
    // The row under a viewport point: -1 for the header, none outside every row.
    std::optional<int> rowAt(QPoint point) const;
    void relayout();
    void paintRow(QPainter &painter, int row, const QRect &rect, const QList<int> &widths);

    PasteValueTable m_table;
    QString m_sectionID;
    std::optional<QString> m_current;
    bool m_showsAll = false;
    bool m_showsNote = false;
    bool m_wraps = false;
    bool m_markdown = false;
    QList<MarkdownTable::Alignment> m_alignments;
    int m_visibleLimit = firstLimit;
    int m_maximumContentHeight = 600;
    std::optional<int> m_hovered;
    PasteRowSelection *m_selection;
    PasteSelectionEvents *m_events;
};

} // namespace WorkspaceFeature
