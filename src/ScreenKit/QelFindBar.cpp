/*
 * Shows and drives a pane's search without keeping a query, index or count of its own: all three
 * live in the pane state. Typing writes the query to the pane, and the pane's signals come back to
 * refresh(), which redraws the label and dims the arrows. The arrows and a submitted field go
 * through step(), which only moves the pane's index. Without a pane the bar still draws, but
 * stepping and closing do nothing.
 */
#include "ScreenKit/QelFindBar.h"

#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelQueryField.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace DesktopWorkspace {

namespace {
// The count, in the muted text colour of the appearance it is drawn in.
class CountLabel final : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, Qel::mutedText.resolve());
        setPalette(colours);
        QLabel::paintEvent(event);
    }
};
} // namespace

QelFindBar::QelFindBar(QelPaneState *pane, QWidget *parent)
    : QWidget(parent)
    , m_pane(pane)
{
    setObjectName(QStringLiteral("find.bar"));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);

    m_field = new QelQueryField(QStringLiteral("Find"), QStringLiteral("search"), 28, this);
    m_field->lineEdit()->setObjectName(QStringLiteral("find.field"));
    m_count = new CountLabel;
    m_count->setObjectName(QStringLiteral("find.count"));
    m_count->setFont(DesignSystem::CraftelFont::system(11.5));
    m_count->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_field->setTrailing(m_count);
    row->addWidget(m_field, 1);

    m_previous = new QelBarIcon(QStringLiteral("chevron-up"), QStringLiteral("Previous match"),
                                QStringLiteral("Previous match"), this);
    m_previous->setObjectName(QStringLiteral("find.previous"));
    m_next = new QelBarIcon(QStringLiteral("chevron-down"), QStringLiteral("Next match"), QStringLiteral("Next match"),
                            this);
    m_next->setObjectName(QStringLiteral("find.next"));
    m_close = new QelBarIcon(QStringLiteral("close"), QStringLiteral("Close find"), QStringLiteral("Close find"), this);
    m_close->setObjectName(QStringLiteral("find.close"));
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(m_close);

    connect(m_previous, &QAbstractButton::clicked, this, [this] { step(-1); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { step(+1); });
    connect(m_close, &QAbstractButton::clicked, this, &QelFindBar::close);
    connect(m_field, &QelQueryField::submitted, this, [this] { step(+1); });

    if (m_pane) {
        m_field->setText(m_pane->findQuery());
        connect(m_field, &QelQueryField::textEdited, m_pane, &QelPaneState::setFindQuery);
        connect(m_pane, &QelPaneState::findQueryChanged, this, [this] {
            m_field->setText(m_pane->findQuery());
            // A new query starts again from its first match.
            m_pane->setFindIndex(0);
            // Called outright, so the new query's count shows even if the index was 0 already.
            refresh();
        });
        connect(m_pane, &QelPaneState::findIndexChanged, this, &QelFindBar::refresh);
        connect(m_pane, &QelPaneState::findCountChanged, this, &QelFindBar::refresh);
        connect(m_pane, &QelPaneState::valueRecorded, this, &QelFindBar::refresh);
    }
    refresh();
}

// Matches do not overlap: "aa" in "aaaa" is found at 0 and 2, so the count is 2. Case is ignored,
// and counting stops at matchLimit, which bounds the work for a short query in a long text.
int QelFindBar::countMatches(QStringView text, QStringView query)
{
    // An empty query would be found everywhere without moving `from` forward.
    if (query.isEmpty() || text.isEmpty())
        return 0;
    int count = 0;
    qsizetype from = 0;
    while (count < matchLimit && from < text.size()) {
        const qsizetype found = text.indexOf(query, from, Qt::CaseInsensitive);
        if (found < 0)
            break;
        ++count;
        from = found + query.size();
    }
    return count;
}

int QelFindBar::matchCount(const QelPaneState &pane)
{
    // A reported count wins even when it is 0; the recorded value is searched only when nothing
    // was reported.
    if (const std::optional<int> reported = pane.findCount())
        return *reported;
    const QString recorded = pane.value().value_or(QString());
    // This runs at every refresh and step, so a value of ownCountLimit units or more is not
    // searched and counts as 0.
    return recorded.size() < ownCountLimit ? countMatches(recorded, pane.findQuery()) : 0;
}

int QelFindBar::steppedIndex(int findIndex, int delta, int count)
{
    if (count <= 0)
        return findIndex;
    // The index may be left over from a longer list of matches: 9 with 3 matches counts as 2, and
    // a step forward then wraps to 0.
    const int current = std::clamp(findIndex, 0, count - 1);
    // The remainder of a negative number is negative in C++, hence the added count: from 0 back by
    // one among 5 gives -1, then 4.
    return ((current + delta) % count + count) % count;
}

QString QelFindBar::countLabel(const QString &query, int count, int findIndex)
{
    if (query.isEmpty())
        return {};
    if (count <= 0)
        return QStringLiteral("No matches");
    // The index starts at 0 and the label at 1, so index 0 of 3 reads "1 of 3". A stale index of 7
    // reads "3 of 3".
    const int position = std::clamp(findIndex, 0, count - 1) + 1;
    return QStringLiteral("%1 of %2").arg(position).arg(count);
}

int QelFindBar::matchCount() const
{
    return m_pane ? matchCount(*m_pane) : 0;
}

void QelFindBar::step(int delta)
{
    if (!m_pane)
        return;
    // Counted now, not when the label was drawn: the matches may have changed since.
    const int count = matchCount();
    if (count <= 0)
        return;
    // The label is not touched here; it follows through findIndexChanged.
    m_pane->setFindIndex(steppedIndex(m_pane->findIndex(), delta, count));
}

// The bar does not hide itself, it only clears the pane's searching flag. Emptying the query also
// empties the field and resets the index, by way of the findQueryChanged handler.
void QelFindBar::close()
{
    if (!m_pane)
        return;
    m_pane->setSearching(false);
    m_pane->setFindQuery(QString());
    // Dropped so that a count reported for the old query does not stand for the next one.
    m_pane->setFindCount(std::nullopt);
}

void QelFindBar::refresh()
{
    const QString query = m_pane ? m_pane->findQuery() : QString();
    const int count = matchCount();
    const QString label = countLabel(query, count, m_pane ? m_pane->findIndex() : 0);
    m_count->setText(label);
    // With an empty query the label is hidden, so it takes no room in the field.
    m_count->setVisible(!label.isEmpty());
    // The arrows are only dimmed, not disabled; step() is what ignores a press when there are no
    // matches.
    m_previous->setDimmed(count == 0);
    m_next->setDimmed(count == 0);
}

void QelFindBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qel::surface.resolve());
    // One device pixel at the usual ratios: 1 at a ratio of 1, and 0.5 at 2.
    const qreal thickness = std::max(0.5, 1 / devicePixelRatioF()); // never thinner than a pixel
    painter.fillRect(QRectF(0, height() - thickness, width(), thickness), Qel::hairline.resolve());
}

// Keys that a focused child leaves unhandled travel up to its parent, so Escape can close the bar
// from inside it; other keys go on to the base class.
void QelFindBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QelFindBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Brings the label up to date before the bar is seen, then the field takes the focus so that
    // typing can start at once.
    refresh();
    m_field->lineEdit()->setFocus(Qt::OtherFocusReason);
}

} // namespace DesktopWorkspace
