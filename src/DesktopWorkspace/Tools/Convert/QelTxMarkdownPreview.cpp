#include "DesktopWorkspace/Tools/Convert/QelTxMarkdownPreview.h"

#include "DesktopWorkspace/Kit/QelMarkdown.h"

#include <QTimer>
#include <QVBoxLayout>

namespace DesktopWorkspace {

QStringList QelTxMarkdownPreview::pieces(const QString &source, int linesPerPiece)
{
    QStringList pieces;
    const QStringList lines = source.split(u'\n');
    qsizetype from = 0;
    bool fenced = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView trimmed = QStringView(lines[i]).trimmed();
        if (trimmed.startsWith(u"```") || trimmed.startsWith(u"~~~"))
            fenced = !fenced;
        if (!fenced && trimmed.isEmpty() && i - from >= linesPerPiece) {
            pieces.append(lines.mid(from, i - from).join(u'\n'));
            from = i;
        }
    }
    pieces.append(lines.mid(from).join(u'\n'));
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
    addNext();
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
