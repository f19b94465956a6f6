#pragma once

#include "AppContracts/FileErrorDescription.h"

#include <QObject>
#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// The one notice about refused input that the shell shows as an alert, such as a paste
// over the size limit. Main thread only.
class QelInputNotice : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 pasteLimitBytes = 20'000'000;
    static constexpr qint64 openLimitBytes = 50'000'000;
    // What opening a file says when it cannot take the file.
    static constexpr auto fileTooLargeMessage = AppContracts::fileTooLargeMessage;
    static constexpr auto fileNotTextMessage = "The file is not UTF-8 text or a DER certificate.";
    static constexpr auto fileUnreadableMessage = AppContracts::fileUnreadableMessage;

    static QelInputNotice &shared();

    // None while the text has at most 20,000,000 UTF-8 bytes; otherwise the sentence
    // that explains the refusal.
    static std::optional<QString> pasteLimitMessage(QStringView text);

    const std::optional<QString> &message() const { return m_message; }
    void setMessage(std::optional<QString> message);

Q_SIGNALS:
    void messageChanged();

private:
    using QObject::QObject;
    std::optional<QString> m_message;
};

} // namespace DesktopWorkspace
