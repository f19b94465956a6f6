#pragma once

#include "DesktopWorkspace/Tools/XPath/QelXPathTool.h"

#include <QPointer>
#include <QScrollArea>

namespace DesktopWorkspace {

class QelPaneState;

// The matched nodes of the XPath screen, one rounded row each: the path in small muted
// monospaced type over the snippet coloured as XML, shown whole. Rows are painted only where
// they are on screen. The card's find text (its pane state) narrows the rows; the card's copy
// text is every snippet, whatever the find text.
class QelXPathMatchList : public QScrollArea
{
    Q_OBJECT

public:
    explicit QelXPathMatchList(QWidget *parent = nullptr);

    void setMatches(const QList<QelXPathTool::Match> &matches);
    const QList<QelXPathTool::Match> &matches() const { return m_matches; }
    const QList<QelXPathTool::Match> &visibleMatches() const { return m_visible; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void attachPane();
    void publishCopyText();
    void applyFind();

    QList<QelXPathTool::Match> m_matches;
    QList<QelXPathTool::Match> m_visible;
    QPointer<QelPaneState> m_pane;
    QWidget *m_canvas;
};

} // namespace DesktopWorkspace
