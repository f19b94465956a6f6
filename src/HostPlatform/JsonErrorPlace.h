#pragma once

#include "HostPlatform/JsonSerialization.h"

#include <QByteArrayView>

namespace HostPlatform {

// Where a screen says a reading error is, so every screen that shows one JSON text's error
// names the same place: the line (from 1; a line feed ends one) and the column (from 1, in
// user-perceived characters) of the error `JsonSerialization::read(utf8)` gave.
struct JsonErrorPlace
{
    qsizetype line = 1;
    qsizetype column = 1;

    static JsonErrorPlace of(const JsonError &error, QByteArrayView utf8);
};

} // namespace HostPlatform
