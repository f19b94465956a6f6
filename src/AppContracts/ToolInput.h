#pragma once

#include "CoreTypes/ToolKind.h"

#include <QDateTime>
#include <QString>

#include <variant>

namespace AppContracts {

// What is handed to a tool. It lives only as long as the hand-over, so it has no
// equality and no encoded form.
struct ToolInput
{
    struct Text { QString text; };
    struct JsonText { QString text; };
    struct Jwt { QString token; };
    struct OpenAPISpec { QString text; };
    struct Diff { QString left; QString right; };
    struct LogLines { QString text; };
    struct CurlCommand { QString command; };
    struct Base64 { QString text; };
    struct Uuid { QString text; };
    struct Timestamp { QDateTime date; };
    struct CryptoText { QString text; };
    struct Utility { CoreTypes::ToolKind tool; QString value; };

    using Value = std::variant<Text, JsonText, Jwt, OpenAPISpec, Diff, LogLines, CurlCommand, Base64,
                               Uuid, Timestamp, CryptoText, Utility>;

    Value value;

    // The tool that receives the input.
    CoreTypes::ToolKind tool() const;
};

} // namespace AppContracts
