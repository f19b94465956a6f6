#pragma once

#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelHighlight.h"

#include <QWidget>

#include <optional>

namespace DesktopWorkspace {

// A message body as numbered code lines without a gutter: each line on one 20-point row in
// its kind's colours, cut at the right edge; past `limit` lines a caption says how many more
// there are. Main thread only.
class QelNetCodeBlock : public QWidget
{
    Q_OBJECT

public:
    static constexpr int lineHeight = 20;

    // `lineCount`, when known, saves counting the lines of a long text on the main thread.
    QelNetCodeBlock(const QString &text, const QelCodeLine::Kind &kind, int limit,
                    std::optional<qsizetype> lineCount = std::nullopt, QWidget *parent = nullptr);

    // The lines drawn and the number left out.
    const QList<QelCodeLine> &shownLines() const { return m_lines; }
    qsizetype hiddenLines() const { return m_hidden; }
    // "… 50 more lines", or empty.
    QString moreText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QelCodeLine> m_lines;
    qsizetype m_hidden = 0;
};

// The colouring of a raw HTTP message in its editor: the start line by its parts, header
// names, and every body line by the JSON token rules. Nothing above 200,000 UTF-16 units.
QList<QelHighlight> httpInputHighlights(const QString &text);

} // namespace DesktopWorkspace
