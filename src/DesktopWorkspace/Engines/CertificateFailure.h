#pragma once

#include <QString>

namespace DesktopWorkspace {

// Why pasted text is no certificate, in words for the page that shows it.
struct CertificateFailure
{
    QString message;
    friend bool operator==(const CertificateFailure &, const CertificateFailure &) = default;
};

} // namespace DesktopWorkspace
