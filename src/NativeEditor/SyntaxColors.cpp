/*
 * Maps each token role to a fixed colour and wraps that colour in a text format, built once and
 * then handed out by reference, so colouring many tokens constructs no new formats.
 */
#include "NativeEditor/SyntaxColors.h"

#include "DesignSystem/ApplicationOwned.h"

#include <array>

namespace NativeEditor {

QColor SyntaxColors::of(TokenRole role)
{
    switch (role) {
    case TokenRole::key: return QColor(214, 58, 74);
    case TokenRole::string: return QColor(47, 86, 214);
    case TokenRole::keyword: return QColor(201, 112, 31);
    case TokenRole::number: return QColor(122, 63, 208);
    case TokenRole::thirdSegment: return QColor(47, 127, 200);
    case TokenRole::shellBase: return QColor(230, 232, 240);
    case TokenRole::command: return QColor(126, 208, 228);
    case TokenRole::method: return QColor(242, 183, 104);
    case TokenRole::payload: return QColor(202, 158, 238);
    case TokenRole::quoted: return QColor(146, 211, 161);
    }
    // Reached only by a value that matches no case; the result is an invalid QColor.
    return {};
}

} // namespace NativeEditor

namespace NativeEditor {

const QTextCharFormat& SyntaxColors::format(TokenRole role)
{
    static const DesignSystem::ApplicationOwned<std::array<QTextCharFormat, 10>> formats([] {
        std::array<QTextCharFormat, 10> made;
        // Slot i holds the role whose value is i, which the lookup below relies on; a role valued
        // 10 or more needs a larger array, as indexing is unchecked.
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i].setForeground(of(TokenRole(i)));
        return made;
    });
    return formats.get()[std::size_t(role)];
}

} // namespace NativeEditor
