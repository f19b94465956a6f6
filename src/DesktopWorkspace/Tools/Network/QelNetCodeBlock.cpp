/*
 * Draws a text as code rows of fixed height and, separately, works out colour ranges for a raw
 * HTTP message. The block splits off its lines once, at construction, and painting then tokenises
 * only the rows in the exposed area, so the cost of a repaint follows what is visible.
 * httpInputHighlights doesn't use the widget: it walks the message from start line through headers
 * to body and returns ranges as offsets into the whole text.
 */
#include "DesktopWorkspace/Tools/Network/QelNetCodeBlock.h"

#include "DesignSystem/CraftelFont.h"
#include "Engines/Text/QelHighlighting.h"
#include "ScreenKit/QelColors.h"
#include "HostPlatform/Text.h"

#include <QPainter>
#include <QFontMetricsF>
#include <QPaintEvent>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

// A line is cut to what any window can show before it is laid out.
constexpr qsizetype drawnUnits = 4000;

} // namespace

QelNetCodeBlock::QelNetCodeBlock(const QString &text, const QelCodeLine::Kind &kind, int limit,
                                 std::optional<qsizetype> lineCount, QWidget *parent)
    : QWidget(parent)
{
    // Only the lines that can be drawn are split off; the rest is counted.
    qsizetype start = 0;
    int id = 1;
    // A limit of 0 or less draws nothing and reports nothing hidden. Otherwise empty text gives
    // one empty line, and a trailing newline gives an empty last line.
    while (limit > 0) {
        const qsizetype end = text.indexOf(u'\n', start);
        const qsizetype stop = end < 0 ? text.size() : end;
        m_lines.append(QelCodeLine{id++, text.sliced(start, std::min(stop - start, drawnUnits)), kind});
        if (end < 0)
            break;
        start = end + 1;
        if (m_lines.size() == limit) {
            // With limit 2 and "a\nb\nc\nd", `start` is at "c" after two lines; one newline
            // remains, plus 1 makes 2 hidden. A given `lineCount` of 4 yields the same 4 - 2, so
            // it has to count lines as newlines plus one.
            m_hidden = lineCount ? *lineCount - limit : QStringView(text).sliced(start).count(u'\n') + 1;
            break;
        }
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString QelNetCodeBlock::moreText() const
{
    return m_hidden > 0 ? u"\u2026 "_s + QString::number(m_hidden) + u" more lines"_s : QString();
}

QSize QelNetCodeBlock::sizeHint() const
{
    // The caption takes one more row: three lines with some hidden ask for 3 * 20 + 20 = 80.
    return {200, int(m_lines.size()) * lineHeight + (m_hidden > 0 ? lineHeight : 0)};
}

void QelNetCodeBlock::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QFont font = DesignSystem::CraftelFont::monospaced(12.5);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QRect visible = event->rect();
    // Row numbers come from dividing by the row height: an exposed strip from y 45 to 95 covers
    // rows 2 to 4. The clamp to the last line also keeps the caption's row out of the loop.
    const int first = std::max(0, visible.top() / lineHeight);
    const int last = std::min<int>(int(m_lines.size()) - 1, visible.bottom() / lineHeight);
    for (int i = first; i <= last; ++i) {
        // Centres the font's height in the row: with ascent 12 and descent 4 the baseline lies (20
        // + 12 - 4) / 2 = 14 below the row's top, leaving 2 free above and below.
        const qreal baseline = i * lineHeight + (lineHeight + metrics.ascent() - metrics.descent()) / 2;
        qreal x = 0;
        // Runs are drawn until the right edge; the rest of a long line is cut there.
        for (const QelToken &token : QelCodeLine::tokens(m_lines[i])) {
            if (x > width())
                break;
            painter.setPen(QColor(cachedToneColor(token.color)));
            painter.drawText(QPointF(x, baseline), token.text);
            x += metrics.horizontalAdvance(token.text);
        }
    }
    if (m_hidden > 0) {
        painter.setFont(DesignSystem::CraftelFont::system(12));
        painter.setPen(QColor(Qel::mutedText));
        painter.drawText(QRect(0, int(m_lines.size()) * lineHeight, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         moreText());
    }
}

QList<QelHighlight> httpInputHighlights(const QString &text)
{
    QList<QelHighlight> highlights;
    if (text.size() > 200'000)
        return highlights;
    enum class State { beforeStart, headers, body } state = State::beforeStart;
    auto add = [&](qsizetype location, qsizetype length, QelTone tone) {
        // Empty ranges are dropped here, so callers can pass a missing piece or a header line that
        // begins with its colon without checking.
        if (length > 0)
            highlights.append(QelHighlight{location, length, tone, std::nullopt, 1.0});
    };
    qsizetype offset = 0;
    for (QStringView raw : QStringView(text).split(u'\n')) {
        // The carriage return is cut from the line but not from `raw`, whose full size moves
        // `offset` on at the end of the loop. Advancing by `line` would shift the ranges by one
        // more unit after each CRLF line.
        const QStringView line = raw.endsWith(u'\r') ? raw.chopped(1) : raw;
        const bool blank = HostPlatform::Text::trimmedSpacesAndTabs(line).isEmpty();
        switch (state) {
        case State::beforeStart: {
            if (blank)
                break;
            const bool status = line.startsWith(u"HTTP/");
            const qsizetype firstSpace = line.indexOf(u' ');
            const qsizetype secondSpace = firstSpace < 0 ? -1 : line.indexOf(u' ', firstSpace + 1);
            // "GET /a HTTP/1.1" splits into {0, 3}, {4, 2} and {7, 8}. The third piece runs to the
            // end of the line, so a reason such as "Not Found" stays whole. A missing space gives
            // empty pieces.
            const std::array<std::pair<qsizetype, qsizetype>, 3> pieces = {
                std::pair<qsizetype, qsizetype>{0, firstSpace < 0 ? line.size() : firstSpace},
                firstSpace < 0 ? std::pair<qsizetype, qsizetype>{0, 0}
                               : std::pair<qsizetype, qsizetype>{firstSpace + 1, (secondSpace < 0 ? line.size() : secondSpace) - firstSpace - 1},
                secondSpace < 0 ? std::pair<qsizetype, qsizetype>{0, 0}
                                : std::pair<qsizetype, qsizetype>{secondSpace + 1, line.size() - secondSpace - 1}};
            // In a request the target has no tone and keeps the editor's own colour.
            const std::array<std::optional<QelTone>, 3> tones = status
                ? std::array<std::optional<QelTone>, 3>{QelTone::Keyword, QelTone::Number, QelTone::String}
                : std::array<std::optional<QelTone>, 3>{QelTone::Keyword, std::nullopt, QelTone::Keyword};
            for (int i = 0; i < 3; ++i) {
                if (tones[i])
                    add(offset + pieces[i].first, pieces[i].second, *tones[i]);
            }
            state = State::headers;
            break;
        }
        case State::headers:
            if (blank) {
                // The first blank line ends the headers for good; later blank lines belong to the
                // body.
                state = State::body;
            } else if (const qsizetype colon = line.indexOf(u':'); colon >= 0) {
                add(offset, colon, QelTone::Key);
            }
            break;
        case State::body: {
            // `at` moves on for uncoloured tokens too, since a token's place is known only from
            // the lengths of those before it. Each line is tokenised on its own.
            qsizetype at = offset;
            for (const QelToken &token : jsonHighlightTokens(line)) {
                if (!(token.color == QelTone(QelTone::Ink)))
                    add(at, token.text.size(), token.color);
                at += token.text.size();
            }
            break;
        }
        }
        offset += raw.size() + 1;
    }
    return highlights;
}

} // namespace DesktopWorkspace
