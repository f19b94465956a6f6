#pragma once

#include "Engines/Log/LogFilter.h"
#include "WorkspaceFeature/Paste/LogTableLine.h"
#include "WorkspaceFeature/Paste/PasteLogPalette.h"

#include <QAbstractScrollArea>
#include <QWidget>

#include <functional>
#include <limits>
#include <optional>

class QLabel;

namespace DesignSystem {
class LibraryButton;
}

namespace WorkspaceFeature {

class LogTable;
class PasteRowSelection;
class PasteSelectionEvents;

// The column titles over the log table, from the same unfiltered entries.
class LogTableHeader : public QWidget
{
    Q_OBJECT

public:
    LogTableHeader(const PasteLogPalette &palette, QWidget *parent = nullptr);
    void setColumns(const LogTableColumns &columns);
    QStringList titles() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PasteLogPalette m_palette;
    LogTableColumns m_columns;
};

// The shown lines, painted; only those in view are drawn. Line heights are summed in
// pieces between events, from the top, so a long list shows at once and scrolls further
// as the rest is measured.
class LogLinesView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit LogLinesView(LogTable &table);

    // The shown lines changed: measure again from the top.
    void relayout();
    // The entries changed: their collapsed heights are measured anew.
    void forgetHeights();
    // One line's height changed (the expanded one).
    void lineResized(int line);
    int lineAt(int y) const; // in viewport coordinates; -1 for none
    // The line whose own row is under a point, outside the expanded line's detail.
    std::optional<qsizetype> selectableLineAt(QPoint point) const;
    QRect lineRect(int line) const;
    void scrollToLine(int line);
    // Scrolls the line to the middle of the view, with the lines around it in sight.
    void centreLine(int line);
    int contentHeight() const { return m_tops.isEmpty() ? 0 : m_tops.last(); }
    bool isMeasured() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int lineHeight(int line) const;
    // Measures up to `lines` more lines, or until the measured ones are `height` tall,
    // within a few milliseconds, and the rest later.
    void measureMore(int lines = std::numeric_limits<int>::max(), int height = std::numeric_limits<int>::max());
    void updateScrollRange();

    LogTable &m_table;
    QList<int> m_tops; // tops of the measured lines, then the bottom of the last one
    // Collapsed heights by entry, 0 where not yet measured, at m_width: another filter
    // shows the same entries, and a long log's lines are slow to measure.
    mutable QList<int> m_collapsedHeights;
    int m_width = -1;
    int m_hovered = -1;
    bool m_measuring = false;
};

// A log's entries as a table under the session's filter: at most 200 lines until "Show
// all", each expanding in place into the entry's detail. Only the lines in view are painted.
class LogTable : public QWidget
{
    Q_OBJECT

public:
    static constexpr qsizetype rowCap = 200;
    using DetailFactory = std::function<QWidget *(const LogFeature::LogSummaryRow &row, QWidget *parent)>;

    LogTable(const PasteLogPalette &palette, QWidget *parent = nullptr);
    ~LogTable() override;

    // The fonts of the table, its header and its lines.
    static QList<QFont> fonts();

    // `classes`, when given, are those of `rows`, worked out by their owner.
    void setRows(const QList<LogFeature::LogSummaryRow> &rows, std::optional<LogClassification> classes = std::nullopt);
    void setFilter(const LogFilter &filter);
    void setAnchorPrefix(const QString &prefix) { m_anchorPrefix = prefix; }
    // The search's current match, by its anchor; the line comes into the view's sight.
    void setCurrent(const std::optional<QString> &anchor);
    // The card turns the cap off while a search query is entered.
    void setShowsAll(bool on);
    // Builds the widget shown under the expanded entry.
    void setDetailFactory(DetailFactory factory) { m_detailFactory = std::move(factory); }

    const QList<LogFeature::LogSummaryRow> &rows() const { return m_rows; }
    const LogTableColumns &columns() const { return m_columns; }
    const LogClassification &classes() const { return m_classes; }
    const PasteLogPalette &palette() const { return m_palette; }
    qsizetype filteredCount() const { return m_filtered.size(); }
    const QList<qsizetype> &shownIndices() const { return m_shown; }
    const LogFeature::LogSummaryRow &shownRow(int line) const { return m_rows[m_shown[line]]; }
    std::optional<qint64> expanded() const { return m_expanded; }
    std::optional<qsizetype> expandedIndex() const { return m_expandedIndex; }
    int expandedLine() const;
    // Entries are named by their place in the section's list, as the search names them.
    QString anchor(qsizetype index) const;
    bool isCurrentLine(int line) const { return m_current && m_shown.value(line, -1) == *m_current; }
    int currentLine() const;
    // The selection over the shown lines: click, Shift-click and drag, Ctrl+A and Ctrl+C
    // copy their raw lines.
    PasteRowSelection &selection() const { return *m_selection; }

    void toggle(qint64 id);
    void setShowAll(bool on);
    bool showAll() const { return m_showAll; }
    LogLinesView *view() const { return m_view; }
    DesignSystem::LibraryButton *showAllButton() const { return m_showAllButton; }
    QLabel *emptyLabel() const { return m_empty; }
    QWidget *expandedDetail() const { return m_detail; }
    void placeDetail();

    QSize sizeHint() const override;

Q_SIGNALS:
    void expandedChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refilter();
    void reshow();
    std::optional<qsizetype> indexOf(qint64 id) const;
    void fitHeight();

    PasteLogPalette m_palette;
    QList<LogFeature::LogSummaryRow> m_rows;
    LogClassification m_classes;
    LogTableColumns m_columns;
    LogFilter m_filter;
    QList<qsizetype> m_filtered;
    QList<qsizetype> m_shown;
    QString m_anchorPrefix;
    std::optional<qsizetype> m_current; // index of the current match's entry
    bool m_showsAll = false;
    bool m_showAll = false;
    std::optional<qint64> m_expanded;
    std::optional<qsizetype> m_expandedIndex; // the expanded entry's place in the list
    DetailFactory m_detailFactory;
    LogLinesView *m_view;
    QLabel *m_empty;
    DesignSystem::LibraryButton *m_showAllButton;
    QWidget *m_detail = nullptr;
    PasteRowSelection *m_selection;
    PasteSelectionEvents *m_events;
    quint64 m_shownRevision = 0; // names each shown list to the selection
};

} // namespace WorkspaceFeature
