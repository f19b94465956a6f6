#pragma once

#include "HostPlatform/JsonSerialization.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace AppContracts {

// The branding of the running application.
class AppEdition
{
public:
    enum Value : int { quillbox, qelvar };

    constexpr AppEdition() noexcept = default;
    constexpr AppEdition(Value value) noexcept : m_value(value) {}
    constexpr operator Value() const noexcept { return m_value; }

    QString rawValue() const;
    static std::optional<AppEdition> fromRawValue(QStringView raw);
    static QList<AppEdition> allCases();

    // The edition of this process, read once from the "QVAppEdition" application
    // property; safe to ask from any thread.
    static AppEdition current();
    // Only the exact string "qelvar" selects qelvar; no value, a value that is no
    // string, and every other string give quillbox.
    static AppEdition fromInfoValue(const std::optional<HostPlatform::JsonValue> &infoValue);

    QString displayName() const; // the main window's title and the first-run heading
    QString tagline() const;
    QString familyName() const;

private:
    Value m_value = quillbox;
};

inline size_t qHash(AppEdition edition, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(edition), seed);
}

} // namespace AppContracts
