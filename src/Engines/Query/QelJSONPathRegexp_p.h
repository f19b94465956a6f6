#pragma once

// The patterns of JSONPath's match() and search(): interoperable regular expressions
// (I-Regexp), run by the project's regular-expression engine after a translation that keeps
// their meaning (a full stop is any character but CR and LF, a literal is only itself).

#include "HostPlatform/Regex.h"

#include <QString>
#include <QStringView>

#include <expected>
#include <memory>

namespace DesktopWorkspace::JSONPathRegexp {

enum class Anchoring : quint8 { whole, anywhere };

// The engine's pattern for `pattern`, or why `pattern` is no I-Regexp.
std::expected<QString, QString> translate(QStringView pattern, Anchoring anchoring);

// The compiled pattern, or why there is none.
std::expected<std::shared_ptr<const HostPlatform::Regex>, QString> compile(QStringView pattern, Anchoring anchoring);

} // namespace DesktopWorkspace::JSONPathRegexp
