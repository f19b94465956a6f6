/*
 * Builds a tool page from a wrapping set of tool bar items and one content widget, along with the
 * marker and the rules used in such bars. The constructor settles the form: a normal page gets a
 * visible row, to which refresh adds the shell's actions when the page is shown, while an inline
 * page has no row and keeps its items in a widget without size. A stretch stands in for missing
 * content on a normal page, and setContent swaps the two.
 */
#include "ScreenKit/QelToolPage.h"

#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelRibbon.h"
#include "ScreenKit/QelShellEnvironment.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace DesktopWorkspace {

namespace {
// The tool bar row: the hairline along its bottom edge.
class ToolbarRow final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // In a row 44 high this fills from 43.5 to 44, which is one device pixel at a scale of 2.
        painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), Qel::hairline.resolve());
    }
};
} // namespace

QelToolPage::QelToolPage(qreal toolbarMinHeight, bool isInline, QWidget *parent)
    : QWidget(parent)
    , m_inline(isInline)
    , m_minHeight(toolbarMinHeight)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_flow = new QelFlowRow(6, 6, lineHeight());
    if (isInline) {
        // The items live in a clipped 0 × 0 corner behind the content.
        m_items = new QWidget(this);
        m_flow->setSizeConstraint(QLayout::SetNoConstraint);
        m_items->setLayout(m_flow);
        m_items->setFixedSize(0, 0);
        m_items->lower();
        // m_row stays null on an inline page, so code that uses the row must test m_inline first,
        // as refresh does.
        return;
    }
    m_row = new ToolbarRow(this);
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(2);
    m_items = new QWidget(m_row);
    m_items->setLayout(m_flow);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The items wrap, so a narrower row needs more height.
    policy.setHeightForWidth(true);
    m_items->setSizePolicy(policy);
    row->addWidget(m_items, 1, Qt::AlignVCenter);
    m_row->setMinimumHeight(44);
    m_layout->addWidget(m_row);
    m_layout->addStretch(1);
}

qreal QelToolPage::lineHeight() const
{
    // A minimum of 0, which QelToolScreen passes, still gives 28; 36 gives 36.
    return std::max<qreal>(28, m_minHeight);
}

void QelToolPage::addToolbarItem(QWidget *item)
{
    item->setParent(m_items);
    m_flow->addWidget(item);
    // setParent hides a widget, so an item added to a page already on screen needs this to appear.
    item->show();
}

void QelToolPage::setContent(QWidget *content)
{
    // Deleting the old content also takes it out of the layout, so the check below sees what is
    // left. Callers must not use or pass back a pointer to it afterwards.
    delete m_content;
    m_content = content;
    // The stretch holds the place of the content until there is one.
    if (QLayoutItem *last = m_layout->itemAt(m_layout->count() - 1); last && last->spacerItem())
        delete m_layout->takeAt(m_layout->count() - 1);
    if (content) {
        content->setParent(this);
        m_layout->addWidget(content, 1);
        if (m_inline)
            m_items->lower();
    } else {
        m_layout->addStretch(1);
    }
}

void QelToolPage::refresh()
{
    if (m_inline)
        return;
    const auto makeActions = QelEnvironment::find<QelShellActionsKey>(this);
    auto *row = static_cast<QHBoxLayout *>(m_row->layout());
    // Actions already present are kept for as long as the environment supplies a way to make them.
    if (makeActions && !m_actions) {
        m_divider = new QelToolbarDivider(m_row);
        row->addWidget(m_divider, 0, Qt::AlignVCenter);
        m_actions = makeActions(m_row);
        if (m_actions)
            row->addWidget(m_actions, 0, Qt::AlignVCenter);
    } else if (!makeActions && m_actions) {
        // Both are QPointers and become null here, so a later refresh can build them again.
        delete m_actions;
        delete m_divider;
    }
}

void QelToolPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

// --- Shell action slot ---

QelShellActionsSlot::QelShellActionsSlot(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    announce();
}

void QelShellActionsSlot::announce()
{
    // Stops at the nearest card header; with none above, nothing happens until the next
    // announcement.
    for (QWidget *at = parentWidget(); at; at = at->parentWidget()) {
        if (auto *header = qobject_cast<QelCardHeader *>(at)) {
            header->setHasShellSlot(true);
            return;
        }
    }
}

bool QelShellActionsSlot::event(QEvent *event)
{
    // A slot may be created before it has a header above it. ParentChange covers moving the slot
    // itself, and Show covers an ancestor having been placed in a header since.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        announce();
    return QWidget::event(event);
}

// --- Bar separator ---

QelBarSeparator::QelBarSeparator(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool QelBarSeparator::isRibbon() const
{
    return QelEnvironment::find<QelRibbonKey>(this);
}

QSize QelBarSeparator::sizeHint() const
{
    return {9, isRibbon() ? 30 : 18};
}

bool QelBarSeparator::event(QEvent *event)
{
    // The ribbon style is looked up from the separator's place, so a new parent can change the
    // size hint.
    if (event->type() == QEvent::ParentChange)
        updateGeometry();
    return QWidget::event(event);
}

void QelBarSeparator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal height = isRibbon() ? 30 : 18;
    // Centred: the 18-point rule in a separator 44 high starts at y = 13.
    painter.fillRect(QRectF(4, (this->height() - height) / 2, 1, height), Qel::hairline.resolve());
}

// --- Toolbar divider ---

QelToolbarDivider::QelToolbarDivider(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void QelToolbarDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Dividing by 2.0 keeps the half point: a height of 25 starts the rule at 3.5.
    painter.fillRect(QRectF(6, (height() - 18) / 2.0, 1, 18), Qel::hairline.resolve());
}

} // namespace DesktopWorkspace
