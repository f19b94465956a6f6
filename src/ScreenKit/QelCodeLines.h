#pragma once

#include "DesignSystem/NumberedTextView.h"
#include "ScreenKit/QelCodeLine.h"

#include <QColor>

namespace DesktopWorkspace {

// A fixed, non-scrolling block of read-only code lines, wrapped, with line numbers; as tall as
// its lines. It ignores the editor preferences and the card.
class QelCodeLines : public DesignSystem::NumberedTextView
{
    Q_OBJECT

public:
    QelCodeLines(const QList<QelCodeLine> &lines, qreal fontSize, qreal lineHeight, qreal gutter, qreal gutterPadding,
                 const QColor &numberColor, qreal trailingPadding, QWidget *parent = nullptr);

    const QList<QelCodeLine> &lines() const { return m_lines; }
    void setLines(const QList<QelCodeLine> &lines);

    // The lines' texts joined by line feeds, with one colour run per token.
    static QString joinedText(const QList<QelCodeLine> &lines);
    static QList<DesignSystem::NumberedTextView::FormatRun> colourRuns(const QList<QelCodeLine> &lines);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QelCodeLine> m_lines;
};

} // namespace DesktopWorkspace
