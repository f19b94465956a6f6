#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "DesignSystem/NumberedTextView.h"
#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelLineTint.h"

#include <functional>
#include <optional>

namespace DesktopWorkspace {

// Read-only, syntax-coloured code lines that the user can select and copy from, with a
// line-number gutter, tinted lines and find highlighting with a current match. It either
// scrolls inside itself (a card's output) or is as tall as its content for its width (a
// block in a larger scrolling page). Each expensive step (styling, measuring, finding) runs
// again only when its own inputs change.
class QelSelectableCode : public DesignSystem::NumberedTextView
{
    Q_OBJECT

public:
    struct Metrics
    {
        qreal fontSize = 12.5;
        qreal lineHeight = 20;
        qreal gutter = 44;        // distance of the text from the left edge, numbers included
        qreal gutterPadding = 14; // between the numbers and the text
        DesignSystem::CraftelDynamicColor numberColor = DesignSystem::craftelDynamic(0xB0B0B5, 0x6E6E76);
        qreal trailingPadding = 0; // kept for callers; not read here
        qreal top = 0;
        qreal bottom = 0;
    };

    // Colouring stops above these sizes: the text is then shown in the ink tone only.
    static constexpr qsizetype colourLineLimit = 4000;
    static constexpr qsizetype colourLengthLimit = 200000;
    static constexpr int findLimit = 10000;

    QelSelectableCode(const QList<QelCodeLine> &lines, const Metrics &metrics, bool scrolls, QWidget *parent = nullptr);

    const QList<QelCodeLine> &lines() const { return m_lines; }
    void setLines(const QList<QelCodeLine> &lines);
    const Metrics &metrics() const { return m_metrics; }
    void setMetrics(const Metrics &metrics);
    bool scrolls() const { return m_scrolls; }
    bool wraps() const { return m_wraps; }
    void setWraps(bool wraps);
    void setShowsNumbers(bool shows);
    void setTints(const QelLineTints &tints);
    // The find query (case-insensitive plain text; empty for none) and the current match.
    void setFind(const QString &query, int index);
    // Receives the number of matches after each find, queued on the main thread.
    void setOnFindCount(std::function<void(int)> onFindCount) { m_onFindCount = std::move(onFindCount); }

    int findCount() const { return int(m_matches.size()); }
    // The current match, when there is one.
    std::optional<int> currentMatch() const;
    int rebuildCount() const { return m_rebuilds; }
    int measureCount() const { return m_measures; }

    // The colour runs of `lines` joined by line feeds; empty above the colouring limits. A line
    // whose runs do not spell its text stays in the base colour; pink runs are semibold.
    static QList<FormatRun> colourRuns(const QList<QelCodeLine> &lines, qreal fontSize);
    // Non-overlapping case-insensitive matches of `query` from the start, at most findLimit.
    static QList<qsizetype> findMatches(const QString &text, const QString &query);

    bool hasHeightForWidth() const override { return !m_scrolls; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void recolour();
    void applyFind(bool rebuilt);
    void applyLayoutModes();

    QList<QelCodeLine> m_lines;
    Metrics m_metrics;
    bool m_scrolls;
    bool m_wraps = false;
    QString m_findQuery;
    int m_findIndex = 0;
    bool m_findApplied = false;
    QList<qsizetype> m_matches;
    std::function<void(int)> m_onFindCount;
    int m_rebuilds = 0;
    mutable int m_measures = 0;
    mutable std::optional<int> m_measuredWidth;
    mutable int m_measuredHeight = 0;
};

} // namespace DesktopWorkspace
