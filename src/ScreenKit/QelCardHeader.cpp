/*
 * Builds a card's header: a row with title, issue badge and controls, then a hairline, a repair
 * banner and, while a non-input pane is being searched, a find bar. refresh() is the centre: it
 * reads the pane, context and shell actions from the surrounding containers and makes, keeps or
 * drops each part to match, so it may be repeated. Showing, a new parent and a changed flag lead
 * to it. In ribbon mode fitRibbon() then picks labelled or glyph-only buttons by width. countIn()
 * keeps the shared issue's tally of visible input headers.
 */
#include "ScreenKit/QelCardHeader.h"

#include "DesignSystem/CraftelFont.h"
#include "Engines/InputRepair/QelInputIssue.h"
#include "ScreenKit/QelControlPalette_p.h"
#include "ScreenKit/QelTextColor.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelFindBar.h"
#include "ScreenKit/QelInputIssueBadge.h"
#include "ScreenKit/QelInputRepairBanner.h"
#include "ScreenKit/QelPaneContext.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPaneToolbar.h"
#include "ScreenKit/QelRibbon.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelTitleBarDoubleClick.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <cmath>

namespace DesktopWorkspace {

namespace {
constexpr qreal hairlineHeight = 0.5;

// The row: the card's header colour behind its controls, and the ribbon flag for them.
class HeaderRow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QelControlColor::paneFill.resolve());
    }
};
} // namespace

QelCardHeader::QelCardHeader(const QString &title, qreal verticalPadding, QWidget *trailing, QWidget *leading,
                             QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_verticalPadding(verticalPadding)
    , m_column(new QVBoxLayout(this))
    , m_row(new HeaderRow(this))
    , m_rowLayout(new QHBoxLayout(m_row))
    , m_leading(leading)
    , m_titleLabel(new QLabel(m_row))
    , m_trailing(trailing)
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(m_row);
    m_column->addSpacing(1); // the hairline, painted under the row
    m_repairBanner = new QelRepairBannerHost(true, this);
    m_column->addWidget(m_repairBanner);
    m_rowLayout->setSpacing(8);

    if (m_leading) {
        auto *box = new QWidget(m_row);
        auto *boxLayout = new QHBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(2);
        m_leading->setParent(box);
        boxLayout->addWidget(m_leading);
        m_rowLayout->addWidget(box);
    }
    m_titleLabel->setFont(DesignSystem::CraftelFont::system(12, QFont::DemiBold));
    m_titleLabel->setTextFormat(Qt::PlainText);
    qelSetTextColor(m_titleLabel, QelControlColor::mutedText);
    m_titleLabel->setContentsMargins(m_leading ? 0 : 6, 0, 0, 0);
    m_rowLayout->addWidget(m_titleLabel);
    m_badge = new QelInputIssueBadge(m_row);
    m_rowLayout->addWidget(m_badge);
    m_rowLayout->addStretch(1);
    if (m_trailing) {
        m_trailing->setParent(m_row);
        m_rowLayout->addWidget(m_trailing);
    }
    QelTitleBarDoubleClick::install(m_row);
    // Lets eventFilter() see the row's layout requests, which go to the row and not to this
    // widget.
    m_row->installEventFilter(this);
    applyRowMetrics();
    refresh();
}

QelCardHeader::QelCardHeader(const QString &title, const QString &caption, QWidget *parent)
    : QelCardHeader(title, 9,
                    [&] {
                        // Has no parent yet; the constructor called here puts it into the row as
                        // the trailing widget, and the row then owns it.
                        auto *label = new QLabel(caption);
                        label->setFont(DesignSystem::CraftelFont::system(11.5));
                        label->setTextFormat(Qt::PlainText);
                        qelSetTextColor(label, QelControlColor::secondaryText);
                        return label;
                    }(),
                    nullptr, parent)
{
}

QelCardHeader::~QelCardHeader()
{
    // Gives back the count here too: once this destructor ends, a hide during QWidget's own
    // destruction no longer reaches hideEvent() below.
    countIn(false);
}

QelPaneToolbar *QelCardHeader::paneToolbar() const
{
    return m_toolbar;
}

QelFindBar *QelCardHeader::findBar() const
{
    return m_findBar;
}

