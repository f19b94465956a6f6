#include "DesktopWorkspace/Kit/QelLargeTextPreview.h"

#include "DesktopWorkspace/InputRepair/QelInputNotice.h"
#include "DesktopWorkspace/Kit/QelClipboard.h"
#include "HostPlatform/ByteCountFormatter.h"
#include "HostPlatform/Text.h"

#include <QKeyEvent>

namespace DesktopWorkspace {

QString QelLargeTextPreview::preview(const QString &text)
{
    if (!isLarge(text))
        return text;
    qsizetype end = length;
    const qsizetype lineBreak = QStringView(text).first(length).lastIndexOf(u'\n');
    if (lineBreak > length / 2)
        end = lineBreak + 1;
    else if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.first(end);
}

QString QelLargeTextPreview::note(const QString &text)
{
    using HostPlatform::formatFileByteCount;
    const QString shown = preview(text);
    return QStringLiteral("Showing the first ") + formatFileByteCount(HostPlatform::Text::utf8Length(shown))
        + QStringLiteral(" of ") + formatFileByteCount(HostPlatform::Text::utf8Length(text))
        + QStringLiteral(". The whole text is kept; Clear Input starts over.");
}

std::function<bool(const QString &)> QelLargeTextPreview::largePasteHook(std::function<void(const QString &)> receive)
{
    return [receive = std::move(receive)](const QString &pasted) {
        if (!isLarge(pasted))
            return false;
        receive(pasted);
        return true;
    };
}

bool QelLargeTextPreview::replaceOnPaste(const QWidget *context, const QEvent *event,
                                         const std::function<void(const QString &)> &replace)
{
    if (event->type() != QEvent::KeyPress || !static_cast<const QKeyEvent *>(event)->matches(QKeySequence::Paste))
        return false;
    const std::optional<QString> text = qelClipboard(context).readString();
    if (text && !text->isEmpty()) {
        if (const std::optional<QString> refusal = QelInputNotice::pasteLimitMessage(*text))
            QelInputNotice::shared().setMessage(refusal);
        else
            replace(*text);
    }
    return true;
}

} // namespace DesktopWorkspace
