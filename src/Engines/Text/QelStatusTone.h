#pragma once

#include <QStringView>

#include <array>
#include <optional>

namespace DesktopWorkspace {

// The tone of a status post: how the shell colours the message a status line sends.
enum class QelStatusTone { ok, error, warning, info, none };

inline constexpr std::array<QelStatusTone, 5> allQelStatusTones{
    QelStatusTone::ok, QelStatusTone::error, QelStatusTone::warning, QelStatusTone::info, QelStatusTone::none};

QStringView rawValue(QelStatusTone tone);
std::optional<QelStatusTone> qelStatusToneFromRawValue(QStringView raw);

} // namespace DesktopWorkspace
