#pragma once

#include "DesignSystem/PaintedRowList.h"
#include "Engines/Log/LogRecords.h"

#include <QHash>
#include <QStringList>

namespace LogFeature {

class LogToolState;

// The entries of the log screen as a grid under pinned column headers: a row number, then
// one cell per visible column. Only the rows in view are painted; a click selects a row.
class LogEntryTable : public DesignSystem::PaintedRowList {
    Q_OBJECT

public:
    static constexpr int numberColumnWidth = 38;
    static constexpr int headerHeight = 29;
    static constexpr int rowHeightPlain = 32;
    static constexpr int rowHeightWithTrace = 51;

    explicit LogEntryTable(LogToolState &state, QWidget *parent = nullptr);

    // Message columns share what the fixed columns leave, each at least 220 wide.
    static QHash<QString, int> columnWidths(const QStringList &columns, int availableWidth);
    static QString columnTitle(const QString &column);
    static QColor cellColor(const LogRow &row, const QString &column);
    // The leading bar: blue when selected, the level colour for errors and warnings, else clear.
    static QColor barColor(const LogRow &row, bool selected);
    // "↳ Python · 3 frames · ValueError: bad"
    static QString traceLine(const LogStackTrace &trace);

    const QStringList &columns() const { return m_columns; }
    int columnWidth(const QString &column) const { return m_widths.value(column, 140); }

    int rowCount() const override;
    int rowHeight(int row, int width) const override;
    void paintRow(QPainter &painter, int row, const QRect &rect) const override;
    int contentWidth() const override;
    QString rowAccessibleName(int row) const override;
    QString rowIdentifier(int row) const override;
    bool isRowSelected(int row) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;

private:
    void relayoutColumns();
    void paintCell(QPainter &painter, const LogRow &row, const QString &column, const QRect &cell) const;

    LogToolState &m_state;
    QWidget *m_header;
    QStringList m_columns;
    QHash<QString, int> m_widths;
    int m_contentWidth = 0;
};

} // namespace LogFeature
