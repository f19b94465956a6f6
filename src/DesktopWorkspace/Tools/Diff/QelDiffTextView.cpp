/*
 * Paints one diff pane: line tints, pills over changed spans, hatched filler rows, and a gutter of
 * numbers and signs. setDecor stores the decor, hands the fillers to the base view as spacer rows
 * and asks for a repaint, after which paintUnderText and paintGutterArea read the same decor for
 * the lines in view. The decor counts lines from 1 and the base view from 0, so each crossing adds
 * or takes away one. gutterWidthForLines also stores the label edges that the gutter painting
 * uses, so it has to run first.
 */
#include "DesktopWorkspace/Tools/Diff/QelDiffTextView.h"

#include "DesignSystem/ApplicationOwned.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "Engines/InputRepair/QelInputNotice.h"

#include <QApplication>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using DesignSystem::craftelDynamic;
using DesignSystem::craftelOverlay;

constexpr auto removedLineFill = craftelDynamic(0xFF3B30, 0xFF453A, 0.09f, 0.16f);
constexpr auto addedLineFill = craftelDynamic(0x34C759, 0x30D158, 0.11f, 0.16f);
constexpr auto removedSpanFill = craftelDynamic(0xFF3B30, 0xFF453A, 0.24f, 0.38f);
constexpr auto addedSpanFill = craftelDynamic(0x34C759, 0x30D158, 0.30f, 0.36f);
constexpr auto fillerHatch = craftelOverlay(0.035f, 0.045f);

// One font serves the placeholder, the text and the gutter, so widths measured from it once hold
// for later labels.
const QFont &editorFont()
{
    static const DesignSystem::ApplicationOwned<QFont> font([] {
        QFont f = DesignSystem::CraftelFont::monospaced(12);
        f.setStyleHint(QFont::Monospace);
        return f;
    });
    return font.get();
}

qreal digitWidth()
{
    static const qreal width = QFontMetricsF(editorFont()).horizontalAdvance(QStringLiteral("0"));
    return width;
}

// A gutter label's advance. Numbers are measured by their digit count when the font gives every
// digit string that advance (it is monospaced), which spares shaping every label of every frame.
qreal labelWidth(const QString &label)
{
    // Compares ten digits with ten times the width of 0, and 8 with 0, both within 0.01.
    static const bool digitsUniform = [] {
        const QFontMetricsF metrics(editorFont());
        return std::abs(metrics.horizontalAdvance(QStringLiteral("1234567890")) - 10 * digitWidth()) < 0.01
               && std::abs(metrics.horizontalAdvance(QStringLiteral("8")) - digitWidth()) < 0.01;
    }();
    static const QString minus = QStringLiteral("\u2212");
    static const QString plus = QStringLiteral("+");
    static const qreal minusWidth = QFontMetricsF(editorFont()).horizontalAdvance(minus);
    static const qreal plusWidth = QFontMetricsF(editorFont()).horizontalAdvance(plus);
    if (label == minus)
        return minusWidth;
    if (label == plus)
        return plusWidth;
    // An empty label passes the digit test and comes out 0 wide; "128" is three digit widths.
    const bool digits = std::all_of(label.begin(), label.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digitsUniform && digits)
        return label.size() * digitWidth();
    return QFontMetricsF(editorFont()).horizontalAdvance(label);
}

// 45-degree stripes along lines of constant x + y.
void drawFillers(QPainter &painter, const QRectF &rect)
{
    if (rect.height() <= 0.5 || rect.width() <= 0)
        return;
    // Measured along x, where a 45-degree stripe is wider by the root of 2 than straight across: 8
    // pixels from stripe to stripe and 4 of fill become about 11.3 and 5.7.
    const qreal period = 8 * std::sqrt(2.0);
    const qreal stripe = 4 * std::sqrt(2.0);
    painter.save();
    painter.setClipRect(rect);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillerHatch.resolve());
    // g is the x + y of a stripe's first edge. It starts at a multiple of the period, so
    // rectangles painted in separate calls continue one pattern. At left 0 and top 40 the first g
    // is about 33.9, and the clip cuts off what lies outside.
    for (qreal g = std::floor((rect.left() + rect.top()) / period) * period; g < rect.right() + rect.bottom();
         g += period) {
        const QPointF points[] = {{g - rect.top(), rect.top()},
                                  {g + stripe - rect.top(), rect.top()},
                                  {g + stripe - rect.bottom(), rect.bottom()},
                                  {g - rect.bottom(), rect.bottom()}};
        painter.drawPolygon(points, 4);
    }
    painter.restore();
}

} // namespace

QelDiffTextView::QelDiffTextView(QWidget *parent)
    : NumberedTextView(parent)
{
    setFont(editorFont());
    setLineNumberFont(editorFont());
    setMinimumRowHeight(rowHeight);
    setDocumentMargin(topInset);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameShape(QFrame::NoFrame);
    // The gutter's width depends on the line count and on whether there is any text, so a change
    // of text may alter it.
    connect(this, &NumberedTextView::modelTextChanged, this, &QelDiffTextView::refreshLineNumbers);
    refreshLineNumbers();
}

