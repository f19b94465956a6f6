/*
 * Shows suggested next steps as a row of capsule chips and reports a click on one through a
 * callback. setSteps() rebuilds the row when the list changes, while setCopiedID() changes the
 * existing chips in place. The chips and the steps are parallel lists, so a position in one is
 * valid in the other. The copied id is kept in the row, which lets freshly built chips pick it up.
 */
#include "WorkspaceFeature/Paste/PasteNextStepsRow.h"

#include "DesignSystem/ApplicationOwned.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;
using DesignSystem::LibraryLabel;

namespace {

const QFont &chipFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return CraftelFont::system(11.5, QFont::Medium); });
    return font.get();
}

} // namespace

PasteNextStepChip::PasteNextStepChip(const PasteNextStep &step, QWidget *parent)
    : QAbstractButton(parent)
    , m_step(step)
    , m_label(new LibraryLabel(step.title, step.symbol, this))
{
    setObjectName(u"paste.next."_s + step.id);
    setAccessibleName(step.title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_label->setFont(chipFont());
    m_label->setForeground(CraftelColor::primaryText);
    // The label covers most of the chip, so it must let mouse events through for the button to see
    // hovers and clicks.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Centres the label in the chip's height of 24: a label 16 high is placed at y = 4.
    m_label->move(10, (24 - m_label->sizeHint().height()) / 2);
    m_label->resize(m_label->sizeHint());
}

void PasteNextStepChip::setCopied(bool copied)
{
    if (m_copied == copied)
        return;
    m_copied = copied;
    m_label->setTitle(copied ? u"Copied"_s : m_step.title);
    m_label->setSymbol(copied ? u"checkmark"_s : m_step.symbol);
    m_label->resize(m_label->sizeHint());
    // The size policy is fixed, so the layout has to ask for the size hint again when the title
    // changes width.
    updateGeometry();
}

QString PasteNextStepChip::shownTitle() const
{
    return m_label->title();
}

QSize PasteNextStepChip::sizeHint() const
{
    // Ten points on either side of the label, matching its x position: a label 60 wide gives a
    // chip 80 wide.
    return {m_label->sizeHint().width() + 20, 24};
}

void PasteNextStepChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF outer(rect());
    const qreal radius = outer.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(outer, radius, radius);
    painter.fillPath(capsule, CraftelColor::surface.resolve());
    // The border lies inside the capsule.
    const QRectF inner = outer.adjusted(0.25, 0.25, -0.25, -0.25);
    painter.setPen(QPen(CraftelColor::hairline.resolve(), 0.5));
    // The 0.5 pen is centred on its path, so moving the path in by 0.25 puts the outer edge of the
    // stroke on the capsule's edge.
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, radius - 0.25, radius - 0.25);
}

PasteNextStepsRow::PasteNextStepsRow(std::function<void(const PasteNextStep &)> perform, QWidget *parent)
    : QWidget(parent)
    , m_perform(std::move(perform))
    , m_row(new QHBoxLayout(this))
{
    setAccessibleName(u"Suggested next steps"_s);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(6);
    setVisible(false);
}

void PasteNextStepsRow::setSteps(const QList<PasteNextStep> &steps)
{
    // An unchanged list keeps its chips, along with any hover or press in progress.
    if (steps == m_steps)
        return;
    m_steps = steps;
    m_chips.clear();
    while (QLayoutItem *item = m_row->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deletion waits for the event loop, so the old widgets are hidden now to keep them
            // from showing beside the new ones.
            widget->hide();
            widget->deleteLater(); // a chip's own click may bring the new steps
        }
        delete item;
    }
    setVisible(!steps.isEmpty());
    if (steps.isEmpty())
        return;

    auto *next = new LibraryLabel(u"Next"_s, QString(), this);
    next->setLabelStyle(LibraryLabel::Style::titleOnly);
    next->setFont(chipFont());
    next->setForeground(CraftelColor::tertiaryText);
    m_row->addWidget(next, 0, Qt::AlignVCenter);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        auto *chip = new PasteNextStepChip(steps[i], this);
        chip->setCopied(m_copiedID && *m_copiedID == steps[i].id);
        // Captures the position rather than the id, since ids may repeat. The bounds check covers
        // an old chip that outlives a longer list.
        connect(chip, &QAbstractButton::clicked, this, [this, i] {
            if (m_perform && i < m_steps.size())
                m_perform(m_steps[i]);
        });
        m_row->addWidget(chip, 0, Qt::AlignVCenter);
        m_chips.append(chip);
    }
    m_row->addStretch(1);
}

void PasteNextStepsRow::setCopiedID(const std::optional<QString> &id)
{
    m_copiedID = id;
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setCopied(id && *id == m_steps[i].id);
}

} // namespace WorkspaceFeature
