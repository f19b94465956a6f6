/*
 * Both functions build their text on the first call and keep it in a local static, so later calls
 * return a shared copy of the string. The JSON text is parsed from the YAML, so an edit to the
 * generator changes both. Calling them before a timed loop keeps the building out of the
 * measurement.
 */
#pragma once

// The generated OpenAPI spec of the OpenAPI benchmarks: 6,000 paths of two operations each
// (12,000 endpoints in 40 tags), as YAML and as the same document in JSON.

#include "Engines/YAML/QelYAML.h"

#include <QString>

namespace DesktopWorkspace::QelAPIBenchSpec {

inline QString yamlSpec()
{
    static const QString text = [] {
        QString out = u"openapi: 3.1.0\ninfo:\n  title: Generated\n  version: 1.0.0\nservers:\n  - url: https://api.example.com\n"
                      u"security:\n  - bearerAuth: []\npaths:\n"_qs;
        for (int n = 0; n < 6000; ++n) {
            // Path 41 falls in Group1; each group gets 150 paths, so 300 operations.
            const QString tag = u"Group"_qs + QString::number(n % 40);
            out += u"  /resources"_qs + QString::number(n) + u"/{id}:\n"_qs;
            for (const QString &method : {u"get"_qs, u"post"_qs}) {
                // The quotes keep the status codes as string keys, where YAML would read a bare
                // 200 as a number.
                out += u"    "_qs + method + u":\n      tags: ["_qs + tag + u"]\n      summary: Operation on resource "_qs
                       + QString::number(n) + u"\n"
                         u"      parameters:\n        - name: id\n          in: path\n          required: true\n"
                         u"          schema:\n            type: string\n        - name: limit\n          in: query\n"
                         u"          schema:\n            type: integer\n            minimum: 1\n            maximum: 100\n"
                         u"      responses:\n        \"200\":\n          description: Done\n          content:\n"
                         u"            application/json:\n              example:\n                id: res_1\n"
                         u"        \"404\":\n          description: Not found\n"_qs;
            }
        }
        // Starting at column zero ends the paths mapping; bearerAuth must match the name in the
        // security list above.
        out += u"components:\n  securitySchemes:\n    bearerAuth:\n      type: http\n      scheme: bearer\n"_qs;
        return out;
    }();
    return text;
}

inline QString jsonSpec()
{
    static const QString text = QelYAML::parse(yamlSpec())->value().toJSONText();
    return text;
}

} // namespace DesktopWorkspace::QelAPIBenchSpec
