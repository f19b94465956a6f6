#pragma once

#include "CoreTypes/ContractSet.h"

#include <QString>

namespace AppContracts {

// Where a setting lives and what it is worth when nothing usable is stored. Nothing
// registers keys; the value type needs a SettingsCodec (AppContracts/SettingsCodec.h).
template<typename Set, typename T>
struct BasicSettingsKey
{
    using Value = T;

    QString name; // the key's own name; a store may put a prefix in front of it
    T defaultValue;
};

template<typename T>
using SettingsKey = BasicSettingsKey<CoreTypes::SharedContracts, T>;

} // namespace AppContracts
