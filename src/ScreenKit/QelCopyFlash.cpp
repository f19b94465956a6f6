#include "ScreenKit/QelCopyFlash.h"

#include "FilePlatform/SystemClipboardService.h"

#include <QLocale>
#include <QTextBoundaryFinder>

namespace DesktopWorkspace {

namespace {
AppContracts::ClipboardService &systemClipboard()
{
    static FilePlatform::SystemClipboardService system;
    return system;
}
} // namespace

QelCopyFlash::QelCopyFlash(QObject *parent)
    : QelCopyFlash(systemClipboard(), parent)
{
}

QelCopyFlash::QelCopyFlash(AppContracts::ClipboardService &clipboard, QObject *parent)
    : QObject(parent)
    , m_clipboard(&clipboard)
{
    // The timer is a member, so a discarded flash never fires late.
    m_reset.setSingleShot(true);
    m_reset.setTimerType(Qt::PreciseTimer);
    m_reset.setInterval(resetDelayMs);
    connect(&m_reset, &QTimer::timeout, this, [this] { setCopied(std::nullopt); });
}

void QelCopyFlash::setCopied(std::optional<int> id)
{
    if (id == m_copied)
        return;
    m_copied = id;
    Q_EMIT copiedChanged();
}

void QelCopyFlash::copy(int id, const QString &text)
{
    m_clipboard->writeString(text);
    setCopied(id);
    m_reset.start(); // restarts a pending reset
}

QString truncatedForDisplay(const QString &text, qsizetype limit)
{
    const qsizetype length = text.size();
    if (limit >= length)
        return text;
    qsizetype cut = std::max<qsizetype>(limit, 0);
    // The boundary finder reads all of the text it is given: give it only the neighbourhood
    // of the cut, which is all a character boundary depends on, not megabytes of text.
    const qsizetype from = std::max<qsizetype>(0, cut - 64);
    const qsizetype window = std::min<qsizetype>(length, cut + 64) - from;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.constData() + from, window);
    graphemes.setPosition(cut - from);
    if (!graphemes.isAtBoundary()) {
        const qsizetype previous = graphemes.toPreviousBoundary();
        cut = previous < 0 ? from : from + previous;
    }
    return text.left(cut) + u'\n' + QStringLiteral("\u2026 ") + QLocale().toString(qlonglong(length - cut))
           + QStringLiteral(" more characters. Copy gets all of it.");
}

} // namespace DesktopWorkspace
