/*
 * Builds the two strips at the head of a curl report: the request line with its copy button, and
 * the row of tabs. Both take their content in the constructor and report clicks through callbacks,
 * without changing their own look in answer. The copy mark can be switched later through
 * setCopied; another URL, tab list or selection needs a new widget. Hairlines and backgrounds are
 * painted by the bars themselves, beneath their child widgets.
 */
#include "WorkspaceFeature/Paste/CurlRequestBar.h"

#include "WorkspaceFeature/Paste/PasteToneColor.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

using namespace Qt::StringLiterals;
using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;
using DesignSystem::LibraryIcon;

namespace WorkspaceFeature {

namespace {

// The URL on one line, cut in the middle, the base and the query part in their colours.
class CurlURLText : public QWidget
{
public:
    CurlURLText(const QString &url, QWidget *parent)
        : QWidget(parent)
        , m_url(url)
        , m_parts(CurlURLParts::split(url))
    {
        setFont(CraftelFont::monospaced(12.5));
        setToolTip(url);
        setAccessibleName(url);
        // The full length of the URL is ignored as a width hint, so a long one cannot widen the
        // bar; the layout's stretch gives it the space left over, down to the minimum of 40
        // pixels.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumWidth(40);
    }

    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(m_url), fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QFontMetrics metrics = fontMetrics();
        // The text is elided as a whole first and coloured afterwards, so each shown character
        // must be traced back to its place in the full URL to know which part it belongs to.
        const QString shown = metrics.elidedText(m_url, Qt::ElideMiddle, width());
        // Characters before the ellipsis keep their place; those after it count from the end.
        const qsizetype ellipsis = shown == m_url ? -1 : shown.indexOf(u'\u2026');
        const qsizetype baseLength = m_parts.base.size();
        int x = 0;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            qsizetype original = i;
            // With a 10-character URL shown as 3 characters, the ellipsis and the last 3, the
            // shown size is 7 and index 4 maps to 10 - (7 - 4) = 7, the first character of the
            // tail.
            if (ellipsis >= 0 && i > ellipsis)
                original = m_url.size() - (shown.size() - i);
            // The ellipsis stands for the text cut from its position on, so it is dimmed only when
            // the cut starts in the query: at index 3 with a base of 5 characters it keeps the
            // base colour.
            const bool query = ellipsis >= 0 && i == ellipsis ? ellipsis >= baseLength : original >= baseLength;
            painter.setPen(pasteToneColor(query ? PasteTone::dim : PasteTone::fg));
            const QString glyph(shown.at(i));
            // Characters are drawn one at a time because the pen can change between neighbours; x
            // carries the sum of the advances so far.
            painter.drawText(QRect(x, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, glyph);
            x += metrics.horizontalAdvance(glyph);
        }
    }

private:
    QString m_url;
    CurlURLParts m_parts;
};

class CurlTabButton : public QAbstractButton
{
public:
    CurlTabButton(const CurlTab &tab, bool selected, QWidget *parent)
        : QAbstractButton(parent)
        , m_tab(tab)
        , m_selected(selected)
    {
        setObjectName(u"curl.tab."_s + tab.id);
        setAccessibleName(tab.title);
        setAccessibleDescription(selected ? u"Selected"_s : QString());
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override
    {
        // Must measure with the fonts and the gap of 4 that paintEvent uses. The title font
        // depends on the selection, so a selected tab can ask for more width than the same tab
        // unselected.
        int width = QFontMetrics(titleFont()).horizontalAdvance(m_tab.title);
        if (showsCount())
            width += 4 + QFontMetrics(CraftelFont::system(10.5, QFont::Medium)).horizontalAdvance(countText());
        return {width, 30};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(titleFont());
        painter.setPen(pasteToneColor(m_selected ? PasteTone::fg : PasteTone::dim));
        const int titleWidth = QFontMetrics(titleFont()).horizontalAdvance(m_tab.title);
        // The text is centred in the area above the bottom 7 pixels, 23 of the hinted 30, which
        // keeps it clear of the 2-pixel selection strip.
        const int textHeight = height() - 7;
        painter.drawText(QRect(0, 0, titleWidth, textHeight), Qt::AlignLeft | Qt::AlignVCenter, m_tab.title);
        if (showsCount()) {
            painter.setFont(CraftelFont::system(10.5, QFont::Medium));
            painter.setPen(pasteToneColor(PasteTone::ok));
            painter.drawText(QRect(titleWidth + 4, 0, width(), textHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             countText());
        }
        if (m_selected)
            painter.fillRect(QRect(0, height() - 2, width(), 2), QColor(CraftelColor::accent));
    }

private:
    QFont titleFont() const { return CraftelFont::system(12, m_selected ? QFont::DemiBold : QFont::Normal); }
    // A missing count and a count of zero both hide the number, so countText falls back to 0 only
    // as a formality: its callers ask here first.
    bool showsCount() const { return m_tab.count && *m_tab.count >= 1; }
    QString countText() const { return QString::number(m_tab.count.value_or(0)); }

    CurlTab m_tab;
    bool m_selected;
};

} // namespace

CurlURLBar::CurlURLBar(const QString &method, PasteTone tone, const QString &url, bool copied,
                       std::function<void()> onCopy, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"curl.urlBar"_s);
    setFixedHeight(34);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *methodLabel = new QLabel(method, this);
    methodLabel->setObjectName(u"curl.method"_s);
    methodLabel->setFont(CraftelFont::monospaced(12.5, QFont::Bold));
    // The padding is part of the label's own width, so the divider after it moves with the length
    // of the method; the minimum of 70 keeps short methods at one position.
    methodLabel->setStyleSheet(u"color: %1; padding: 0 12px;"_s.arg(
        QColor(pasteToneColor(methodTone(tone))).name()));
    methodLabel->setMinimumWidth(70);
    methodLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(methodLabel);
    // This child only reserves a one-pixel column in the layout; paintEvent finds it by its object
    // name and draws the line at its x, so the two names must stay equal.
    auto *divider = new QWidget(this);
    divider->setObjectName(u"curl.divider"_s);
    divider->setFixedWidth(1);
    layout->addWidget(divider);
    layout->addSpacing(10);
    layout->addWidget(new CurlURLText(url, this), 1);
    layout->addSpacing(10);
    m_copy = new QToolButton(this);
    m_copy->setObjectName(u"curl.copyURL"_s);
    m_copy->setAutoRaise(true);
    m_copy->setFixedSize(30, 30);
    m_copy->setToolTip(u"Copy URL"_s);
    m_copy->setAccessibleName(u"Copy URL"_s);
    // The callback may be empty. The click leaves the icon as it is: the owner calls setCopied
    // once the copy is known.
    connect(m_copy, &QToolButton::clicked, this, [onCopy = std::move(onCopy)] {
        if (onCopy)
            onCopy();
    });
    layout->addWidget(m_copy);
    layout->addSpacing(2);
    // Must come after the button is created, since setCopied uses m_copy.
    setCopied(copied);
}

void CurlURLBar::setCopied(bool copied)
{
    m_copy->setIcon(LibraryIcon(copied ? u"checkmark"_s : u"doc.on.doc"_s, 11, CraftelColor::accent).icon());
    // The description gives assistive technology the state that the icon shows by sight, and is
    // emptied when the mark goes.
    m_copy->setAccessibleDescription(copied ? u"Copied"_s : QString());
}

void CurlURLBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 8, 8);
    painter.fillPath(outline, QColor(CraftelColor::subtleFill));
    painter.setPen(QPen(QColor(CraftelColor::panelStroke), 0.5));
    painter.drawPath(outline);
    // Starting at 7 and 14 shorter than the bar, the line is 20 pixels tall in the fixed height of
    // 34, with equal space above and below.
    if (const QWidget *divider = findChild<QWidget *>(u"curl.divider"_s))
        painter.fillRect(QRect(divider->x(), 7, 1, height() - 14), QColor(CraftelColor::panelStroke));
}

CurlTabBar::CurlTabBar(const QList<CurlTab> &tabs, const QString &selection,
                       std::function<void(const QString &)> onSelect, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"curl.tabBar"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(18);
    for (const CurlTab &tab : tabs) {
        auto *button = new CurlTabButton(tab, tab.id == selection, this);
        // The id is captured by value because the tab belongs to the caller's list, which need not
        // outlive this constructor.
        connect(button, &QAbstractButton::clicked, this, [onSelect, id = tab.id] {
            if (onSelect)
                onSelect(id);
        });
        layout->addWidget(button);
    }
    // The stretch takes up the spare width, so the tabs stay together at the left.
    layout->addStretch(1);
}

void CurlTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(CraftelColor::panelStroke), 0.5));
    // Centred 0.25 above the bottom, the 0.5-wide line fits inside the widget. Children paint
    // after their parent, so a selected tab's strip covers it where they meet.
    painter.drawLine(QPointF(0, height() - 0.25), QPointF(width(), height() - 0.25));
}

} // namespace WorkspaceFeature
