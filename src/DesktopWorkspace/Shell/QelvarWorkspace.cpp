#include "DesktopWorkspace/Shell/QelvarWorkspace.h"

#include "AppContracts/ClipboardService.h"
#include "DesktopWorkspace/Engines/QelFileContents.h"
#include "DesktopWorkspace/InputRepair/QelInputNotice.h"
#include "DesktopWorkspace/Kit/QelTheme.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelToolRows.h"
#include "DesktopWorkspace/Tools/QelAIToolChecks.h"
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

QString formatterKind(ToolKind kind)
{
    return kind == ToolKind::yaml ? QStringLiteral("YAML") : kind == ToolKind::xml ? QStringLiteral("XML") : QStringLiteral("JSON");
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

} // namespace

QelvarWorkspace::QelvarWorkspace(HostPlatform::UserDefaults *defaults, QObject *parent)
    : QelModel(parent)
    , m_defaults(defaults ? defaults : &HostPlatform::UserDefaults::standard())
    , m_recentTools(readRecentTools(*m_defaults))
{
    installToolAISourceChecks();
    m_curl.setOnOpenJWT([this](const QString &token) { openToolWithInput(token, ToolKind::jwt); });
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
    QelToolRows::pageShown(*this, kind);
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
    QelToolRows::receive(*this, kind, input.trimmed());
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
        m_workbench.loadMIMEFile(url);
        return;
    }
    m_crypto.hashFile(url);
    setPage(QelPage::tool(ToolKind::crypto));
}

void QelvarWorkspace::clearInput()
{
    HostPlatform::assertMainThread();
    if (const std::optional<ToolKind> tool = currentTool())
        QelToolRows::clear(*this, *tool);
    else
        m_paste.setText({});
}

QString QelvarWorkspace::outputText() const
{
    const std::optional<ToolKind> tool = currentTool();
    return tool ? QelToolRows::output(rowsWorkspace(), *tool) : QString();
}

QFuture<QString> QelvarWorkspace::outputForSaving()
{
    HostPlatform::assertMainThread();
    const std::optional<ToolKind> tool = currentTool();
    return tool ? QelToolRows::outputForSaving(*this, *tool) : QtFuture::makeReadyFuture(QString());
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
    return tool ? QelToolRows::fileName(rowsWorkspace(), *tool) : QStringLiteral("Paste.txt");
}

std::optional<QelAIInput> QelvarWorkspace::aiInput() const
{
    const std::optional<ToolKind> tool = currentTool();
    if (!tool) {
        if (!m_paste.hasText())
            return std::nullopt;
        const std::optional<QelPasteDetection> &detected = m_paste.work().value();
        return QelAIInput{detected ? detected->target.title() : QStringLiteral("Text"),
                          {{QelAISource::Role::input, m_paste.text()}},
                          {}};
    }
    // The generators are described by their kind and count alone: never the HMAC key or message.
    if (*tool == ToolKind::generators || *tool == ToolKind::uuid) {
        return QelAIInput{tool->rawValue(),
                          {},
                          {{QStringLiteral("type"), QelGeneratorModel::rawValue(m_generators.type())},
                           {QStringLiteral("count"), QString::number(m_generators.options().count)}}};
    }
    // The builder hands over the claims it signs, never a key; the decoder stays as it was.
    if ((*tool == ToolKind::jwt || *tool == ToolKind::jwtBuilder) && m_jwt.mode() == 1) {
        if (m_jwt.claims().isEmpty())
            return std::nullopt;
        return QelAIInput{QStringLiteral("JWT"),
                          {{QelAISource::Role::input, m_jwt.claims()}},
                          {{QStringLiteral("purpose"), QStringLiteral("JWT signing claims; keys are omitted")}}};
    }
    // The two-text tools give each text its own role, so a repair can go back side by side.
    if (*tool == ToolKind::diff || *tool == ToolKind::structuredDiff) {
        if (m_diff.original().isEmpty() && m_diff.modified().isEmpty())
            return std::nullopt;
        return QelAIInput{QStringLiteral("Diff"),
                          {{QelAISource::Role::before, m_diff.original()}, {QelAISource::Role::after, m_diff.modified()}},
                          {}};
    }
    if (*tool == ToolKind::regex) {
        if (m_regex.pattern().isEmpty() && m_regex.text().isEmpty())
            return std::nullopt;
        return QelAIInput{QStringLiteral("Regex"),
                          {{QelAISource::Role::pattern, m_regex.pattern()}, {QelAISource::Role::sample, m_regex.text()}},
                          {{QStringLiteral("flags"), QString()}}};
    }
    // The date tool and the cron tool share one text per mode, and the mode says which.
    if (*tool == ToolKind::dateTime || *tool == ToolKind::cron) {
        const bool cron = m_utility.timeMode() == 1;
        const QString text = cron ? m_utility.cronText() : m_utility.input(ToolKind::dateTime);
        if (text.isEmpty())
            return std::nullopt;
        return QelAIInput{QStringLiteral("Date & Time"),
                          {{QelAISource::Role::input, text}},
                          {{QStringLiteral("mode"), cron ? QStringLiteral("Cron") : QStringLiteral("Timestamp")}}};
    }
    const QString text = QelToolRows::input(rowsWorkspace(), *tool);
    if (text.isEmpty())
        return std::nullopt;
    // The converter's formats are part of its input: a repair made for one pair is stale
    // for another.
    if (*tool == ToolKind::convert) {
        const QelDataFormat from = QelDataFormat::fromRawValue(m_utility.convertFrom())
                                       .value_or(QelDataFormat::detect(QStringView(text).first(std::min<qsizetype>(text.size(), 6000))));
        const QString to = QelDataFormat::fromRawValue(m_utility.convertTo())
                               .transform([](QelDataFormat format) { return format.title(); })
                               .value_or(QStringLiteral("YAML"));
        return QelAIInput{QStringLiteral("Data Converter"),
                          {{QelAISource::Role::input, text}},
                          {{QStringLiteral("source_format"), from.title()}, {QStringLiteral("target_format"), to}}};
    }
    // YAML and XML are formatter pages here: their text is the formatter's, not a draft.
    if (*tool == ToolKind::json || *tool == ToolKind::yaml || *tool == ToolKind::xml)
        return QelAIInput{formatterKind(*tool), {{QelAISource::Role::input, text}}, {}};
    // The workbench decides what of its drafts the AI may see (never keys or raw bytes).
    if (QelWorkbenchModel::supportedKinds().contains(*tool))
        return m_workbench.aiContext(*tool);
    // The cron tool is read as its report: the explanation and the next runs, not just the fields.
    if (*tool == ToolKind::cron) {
        const QString report = outputText();
        if (report.isEmpty())
            return std::nullopt;
        return QelAIInput{tool->rawValue(), {{QelAISource::Role::input, report}}, {}};
    }
    return QelAIInput{tool->rawValue(), {{QelAISource::Role::input, text}}, {}};
}

void QelvarWorkspace::loadSample()
{
    HostPlatform::assertMainThread();
    const std::optional<ToolKind> tool = currentTool();
    if (!tool)
        return;
    QelToolRows::loadSample(*this, *tool, QDateTime::currentDateTimeUtc());
    setInputOpen(*tool, true);
}

void QelvarWorkspace::setInputOpen(ToolKind kind, bool open)
{
    if (inputOpen(kind) == open)
        return;
    m_inputOpen.insert(kind, open);
    Q_EMIT inputOpenChanged(kind);
    Q_EMIT changed();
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
