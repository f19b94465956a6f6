#pragma once

#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace DesktopWorkspace {

// The kit's Markdown view for a long text, built a piece at a time: the text is cut at blank
// lines outside fenced code into pieces of a few dozen lines or a few thousand characters, and
// one piece is laid out per turn of the event loop, so a long preview never holds the main
// thread. Only the pieces in and near the scrolled view are shown; the others keep their place
// hidden, so a window that shows the preview again shows a few pieces, not a widget per block
// of a long text. Main thread only.
class QelTxMarkdownPreview : public QWidget
{
    Q_OBJECT

public:
    QelTxMarkdownPreview(const QString &source, qreal fontSize, QWidget *parent = nullptr);

    // Takes the pieces out of the window now and deletes them one per turn of the event loop:
    // pulling down a long preview at once holds the main thread about as long as building it
    // did. Call it just before the preview is replaced, while its window is whole.
    void retirePieces();

    // The most text of a piece, in UTF-16 units.
    static constexpr qsizetype pieceText = 4000;

    // The pieces the text is drawn in.
    static QStringList pieces(const QString &source, int linesPerPiece = 24);
    bool isComplete() const { return m_next >= m_pieces.size(); }

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void addNext();
    void showPiecesInView();
    static void retire(QWidget *holder);

    QStringList m_pieces;
    qsizetype m_next = 0;
    qreal m_fontSize;
    QVBoxLayout *m_column;
    QList<QWidget *> m_added; // the pieces in the column, in order
};

} // namespace DesktopWorkspace
