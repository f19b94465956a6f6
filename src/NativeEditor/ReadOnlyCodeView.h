#pragma once

#include "NativeEditor/EditorConfiguration.h"

#include "DesignSystem/TextRows.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <memory>

namespace NativeEditor {

// A read-only text shown as a column of rows, one per line (split at line feeds only; a
// carriage return stays at the end of its line), with optional line numbers and the JSON-style
// token colours for json, yaml and logs. Each line is coloured on its own and only the rows on
// screen are laid out and painted, so a long output costs its visible rows. Uncoloured text is
// white in the dark appearance and the primary text colour in the light one. Accessible as
// "Code output".
//
// The text is fixed when the view is made; a new text makes a new view.
class ReadOnlyCodeView : public QAbstractScrollArea {
    Q_OBJECT

public:
    ReadOnlyCodeView(const QString& text, const EditorConfiguration& configuration, QWidget* parent = nullptr);
    ~ReadOnlyCodeView() override;

    const EditorConfiguration& configuration() const { return m_configuration; }
    int lineCount() const { return int(m_lineStarts.size()); }
    // Line `line` (0-based) without its line feed.
    QStringView line(int line) const;
    // The colour of uncoloured text: white in the dark appearance, the primary text colour in
    // the light one.
    static QColor baseColor();
    // The height of a one-row line: the font size × 1.6, or the font's line spacing if taller.
    qreal minimumRowHeight() const { return m_minimumRow; }
    // The colouring of one line, relative to its start.
    QList<QTextLayout::FormatRange> lineFormats(int line) const;
    // The top of `line` (0-based) and its height, in viewport coordinates.
    QRectF lineRect(int line) const;
    // The lines that meet `rect` (viewport coordinates), top to bottom.
    QList<int> visibleLineNumbers(const QRectF& rect) const;

    static constexpr qreal padding = 12;
    static constexpr qreal numberWidth = 42;
    static constexpr qreal numberSpacing = 16;
    // Lines longer than this continue on further rows, so one huge line never has to be laid
    // out or coloured as a whole.
    static constexpr qsizetype segmentLimit = 4096;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

private:
    // Rows are built per segment: a part of a line of at most segmentLimit units. Most texts
    // have no longer line, and then every segment is a whole line.
    int segmentCount() const;
    qsizetype segmentStart(int segment) const;
    qsizetype segmentLength(int segment) const;
    int segmentLine(int segment) const;
    bool segmentStartsLine(int segment) const;
    int segmentOf(int line) const;
    qsizetype lineEnd(int line) const; // before its line feed

    qreal textLeft() const;
    qreal textWidth() const;
    void updateMetrics();
    void relayout();
    void ensureRows() const;
    void updateScrollBars();
    qreal segmentTop(int segment) const; // in content coordinates
    qreal segmentHeight(int segment) const;
    int segmentAt(qreal y) const;        // content coordinates
    std::shared_ptr<const QTextLayout> layoutOf(int segment) const;

    QString m_text;
    EditorConfiguration m_configuration;
    QList<qsizetype> m_lineStarts{0};
    QList<qsizetype> m_segmentStarts; // empty when every line is one segment
    qsizetype m_longestSegment = 0;
    mutable DesignSystem::TextRows m_rows; // wrapped rows per segment
    mutable QHash<int, std::shared_ptr<const QTextLayout>> m_layouts;
    mutable QList<int> m_layoutOrder; // segments in m_layouts, oldest first
    mutable bool m_rowsCorrected = false;
    mutable bool m_rowsBuilt = false;
    mutable qreal m_widest = 0;
    qreal m_minimumRow = 20.8;
    qreal m_lineSpacing = 16;
    qreal m_charWidth = 8;
    mutable qreal m_laidOutWidth = -1;
};

} // namespace NativeEditor
