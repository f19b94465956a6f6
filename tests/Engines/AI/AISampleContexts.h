#pragma once

// Contexts the AI tests and benchmarks share. Other folders include this header by its path
// from the tests folder.

#include "Engines/AI/QelAIContext.h"

namespace AISamples {

// An HTTP 401 answer pasted into the JSON tool, long enough to fill the prompt's 1,500
// characters of excerpt.
inline DesktopWorkspace::QelAIContext unauthorizedContext()
{
    QString body = QStringLiteral(R"({"status":401,"error":"unauthorized","message":"Token expired","path":"/v1/orders",)"
                                  R"("request_id":"req_7f3a","details":[)");
    for (int i = 0; body.size() < 1600; ++i)
        body += QStringLiteral(R"({"scope":"orders:read","granted":false,"at":"2026-12-20T06:%1:00Z"},)")
                    .arg(i % 60, 2, 10, QLatin1Char('0'));
    body.chop(1);
    body += QStringLiteral("]}");
    return DesktopWorkspace::QelAIContext(QStringLiteral("JSON"), {{DesktopWorkspace::QelAISource::Role::input, body}},
                                          {});
}

} // namespace AISamples
