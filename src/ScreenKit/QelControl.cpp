/*
 * Reads the label from whichever case a control holds and puts that case's prefix before it as the
 * id.
 */
#include "ScreenKit/QelControl.h"

namespace DesktopWorkspace {

QString QelControl::label() const
{
    return std::visit([](const auto &control) { return control.label; }, value);
}

QString QelControl::id() const
{
    // Must follow the order of Case: a Toggle has index 1 and gets "tog.".
    static constexpr const char *prefixes[] = {"seg.", "tog.", "inp.", "act.", "menu."};
    return QString::fromLatin1(prefixes[value.index()]) + label();
}

} // namespace DesktopWorkspace