void QelDiffTextView::setDecor(const QelDiffPaneDecor &decor)
{
    if (decor == m_decor) {
        applySpacers(); // the text may have gained the lines they belong to
        return;
    }
    m_decor = decor;
    applySpacers();
    refreshLineNumbers();
    viewport()->update();
    gutterWidget()->update();
}

void QelDiffTextView::setPlaceholder(const QString &placeholder)
{
    if (placeholder == m_placeholder)
        return;
    m_placeholder = placeholder;
    viewport()->update();
}

void QelDiffTextView::applySpacers()
{
    QHash<int, int> before;
    for (auto it = m_decor.fillersBefore.cbegin(); it != m_decor.fillersBefore.cend(); ++it) {
        if (it.key() >= 1 && it.key() <= lineCount() && it.value() > 0)
            before.insert(int(it.key() - 1), int(it.value()));
    }
    setSpacerRows(before, int(m_decor.trailingFillers));
}

bool QelDiffTextView::isRemoved(qint64 line) const
{
    return m_decor.deleted.contains(line);
}

bool QelDiffTextView::isAdded(qint64 line) const
{
    return !isRemoved(line) && m_decor.added.contains(line);
}

qreal QelDiffTextView::gutterWidthForLines() const
{
    const qint64 count = m_decor.numbersA ? std::max<qint64>(m_decor.numbersA->size(), 1) : lineCount();
    int digits = 1;
    for (qint64 n = count; n >= 10; n /= 10)
        ++digits;
    // At least two columns, so the gutter keeps its width as a text grows from 9 to 10 lines; 250
    // lines take three.
    const int columns = digits >= 3 ? digits : 2;
    const qreal width = columns * digitWidth();
    // With digits 7 wide and 250 lines, width is 21, the first edge 39 and the second 78, which
    // makes the gutter 57 wide with one number column or 98 with two.
    m_numberRight = width + 18;
    m_secondRight = m_numberRight + 18 + width;
    if (text().isEmpty())
        return 14;
    return m_decor.numbersA ? m_secondRight + 20 : m_numberRight + 18;
}

void QelDiffTextView::paintUnderText(QPainter &painter, const QList<VisibleLine> &lines, const QRectF &area)
{
    const qreal width = viewport()->width();
    painter.fillRect(area, CraftelColor::surface.resolve());
    // An empty text shows the placeholder at most; fillers and tints are skipped even if the decor
    // has them.
    if (text().isEmpty()) {
        if (!m_placeholder.isEmpty()) {
            painter.setFont(editorFont());
            painter.setPen(CraftelColor::hintText.resolve());
            const QFontMetricsF metrics(editorFont());
            painter.drawText(QPointF(documentMargin(), topInset + (rowHeight - metrics.height()) / 2 + metrics.ascent()),
                             m_placeholder);
        }
        return;
    }
    for (const VisibleLine &visible : lines) {
        const qint64 line = visible.line + 1;
        // Spacer rows lie above the line's own bounds, so two of them start two row heights over
        // its top.
        if (visible.spacerRows > 0)
            drawFillers(painter, QRectF(0, visible.bounds.top() - visible.spacerRows * rowHeight, width,
                                        visible.spacerRows * rowHeight));
        if (isRemoved(line))
            painter.fillRect(QRectF(0, visible.bounds.top(), width, visible.bounds.height()), removedLineFill.resolve());
        else if (isAdded(line))
            painter.fillRect(QRectF(0, visible.bounds.top(), width, visible.bounds.height()), addedLineFill.resolve());
        const auto spans = m_decor.spans.constFind(line);
        if (spans == m_decor.spans.cend())
            continue;
        painter.setPen(Qt::NoPen);
        painter.setBrush(isRemoved(line) ? removedSpanFill.resolve() : addedSpanFill.resolve());
        const QTextLayout *layout = visible.layout.get();
        const int length = layout->text().size();
        // A long line's layout holds one piece of it, from `visible.column`.
        const qsizetype pieceEnd = visible.column + length;
        for (const QelDiffRange &range : *spans) {
            // Ranges count from the start of the line, the layout from the start of its piece. In
            // a piece from 1000 to 1500 the range 1400 to 1600 becomes 400 to 500, and a piece
            // starting at 1500 paints the rest as 0 to 100.
            const int from = int(std::clamp<qsizetype>(range.lower - visible.column, 0, length));
            const int to = int(std::clamp<qsizetype>(range.upper - visible.column, 0, length));
            // On the line's last piece, a range that runs past the end of the line is left out
            // whole, not clipped. A range on an empty line has nothing to cover and is skipped as
            // well.
            if (to <= from || (range.upper > pieceEnd && pieceEnd == contentLength(visible.line)))
                continue;
            for (int row = 0; row < layout->lineCount(); ++row) {
                const QTextLine textLine = layout->lineAt(row);
                // A wrapped line gets a pill on each row the range touches: with 80 characters to
                // a row, 70 to 90 gives 70 to 80 and 80 to 90.
                const int start = std::max(from, textLine.textStart());
                const int end = std::min(to, textLine.textStart() + textLine.textLength());
                if (end <= start)
                    continue;
                const qreal left = textLine.cursorToX(start);
                const qreal right = textLine.cursorToX(end);
                // cursorToX counts from the layout's left edge, hence the added bounds. Stepping
                // by rowHeight relies on rows being that tall, and the pixel taken off at top and
                // bottom keeps pills on adjacent rows apart.
                const QRectF pill(visible.bounds.left() + left, visible.bounds.top() + row * rowHeight + 1, right - left,
                                  rowHeight - 2);
                if (pill.intersects(area))
                    painter.drawRoundedRect(pill, 2, 2);
            }
        }
    }
    const QRectF trailing = trailingSpacerRect();
    if (trailing.height() > 0)
        drawFillers(painter, trailing);
}

