#pragma once

#include "DesignSystem/CraftelStatusGlyph.h"

#include <QFont>
#include <QList>
#include <QWidget>

#include <utility>

namespace DesktopWorkspace {

// A column of check lines, each a status glyph and its wrapped text, painted in one widget: a
// report's checks under a table of thousands of rows are laid out at once, where a label per
// check (a text document each) held the main thread for a tenth of a second. The lines read
// as one text to assistive tools. Main thread only.
class QelDevOpsCheckList : public QWidget
{
    Q_OBJECT

public:
    using Line = std::pair<DesignSystem::CraftelStatusGlyph::Kind, QString>;

    explicit QelDevOpsCheckList(const QList<Line> &lines, QWidget *parent = nullptr);

    const QList<Line> &lines() const { return m_lines; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // One line's height at `width`, and its painting in `rect`: also the check rows of lists
    // that paint their own rows.
    static int lineHeight(const QString &text, int width);
    static void paintLine(QPainter &painter, const QRect &rect, const Line &line);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Line> m_lines;
};

} // namespace DesktopWorkspace
