#pragma once

#include "Engines/Security/CertificateFailure.h"
#include "HostPlatform/X509Certificate.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

namespace DesktopWorkspace {

// Pasted certificates as labelled display rows, for the crypto tools' certificate model, the
// workbench's security inspectors and the AI: no view of its own.
struct CertificateDetails
{
    enum class Tone { neutral, success, warning, danger };

    struct Field
    {
        QString label;
        QString value; // may span several lines
        Tone tone = Tone::neutral;
        friend bool operator==(const Field &, const Field &) = default;
    };

    int id = 0;           // position in the text, from 0
    QString subject;      // the subject summary, or "Certificate N"
    QList<Field> fields;  // the nine rows Subject to Alternative names, then the extensions present
    Tone validity = Tone::neutral;

    // One record per certificate of the text, in order, dates judged at `now`.
    static std::expected<QList<CertificateDetails>, CertificateFailure> parse(QStringView text, const QDateTime &now);
    // One record from one Base64 block.
    static std::expected<CertificateDetails, CertificateFailure> make(int index, QStringView block, const QDateTime &now);

    // "—" for no value; items one per line; bytes as hex pairs; anything else as text.
    static QString describeValue(const std::optional<HostPlatform::CertificatePropertyValue> &value);
    // "CN: Build Server", or the value alone for an unlabelled item.
    static QString describeItem(const HostPlatform::CertificateEntry &item);
    static QStringList hexPairs(QByteArrayView bytes);
    static std::optional<QDateTime> validityDate(const HostPlatform::X509Certificate &certificate,
                                                 HostPlatform::CertificateProperty property);

    friend bool operator==(const CertificateDetails &, const CertificateDetails &) = default;
};

} // namespace DesktopWorkspace
