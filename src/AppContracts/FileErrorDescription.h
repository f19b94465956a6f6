#pragma once

#include "CoreTypes/CraftelError.h"

#include <QString>

namespace AppContracts {

// What opening a file says when the file service cannot give its contents.
inline constexpr auto fileTooLargeMessage = "This file is larger than 50 MB, too large to open here.";
inline constexpr auto fileUnreadableMessage = "Quillbox couldn't read this file.";

// The sentence for a failed read or save of FileAccessService, with the file system's own
// description in parentheses where it gave one.
QString fileErrorDescription(const CoreTypes::CraftelError &error);

} // namespace AppContracts
