#pragma once

#include "Engines/Inspection/OrderedJSON.h"

#include "AppContracts/HTTPRequestDraft.h"

#include <QString>

#include <optional>

namespace WorkspaceFeature {

// A parsed request written out as code in four languages. The writers only build
// text: nothing is run or sent. A body that reads as JSON (within the ordered JSON
// reader's depth limit) is written as a structure, any other body as a string.
struct PasteRequestSnippets
{
    // Python with the requests library (conversion id "python").
    static QString pythonRequests(const AppContracts::HTTPRequestDraft &request);
    // An HTTPie command line (conversion id "httpie").
    static QString httpie(const AppContracts::HTTPRequestDraft &request);
    // A Go program using net/http (conversion id "go").
    static QString goNetHTTP(const AppContracts::HTTPRequestDraft &request);
    // A JavaScript fetch() call (conversion id "fetch").
    static QString javaScriptFetch(const AppContracts::HTTPRequestDraft &request);

    // The body as UTF-8 text (invalid sequences replaced); none when absent or empty.
    static std::optional<QString> requestBodyText(const AppContracts::HTTPRequestDraft &request);
    // A JSON value as a Python literal, four spaces a level.
    static QString pythonLiteral(const OrderedJSON &value, int level);
};

} // namespace WorkspaceFeature
