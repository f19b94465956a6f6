#pragma once

#include "Engines/Contracts/ToolKind.h"

#include <QHashFunctions>

namespace DesktopWorkspace {

// The page the main window shows: Home (the paste page) or one tool. Stored in one
// byte: the tool's index 0 to 52, or 53 for Home.
class QelPage
{
public:
    static constexpr QelPage paste() { return QelPage(pasteCode); }
    static constexpr QelPage tool(ToolKind kind) { return QelPage(static_cast<quint8>(ToolKind::Value(kind))); }

    constexpr bool isPaste() const { return m_code == pasteCode; }
    constexpr bool isTool() const { return !isPaste(); }
    // The tool shown; only meaningful when isTool().
    constexpr ToolKind toolKind() const { return static_cast<ToolKind::Value>(isTool() ? m_code : 0); }
    constexpr bool isTool(ToolKind kind) const { return m_code == static_cast<quint8>(ToolKind::Value(kind)); }

    friend constexpr bool operator==(QelPage, QelPage) = default;

private:
    static constexpr quint8 pasteCode = ToolKind::count;
    constexpr explicit QelPage(quint8 code) : m_code(code) {}
    quint8 m_code;
};

inline size_t qHash(QelPage page, size_t seed = 0) noexcept
{
    return page.isPaste() ? ::qHash(0, seed) : qHashMulti(seed, 1, page.toolKind().id());
}

} // namespace DesktopWorkspace
