#pragma once

#include "ScreenKit/QelToolScreen.h"

namespace DesktopWorkspace {

class QelCardHeader;
class QelDiffModel;

// The frame of both diff screens, over the workspace's one diff model: the tool screen's
// status line over the screen's own card (a ribbon across the two sides, Original and
// Changed, and what the comparison shows of them). A comparison owed is made up when the
// screen shows, and the one running is cancelled when it goes away; the texts stay in the
// model.
class QelDiffScreen : public QelToolScreen
{
    Q_OBJECT

public:
    QelDiffModel &model() const { return m_model; }

    // The original text becomes the changed one and the other way round.
    void swapSides();

protected:
    QelDiffScreen(const QString &name, QelDiffModel &model, QWidget *parent);

    // The ribbon across the card: `leading` at its start, `trailing` at its end.
    static QelCardHeader *makeRibbon(QWidget *leading, QWidget *trailing);
    // Called as the screen shows, before an owed comparison is submitted.
    virtual void entering() {}

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QelDiffModel &m_model;
};

} // namespace DesktopWorkspace
