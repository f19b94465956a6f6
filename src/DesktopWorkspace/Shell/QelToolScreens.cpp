#include "DesktopWorkspace/Shell/QelToolScreens.h"

#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "DesktopWorkspace/Tools/CSV/QelCSVView.h"
#include "DesktopWorkspace/Tools/Convert/QelTextConvertPage.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlToolView.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsToolView.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffToolView.h"
#include "DesktopWorkspace/Tools/Diff/QelStructuredDiffView.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterView.h"
#include "DesktopWorkspace/Tools/Generators/QelGeneratorToolView.h"
#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLView.h"
#include "DesktopWorkspace/Tools/JSONQuery/QelJSONQueryView.h"
#include "DesktopWorkspace/Tools/Logs/QelLogToolView.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIToolView.h"
#include "DesktopWorkspace/Tools/Regex/QelRegexToolView.h"
#include "DesktopWorkspace/Tools/Schema/QelSchemaView.h"
#include "DesktopWorkspace/Tools/Security/QelBase64InspectorView.h"
#include "DesktopWorkspace/Tools/Security/QelCertificateView.h"
#include "DesktopWorkspace/Tools/Security/QelCryptoView.h"
#include "DesktopWorkspace/Tools/Security/QelEscapeView.h"
#include "DesktopWorkspace/Tools/Security/QelHMACView.h"
#include "DesktopWorkspace/Tools/Security/QelIdentifierView.h"
#include "DesktopWorkspace/Tools/Security/QelPEMView.h"
#include "DesktopWorkspace/Tools/Security/QelJWTDecoderView.h"
#include "DesktopWorkspace/Tools/Security/QelJWTEncoderView.h"
#include "DesktopWorkspace/Tools/Security/QelOAuthView.h"
#include "DesktopWorkspace/Tools/Security/QelSecretRedactorView.h"
#include "DesktopWorkspace/Tools/SQL/QelSQLFormatterView.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLView.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkToolView.h"
#include "DesktopWorkspace/Tools/OCR/QelOCRToolView.h"
#include "DesktopWorkspace/Tools/XPath/QelXPathView.h"

#include <QList>

namespace DesktopWorkspace {

namespace {

struct Row
{
    QList<ToolKind> tools;
    QelToolScreens::Make make;
};

// One row per screen, added with the screen.
const QList<Row> &rows()
{
    static const QList<Row> all{
        // One formatter page for the three, each on its own model.
        {{ToolKind::json},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelJSONToolView(c.workspace.json()); }},
        {{ToolKind::yaml},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelJSONToolView(c.workspace.yaml()); }},
        {{ToolKind::xml},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelJSONToolView(c.workspace.xml()); }},
        {{ToolKind::sql},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelSQLFormatterView(c.workspace.utility()); }},
        {{ToolKind::diff},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelDiffToolView(c.workspace.diff()); }},
        {{ToolKind::csv},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelCSVView(c.workspace.workbench()); }},
        {{ToolKind::structuredDiff},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelStructuredDiffView(c.workspace.diff()); }},
        {{ToolKind::toml},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelTOMLView(c.workspace.workbench()); }},
        {{ToolKind::xpath},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelXPathView(c.workspace.workbench()); }},
        {{ToolKind::jsonQuery},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelJSONQueryView(c.workspace.workbench()); }},
        {{ToolKind::jsonSchema},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelSchemaView(c.workspace.workbench()); }},
        {{ToolKind::graphql},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelGraphQLView(c.workspace.workbench()); }},
        {{ToolKind::regex},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelRegexToolView(c.workspace.regex()); }},
        {{ToolKind::logs},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelLogToolView(c.workspace.logs()); }},
        {{ToolKind::openAPI},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelAPIToolView(c.workspace.api()); }},
        {{ToolKind::ocr},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelOCRToolView(c.workspace.ocr()); }},
        // The UUID tool is the generators page on its UUID kind.
        {{ToolKind::generators, ToolKind::uuid},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelGeneratorToolView(c.workspace.generators()); }},
        {{ToolKind::cron, ToolKind::envDiff, ToolKind::permissions, ToolKind::gitPatch, ToolKind::stackTrace,
          ToolKind::timestamps, ToolKind::jsonLogs, ToolKind::compose, ToolKind::kubernetes},
         [](const QelToolScreenContext &c) -> QWidget * {
             return new QelDevOpsToolView(c.tool, c.workspace.workbench(), c.workspace.utility());
         }},
        {{ToolKind::base64Inspector},
         [](const QelToolScreenContext &c) -> QWidget * {
             return new QelBase64InspectorView(c.workspace.base64Inspector(), c.openInJSON);
         }},
        // "Encode & Escape".
        {{ToolKind::base64},
         [](const QelToolScreenContext &c) -> QWidget * {
             return new QelEscapeView(c.workspace.escape(), c.workspace.utility(), c.copyFlash);
         }},
        {{ToolKind::identifiers},
         [](const QelToolScreenContext &c) -> QWidget * {
             return new QelIdentifierView(c.workspace.workbench(), c.workspace.identifiers());
         }},
        {{ToolKind::dateTime, ToolKind::color, ToolKind::environment, ToolKind::units, ToolKind::convert,
          ToolKind::text, ToolKind::markdown, ToolKind::html},
         [](const QelToolScreenContext &c) {
             return QelTextConvertPage::make(c.tool, c.workspace.utility(), c.workspace.workbench());
         }},
        {{ToolKind::hmac},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelHMACView(c.workspace.workbench(), c.tool); }},
        {{ToolKind::certificate},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelCertificateView(c.workspace.certificate()); }},
        {{ToolKind::pem},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelPEMView(c.workspace.workbench(), c.tool); }},
        {{ToolKind::crypto},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelCryptoView(c.workspace.crypto()); }},
        {{ToolKind::curl},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelCurlToolView(c.workspace.curl()); }},
        {{ToolKind::jwt},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelJWTDecoderView(c.workspace.jwt()); }},
        {{ToolKind::jwtBuilder},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelJWTEncoderView(c.workspace.jwt(), c.openDecoder); }},
        {{ToolKind::oauth},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelOAuthView(c.workspace.workbench()); }},
        {{ToolKind::secretScanner},
         [](const QelToolScreenContext &c) -> QWidget * { return new QelSecretRedactorView(c.workspace.workbench()); }},
        {QelNetworkToolView::kinds(),
         [](const QelToolScreenContext &c) -> QWidget * {
             return QelNetworkToolView::make(c.tool, c.workspace.utility(), c.workspace.workbench());
         }},
    };
    return all;
}

} // namespace

QelToolScreens::Make QelToolScreens::maker(ToolKind tool)
{
    for (const Row &row : rows()) {
        if (row.tools.contains(tool))
            return row.make;
    }
    return nullptr;
}

bool QelToolScreens::opensAfresh(ToolKind tool)
{
    return QelDevOpsToolView::hasScreen(tool);
}

} // namespace DesktopWorkspace
