// Both certificate readers on one text: the first byte chooses raw DER (wrapped as PEM, the
// way a dropped file arrives) or pasted text. Either both read the text or both fail, with
// one of their fixed messages; every summary keeps its invariants (the nine fixed rows, then
// one row for each extension present).

#include "Engines/Security/CertificateDetails.h"
#include "Engines/Security/QelCertificateSummary.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <cstdlib>

using namespace DesktopWorkspace;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString text = data[0] & 1 ? QStringLiteral("-----BEGIN CERTIFICATE-----\n") + QString::fromLatin1(bytes.toBase64())
                                           + QStringLiteral("\n-----END CERTIFICATE-----\n")
                                     : QString::fromUtf8(bytes);
    const QDateTime now(QDate(2030, 1, 1), QTime(0, 0), QTimeZone::utc());
    const auto summaries = QelCertificateSummary::parse(text, now);
    const auto details = CertificateDetails::parse(text, now);
    if (summaries.has_value() != details.has_value())
        std::abort();
    if (!summaries) {
        if (summaries.error().message.isEmpty() || details.error().message.isEmpty())
            std::abort();
        return 0;
    }
    if (summaries->isEmpty() || summaries->size() > 20 || summaries->size() != details->size())
        std::abort();
    for (qsizetype i = 0; i < summaries->size(); ++i) {
        const QelCertificateSummary &s = (*summaries)[i];
        if (s.id != i || s.fingerprint.size() != 95 || (*details)[i].fields.size() < 9)
            std::abort();
    }
    return 0;
}
