/*
 * Shows XPath matches in a scroll area whose one child, the canvas, paints the rows itself.
 * setMatches() stores the full list, and applyFind() derives from it the narrowed list, which the
 * canvas reads through a pointer. A change to that narrowed list must be followed by relayout(),
 * because paintEvent() indexes the row tops computed there. The pane is looked up on show, and a
 * change of its find text runs applyFind() again.
 */
#include "DesktopWorkspace/Tools/XPath/QelXPathMatchList.h"

#include "DesignSystem/ApplicationOwned.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelLineTokenizer.h"
#include "ScreenKit/QelPaneState.h"
#include "DesktopWorkspace/Tools/XPath/QelXPathScreen.h"

#include <QPainter>
#include <QPaintEvent>

namespace DesktopWorkspace {

namespace {

constexpr int padding = 12;
constexpr int spacing = 8;
constexpr int rowPaddingX = 10;
constexpr int rowPaddingY = 8;
constexpr int innerSpacing = 4;

const QFont &pathFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return DesignSystem::CraftelFont::monospaced(11); });
    return font.get();
}

const QFont &snippetFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] { return DesignSystem::CraftelFont::monospaced(12.5); });
    return font.get();
}

// Paints the rows that meet the exposed area; row tops are kept so a paint finds them fast.
class Canvas : public QWidget
{
public:
    explicit Canvas(QWidget *parent)
        : QWidget(parent)
    {
    }

    // Keeps the pointer without taking ownership, so the list must outlive its use here. Later
    // changes to the same list need only relayout().
    void setMatches(const QList<QelXPathTool::Match> *matches)
    {
        m_matches = matches;
        relayout();
    }

    // m_tops gets one entry per match plus a last one holding the total height. With a path height
    // of 14 and a line height of 16, a two-line snippet takes 16 + 14 + 4 + 32 = 66 pixels, so
    // after a first row at 12 the next top is 12 + 66 + 8 = 86.
    void relayout()
    {
        m_tops.clear();
        m_lines.clear();
        int y = padding;
        const int pathHeight = QFontMetrics(pathFont()).height();
        const int lineHeight = QFontMetrics(snippetFont()).lineSpacing();
        for (const QelXPathTool::Match &match : *m_matches) {
            m_tops.append(y);
            // An empty snippet counts as one line, matching split() in paintEvent(), which returns
            // one empty part for it.
            const int lines = int(match.snippet.count(u'\n')) + 1;
            m_lines.append(lines);
            y += 2 * rowPaddingY + pathHeight + innerSpacing + lines * lineHeight + spacing;
        }
        m_tops.append(y - (m_matches->isEmpty() ? 0 : spacing) + padding);
        setMinimumHeight(m_tops.last());
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const QRect exposed = event->rect();
        // The total height is left out of the search; end() - 1 is valid because relayout()
        // appends that entry even for an empty list. With tops 12 and 86, an exposed top of 90
        // finds position 2 and steps back to row 1; one of 5 finds position 0, and the clamp
        // prevents -1.
        const auto first = std::upper_bound(m_tops.begin(), m_tops.end() - 1, exposed.top());
        qsizetype index = std::max<qsizetype>(0, (first - m_tops.begin()) - 1);
        const QFontMetrics pathMetrics(pathFont());
        const QFontMetrics snippetMetrics(snippetFont());
        const int width = this->width() - 2 * padding;
        for (; index < m_matches->size() && m_tops[index] < exposed.bottom(); ++index) {
            const QelXPathTool::Match &match = m_matches->at(index);
            const QRect row(padding, m_tops[index], width, m_tops[index + 1] - m_tops[index] - spacing);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(Qel::accentWash));
            painter.drawRoundedRect(QRectF(row), 8, 8);
            const int left = row.left() + rowPaddingX;
            const int textWidth = row.width() - 2 * rowPaddingX;
            painter.setFont(pathFont());
            painter.setPen(QColor(Qel::mutedText));
            painter.drawText(QRect(left, row.top() + rowPaddingY, textWidth, pathMetrics.height()), Qt::AlignLeft,
                             pathMetrics.elidedText(match.path, Qt::ElideMiddle, textWidth));
            painter.setFont(snippetFont());
            int baseline = row.top() + rowPaddingY + pathMetrics.height() + innerSpacing + snippetMetrics.ascent();
            for (const QString &line : match.snippet.split(u'\n')) {
                int x = left;
                for (const QelToken &token : QelLineTokenizer::xml().tokens(line)) {
                    painter.setPen(QColor(cachedToneColor(token.color)));
                    painter.drawText(QPoint(x, baseline), token.text);
                    x += snippetMetrics.horizontalAdvance(token.text);
                }
                baseline += snippetMetrics.lineSpacing();
            }
        }
    }

private:
    const QList<QelXPathTool::Match> *m_matches = nullptr;
    QList<int> m_tops;
    QList<int> m_lines;
};

} // namespace

QelXPathMatchList::QelXPathMatchList(QWidget *parent)
    : QScrollArea(parent)
    , m_canvas(new Canvas(this))
{
    setObjectName(QStringLiteral("xpath.matches"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    static_cast<Canvas *>(m_canvas)->setMatches(&m_visible);
    setWidget(m_canvas);
    viewport()->setAutoFillBackground(false);
    // setWidget() turns this property on for the widget it is given, so switching it off has to
    // come afterwards.
    m_canvas->setAutoFillBackground(false);
}

void QelXPathMatchList::setMatches(const QList<QelXPathTool::Match> &matches)
{
    if (matches == m_matches)
        return;
    m_matches = matches;
    publishCopyText();
    applyFind();
}

void QelXPathMatchList::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    attachPane();
    // setMatches() publishes nothing while there is no pane, so the text is published here, once
    // attachPane() has run.
    publishCopyText();
}

void QelXPathMatchList::attachPane()
{
    if (!qelFollowPane(this, m_pane))
        return;
    if (m_pane)
        connect(m_pane, &QelPaneState::findQueryChanged, this, &QelXPathMatchList::applyFind);
    // Also runs when m_pane is null: the find text then counts as empty and all matches show.
    applyFind();
}

void QelXPathMatchList::publishCopyText()
{
    if (!m_pane)
        return;
    QStringList snippets;
    for (const QelXPathTool::Match &match : m_matches)
        snippets.append(match.snippet);
    m_pane->setValue(snippets.join(u'\n'));
}

void QelXPathMatchList::applyFind()
{
    m_visible = QelXPathScreen::filtered(m_matches, m_pane ? m_pane->findQuery() : QString());
    static_cast<Canvas *>(m_canvas)->relayout();
}

} // namespace DesktopWorkspace