QString QelCardHeader::displayedTitle() const
{
    if (m_isInput && m_title == u"Input" && !QelEnvironment::find<QelDesktopSourceImageKey>(this).isNull())
        return QStringLiteral("OCR text");
    return m_title;
}

void QelCardHeader::setInput(bool input)
{
    if (input == m_isInput)
        return;
    countIn(false);
    m_isInput = input;
    if (m_toolbar) {
        // The toolbar is given the input flag when made, so refresh() has to build a new one.
        delete m_toolbar;
    }
    refresh();
}

void QelCardHeader::setRibbon(bool ribbon)
{
    if (ribbon == m_isRibbon)
        return;
    m_isRibbon = ribbon;
    applyRowMetrics();
    refresh();
}

void QelCardHeader::setHasShellSlot(bool hasSlot)
{
    if (hasSlot == m_hasShellSlot)
        return;
    m_hasShellSlot = hasSlot;
    refresh();
}

qreal QelCardHeader::verticalPadding() const
{
    // The caption constructor's 9 becomes 6 here, and a ribbon row gets 0.
    return m_isRibbon ? 0 : std::min<qreal>(m_verticalPadding, 6);
}

void QelCardHeader::applyRowMetrics()
{
    QelEnvironment::set<QelRibbonKey>(m_row, m_isRibbon);
    const int horizontal = m_isRibbon ? 8 : 10;
    const int vertical = int(std::round(verticalPadding()));
    m_rowLayout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    m_row->setMinimumHeight(minimumRowHeight());
    fitRibbon();
}

// A ribbon wider than its header shows its buttons as glyphs alone, so none is cut off; their
// names stay in the tooltips. It shows its labels again once they fit.
void QelCardHeader::fitRibbon()
{
    // Measuring itself changes the flag and the buttons' geometry, so the guard keeps a fit from
    // starting within a fit.
    if (!m_isRibbon || m_fittingRibbon)
        return;
    const QScopedValueRollback fitting(m_fittingRibbon, true);
    const int glyphsOnly = rowWidthAs(false);
    // The glyph-only width feeds minimumSizeHint(), so the parent's layout must hear of a change.
    if (glyphsOnly != m_glyphRowWidth) {
        m_glyphRowWidth = glyphsOnly;
        updateGeometry();
    }
    // The labels may take the row's side margins.
    const QMargins margins = m_rowLayout->contentsMargins();
    // At width 300 with margins of 8 on each side, a labelled row of 314 stays, as 314 - 16 = 298;
    // one of 320 leaves 304 and goes back to glyphs. The test itself switches the labels on, so
    // labels that fit need no further step.
    if (rowWidthAs(true) - margins.left() - margins.right() > width())
        rowWidthAs(false);
    // Posted layout requests arrive after the guard is released; eventFilter() then finds this
    // width unchanged and does not start another fit.
    m_fittedRowWidth = m_rowLayout->minimumSize().width();
}

bool QelCardHeader::eventFilter(QObject *watched, QEvent *event)
{
    // Buttons come and go in the row (the shell's actions arrive after the header is made):
    // the fit is redone when the row's width changed by something other than the fit itself.
    if (watched == m_row && event->type() == QEvent::LayoutRequest && m_isRibbon && !m_fittingRibbon
        && m_rowLayout->minimumSize().width() != m_fittedRowWidth)
        fitRibbon();
    return QWidget::eventFilter(watched, event);
}

QSize QelCardHeader::minimumSizeHint() const
{
    QSize size = QWidget::minimumSizeHint();
    // With the labelled width as minimum, a layout would hold the header too wide for the glyphs
    // ever to be needed.
    if (m_isRibbon && m_glyphRowWidth > 0)
        size.setWidth(std::min(size.width(), m_glyphRowWidth));
    return size;
}

int QelCardHeader::rowWidthAs(bool ribbon)
{
    // The flag stays as set, so the last call decides the face the buttons keep.
    QelEnvironment::set<QelRibbonKey>(m_row, ribbon);
    // The buttons take their size from the flag.
    for (QWidget *child : m_row->findChildren<QWidget *>())
        child->updateGeometry();
    // Drops the cached sizes; otherwise minimumSize() could answer for the previous face.
    m_rowLayout->invalidate();
    return m_rowLayout->minimumSize().width();
}

void QelCardHeader::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    const QString shown = displayedTitle();
    m_titleLabel->setText(shown);
    m_titleLabel->setVisible(!shown.isEmpty());
}

