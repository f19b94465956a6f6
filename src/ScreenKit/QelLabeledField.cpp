/*
 * Puts a caption beside a QelSearchField and exposes the pair as one text input. The field holds
 * the text: text and setText pass straight through to it, and its textChanged signal is forwarded
 * as this widget's own. No copy is kept here that could fall out of step.
 */
#include "ScreenKit/QelLabeledField.h"

#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelControlPalette_p.h"
#include "ScreenKit/QelTextColor.h"
#include "ScreenKit/QelSearchField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace DesktopWorkspace {

QelLabeledField::QelLabeledField(const QString &label, const QString &placeholder, qreal width, QWidget *parent)
    : QWidget(parent)
    , m_caption(new QLabel(label, this))
    , m_field(new QelSearchField(placeholder, width, QelSearchField::maximumHeight, {}, true, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_caption->setFont(DesignSystem::CraftelFont::system(11.5));
    qelSetTextColor(m_caption, QelControlColor::secondaryText);
    m_caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Measured after the font is set, because the hint depends on it; the minimum keeps a tight
    // layout from clipping the caption.
    m_caption->setMinimumWidth(m_caption->sizeHint().width());
    m_field->lineEdit()->setFont(DesignSystem::CraftelFont::monospaced(12));
    m_field->lineEdit()->setAccessibleName(label);
    layout->addWidget(m_caption);
    layout->addWidget(m_field);
    // Focus given to this widget goes on to the field.
    setFocusProxy(m_field);
    connect(m_field, &QelSearchField::textChanged, this, &QelLabeledField::textChanged);
}

QString QelLabeledField::label() const
{
    return m_caption->text();
}

QString QelLabeledField::text() const
{
    return m_field->text();
}

void QelLabeledField::setText(const QString &text)
{
    m_field->setText(text);
}

bool QelLabeledField::isFocused() const
{
    return m_field->isFocused();
}

} // namespace DesktopWorkspace
