#pragma once

#include "Engines/Log/LogFilter.h"
#include "WorkspaceFeature/Paste/PasteLogPalette.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;

namespace DesignSystem {
class LibraryButton;
}

namespace DesktopWorkspace {
class QelFlowRow;
}

namespace WorkspaceFeature {

// One toggle chip of the bar: a dot, the title and the number of entries it stands for.
class LogFilterChip : public QAbstractButton
{
    Q_OBJECT

public:
    LogFilterChip(const QString &title, qsizetype count, DesignSystem::CraftelDynamicColor color, bool selected,
                  const PasteLogPalette &palette, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    qsizetype count() const { return m_count; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString countText() const;

    qsizetype m_count;
    DesignSystem::CraftelDynamicColor m_color;
    bool m_selected;
    bool m_hovering = false;
    PasteLogPalette m_palette;
};

// The chips over the log table that edit the log filter: status classes, level names and
// the stack trace, each with its count; while the filter restricts anything, how many
// entries it shows and "Clear".
class LogFilterBar : public QWidget
{
    Q_OBJECT

public:
    explicit LogFilterBar(const PasteLogPalette &palette, QWidget *parent = nullptr);
    ~LogFilterBar() override;

    // The fonts of the chips, the count and "Clear".
    static QList<QFont> fonts();

    // Every entry of the log section, unfiltered. The chips are counted again only for
    // a list of other raw texts.
    // `classes`, when given, are those of `rows`, worked out by their owner.
    void setRows(const QList<LogFeature::LogSummaryRow> &rows, std::optional<LogClassification> classes = std::nullopt);
    void setFilter(const LogFilter &filter);
    const LogFilter &filter() const { return m_filter; }

    // Entries per chip, worked out for the current list.
    const LogClassification &counts() const { return m_counts; }
    // The bar's own condition: a trace, a status class or two level names to choose from.
    bool hasChips() const;

    // The chips in order, for reading what the bar offers.
    QList<LogFilterChip *> chips() const { return findChildren<LogFilterChip *>(Qt::FindDirectChildrenOnly); }
    // "Showing n of m", while the filter is active; none otherwise.
    QLabel *shownCount() const;

Q_SIGNALS:
    // The whole changed filter, for the session to keep.
    void filterEdited(const LogFilter &filter);

private:
    // A chip and what it selects in a filter.
    struct Chip
    {
        LogFilterChip *chip;
        std::function<bool(const LogFilter &)> selectedIn;
    };

    // The chips stand for the counts, so they are made again only for a new list; a new
    // filter updates them in place, sparing the window a round of new widgets to show.
    void rebuildChips();
    void addChip(const QString &title, qsizetype count, DesignSystem::CraftelDynamicColor color,
                 std::function<bool(const LogFilter &)> selectedIn, std::function<void(LogFilter &)> toggle);
    void showFilter();

    PasteLogPalette m_palette;
    QList<LogFeature::LogSummaryRow> m_rows;
    size_t m_countKey = 0;
    bool m_counted = false;
    LogClassification m_counts;
    LogFilter m_filter;
    DesktopWorkspace::QelFlowRow *m_flow;
    QList<Chip> m_chips;
    QLabel *m_shown;
    DesignSystem::LibraryButton *m_clear;
};

} // namespace WorkspaceFeature
