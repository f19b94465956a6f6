/*
 * Draws a one-line strip with the input issue's status at the left and its facts beside it. The
 * issue's three signals all run refresh(), which reads status, tone and facts afresh and sets
 * texts and inks together, so the order in which the signals arrive does not matter. The text
 * getters read back what the labels hold.
 */
#include "DesktopWorkspace/Shell/QelShellStatusBar.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "Engines/InputRepair/QelInputIssue.h"
#include "ScreenKit/QelElidedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace DesktopWorkspace {

namespace {

// The none tone leaves the switch and shares the last return, so a value outside the enum also
// gets the tertiary ink.
const DesignSystem::CraftelDynamicColor &toneInk(QelStatusTone tone)
{
    using DesignSystem::CraftelColor;
    switch (tone) {
    case QelStatusTone::ok:
        return CraftelColor::successText;
    case QelStatusTone::error:
        return CraftelColor::dangerText;
    case QelStatusTone::warning:
        return CraftelColor::warningText;
    case QelStatusTone::info:
        return CraftelColor::accentInk;
    case QelStatusTone::none:
        break;
    }
    return CraftelColor::tertiaryText;
}

} // namespace

QelShellStatusBar::QelShellStatusBar(QelInputIssue &issue, QWidget *parent)
    : QWidget(parent)
    , m_issue(&issue)
    , m_status(new QelElidedLabel(this))
    , m_facts(new QelElidedLabel(this))
{
    setObjectName(QStringLiteral("shell.statusBar"));
    setFixedHeight(26);
    m_status->setObjectName(QStringLiteral("shell.status"));
    m_facts->setObjectName(QStringLiteral("shell.facts"));
    for (QLabel *label : {m_status, m_facts}) {
        label->setFont(DesignSystem::CraftelFont::caption());
        // Qt would otherwise guess the format, and a message containing tags could be drawn as
        // rich text.
        label->setTextFormat(Qt::PlainText);
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 0, 14, 0);
    layout->setSpacing(12);
    layout->addWidget(m_status);
    // The stretch gives the facts the width that the status does not use.
    layout->addWidget(m_facts, 1);
    connect(&issue, &QelInputIssue::statusChanged, this, &QelShellStatusBar::refresh);
    connect(&issue, &QelInputIssue::statusToneChanged, this, &QelShellStatusBar::refresh);
    connect(&issue, &QelInputIssue::factsChanged, this, &QelShellStatusBar::refresh);
    refresh();
}

QString QelShellStatusBar::statusText() const
{
    return m_status->text();
}

QString QelShellStatusBar::factsText() const
{
    return m_facts->text();
}

void QelShellStatusBar::refresh()
{
    // The QPointer turns null when the issue is destroyed; the labels then keep their last texts.
    if (!m_issue)
        return;
    const std::optional<QString> &status = m_issue->status();
    // Without a status the issue's tone is ignored, so "No input" is drawn in the neutral ink even
    // if the issue still holds an error tone.
    const QelStatusTone tone = status ? m_issue->statusTone() : QelStatusTone::none;
    // One line at the bar's height; a message longer than the bar is read whole in the tip.
    m_status->setText(status.value_or(QStringLiteral("No input")));
    m_status->setToolTip(m_status->text());
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, toneInk(tone));
    m_status->setPalette(palette);
    // Two facts "a" and "b" show as "a  ·  b"; an empty list leaves the label empty.
    m_facts->setText(m_issue->facts().join(u"  ·  "_qs));
    QPalette factsPalette = m_facts->palette();
    factsPalette.setColor(QPalette::WindowText, DesignSystem::CraftelColor::tertiaryText);
    m_facts->setPalette(factsPalette);
}

void QelShellStatusBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The background goes first, since the hairline lies on its top pixel row and would be covered
    // in the other order.
    painter.fillRect(rect(), QColor(DesignSystem::CraftelColor::surfaceSubtle));
    painter.fillRect(QRect(0, 0, width(), 1), QColor(DesignSystem::CraftelColor::hairline));
}

} // namespace DesktopWorkspace
