/*
 * Turns a list of code lines into one text plus colour runs and leaves wrapping and numbering to
 * the base view. joinedText and colourRuns must count offsets alike, since setLines applies the
 * runs to the joined text. The height comes from the laid-out content, so new lines and new widths
 * both ask the layout to read sizeHint again.
 */
#include "ScreenKit/QelCodeLines.h"

#include "DesignSystem/CraftelFont.h"

#include <cmath>

namespace DesktopWorkspace {

QelCodeLines::QelCodeLines(const QList<QelCodeLine> &lines, qreal fontSize, qreal, qreal, qreal gutterPadding,
                           const QColor &numberColor, qreal, QWidget *parent)
    : NumberedTextView(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(DesignSystem::CraftelFont::monospaced(fontSize));
    setLineNumberColor(numberColor);
    setLineNumberTrailingPadding(gutterPadding);
    setShowsLineNumbers(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setLines(lines);
}

QString QelCodeLines::joinedText(const QList<QelCodeLine> &lines)
{
    QStringList texts;
    texts.reserve(lines.size());
    for (const QelCodeLine &line : lines)
        texts.append(line.text);
    return texts.join(u'\n');
}

QList<DesignSystem::NumberedTextView::FormatRun> QelCodeLines::colourRuns(const QList<QelCodeLine> &lines)
{
    QList<FormatRun> runs;
    qsizetype offset = 0;
    for (const QelCodeLine &line : lines) {
        const QelStyledText styled = attributedTokens(QelCodeLine::tokens(line));
        for (const QTextLayout::FormatRange &range : styled.formats)
            runs.append({offset + range.start, range.length, range.format});
        // The extra one is the line feed joinedText puts between lines: after "ab" at offset 0,
        // the next line's runs start at 3.
        offset += line.text.size() + 1;
    }
    return runs;
}

void QelCodeLines::setLines(const QList<QelCodeLine> &lines)
{
    m_lines = lines;
    setText(joinedText(lines));
    setFormatRuns(0, text().size(), colourRuns(lines));
    updateGeometry();
}

QSize QelCodeLines::sizeHint() const
{
    return QSize(NumberedTextView::sizeHint().width(), int(std::ceil(contentHeight() + 2 * documentMargin())));
}

void QelCodeLines::resizeEvent(QResizeEvent *event)
{
    NumberedTextView::resizeEvent(event);
    // Wrapping depends on the width, so a resize can change the height sizeHint reports.
    updateGeometry();
}

} // namespace DesktopWorkspace
