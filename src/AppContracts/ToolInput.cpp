/*
 * Picks the tool for an input from the alternative its variant holds, without looking at the text
 * inside.
 */
#include "AppContracts/ToolInput.h"

namespace AppContracts {

namespace {

using CoreTypes::ToolKind;

struct Receiver
{
    // Plain text has no tool of its own and shares the JSON tool with JsonText.
    ToolKind operator()(const ToolInput::Text &) const { return ToolKind::json; }
    ToolKind operator()(const ToolInput::JsonText &) const { return ToolKind::json; }
    ToolKind operator()(const ToolInput::Jwt &) const { return ToolKind::jwt; }
    ToolKind operator()(const ToolInput::OpenAPISpec &) const { return ToolKind::openAPI; }
    ToolKind operator()(const ToolInput::Diff &) const { return ToolKind::diff; }
    ToolKind operator()(const ToolInput::LogLines &) const { return ToolKind::logs; }
    ToolKind operator()(const ToolInput::CurlCommand &) const { return ToolKind::curl; }
    ToolKind operator()(const ToolInput::Base64 &) const { return ToolKind::base64; }
    ToolKind operator()(const ToolInput::Uuid &) const { return ToolKind::generators; }
    ToolKind operator()(const ToolInput::Timestamp &) const { return ToolKind::generators; }
    ToolKind operator()(const ToolInput::CryptoText &) const { return ToolKind::crypto; }
    // The one alternative that names its destination itself, so the answer varies with the data.
    ToolKind operator()(const ToolInput::Utility &input) const { return input.tool; }
};

} // namespace

CoreTypes::ToolKind ToolInput::tool() const
{
    // Receiver has no catch-all overload, so a new alternative in the variant does not compile
    // until it gets one here.
    return std::visit(Receiver{}, value);
}

} // namespace AppContracts
