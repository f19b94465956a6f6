/*
 * Maps a tool kind to the place in the workspace where its input text lives. An editor listens to
 * model(), reads through text() when that model changes and writes back through setText(). The
 * three switches must agree on the owner of a kind; otherwise an editor would wait for signals
 * from one model while its text sits in another. Kinds without a case of their own go to the
 * utility model if it owns them, and otherwise to the workbench.
 */
#include "DesktopWorkspace/Shell/QelToolInputBinding.h"

#include "DesktopWorkspace/Shell/QelvarWorkspace.h"

namespace DesktopWorkspace {

// Kinds that share a case share one text: what is typed for jwt is also the text of jwtBuilder,
// and both diff tools read the left side only.
QString QelToolInputBinding::text(QelvarWorkspace &w, ToolKind kind)
{
    switch (kind) {
    case ToolKind::json:
        return w.json().text();
    case ToolKind::yaml:
        return w.yaml().text();
    case ToolKind::xml:
        return w.xml().text();
    case ToolKind::jwt:
    case ToolKind::jwtBuilder:
        return w.jwt().token();
    case ToolKind::openAPI:
        return w.api().specText();
    case ToolKind::curl:
        return w.curl().text();
    case ToolKind::logs:
        return w.logs().text();
    case ToolKind::diff:
    case ToolKind::structuredDiff:
        return w.diff().left();
    case ToolKind::generators:
    case ToolKind::uuid:
        return w.generators().input();
    case ToolKind::regex:
        return w.regex().text();
    case ToolKind::certificate:
        return w.certificate().text();
    case ToolKind::crypto:
        return w.crypto().text();
    case ToolKind::base64Inspector:
        return w.base64Inspector().input();
    case ToolKind::cron:
        return w.utility().cronText();
    case ToolKind::ocr:
        return w.ocr().plainText();
    default:
        // Ownership is asked before the workbench is used, so a kind known to both is served by
        // the utility model, here and in the two functions below.
        if (QelUtilityModel::owns(kind))
            return w.utility().input(kind);
        return w.workbench().draft(kind).text;
    }
}

// Two models take the text through a call other than a plain setter: logs through replaceInput()
// and base64Inspector through load().
void QelToolInputBinding::setText(QelvarWorkspace &w, ToolKind kind, const QString &text)
{
    switch (kind) {
    case ToolKind::json:
        w.json().setText(text);
        break;
    case ToolKind::yaml:
        w.yaml().setText(text);
        break;
    case ToolKind::xml:
        w.xml().setText(text);
        break;
    case ToolKind::jwt:
    case ToolKind::jwtBuilder:
        w.jwt().setToken(text);
        break;
    case ToolKind::openAPI:
        w.api().setSpecText(text);
        break;
    case ToolKind::curl:
        w.curl().setText(text);
        break;
    case ToolKind::logs:
        w.logs().replaceInput(text);
        break;
    case ToolKind::diff:
    case ToolKind::structuredDiff:
        w.diff().setLeft(text);
        break;
    case ToolKind::generators:
    case ToolKind::uuid:
        w.generators().setInput(text);
        break;
    case ToolKind::regex:
        w.regex().setText(text);
        break;
    case ToolKind::certificate:
        w.certificate().setText(text);
        break;
    case ToolKind::crypto:
        w.crypto().setText(text);
        break;
    case ToolKind::base64Inspector:
        w.base64Inspector().load(text);
        break;
    case ToolKind::cron:
        w.utility().setCronText(text);
        break;
    // Recognised text can be read but not typed over, so the new text is dropped, in line with
    // takesText().
    case ToolKind::ocr:
        break;
    default:
        // Unlike the read above, the write checks that the workbench supports the kind; text for a
        // kind with no owner is dropped.
        if (QelUtilityModel::owns(kind))
            w.utility().setInput(kind, text);
        else if (QelWorkbenchModel::supportedKinds().contains(kind))
            w.workbench().setText(text, kind);
        break;
    }
}

QelModel &QelToolInputBinding::model(QelvarWorkspace &w, ToolKind kind)
{
    switch (kind) {
    case ToolKind::json:
        return w.json();
    case ToolKind::yaml:
        return w.yaml();
    case ToolKind::xml:
        return w.xml();
    case ToolKind::jwt:
    case ToolKind::jwtBuilder:
        return w.jwt();
    case ToolKind::openAPI:
        return w.api();
    case ToolKind::curl:
        return w.curl();
    case ToolKind::logs:
        return w.logs();
    case ToolKind::diff:
    case ToolKind::structuredDiff:
        return w.diff();
    case ToolKind::generators:
    case ToolKind::uuid:
        return w.generators();
    case ToolKind::regex:
        return w.regex();
    case ToolKind::certificate:
        return w.certificate();
    case ToolKind::crypto:
        return w.crypto();
    case ToolKind::base64Inspector:
        return w.base64Inspector();
    case ToolKind::ocr:
        return w.ocr();
    default:
        // The cron expression has its own accessors in the utility model, so cron is named here
        // beside the ownership test.
        if (kind == ToolKind::cron || QelUtilityModel::owns(kind))
            return w.utility();
        return w.workbench();
    }
}

} // namespace DesktopWorkspace
