#include "DesktopWorkspace/Tools/Convert/QelTxMarkdownPreview.h"

#include "ScreenKit/QelMarkdown.h"

#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace DesktopWorkspace {

namespace {

// A piece in its place in the column. Shown, it is as tall as its blocks make it at its width;
// hidden, as tall as it last was: the column of a long text is asked its height at several
// widths in turn, and would lay out the text of every piece again at each. The blocks never
// change, so their heights are kept for the last few widths, and their hint until the font does.
class PieceSlot final : public QWidget
{
public:
    explicit PieceSlot(QelMarkdownBlocks *blocks)
        : m_blocks(blocks)
    {
        m_blocks->setParent(this);
    }

    bool isShown() const { return !m_blocks->isHidden(); }
    void setShown(bool shown)
    {
        if (shown == isShown())
            return;
        m_blocks->setVisible(shown);
        // Its width may have changed while it was hidden.
        if (shown)
            updateGeometry();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        for (const Known &known : m_known) {
            if (known.width == width)
                return known.height;
        }
        if (!isShown() && m_last >= 0)
            return m_known[size_t(m_last)].height;
        m_last = (m_last + 1) % int(m_known.size());
        m_known[size_t(m_last)] = Known{width, m_blocks->heightForWidth(width)};
        return m_known[size_t(m_last)].height;
    }
    QSize sizeHint() const override
    {
        if (!m_hint.isValid())
            m_hint = m_blocks->sizeHint();
        return m_hint;
    }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent *) override { m_blocks->setGeometry(rect()); }
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            m_known.fill(Known{});
            m_last = -1;
            m_hint = QSize();
        }
        QWidget::changeEvent(event);
    }

private:
    struct Known
    {
        int width = -1;
        int height = 0;
    };
    QelMarkdownBlocks *m_blocks;
    mutable std::array<Known, 4> m_known;
    mutable int m_last = -1; // the slot last written
    mutable QSize m_hint;
};

} // namespace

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
    if (m_added.isEmpty())
        return;
    auto *holder = new QWidget(this);
    holder->hide();
    for (QWidget *piece : std::as_const(m_added))
        piece->setParent(holder);
    m_added.clear();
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
    auto *piece = new PieceSlot(new QelMarkdownBlocks(m_pieces[m_next++], m_fontSize));
    // A piece after one already below the view is below it too.
    if (!m_added.isEmpty() && !static_cast<PieceSlot *>(m_added.last())->isShown())
        piece->setShown(false);
    m_column->insertWidget(m_column->count() - 1, piece);
    // Measured in its own turn, as it is laid out: a preview built on while its page was away
    // would otherwise measure all the pieces added meanwhile at once when it comes back.
    piece->sizeHint();
    if (width() > 0)
        piece->heightForWidth(width());
    m_added.append(piece);
    if (!isComplete())
        QTimer::singleShot(0, this, &QelTxMarkdownPreview::addNext);
}

void QelTxMarkdownPreview::showPiecesInView()
{
    // The part of the preview its parent, the scroll area's viewport, shows, and as much again
    // above and below it, so that scrolling meets pieces already drawn.
    const QWidget *viewport = parentWidget();
    if (!viewport)
        return;
    const QRect view(-pos(), viewport->size());
    if (view.isEmpty())
        return;
    const QRect near = view.adjusted(0, -view.height(), 0, view.height());
    for (QWidget *piece : std::as_const(m_added)) {
        const QRect place = piece->geometry();
        static_cast<PieceSlot *>(piece)->setShown(place.bottom() >= near.top() && place.top() <= near.bottom());
    }
}

void QelTxMarkdownPreview::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    showPiecesInView();
}

void QelTxMarkdownPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showPiecesInView();
}

void QelTxMarkdownPreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showPiecesInView();
}

} // namespace DesktopWorkspace
