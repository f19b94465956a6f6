#pragma once

// The values of the YAML test suite's cases, for the tests that read the suite with the
// workspace's YAML reader, directly or through a screen that reads with it.

#include "Support/ConformanceSuite.h"

#include "Engines/JSON/QelJSON.h"

#include <QList>
#include <QString>

// The JSON texts of an in.json, one value per document of the stream.
inline QList<DesktopWorkspace::QelJSON> yamlSuiteValues(const QString &json)
{
    QList<DesktopWorkspace::QelJSON> values;
    for (const QString &piece : concatenatedJSONTexts(json)) {
        auto value = DesktopWorkspace::QelJSON::parse(piece);
        if (!value)
            qFatal("bad expected JSON: %s", qPrintable(value.error().message));
        values.append(*value);
    }
    return values;
}

// Equal as JSON values: members in any order, numbers by value (a reader keeps the written
// text of a number, the suite writes its own).
inline bool sameYAMLValue(const DesktopWorkspace::QelJSON &read, const DesktopWorkspace::QelJSON &expected)
{
    using DesktopWorkspace::QelJSON;
    if (read.kind() != expected.kind())
        return false;
    if (expected.isNumber())
        return read.toNumber() == expected.toNumber();
    if (expected.isString())
        return read.toString() == expected.toString();
    if (expected.isArray()) {
        if (read.size() != expected.size())
            return false;
        for (qsizetype k = 0; k < expected.size(); ++k)
            if (!sameYAMLValue(read.items()[size_t(k)], expected.items()[size_t(k)]))
                return false;
        return true;
    }
    if (expected.isObject()) {
        if (read.size() != expected.size())
            return false;
        for (const QelJSON::Member &member : expected.members()) {
            const QelJSON *found = read.find(member.key.view());
            if (!found || !sameYAMLValue(*found, member.value))
                return false;
        }
        return true;
    }
    return read.toBool() == expected.toBool();
}
