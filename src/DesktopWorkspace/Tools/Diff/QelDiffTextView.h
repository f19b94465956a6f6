#pragma once

#include "DesignSystem/NumberedTextView.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffPaneDecor.h"

#include <QString>

namespace DesktopWorkspace {

// The text view of a diff pane: 20-point rows, a gutter of one line-number column (two in the
// unified listing) with the change sign, red and green line backgrounds, pills behind changed
// text and hatched filler bands that keep two panes level. The filler rows are the view's
// spacer rows, so the text stays exactly the input. Pastes and drops are plain text and are
// refused, with a beep and the shared notice, above the paste limit.
class QelDiffTextView : public DesignSystem::NumberedTextView
{
    Q_OBJECT

public:
    static constexpr qreal rowHeight = 20;
    static constexpr qreal topInset = 8;

    explicit QelDiffTextView(QWidget *parent = nullptr);

    const QelDiffPaneDecor &decor() const { return m_decor; }
    // Repaints and resizes the gutter when the decor differs; fillers become spacer rows.
    void setDecor(const QelDiffPaneDecor &decor);
    const QString &placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);

    // The right edges of the number columns.
    qreal numberRight() const { return m_numberRight; }
    qreal secondRight() const { return m_secondRight; }

protected:
    qreal gutterWidthForLines() const override;
    void paintGutterArea(QPainter &painter, const QRectF &area) override;
    void paintUnderText(QPainter &painter, const QList<VisibleLine> &lines, const QRectF &area) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void applySpacers();
    bool isRemoved(qint64 line) const;
    bool isAdded(qint64 line) const;

    QelDiffPaneDecor m_decor;
    QString m_placeholder;
    mutable qreal m_numberRight = 0;
    mutable qreal m_secondRight = 0;
};

} // namespace DesktopWorkspace
