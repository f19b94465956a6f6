/*
 * Lets a diff screen's show and hide events drive the shared model's runner, with cancel() on the
 * way out and needsSubmission() on the way back in.
 */
#include "DesktopWorkspace/Tools/Diff/QelDiffScreen.h"

#include "ScreenKit/QelCardHeader.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffModel.h"

namespace DesktopWorkspace {

QelDiffScreen::QelDiffScreen(const QString &name, QelDiffModel &model, QWidget *parent)
    : QelToolScreen(name, {1.0}, parent)
    , m_model(model)
{
}

void QelDiffScreen::swapSides()
{
    // Both texts are copied first because original() returns a reference into the model, which
    // setOriginal changes.
    const QString original = m_model.original();
    const QString modified = m_model.modified();
    m_model.setOriginal(modified);
    m_model.setModified(original);
}

QelCardHeader *QelDiffScreen::makeRibbon(QWidget *leading, QWidget *trailing)
{
    auto *header = new QelCardHeader(QString(), 9, trailing, leading);
    header->setInput(false);
    header->setRibbon(true);
    return header;
}

void QelDiffScreen::showEvent(QShowEvent *event)
{
    QelToolScreen::showEvent(event);
    entering();
    // Asked after entering(), so a change made there is covered by the same check.
    if (m_model.work().needsSubmission())
        m_model.scheduleCompute(false);
}

// A comparison cut short here is owed, and made up when the screen is shown again.
void QelDiffScreen::hideEvent(QHideEvent *event)
{
    QelToolScreen::hideEvent(event);
    m_model.work().cancel();
}

} // namespace DesktopWorkspace
