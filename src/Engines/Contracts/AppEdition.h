/*
 * Wraps a one-value enum in a small value type, so that an edition compares and switches like the
 * enum while its texts and links are methods.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace DesktopWorkspace {

// The workspace's one edition, with the product's name, tagline and web links.
class AppEdition
{
public:
    enum Value : int { quillbox };

    constexpr AppEdition() noexcept = default;
    constexpr AppEdition(Value value) noexcept : m_value(value) {}
    constexpr operator Value() const noexcept { return m_value; }

    // fromRawValue() compares with its own copy of this text, so the two must change together for
    // a round trip.
    QString rawValue() const { return QStringLiteral("quillbox"); }
    static std::optional<AppEdition> fromRawValue(QStringView raw);
    static QList<AppEdition> allCases() { return {quillbox}; }

    QString displayName() const { return QStringLiteral("Quillbox"); }
    QString tagline() const { return QStringLiteral("See what's inside."); }
    QUrl homeURL() const;
    QUrl contactURL() const;
    QUrl privacyURL() const;
    QUrl termsURL() const;

private:
    Value m_value = quillbox;
};

} // namespace DesktopWorkspace
