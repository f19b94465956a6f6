#include "DesktopWorkspace/Tools/Convert/QelTxMarkdownPreview.h"

#include "ScreenKit/QelMarkdown.h"

#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace DesktopWorkspace {

QStringList QelTxMarkdownPreview::pieces(const QString &source, int linesPerPiece)
{
    // Cut at a blank line outside fenced code; a run without one is cut anyway after four
    // times as many lines or once it holds `pieceText` units, and a fence cut through is closed
    // and opened again around the cut. A paragraph's label lays out its whole line at once, so
    // a line outside fenced code longer than a piece is cut too, after a space where it has one.
    QStringList pieces;
    QStringList piece;
    qsizetype pieceSize = 0;
    QString fence; // the opening line of the fence we are in
    const auto add = [&](const QString &line) {
        const QStringView trimmed = QStringView(line).trimmed();
        const bool fenceLine = trimmed.startsWith(u"```") || trimmed.startsWith(u"~~~");
        const bool cut = (fence.isEmpty() && trimmed.isEmpty() && piece.size() >= linesPerPiece)
                         || piece.size() >= 4 * linesPerPiece || pieceSize >= pieceText;
        if (cut && !fenceLine) {
            if (!fence.isEmpty())
                piece.append(fence.trimmed().first(3));
            pieces.append(piece.join(u'\n'));
            piece.clear();
            pieceSize = 0;
            if (!fence.isEmpty())
                piece.append(fence);
        }
        if (fenceLine)
            fence = fence.isEmpty() ? line : QString();
        piece.append(line);
        pieceSize += line.size() + 1;
    };
    for (QStringView line : QStringView(source).split(u'\n')) {
        while (fence.isEmpty() && line.size() > pieceText) {
            qsizetype end = line.first(pieceText).lastIndexOf(u' ') + 1;
            if (end < pieceText / 2)
                end = line.at(pieceText - 1).isHighSurrogate() ? pieceText - 1 : pieceText;
            add(line.first(end).toString());
            line = line.sliced(end);
        }
        add(line.toString());
    }
    pieces.append(piece.join(u'\n'));
    return pieces;
}

QelTxMarkdownPreview::QelTxMarkdownPreview(const QString &source, qreal fontSize, QWidget *parent)
    : QWidget(parent)
    , m_pieces(pieces(source))
    , m_fontSize(fontSize)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addStretch(1);
    // Even the first piece waits for the event loop: the text was just pasted, and the paste
    // returns first.
    QTimer::singleShot(0, this, &QelTxMarkdownPreview::addNext);
}

void QelTxMarkdownPreview::retirePieces()
{
    // The pieces leave the window together in one holder: each piece taken out alone would
    // walk the window's whole focus chain.
    m_next = m_pieces.size();
    const QList<QelMarkdownBlocks *> pieces = findChildren<QelMarkdownBlocks *>(Qt::FindDirectChildrenOnly);
    if (pieces.isEmpty())
        return;
    auto *holder = new QWidget(this);
    holder->hide();
    for (QelMarkdownBlocks *piece : pieces)
        piece->setParent(holder);
    holder->setParent(nullptr);
    retire(holder);
}

void QelTxMarkdownPreview::retire(QWidget *holder)
{
    const QList<QWidget *> pieces = holder->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    if (pieces.isEmpty() || !QCoreApplication::instance()) {
        delete holder;
        return;
    }
    delete pieces.first();
    QTimer::singleShot(0, holder, [holder] { retire(holder); });
}

void QelTxMarkdownPreview::addNext()
{
    if (isComplete())
        return;
    auto *piece = new QelMarkdownBlocks(m_pieces[m_next++], m_fontSize);
    m_column->insertWidget(m_column->count() - 1, piece);
    if (!isComplete())
        QTimer::singleShot(0, this, &QelTxMarkdownPreview::addNext);
}

} // namespace DesktopWorkspace
