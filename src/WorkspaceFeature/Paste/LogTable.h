#pragma once

#include "WorkspaceFeature/Inspection/LogFilter.h"
#include "WorkspaceFeature/Paste/LogTableLine.h"
#include "WorkspaceFeature/Paste/PasteLogPalette.h"

#include <QAbstractListModel>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QListView;

namespace DesignSystem {
class LibraryButton;
}

namespace WorkspaceFeature {

class LogTable;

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

// The lines the table shows: indices into its entries.
class LogTableModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit LogTableModel(const LogTable &table, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void reset(QList<qsizetype> shown);
    void lineChanged(int line);
    const QList<qsizetype> &shown() const { return m_shown; }

private:
    const LogTable &m_table;
    QList<qsizetype> m_shown;
};

// A log's entries as a table under the session's filter: at most 200 lines until "Show
// all", each expanding in place into the entry's detail. Only the lines in view are built.
class LogTable : public QWidget
{
    Q_OBJECT

public:
    static constexpr qsizetype rowCap = 200;
    using DetailFactory = std::function<QWidget *(const LogFeature::LogSummaryRow &row, QWidget *parent)>;

    LogTable(const PasteLogPalette &palette, QWidget *parent = nullptr);

    void setRows(const QList<LogFeature::LogSummaryRow> &rows);
    void setFilter(const LogFilter &filter);
    void setAnchorPrefix(const QString &prefix) { m_anchorPrefix = prefix; }
    void setCurrent(const std::optional<QString> &anchor);
    // The card turns the cap off while a search query is entered.
    void setShowsAll(bool on);
    // Builds the widget shown under the expanded entry.
    void setDetailFactory(DetailFactory factory) { m_detailFactory = std::move(factory); }

    const QList<LogFeature::LogSummaryRow> &rows() const { return m_rows; }
    const LogTableColumns &columns() const { return m_columns; }
    const PasteLogPalette &palette() const { return m_palette; }
    qsizetype filteredCount() const { return m_filtered.size(); }
    const QList<qsizetype> &shownIndices() const { return m_model.shown(); }
    std::optional<qint64> expanded() const { return m_expanded; }
    bool isCurrent(const LogFeature::LogSummaryRow &row) const;
    QString anchor(const LogFeature::LogSummaryRow &row) const;

    void toggle(qint64 id);
    void setShowAll(bool on);
    bool showAll() const { return m_showAll; }
    QListView *view() const { return m_view; }
    DesignSystem::LibraryButton *showAllButton() const { return m_showAllButton; }
    QLabel *emptyLabel() const { return m_empty; }
    QWidget *expandedDetail() const { return m_detail; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void expandedChanged();

private:
    void refilter();
    void reshow();
    void placeDetail();
    int expandedLine() const;

    PasteLogPalette m_palette;
    QList<LogFeature::LogSummaryRow> m_rows;
    LogClassification m_classes;
    LogTableColumns m_columns;
    LogFilter m_filter;
    QList<qsizetype> m_filtered;
    QString m_anchorPrefix;
    std::optional<QString> m_current;
    bool m_showsAll = false;
    bool m_showAll = false;
    std::optional<qint64> m_expanded;
    DetailFactory m_detailFactory;
    LogTableModel m_model;
    QListView *m_view;
    QLabel *m_empty;
    DesignSystem::LibraryButton *m_showAllButton;
    QWidget *m_detail = nullptr;
};

} // namespace WorkspaceFeature
