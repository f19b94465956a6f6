#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

namespace AppContracts {

// Decides which header names carry secrets. It only classifies: whoever shows a header
// decides how a sensitive value is masked.
class Redactor
{
public:
    // Each extra name is stored lower-cased.
    explicit Redactor(const QSet<QString> &extraSensitiveNames = {});

    // "authorization", "proxy-authorization", "cookie", "set-cookie", "x-api-key".
    static const QSet<QString> &defaultSensitiveNames();

    // Full Unicode lower-casing of the whole name, nothing trimmed, then exact membership.
    bool isSensitive(QStringView name) const;

    const QSet<QString> &extraSensitiveNames() const { return m_extraSensitiveNames; }

private:
    QSet<QString> m_extraSensitiveNames;
};

} // namespace AppContracts
