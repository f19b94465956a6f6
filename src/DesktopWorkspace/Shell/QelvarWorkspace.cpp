/*
 * Routes text, files and page changes to the tool models and announces the result through
 * pageChanged and changed. Text for a tool passes through openToolWithInput, which fills the model
 * by way of QelToolRows and then shows the page; page changes end in setPage, which also keeps the
 * stored list of recent tools. Two jobs finish later, the detection of the Home text and the
 * search for a better tool for an opened file, so their results are checked against the page on
 * arrival. Clearing, output, file names and samples are looked up in QelToolRows for the current
 * tool, with a fallback of their own on Home.
 */
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"

#include "AppContracts/ClipboardService.h"
#include "Engines/Security/JWTVerdict.h"
#include "Engines/Files/QelFileContents.h"
#include "Engines/InputRepair/QelInputNotice.h"
#include "ScreenKit/QelTheme.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelToolRows.h"
#include "DesktopWorkspace/Tools/QelAIToolChecks.h"
#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/UserDefaults.h"

#include <QStringList>

namespace DesktopWorkspace {

namespace {

const QString recentToolsKey = QStringLiteral("quillbox.home.recentTools.v1");
constexpr qsizetype maximumRecentTools = 6;

// Unknown names, repeats and entries past the sixth are dropped, so the list starts valid whatever
// the store holds: jwt, an unknown name, jwt, diff is read as jwt, diff.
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

} // namespace

// The recent tools are read through m_defaults, so that member must stay declared before
// m_recentTools: members are initialised in declaration order.
QelvarWorkspace::QelvarWorkspace(HostPlatform::UserDefaults *defaults, QObject *parent)
    : QelModel(parent)
    , m_defaults(defaults ? defaults : &HostPlatform::UserDefaults::standard())
    , m_recentTools(readRecentTools(*m_defaults))
{
    installToolAISourceChecks();
    connectAIInputSignals();
    // An empty result leaves the offer as it is, and a result that arrives once Home is shown is
    // discarded.
    connect(&m_fileOfferWork, &QelLatestWorkBase::valueChanged, this, [this] {
        std::optional<FileOffer> offer = m_fileOfferWork.takeValue();
        if (offer && m_page.isTool() && m_fileOffer != offer) {
            m_fileOffer = std::move(offer);
            Q_EMIT changed();
        }
    });
    m_curl.setOnOpenJWT([this](const QString &token) { openToolWithInput(token, ToolKind::jwt); });
}

QelvarWorkspace::~QelvarWorkspace()
{
    // The connection's context is this object, which Qt disconnects only in the QObject
    // destructor, after the members are gone. Cutting it here keeps a late signal from running the
    // handler on destroyed models.
    disconnect(m_pendingDetection);
}

void QelvarWorkspace::setPage(QelPage page)
{
    HostPlatform::assertMainThread();
    const bool changedPage = m_page != page;
    m_page = page;
    // Runs before pageChanged is emitted, so its listeners already find the recent tools in their
    // new order.
    pageDidChange();
    if (changedPage) {
        // The offer was about the file the page before was given.
        m_fileOfferWork.cancel();
        // Cleared without a signal of its own, as the changed below covers it.
        m_fileOffer.reset();
        // What the screen left behind may have held a large input.
        HostPlatform::trimFreedMemorySoon();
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
    // Works on a copy so that an unchanged order costs neither a write nor a signal. With a, b, c
    // stored, opening b gives b, a, c; opening b again changes nothing. A seventh tool pushes out
    // the oldest.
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
    // The page becomes the generators page, so currentTool and the recent tools report generators,
    // not uuid. The type is set first so that the page appears with it.
    if (kind == ToolKind::uuid) {
        m_generators.setType(QelGeneratorModel::Kind::uuid);
        setPage(QelPage::tool(ToolKind::generators));
        return;
    }
    if (kind == ToolKind::cron)
        m_utility.setTimeMode(1);
    setPage(QelPage::tool(kind));
}

// The text as it came, every byte: a file opened or text pasted into a tool may start with
// the indentation of its first line or end with the line break a diff or a hash counts. Only
// a token is trimmed, as the decoder reads it.
void QelvarWorkspace::openToolWithInput(const QString &input, ToolKind kind)
{
    const bool token = kind == ToolKind::jwt || kind == ToolKind::jwtBuilder;
    // The model is filled before the page changes, so whoever reacts to pageChanged reads the new
    // text.
    QelToolRows::receive(*this, kind, token ? input.trimmed() : input);
    selectTool(kind);
}

void QelvarWorkspace::openPasteTarget(QelPasteTarget target, const QString &text)
{
    const ToolKind tool = target.tool();
    // A patch's last line feed and an HTTP message's blank line and body are part of them.
    const bool whole = tool == ToolKind::gitPatch || tool == ToolKind::http;
    // Three cases: a JWT is cut out of the text, a patch or HTTP message goes whole, and the rest
    // loses its outer white space, so a pasted " 42 " arrives as "42".
    openToolWithInput(tool == ToolKind::jwt ? JWTFeature::tokenInText(text) : whole ? text : text.trimmed(), tool);
}

void QelvarWorkspace::receivePaste(const QString &text)
{
    if (const std::optional<QString> refusal = QelInputNotice::pasteLimitMessage(text)) {
        QelInputNotice::shared().setMessage(refusal);
        return;
    }
    m_paste.receive(text);
    setPage(QelPage::paste());
}

void QelvarWorkspace::pasteFromClipboard()
{
    // Home is shown even when there is no clipboard or its text is empty or refused; the Home text
    // then stays as it was.
    setPage(QelPage::paste());
    if (!m_clipboard)
        return;
    const std::optional<QString> text = m_clipboard->readString();
    if (text && !text->isEmpty())
        receivePaste(*text);
}

void QelvarWorkspace::openDetectedPaste()
{
    // At most one request waits: a new one replaces the one before.
    disconnect(m_pendingDetection);
    // The revision ties the request to the text it was made for. Asked at revision 5, it does
    // nothing if the text has reached revision 6 or the user has left Home when detection ends.
    auto open = [this, revision = m_paste.revision()] {
        if (!m_page.isPaste() || m_paste.revision() != revision || !m_paste.hasText())
            return;
        m_paste.setPickerOpen(false);
        // A picked target wins over the detected one and gets the full text. With neither, the
        // picker closes and no tool opens.
        const std::optional<QelPasteTarget> picked = m_paste.target();
        const auto &detected = m_paste.work().value();
        if (picked)
            openPasteTarget(*picked, m_paste.text());
        else if (detected)
            openPasteTarget(detected->target, detected->input.isEmpty() ? m_paste.text() : detected->input);
    };
    if (m_paste.detectionIsCurrent()) {
        open();
        return;
    }
    // The signal also fires when work begins, hence the isWorking test. The connection serves
    // once, and the request lapses if the finished detection is not for the current text.
    m_pendingDetection = connect(&m_paste.work(), &QelLatestWorkBase::isWorkingChanged, this, [this, open] {
        if (m_paste.work().isWorking())
            return;
        disconnect(m_pendingDetection);
        if (m_paste.detectionIsCurrent())
            open();
    });
}

namespace {

// Tools that take any text for what they do to it (compare, hash, encode, search for secrets,
// convert between formats): a file opened in one is where the user meant it to go.
bool takesAnyText(ToolKind tool)
{
    static const QList<ToolKind> tools{ToolKind::text, ToolKind::diff, ToolKind::structuredDiff, ToolKind::crypto,
                                       ToolKind::base64, ToolKind::hmac, ToolKind::secretScanner, ToolKind::convert,
                                       ToolKind::regex};
    return tools.contains(tool);
}

} // namespace

void QelvarWorkspace::openFileContents(const QelFileContents &contents)
{
    dismissFileOffer();
    // Read before the contents are opened, since opening may move to another page; the comparison
    // below then skips the search.
    const std::optional<ToolKind> shown = currentTool();
    QelFileContents::openInWorkspace(contents, *this);
    if (!shown || contents.kind() != QelFileContents::Kind::text || currentTool() != shown || takesAnyText(*shown))
        return;
    const ToolKind tool = *shown;
    // The job runs off the main thread, so it captures copies of the tool and text and never the
    // workspace.
    m_fileOfferWork.submit(false, [tool, text = contents.string()]() -> std::optional<FileOffer> {
        const std::optional<QelPasteDetection> detected = QelPasteTarget::detect(text);
        if (!detected || detected->target == QelPasteTarget::text || detected->target.tool() == tool)
            return std::nullopt;
        return FileOffer{detected->target.tool(), detected->reason, detected->input.isEmpty() ? text : detected->input};
    });
}

void QelvarWorkspace::takeFileOffer()
{
    // The offer is moved out first: opening the tool changes the page, which resets m_fileOffer
    // while its text would still be in use.
    if (const std::optional<FileOffer> offer = std::exchange(m_fileOffer, std::nullopt))
        openToolWithInput(offer->text, offer->tool);
}

void QelvarWorkspace::dismissFileOffer()
{
    // Cancelled even when no offer is showing, or a search still running could raise one
    // afterwards.
    m_fileOfferWork.cancel();
    if (std::exchange(m_fileOffer, std::nullopt))
        Q_EMIT changed();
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
    // Reached from every page but the MIME one, so the caller asks acceptsFileURL first if the
    // page should stay.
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
    HostPlatform::trimFreedMemorySoon();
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
    // With no output, as on Home, the clipboard keeps what it held.
    const QString text = outputText();
    if (m_clipboard && !text.isEmpty())
        m_clipboard->writeString(text);
}

QString QelvarWorkspace::suggestedOutputFileName() const
{
    const std::optional<ToolKind> tool = currentTool();
    return tool ? QelToolRows::fileName(rowsWorkspace(), *tool) : QStringLiteral("Paste.txt");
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
    // Compared through inputOpen, where a tool without an entry counts as open: opening an
    // untouched pane does nothing, closing it stores false and notifies.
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
        // Favourites are already listed, so each is skipped here: with diff as the only favourite,
        // diff comes first and is not repeated in its section.
        if (!favorites.contains(row.id))
            tools.append({row.id, row.name});
    }
    return tools;
}

} // namespace DesktopWorkspace
