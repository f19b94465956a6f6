#pragma once

#include "ScreenKit/QelPerformance.h"

#include <QWidget>

namespace DesktopWorkspace {

class QelLatestWorkBase;

// An empty widget placed behind an output pane: at the first layout pass after it is given a
// new revision it emits "First layout" on the runner's signpost ID, so a trace shows each
// "Input to publication" interval followed by the layout that showed its output. At most one
// event per distinct revision, none for revision 0. Draws nothing, takes no input.
class QelLayoutProbe : public QWidget
{
    Q_OBJECT

public:
    explicit QelLayoutProbe(QWidget *parent = nullptr);

    quint64 revision() const { return m_revision; }
    QelSignpostID signpostID() const { return m_signpostID; }
    // The last revision whose event was emitted.
    quint64 recorded() const { return m_recorded; }

    // The owner's update: a different revision is taken over and marks the probe for layout.
    void setRevision(quint64 revision, QelSignpostID signpostID);
    // Follows a runner's completed revision and signpost ID from now on.
    void follow(const QelLatestWorkBase *work);

protected:
    bool event(QEvent *event) override;

private:
    void layoutPass();

    quint64 m_revision = 0;
    QelSignpostID m_signpostID = QelSignpostID::invalid();
    quint64 m_recorded = 0;
};

} // namespace DesktopWorkspace