void QelCardHeader::refresh()
{
    const QString shown = displayedTitle();
    m_titleLabel->setText(shown);
    m_titleLabel->setVisible(!shown.isEmpty());

    // Comes before the steps that read m_pane; a changed pane also drops the old toolbar here.
    attachPane();
    m_badge->setVisible(m_isInput);
    if (m_isInput)
        m_badge->refresh();
    m_repairBanner->setDisplay(m_isInput ? QelEnvironment::find<QelInputRepairDisplayKey>(this).data() : nullptr);

    const bool hasContext = QelEnvironment::find<QelPaneContextKey>(this).has_value();
    if (m_pane && hasContext && !m_toolbar) {
        m_toolbar = new QelPaneToolbar(m_pane, m_isInput, m_row);
        // Keeps the toolbar before the shell actions: with title, badge, stretch and actions the
        // count is 4 and it goes in at 3. Without actions it goes last.
        m_rowLayout->insertWidget(m_rowLayout->count() - (m_shellActions ? 1 : 0), m_toolbar);
    } else if (m_toolbar && (!m_pane || !hasContext || m_toolbar->pane() != m_pane)) {
        delete m_toolbar;
    }

    const auto makeActions = QelEnvironment::find<QelShellActionsKey>(this);
    if (m_hasShellSlot && makeActions && !m_shellActions) {
        m_shellActions = makeActions(m_row);
        if (m_shellActions)
            m_rowLayout->addWidget(m_shellActions);
    } else if (m_shellActions && (!m_hasShellSlot || !makeActions)) {
        delete m_shellActions;
    }

    const bool wantsFind = m_pane && m_pane->searching() && !m_isInput;
    if (wantsFind && !m_findBar) {
        m_findBar = new QelFindBar(m_pane, this);
        m_column->addWidget(m_findBar);
    } else if (!wantsFind && m_findBar) {
        // The bar's own close button ends the search: it goes once its click has returned.
        m_findBar->hide();
        m_findBar->deleteLater();
        // Cleared at once, so a new search makes a fresh bar while the old one waits for deletion.
        m_findBar = nullptr;
    }

    fitRibbon();
    // The constructor also refreshes, before the header is shown, and must not be counted then.
    if (isVisible())
        countIn(true);
}

void QelCardHeader::attachPane()
{
    if (!qelFollowPane(this, m_pane))
        return;
    if (m_toolbar)
        delete m_toolbar;
    if (m_pane) {
        connect(m_pane, &QelPaneState::searchingChanged, this, &QelCardHeader::refresh);
        // Later heights come from resizeEvent(); a new pane needs the present one now.
        m_pane->setHeaderHeight(height());
    }
}

// An input header counts once in its issue's headers while it is on screen.
void QelCardHeader::countIn(bool onScreen)
{
    QelInputIssue *issue = onScreen && m_isInput ? QelEnvironment::find<QelInputIssueKey>(this).data() : nullptr;
    // Makes repeated calls harmless: showEvent() counts after refresh() may already have. A move
    // from an issue with 2 headers to one with 0 leaves both at 1.
    if (issue == m_countedIssue)
        return;
    if (m_countedIssue)
        m_countedIssue->setHeaders(m_countedIssue->headers() - 1);
    m_countedIssue = issue;
    if (m_countedIssue)
        m_countedIssue->setHeaders(m_countedIssue->headers() + 1);
}

void QelCardHeader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
    countIn(true);
}

void QelCardHeader::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    countIn(false);
}

void QelCardHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        fitRibbon();
    if (m_pane)
        m_pane->setHeaderHeight(height()); // an equal height is stored silently
}

void QelCardHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // QRect::bottom() is the last line inside: a row 32 high at 0 has bottom 31, so the hairline
    // starts at 32, in the gap the constructor left.
    const qreal top = m_row->geometry().bottom() + 1;
    painter.fillRect(QRectF(0, top, width(), hairlineHeight), QelControlColor::hairline.resolve());
}

bool QelCardHeader::event(QEvent *event)
{
    // The containers supply the pane and its context, so a move can change them; a hidden header
    // waits for showEvent().
    if (event->type() == QEvent::ParentChange && isVisible())
        refresh();
    return QWidget::event(event);
}

} // namespace DesktopWorkspace
