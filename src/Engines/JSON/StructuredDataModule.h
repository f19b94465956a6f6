#pragma once

#include <QStringView>

namespace StructuredData {

// The module's marker.
struct StructuredDataModule
{
    StructuredDataModule() = delete;
    static constexpr QStringView name = u"StructuredData";
};

} // namespace StructuredData
