#include "DesktopWorkspace/Tools/Convert/QelTxMarkdownPreview.h"

#include "DesktopWorkspace/Kit/QelMarkdown.h"

#include <QTimer>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

// A line longer than `limit` as parts of at most that length, each cut after its last space
// when there is one in its second half and never inside a surrogate pair.
QStringList cutLong(const QString &line, qsizetype limit)
{
    QStringList parts;
    QStringView rest(line);
    while (rest.size() > limit) {
        qsizetype end = limit;
        if (const qsizetype space = rest.first(limit).lastIndexOf(u' '); space > limit / 2)
            end = space + 1;
        else if (rest.at(end - 1).isHighSurrogate())
            --end;
        parts.append(rest.first(end).toString());
        rest = rest.sliced(end);
    }
    parts.append(rest.toString());
    return parts;
}

} // namespace

QStringList QelTxMarkdownPreview::pieces(const QString &source, int linesPerPiece, qsizetype charactersPerPiece)
{
    // Cut at a blank line outside fenced code; a run without one is cut anyway after four
    // times as many lines or once it holds `charactersPerPiece`, and a fence cut through is
    // closed and opened again around the cut. A line longer than that is drawn as several: one
    // label laying out a line of a hundred thousand characters would hold the main thread.
    QStringList pieces;
    QStringList lines;
    for (const QString &line : source.split(u'\n'))
        lines += line.size() > charactersPerPiece ? cutLong(line, charactersPerPiece) : QStringList{line};
    QStringList piece;
    qsizetype characters = 0;
    QString fence; // the opening line of the fence we are in
    for (const QString &line : lines) {
        const QStringView trimmed = QStringView(line).trimmed();
        const bool fenceLine = trimmed.startsWith(u"```") || trimmed.startsWith(u"~~~");
        const bool cut = (fence.isEmpty() && trimmed.isEmpty() && piece.size() >= linesPerPiece)
                         || piece.size() >= 4 * linesPerPiece
                         || (!piece.isEmpty() && characters + line.size() > charactersPerPiece);
        if (cut && !fenceLine) {
            if (!fence.isEmpty())
                piece.append(fence.trimmed().first(3));
            pieces.append(piece.join(u'\n'));
            piece.clear();
            characters = 0;
            if (!fence.isEmpty())
                piece.append(fence);
        }
        if (fenceLine)
            fence = fence.isEmpty() ? line : QString();
        piece.append(line);
        characters += line.size();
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
