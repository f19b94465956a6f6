#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace DesktopWorkspace {

class QelBarIcon;
class QelPaneState;
class QelQueryField;

// The find strip of an output card: the query field with its match count, previous, next and
// close. It keeps nothing itself: the query, the current match and a count reported by the
// card's output view live in the card's pane state. Return goes to the next match, Escape
// closes; shown, it takes the keyboard focus.
class QelFindBar : public QWidget
{
    Q_OBJECT

public:
    explicit QelFindBar(QelPaneState *pane, QWidget *parent = nullptr);

    static constexpr int matchLimit = 10000;
    static constexpr int barHeight = 40;

    // Non-overlapping case-insensitive occurrences of `query` in `text`, at most matchLimit.
    static int countMatches(QStringView text, QStringView query);
    // The output view's reported count, else the bar's own count in the recorded text. A
    // recorded text from this many units on is not counted here: the views that show one find
    // in the background and report, and meanwhile the count is 0.
    static constexpr qsizetype ownCountLimit = 1'000'000;
    static int matchCount(const QelPaneState &pane);
    // The index one step from the shown match: a stale index past the end counts as the last
    // match, so the step starts where the label says it is.
    static int steppedIndex(int findIndex, int delta, int count);
    // "3 of 12", "No matches", or nothing for an empty query.
    static QString countLabel(const QString &query, int count, int findIndex);

    QelPaneState *pane() const { return m_pane; }
    int matchCount() const;
    void step(int delta);
    void close();
    // Recounts and redraws; an output view calls it after recording a new text.
    void refresh();

    QelQueryField *field() const { return m_field; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPointer<QelPaneState> m_pane;
    QelQueryField *m_field = nullptr;
    QLabel *m_count = nullptr;
    QelBarIcon *m_previous = nullptr;
    QelBarIcon *m_next = nullptr;
    QelBarIcon *m_close = nullptr;
};

} // namespace DesktopWorkspace
