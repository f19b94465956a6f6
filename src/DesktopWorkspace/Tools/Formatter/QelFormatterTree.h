#pragma once

#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/Formatter/QelJSONModel.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QSet>

#include <optional>

namespace DesktopWorkspace {

class QelPaneState;

// The document as an outline: one 24-point row per member or item, drawn only where visible.
// The model's engine flattens the rows; the tree marks the selected row and the rows holding
// the card's find query, keeps the current match centred and reports the count to the find bar.
// A click selects a row through the model, which folds or unfolds a branch.
class QelFormatterTree : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 24;
    static constexpr int verticalPadding = 8;
    // From this many rows on the matches are found off the main thread.
    static constexpr qsizetype backgroundRows = 20'000;

    explicit QelFormatterTree(QelJSONModel &model, QWidget *parent = nullptr);
    ~QelFormatterTree() override;

    const QList<QelJSONModel::TreeRow> &rows() const { return m_rows; }
    const QList<int> &matchIDs() const { return m_matchIDs; }
    std::optional<int> currentMatchID() const;
    // The row under a point of the viewport, or -1.
    int rowIndexAt(const QPoint &point) const;
    // The query the tree highlights: the find bar's while it is open, else empty.
    QString query() const;

public Q_SLOTS:
    // Takes the model's newest rows and selection.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void attachPane();
    void findMatches();
    void takeMatches(QList<int> ids);
    void reportMatchCount();
    void scrollToCurrent();
    void updateScrollRange();
    int indexOfID(int id) const;

    QelJSONModel &m_model;
    QPointer<QelPaneState> m_pane;
    QList<QelJSONModel::TreeRow> m_rows;
    QList<int> m_matchIDs;
    QSet<int> m_matchSet;
    std::optional<int> m_shownCurrent;
    int m_hover = -1;
    QelLatestWork<QList<int>> m_matchWork;
};

} // namespace DesktopWorkspace
