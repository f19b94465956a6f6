/*
 * Reads outline data in one forward pass: a single cursor moves over the text, and each command
 * letter is followed by its operands and then applied to the path at once.
 */
#include "DesignSystem/PathData.h"

#include <QPainterPath>

#include <charconv>
#include <cmath>

namespace DesignSystem {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isCommand(char c) { return c == 'M' || c == 'L' || c == 'Q' || c == 'Z'; }

} // namespace

bool appendPathData(QPainterPath& path, std::string_view data)
{
    std::size_t at = 0;
    const auto skipSpace = [&] {
        while (at < data.size() && isSpace(data[at]))
            ++at;
    };
    const auto number = [&](double& value) {
        skipSpace();
        const std::size_t start = at;
        // A token ends at white space or at a command letter, so in "M1 2L3 4" the 2 stops at the
        // L.
        while (at < data.size() && !isSpace(data[at]) && !isCommand(data[at]))
            ++at;
        const char* end = data.data() + at;
        const auto [stop, error] = std::from_chars(data.data() + start, end, value);
        // The whole token must be used up: "1,2" stops at the comma and fails, as do an empty
        // token and "inf".
        return start < at && error == std::errc() && stop == end && std::isfinite(value);
    };
    for (skipSpace(); at < data.size(); skipSpace()) {
        const char command = data[at++];
        double cx = 0, cy = 0, x = 0, y = 0;
        switch (command) {
        case 'M':
            // Operands are read before the path is touched, so a command cut short adds nothing
            // itself.
            if (!number(x) || !number(y))
                return false;
            path.moveTo(x, y);
            break;
        case 'L':
            if (!number(x) || !number(y))
                return false;
            path.lineTo(x, y);
            break;
        case 'Q':
            if (!number(cx) || !number(cy) || !number(x) || !number(y))
                return false;
            path.quadTo(cx, cy, x, y);
            break;
        case 'Z':
            path.closeSubpath();
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace DesignSystem
