/*
 * Nests three layers: the scroll area holds a padded background widget, which holds the column
 * that callers fill through columnLayout(). The constructor fixes the padding and spacing, and
 * resizeEvent() then fits the column's width and minimum height to the viewport.
 */
#include "DesktopWorkspace/Settings/QuillboxCentredPage.h"

#include "DesignSystem/CraftelColor.h"

#include <QPainter>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

class Background : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor(DesignSystem::CraftelColor::canvas));
    }
};

} // namespace

QuillboxCentredPage::QuillboxCentredPage(int maximumWidth, int spacing, QWidget *parent)
    : QScrollArea(parent)
    , m_maximumWidth(maximumWidth)
    , m_column(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout(m_column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);

    auto *page = new Background;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(32, 72, 32, 40);
    pageLayout->addWidget(m_column, 0, Qt::AlignHCenter | Qt::AlignTop);
    pageLayout->addStretch(1);
    setWidget(page);
}

QVBoxLayout *QuillboxCentredPage::columnLayout() const
{
    // The cast holds because the constructor installs a QVBoxLayout on the column; replacing that
    // layout with another kind would break it.
    return static_cast<QVBoxLayout *>(m_column->layout());
}

void QuillboxCentredPage::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The 64 is the page's two side margins of 32. With a maximum of 620, a viewport of 1000 gives
    // 620 and one of 500 gives 436; below 64 the width stops at 0.
    const int width = std::max(0, std::min(m_maximumWidth, viewport()->width() - 64));
    m_column->setFixedWidth(width);
    // A centred column gets no height for its width from the page's layout: the wrapped
    // texts would be cut to their first line.
    m_column->setMinimumHeight(m_column->layout()->totalHeightForWidth(width));
}

} // namespace DesktopWorkspace
