/*
 * Words the refusal of an oversized paste and holds the current message for the whole process,
 * signalling when it changes. Building the sentence and setting it are separate steps, so a caller
 * passes the result on itself.
 */
#include "Engines/InputRepair/QelInputNotice.h"

#include "HostPlatform/ByteCountFormatter.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Text.h"

namespace DesktopWorkspace {

QelInputNotice &QelInputNotice::shared()
{
    // Created on first use and never deleted, so it outlives static destruction at exit.
    static QelInputNotice *const notice = new QelInputNotice();
    return *notice;
}

std::optional<QString> QelInputNotice::pasteLimitMessage(QStringView text)
{
    // UTF-8 never takes fewer bytes than UTF-16 units, nor more than three per unit.
    if (text.size() * 3 <= pasteLimitBytes)
        return std::nullopt;
    // The exact count runs only from 6,666,667 units on; seven million ASCII letters reach it and
    // still pass as 7,000,000 bytes.
    const qint64 bytes = HostPlatform::Text::utf8Length(text);
    if (bytes <= pasteLimitBytes)
        return std::nullopt;
    using HostPlatform::formatFileByteCount;
    return QStringLiteral("The clipboard holds ") + formatFileByteCount(bytes)
        + QStringLiteral(" of text. Pastes are limited to ") + formatFileByteCount(pasteLimitBytes)
        + QStringLiteral("; open larger files with File ▸ Open… (up to ") + formatFileByteCount(openLimitBytes)
        + QStringLiteral(").");
}

void QelInputNotice::setMessage(std::optional<QString> message)
{
    HostPlatform::assertMainThread();
    if (m_message == message)
        return;
    m_message = std::move(message);
    Q_EMIT messageChanged();
}

} // namespace DesktopWorkspace
