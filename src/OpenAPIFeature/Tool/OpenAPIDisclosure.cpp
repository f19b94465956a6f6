/*
 * Keeps the toggle button's checked state as the single record of open or closed, and brings arrow
 * and content into line with it whenever it changes.
 */
#include "OpenAPIFeature/Tool/OpenAPIDisclosure.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace OpenAPIFeature {

OpenAPIDisclosure::OpenAPIDisclosure(const QString &title, Content content, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_makeContent(std::move(content))
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_toggle = new QToolButton(this);
    // A button reads "&" as the mark of a shortcut letter; the title shows it as written.
    m_toggle->setText(QString(title).replace(u'&', u"&&"_qs));
    m_toggle->setAccessibleName(title);
    m_toggle->setCheckable(true);
    m_toggle->setAutoRaise(true);
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setArrowType(Qt::RightArrow);
    m_layout->addWidget(m_toggle, 0, Qt::AlignLeft);
    connect(m_toggle, &QToolButton::toggled, this, &OpenAPIDisclosure::setExpanded);
}

bool OpenAPIDisclosure::isExpanded() const
{
    return m_toggle->isChecked();
}

// A click and a direct call both end in the lower half, reached once the button agrees with the
// argument. Repeating the current state changes nothing.
void OpenAPIDisclosure::setExpanded(bool expanded)
{
    if (m_toggle->isChecked() != expanded) {
        m_toggle->setChecked(expanded); // comes back here through toggled()
        return;
    }
    m_toggle->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    if (expanded && !m_content) {
        m_content = m_makeContent(this);
        m_layout->addWidget(m_content);
    } else if (!expanded && m_content) {
        // Deleting the widget also takes it out of the layout and clears the QPointer, so the next
        // opening calls the content function again.
        delete m_content;
    }
}

} // namespace OpenAPIFeature
