/*
 * Stacks a fixed header bar over a diff editor that takes the remaining height. The caller's
 * actions are handed to the buttons, so a click goes straight to the callback and the pane itself
 * leaves the text alone. setEmpty is how the pane learns whether its side holds text. The row with
 * Paste and Open File… is made when a paste action is given, and is placed by hand over the
 * editor's lower left corner.
 */
#include "DesktopWorkspace/Tools/Diff/QelDiffSidePane.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelRule.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;

// The pane's header bar: its own fill and a hairline along the bottom.
class PaneHeader : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), CraftelColor::surfaceSubtle.resolve());
        // Half a pixel high, so in the 32 pixel header it covers 31.5 to 32.
        painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), CraftelColor::hairline.resolve());
    }
};

} // namespace

QelDiffSidePane::QelDiffSidePane(const QString &title, const QString &identifier, QelDiffScrollLink &link,
                                 Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_editor(new QelDiffEditor(link, identifier, this))
    , m_copy(new QelBarIcon(QStringLiteral("copy"), QStringLiteral("Copy"), QStringLiteral("Copy")))
    , m_delete(new QelBarIcon(QStringLiteral("clear"), QStringLiteral("Delete"), QStringLiteral("Delete")))
{
    auto *header = new PaneHeader(this);
    header->setFixedHeight(32);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(8, 0, 8, 0);
    headerLayout->setSpacing(2);
    auto *titleLabel = new QLabel(title, header);
    titleLabel->setFont(DesignSystem::CraftelFont::system(12, QFont::DemiBold));
    QPalette palette = titleLabel->palette();
    palette.setColor(QPalette::WindowText, CraftelColor::captionText.resolve());
    titleLabel->setPalette(palette);
    titleLabel->setContentsMargins(6, 0, 0, 0);
    headerLayout->addWidget(titleLabel);
    headerLayout->addStretch(1);
    m_copy->setObjectName(identifier + QStringLiteral(".copy"));
    m_delete->setObjectName(identifier + QStringLiteral(".delete"));
    // The layout makes the header the parent of both buttons, which were created without one.
    headerLayout->addWidget(m_copy);
    headerLayout->addWidget(m_delete);
    // copy and clear are called without a test, so both must hold a callable; an empty
    // std::function throws std::bad_function_call.
    connect(m_copy, &QAbstractButton::clicked, this, [copy = actions.copy] { copy(); });
    connect(m_delete, &QAbstractButton::clicked, this, [clear = actions.clear] { clear(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(m_editor, 1);

    // The row stays out of the layout so that it can overlap the editor. It shows along with the
    // pane until setEmpty(false) hides it.
    if (actions.paste) {
        m_emptyActions = new QWidget(this);
        auto *row = new QHBoxLayout(m_emptyActions);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto *paste = new QelPushButton(QStringLiteral("Paste"), true, false, actions.paste, m_emptyActions);
        paste->setObjectName(identifier + QStringLiteral(".paste"));
        auto *open = new QelPushButton(QStringLiteral("Open File…"), false, false, actions.openFile, m_emptyActions);
        open->setObjectName(identifier + QStringLiteral(".openFile"));
        row->addWidget(paste);
        row->addWidget(open);
        m_emptyActions->adjustSize();
    }
}

void QelDiffSidePane::setEmpty(bool empty)
{
    m_copy->setDimmed(empty);
    m_delete->setDimmed(empty);
    if (m_emptyActions) {
        m_emptyActions->setVisible(empty);
        placeEmptyActions();
    }
}

void QelDiffSidePane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeEmptyActions();
}

void QelDiffSidePane::placeEmptyActions()
{
    if (!m_emptyActions)
        return;
    m_emptyActions->adjustSize();
    // The row's height enters the sum, so adjustSize has to come first: a row 28 high in a pane
    // 400 high sits at 400 - 20 - 28 = 352.
    m_emptyActions->move(14, height() - 20 - m_emptyActions->height());
    // Keeps the row in front of the editor, its sibling.
    m_emptyActions->raise();
}

} // namespace DesktopWorkspace