void QelDiffTextView::paintGutterArea(QPainter &painter, const QRectF &area)
{
    const qreal width = gutterWidget()->width();
    painter.fillRect(area, CraftelColor::surface.resolve());
    if (text().isEmpty())
        return;
    painter.setFont(editorFont());
    const QFontMetricsF metrics(editorFont());
    const auto drawLabel = [&](const QString &label, qreal edge, qreal top) {
        // drawText takes a baseline, so the font's height is centred in the row and its ascent
        // added. Subtracting the label's width makes labels end at the edge.
        painter.drawText(QPointF(edge - labelWidth(label), top + (rowHeight - metrics.height()) / 2
                                                                             + metrics.ascent()),
                         label);
    };
    for (const VisibleLine &visible : visibleLines(area)) {
        const qint64 line = visible.line + 1;
        if (visible.spacerRows > 0)
            drawFillers(painter, QRectF(0, visible.bounds.top() - visible.spacerRows * rowHeight, width,
                                        visible.spacerRows * rowHeight));
        const bool removed = isRemoved(line);
        const bool added = isAdded(line);
        if (removed || added)
            painter.fillRect(QRectF(0, visible.bounds.top(), width, visible.bounds.height()),
                             (removed ? removedLineFill : addedLineFill).resolve());
        painter.setPen((removed  ? CraftelColor::dangerText
                        : added ? CraftelColor::successText
                                : CraftelColor::faintText)
                           .resolve());
        if (visible.column > 0)
            continue; // a later piece of a long line: its labels stand by the first
        const qreal top = visible.bounds.top();
        qreal signEdge = 0;
        if (m_decor.numbersA && m_decor.numbersB) {
            // A line past the end of the number list gets neither number nor sign, though its tint
            // is already painted.
            if (line > m_decor.numbersA->size())
                continue;
            drawLabel(QelDiffResult::numberText(m_decor.numbersA->at(line - 1)), m_numberRight, top);
            if (line <= m_decor.numbersB->size())
                drawLabel(QelDiffResult::numberText(m_decor.numbersB->at(line - 1)), m_secondRight, top);
            // The sign ends 3 pixels inside the width from gutterWidthForLines in both cases: 20 -
            // 17 here, 18 - 15 with one column.
            signEdge = m_secondRight + 17;
        } else {
            drawLabel(QString::number(line), m_numberRight, top);
            signEdge = m_numberRight + 15;
        }
        if (removed)
            drawLabel(QStringLiteral("\u2212"), signEdge, top);
        else if (added)
            drawLabel(QStringLiteral("+"), signEdge, top);
    }
    QRectF trailing = trailingSpacerRect();
    // Only the width is replaced, since the hatch must stand level with the one beside the text.
    trailing.setWidth(width);
    if (trailing.height() > 0)
        drawFillers(painter, trailing);
}

void QelDiffTextView::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText()) {
        // A refused paste returns before the text is touched. The limit applies to text alone;
        // other data goes on to the base class.
        if (const std::optional<QString> refusal = QelInputNotice::pasteLimitMessage(source->text())) {
            QApplication::beep();
            QelInputNotice::shared().setMessage(refusal);
            return;
        }
    }
    // A paste over the whole side is a new text, read from its start like every tool input's.
    const Range range = selectedRange();
    // Worked out before the insertion, which changes both selection and length. An empty side
    // counts too, since 0 equals 0, so a first paste also ends up shown from its start.
    const bool replacesAll = range.start == 0 && range.length == text().size();
    NumberedTextView::insertFromMimeData(source);
    if (replacesAll && !isReadOnly())
        showTextStart();
}

} // namespace DesktopWorkspace
