// The write-back of a repaired AI input into the page's tool.

#include "DesktopWorkspace/Shell/QelvarWorkspace.h"

#include "DesktopWorkspace/Tools/Convert/QelTextConvertState.h"
#include "DesktopWorkspace/Tools/Convert/QelUnitCompute.h"

#include "DesktopWorkspace/Shell/QelToolRows.h"
#include "HostPlatform/Cancellation.h"

namespace DesktopWorkspace {

namespace {

// Pages whose AI input describes the tool instead of holding its data: nothing of a
// repair can go back. The OCR page's input is the recognised text, which has no field
// to take a repaired version; writing it elsewhere would change nothing visible.
bool refusesRepair(ToolKind kind)
{
    switch (kind) {
    case ToolKind::crypto:
    case ToolKind::generators:
    case ToolKind::uuid:
    case ToolKind::mime:
    case ToolKind::secretScanner:
    case ToolKind::pem:
    case ToolKind::hmac:
    case ToolKind::identifiers:
    case ToolKind::ocr:
        return true;
    default:
        return false;
    }
}

// A tool's text and the AI input made from it share one buffer, so the usual match is
// decided without reading a 20 MB source.
bool sameText(const QString &a, const QString &b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

bool sameInput(const QelAIInput &a, const QelAIInput &b)
{
    if (a.kind != b.kind || a.sources.size() != b.sources.size())
        return false;
    for (qsizetype i = 0; i < a.sources.size(); ++i) {
        if (a.sources[i].role != b.sources[i].role || !sameText(a.sources[i].text, b.sources[i].text))
            return false;
    }
    return a.metadata == b.metadata;
}

} // namespace

bool QelvarWorkspace::acceptsRepair() const
{
    const std::optional<ToolKind> tool = currentTool();
    if (tool && refusesRepair(*tool))
        return false;
    // The decoder's AI input is the decoded JSON, which has no way back into a token.
    return !((tool == ToolKind::jwt || tool == ToolKind::jwtBuilder) && m_jwt.mode() != 1);
}

bool QelvarWorkspace::applyAIInput(const QelInputRepairProposal &proposal)
{
    HostPlatform::assertMainThread();
    if (!acceptsRepair())
        return false;
    const std::optional<ToolKind> tool = currentTool();
    const std::optional<QelAIInput> current = aiInput();
    if (!current || !sameInput(*current, proposal.input))
        return false;

    const QelAIInput repaired = proposal.repairedInput();
    const QString text = repaired.joinedText();
    if (!tool) {
        m_paste.setText(text);
        return true;
    }
    switch (*tool) {
    case ToolKind::json:
    case ToolKind::yaml:
    case ToolKind::xml:
        QelToolRows::setInput(*this, *tool, text);
        break;
    case ToolKind::jwt:
    case ToolKind::jwtBuilder:
        m_jwt.setClaims(text);
        break;
    case ToolKind::diff:
    case ToolKind::structuredDiff:
        // Every side is written, also an unchanged one, and each write compares again.
        for (const QelAISource &source : repaired.sources) {
            if (source.role == QelAISource::Role::before)
                m_diff.setOriginal(source.text);
            else if (source.role == QelAISource::Role::after)
                m_diff.setModified(source.text);
        }
        break;
    case ToolKind::regex:
        for (const QelAISource &source : repaired.sources) {
            if (source.role == QelAISource::Role::pattern)
                m_regex.setPattern(source.text);
            else if (source.role == QelAISource::Role::sample)
                m_regex.setText(source.text);
        }
        break;
    case ToolKind::openAPI:
        m_api.replaceInput(text);
        break;
    case ToolKind::curl:
        m_curl.setText(text);
        break;
    case ToolKind::logs:
        m_logs.setText(text);
        break;
    case ToolKind::certificate:
        m_certificate.setText(text);
        break;
    case ToolKind::base64Inspector:
        m_base64Inspector.load(text);
        break;
    case ToolKind::dateTime:
    case ToolKind::cron:
        // In timestamp mode the cron page shows the date tool, so its text goes there.
        if (m_utility.timeMode() == 1)
            m_utility.setCronText(text);
        else
            m_utility.setInput(ToolKind::dateTime, text);
        break;
    case ToolKind::units:
        // The value field of the category in front: a unit value, or the number-base value.
        if (m_utility.textConvert()->unitCategory() < QelUnitCompute::numberBase)
            m_utility.setUnitValue(text);
        else
            m_utility.setBaseValue(text);
        break;
    default:
        if (QelUtilityModel::owns(*tool))
            m_utility.setInput(*tool, text);
        else
            m_workbench.applySources(repaired.sources, *tool);
        break;
    }
    return true;
}

} // namespace DesktopWorkspace
