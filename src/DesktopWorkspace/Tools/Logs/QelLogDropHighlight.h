#pragma once

#include <QWidget>

namespace DesktopWorkspace {

// The overlay of the Logs screen while files or folders are dragged over it: a dashed accent
// frame and a label that invites to open logs into an empty tool, or to add them to a log.
// It takes no mouse or drag events itself, so the drop reaches the screen under it.
class QelLogDropHighlight : public QWidget
{
    Q_OBJECT

public:
    explicit QelLogDropHighlight(QWidget *parent = nullptr);

    bool isEmpty() const { return m_isEmpty; }
    void setEmpty(bool isEmpty);
    // "Drop to open these logs" for an empty log, else "Drop to add these logs".
    static QString title(bool isEmpty);
    static QString detail();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isEmpty = true;
};

} // namespace DesktopWorkspace
