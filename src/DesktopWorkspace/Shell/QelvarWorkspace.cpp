#include "DesktopWorkspace/Shell/QelvarWorkspace.h"

#include "AppContracts/ClipboardService.h"
#include "DesktopWorkspace/Engines/QelFileContents.h"
#include "DesktopWorkspace/InputRepair/QelInputNotice.h"
#include "DesktopWorkspace/Kit/QelTheme.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "HostPlatform/UserDefaults.h"

#include <QStringList>

namespace DesktopWorkspace {

namespace {

const QString recentToolsKey = QStringLiteral("quillbox.home.recentTools.v1");
constexpr qsizetype maximumRecentTools = 6;

QList<ToolKind> readRecentTools(const HostPlatform::UserDefaults &defaults)
{
    QList<ToolKind> kinds;
    for (const QString &raw : defaults.stringList(recentToolsKey).value_or(QStringList{})) {
        const std::optional<ToolKind> kind = ToolKind::fromRawValue(raw);
        if (kind && !kinds.contains(*kind) && kinds.size() < maximumRecentTools)
            kinds.append(*kind);
    }
    return kinds;
}

// A token handed over from Home: without a leading "Bearer " and without white space.
QString bareToken(const QString &text)
{
    QString token = text.trimmed();
    if (token.startsWith(u"Bearer ", Qt::CaseInsensitive))
        token = token.mid(7);
    token.removeIf([](QChar c) { return c.isSpace(); });
    return token;
}

QString workbenchExtension(ToolKind kind)
{
    switch (kind) {
    case ToolKind::csv:
        return QStringLiteral("csv");
    case ToolKind::yaml:
    case ToolKind::compose:
    case ToolKind::kubernetes:
        return QStringLiteral("yaml");
    case ToolKind::xml:
        return QStringLiteral("xml");
    case ToolKind::toml:
        return QStringLiteral("toml");
    case ToolKind::markdown:
        return QStringLiteral("md");
    case ToolKind::html:
        return QStringLiteral("html");
    case ToolKind::jsonSchema:
    case ToolKind::jsonQuery:
    case ToolKind::jsonLogs:
        return QStringLiteral("json");
    case ToolKind::gitPatch:
        return QStringLiteral("patch");
    default:
        return QStringLiteral("txt");
    }
}

} // namespace

QelvarWorkspace::QelvarWorkspace(HostPlatform::UserDefaults *defaults, QObject *parent)
    : QelModel(parent)
    , m_defaults(defaults ? defaults : &HostPlatform::UserDefaults::standard())
    , m_recentTools(readRecentTools(*m_defaults))
{
}

QelvarWorkspace::~QelvarWorkspace()
{
    disconnect(m_pendingDetection);
}

void QelvarWorkspace::setPage(QelPage page)
{
    HostPlatform::assertMainThread();
    const bool changedPage = m_page != page;
    m_page = page;
    pageDidChange();
    if (changedPage) {
        Q_EMIT pageChanged();
        Q_EMIT changed();
    }
}

void QelvarWorkspace::pageDidChange()
{
    if (!m_page.isTool())
        return;
    const ToolKind kind = m_page.toolKind();
    if (kind == ToolKind::jwt)
        m_jwt.setMode(0);
    else if (kind == ToolKind::jwtBuilder)
        m_jwt.setMode(1);
    recordRecentTool(kind);
}

void QelvarWorkspace::recordRecentTool(ToolKind kind)
{
    QList<ToolKind> recent = m_recentTools;
    recent.removeAll(kind);
    recent.prepend(kind);
    if (recent.size() > maximumRecentTools)
        recent.resize(maximumRecentTools);
    if (recent == m_recentTools)
        return;
    m_recentTools = recent;
    QStringList raw;
    for (ToolKind tool : std::as_const(m_recentTools))
        raw.append(tool.rawValue());
    m_defaults->setValue(recentToolsKey, raw);
    Q_EMIT changed();
}

bool QelvarWorkspace::isDark() const
{
    return qelThemeIsDark(m_themeName, m_systemIsDark);
}

void QelvarWorkspace::setSourceImage(const QImage &image, std::optional<ToolKind> tool)
{
    m_sourceImage = image;
    m_sourceImageTool = tool;
    Q_EMIT changed();
}

std::optional<ToolKind> QelvarWorkspace::currentTool() const
{
    if (m_page.isPaste())
        return std::nullopt;
    return m_page.toolKind();
}

void QelvarWorkspace::selectTool(ToolKind kind)
{
    if (kind == ToolKind::uuid) {
        m_generators.setType(QelGeneratorModel::Kind::uuid);
        setPage(QelPage::tool(ToolKind::generators));
        return;
    }
    if (kind == ToolKind::cron)
        m_utility.setTimeMode(1);
    setPage(QelPage::tool(kind));
}

void QelvarWorkspace::openToolWithInput(const QString &input, ToolKind kind)
{
    const QString text = input.trimmed();
    switch (kind) {
    case ToolKind::json:
        m_json.setText(text);
        break;
    case ToolKind::yaml:
        m_yaml.setText(text);
        break;
    case ToolKind::xml:
        m_xml.setText(text);
        break;
    case ToolKind::jwt:
    case ToolKind::jwtBuilder:
        m_jwt.setToken(text);
        break;
    case ToolKind::openAPI:
        m_api.setSpecText(text);
        break;
    case ToolKind::curl:
        m_curl.setText(text);
        break;
    case ToolKind::logs:
        m_logs.replaceInput(text);
        break;
    case ToolKind::diff:
    case ToolKind::structuredDiff:
        m_diff.setLeft(text);
        break;
    case ToolKind::generators:
    case ToolKind::uuid:
        m_generators.setInput(text);
        break;
    case ToolKind::regex:
        m_regex.setText(text);
        break;
    case ToolKind::certificate:
        m_certificate.setText(text);
        break;
    case ToolKind::crypto:
        m_crypto.setText(text);
        break;
    case ToolKind::base64Inspector:
        m_base64Inspector.load(text);
        break;
    case ToolKind::cron:
        m_utility.setCronText(text);
        break;
    case ToolKind::ocr:
        break; // takes images, not text
    default:
        if (QelUtilityModel::owns(kind))
            m_utility.setInput(kind, text);
        else if (QelWorkbenchModel::supportedKinds().contains(kind))
            m_workbench.setText(text, kind);
        break;
    }
    selectTool(kind);
}

void QelvarWorkspace::openPasteTarget(QelPasteTarget target, const QString &text)
{
    const ToolKind tool = target.tool();
    openToolWithInput(tool == ToolKind::jwt ? bareToken(text) : text.trimmed(), tool);
}

void QelvarWorkspace::receivePaste(const QString &text)
{
    if (const std::optional<QString> refusal = QelInputNotice::pasteLimitMessage(text)) {
        QelInputNotice::shared().setMessage(refusal);
        return;
    }
    m_paste.setText(text);
    setPage(QelPage::paste());
}

void QelvarWorkspace::pasteFromClipboard()
{
    setPage(QelPage::paste());
    if (!m_clipboard)
        return;
    const std::optional<QString> text = m_clipboard->readString();
    if (text && !text->isEmpty())
        receivePaste(*text);
}

void QelvarWorkspace::openDetectedPaste()
{
    disconnect(m_pendingDetection);
    auto open = [this, revision = m_paste.revision()] {
        if (!m_page.isPaste() || m_paste.revision() != revision || !m_paste.hasText())
            return;
        m_paste.setPickerOpen(false);
        const std::optional<QelPasteTarget> picked = m_paste.target();
        const auto &detected = m_paste.work().value();
        if (picked)
            openPasteTarget(*picked, m_paste.text());
        else if (detected)
            openPasteTarget(detected->target, m_paste.text());
    };
    if (m_paste.detectionIsCurrent()) {
        open();
        return;
    }
    m_pendingDetection = connect(&m_paste.work(), &QelLatestWorkBase::isWorkingChanged, this, [this, open] {
        if (m_paste.work().isWorking())
            return;
        disconnect(m_pendingDetection);
        if (m_paste.detectionIsCurrent())
            open();
    });
}

void QelvarWorkspace::openFileContents(const QelFileContents &contents)
{
    QelFileContents::openInWorkspace(contents, *this);
}

bool QelvarWorkspace::acceptsFileURL() const
{
    return m_page.isTool(ToolKind::mime) || (m_page.isTool(ToolKind::crypto) && m_crypto.mode() == 0);
}

void QelvarWorkspace::openFileURL(const QUrl &url)
{
    if (m_page.isTool(ToolKind::mime)) {
        m_workbench.setText(url.toLocalFile(), ToolKind::mime);
        return;
    }
    m_crypto.hashFile(url);
    setPage(QelPage::tool(ToolKind::crypto));
}

void QelvarWorkspace::clearInput()
{
    HostPlatform::assertMainThread();
    const std::optional<ToolKind> tool = currentTool();
    if (!tool) {
        m_paste.setText({});
        return;
    }
    switch (*tool) {
    case ToolKind::diff:
    case ToolKind::structuredDiff:
        m_diff.clear();
        break;
    case ToolKind::logs:
        m_logs.clearFilters();
        break;
    case ToolKind::ocr:
        m_ocr.clear();
        break;
    case ToolKind::openAPI:
        m_api.setSpecText({});
        break;
    default:
        openToolWithInput({}, *tool);
        break;
    }
}

QString QelvarWorkspace::outputText() const
{
    const std::optional<ToolKind> tool = currentTool();
    if (!tool)
        return {};
    switch (*tool) {
    case ToolKind::json:
        return m_json.outputText();
    case ToolKind::yaml:
        return m_yaml.outputText();
    case ToolKind::xml:
        return m_xml.outputText();
    case ToolKind::jwt:
        return m_jwt.payloadText();
    case ToolKind::jwtBuilder:
        return m_jwt.encoded();
    case ToolKind::openAPI:
        return m_api.curlCommand();
    case ToolKind::curl:
        return m_curl.outputText();
    case ToolKind::logs:
        return m_logs.outputText();
    case ToolKind::diff:
    case ToolKind::structuredDiff:
        return m_diff.outputText();
    case ToolKind::generators:
        return m_generators.outputText();
    case ToolKind::regex:
        return m_regex.outputText();
    case ToolKind::ocr:
        return m_ocr.outputText();
    case ToolKind::crypto:
        return m_crypto.outputText();
    case ToolKind::certificate:
        return m_certificate.outputText();
    case ToolKind::base64:
        return m_escape.outputText();
    case ToolKind::base64Inspector:
        return m_base64Inspector.outputText();
    case ToolKind::identifiers:
        if (m_identifiers.generating())
            return m_identifiers.ids().join(u'\n');
        return m_workbench.outputText(*tool);
    default:
        if (QelUtilityModel::owns(*tool))
            return m_utility.outputText(*tool);
        return m_workbench.outputText(*tool);
    }
}

void QelvarWorkspace::copyOutput()
{
    const QString text = outputText();
    if (m_clipboard && !text.isEmpty())
        m_clipboard->writeString(text);
}

QString QelvarWorkspace::suggestedOutputFileName() const
{
    const std::optional<ToolKind> tool = currentTool();
    if (!tool)
        return QStringLiteral("Paste.txt");
    switch (*tool) {
    case ToolKind::json:
        return QStringLiteral("Formatted.") + m_json.outputExtension();
    case ToolKind::jwt:
    case ToolKind::jwtBuilder:
        return m_jwt.mode() == 0 ? QStringLiteral("Payload.json") : QStringLiteral("Token.txt");
    case ToolKind::diff:
        return QStringLiteral("Changes.patch");
    case ToolKind::structuredDiff:
        return QStringLiteral("Changes.json");
    case ToolKind::openAPI:
        return QStringLiteral("Request.sh");
    case ToolKind::curl:
        return QStringLiteral("Request.") + m_curl.snippetExtension();
    case ToolKind::logs:
        return QStringLiteral("Logs.log");
    case ToolKind::sql:
        return QStringLiteral("Query.sql");
    case ToolKind::convert:
        return QStringLiteral("Converted.json");
    case ToolKind::environment:
        return QStringLiteral("Environment.env");
    case ToolKind::ocr:
        return m_ocr.view() == QelOCRModel::View::json ? QStringLiteral("Recognised text.json")
                                                        : QStringLiteral("Recognised text.txt");
    default:
        break;
    }
    QString name = QelToolInfo::forTool(*tool).name;
    name.replace(u" & "_qs, u" and "_qs).replace(u'/', u'-');
    QString extension = QStringLiteral("txt");
    if (*tool == ToolKind::yaml)
        extension = m_yaml.outputExtension();
    else if (*tool == ToolKind::xml)
        extension = m_xml.outputExtension();
    else if (QelWorkbenchModel::supportedKinds().contains(*tool))
        extension = workbenchExtension(*tool);
    return name + u'.' + extension;
}

QString QelvarWorkspace::inputText(ToolKind kind) const
{
    switch (kind) {
    case ToolKind::json:
        return m_json.text();
    case ToolKind::yaml:
        return m_yaml.text();
    case ToolKind::xml:
        return m_xml.text();
    case ToolKind::jwt:
    case ToolKind::jwtBuilder:
        return m_jwt.token();
    case ToolKind::openAPI:
        return m_api.specText();
    case ToolKind::curl:
        return m_curl.text();
    case ToolKind::logs:
        return m_logs.text();
    case ToolKind::diff:
    case ToolKind::structuredDiff:
        return m_diff.left();
    case ToolKind::generators:
        return m_generators.input();
    case ToolKind::regex:
        return m_regex.text();
    case ToolKind::certificate:
        return m_certificate.text();
    case ToolKind::crypto:
        return m_crypto.text();
    case ToolKind::base64Inspector:
        return m_base64Inspector.input();
    case ToolKind::cron:
        return m_utility.cronText();
    case ToolKind::ocr:
        return m_ocr.plainText();
    default:
        if (QelUtilityModel::owns(kind))
            return m_utility.input(kind);
        return m_workbench.draft(kind).text;
    }
}

std::optional<QelAIInput> QelvarWorkspace::aiInput() const
{
    const std::optional<ToolKind> tool = currentTool();
    if (!tool)
        return std::nullopt;
    const QString text = inputText(*tool);
    if (text.isEmpty())
        return std::nullopt;
    // The workbench decides what of its drafts the AI may see (never keys or raw bytes).
    if (QelWorkbenchModel::supportedKinds().contains(*tool))
        return m_workbench.aiContext(*tool);
    return QelAIInput{tool->rawValue(), {{QStringLiteral("input"), text}}, {}};
}

QList<std::pair<ToolKind, QString>> QelvarWorkspace::orderedTools(const HostPlatform::UserDefaults &defaults)
{
    const QList<ToolKind> favorites = QelToolInfo::favorites(defaults);
    QList<std::pair<ToolKind, QString>> tools;
    for (ToolKind kind : favorites)
        tools.append({kind, QelToolInfo::forTool(kind).name});
    for (const QelToolInfo &row : QelToolInfo::ordered()) {
        if (!favorites.contains(row.id))
            tools.append({row.id, row.name});
    }
    return tools;
}

} // namespace DesktopWorkspace
