/*
 * Carries the application's commands into the workspace model and the page coordinator it owns.
 * Commands that feed input bring the workspace page forward before the workspace receives it, and
 * an image that comes with text is attached only after the text has opened, because it is stored
 * under the tool that is current then. Pasted text may have to wait for detection; one stored
 * connection tracks that wait, so a newer paste replaces an older one. Theme changes travel the
 * other way, from the workspace's general change signal to a narrower signal of this object.
 */
#include "DesktopWorkspace/Shell/DesktopModel.h"

#include "DesktopWorkspace/Settings/WorkspaceSettingsView.h"

#include "AppContracts/ClipboardService.h"
#include "Engines/Files/QelFileContents.h"
#include "Engines/InputRepair/QelInputNotice.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "HostPlatform/NotificationCenter.h"
#include "HostPlatform/UserDefaults.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPromise>

#include <algorithm>
#include <memory>

namespace DesktopWorkspace {

namespace {

DesktopModel::Tool toolOf(ToolKind kind, const QString &name)
{
    return {kind.rawValue(), name};
}

} // namespace

DesktopModel::DesktopModel(HostPlatform::UserDefaults *defaults, QObject *parent)
    : QObject(parent)
    , m_workspace(defaults)
{
    // A null pointer means the standard store here, while the workspace receives the pointer as
    // given.
    HostPlatform::UserDefaults &store = defaults ? *defaults : HostPlatform::UserDefaults::standard();
    // A value that does not convert to a number reads as 0, and one out of range moves to the
    // nearer end: 7 becomes 2, -1 becomes 0.
    const int indent = std::clamp(store.value(QString::fromLatin1(indentKey)).toInt(), 0, 2);
    m_workspace.json().setIndent(indent);

    // The starting name is recorded before connecting, so a first change that has nothing to do
    // with the theme is not announced as a theme change.
    m_lastThemeName = m_workspace.themeName();
    connect(&m_workspace, &QelModel::changed, this, [this] {
        if (m_workspace.themeName() == m_lastThemeName)
            return;
        // Stored before the signal goes out: if a slot changes the workspace again, the nested
        // call compares against the new name and does not announce it twice.
        m_lastThemeName = m_workspace.themeName();
        Q_EMIT themeNameChanged(m_lastThemeName);
    });
}

DesktopModel::~DesktopModel()
{
    // Members are destroyed before the QObject base cuts its connections, so the waiting slot,
    // which uses the workspace, must be cut off here. This also releases its unfinished promise,
    // which cancels the future.
    disconnect(m_pendingPaste);
}

QList<DesktopModel::Tool> DesktopModel::tools(const HostPlatform::UserDefaults &defaults)
{
    QList<Tool> tools;
    for (const auto &[kind, name] : QelvarWorkspace::orderedTools(defaults))
        tools.append(toolOf(kind, name));
    return tools;
}

QList<DesktopModel::Tool> DesktopModel::tools()
{
    // Being static, this reads the standard store even when a model was constructed with another
    // one.
    return tools(HostPlatform::UserDefaults::standard());
}

QList<DesktopModel::Tool> DesktopModel::favoriteTools(const HostPlatform::UserDefaults &defaults)
{
    QList<Tool> tools;
    for (ToolKind kind : QelToolInfo::favorites(defaults))
        tools.append(toolOf(kind, QelToolInfo::forTool(kind).name));
    return tools;
}

QList<DesktopModel::Tool> DesktopModel::favoriteTools()
{
    return favoriteTools(HostPlatform::UserDefaults::standard());
}

void DesktopModel::setFavoriteTools(const QStringList &ids, HostPlatform::UserDefaults &defaults)
{
    // Order and duplicates pass through as given. If no id is recognised, an empty list is saved.
    QList<ToolKind> kinds;
    for (const QString &id : ids) {
        if (const std::optional<ToolKind> kind = ToolKind::fromRawValue(id))
            kinds.append(*kind);
    }
    QelToolInfo::saveFavorites(kinds, defaults);
}

void DesktopModel::setFavoriteTools(const QStringList &ids)
{
    setFavoriteTools(ids, HostPlatform::UserDefaults::standard());
}

void DesktopModel::setClipboard(AppContracts::ClipboardService *clipboard)
{
    // Kept here as well because applyClipboardConversion() reads the text itself. The service is
    // not owned by this object.
    m_clipboard = clipboard;
    m_workspace.setClipboard(clipboard);
}

void DesktopModel::observeSystemAppearance()
{
    if (!m_systemAppearance)
        return;
    m_workspace.setSystemIsDark(m_systemAppearance->isDark());
    // The state above is refreshed on each call, but the handler is registered once; otherwise
    // each opening of the settings would add another.
    if (m_observingAppearance)
        return;
    m_observingAppearance = true;
    m_systemAppearance->observe(this, [this](bool dark) { m_workspace.setSystemIsDark(dark); });
}

void DesktopModel::clearSourceImage()
{
    // The recorded tool is handed back unchanged, so only the image goes. With no image, the
    // setter is not called at all.
    if (!m_workspace.sourceImage().isNull())
        m_workspace.setSourceImage({}, m_workspace.sourceImageTool());
}

void DesktopModel::goHome()
{
    clearSourceImage();
    showWorkspacePage();
    m_workspace.setPage(QelPage::paste());
}

void DesktopModel::showAllTools()
{
    showWorkspacePage();
    m_workspace.setPaletteOpen(true);
}

void DesktopModel::openTool(const QString &id)
{
    const std::optional<ToolKind> kind = ToolKind::fromRawValue(id);
    // Returning before the page switch leaves the user where they are when the id is unknown.
    if (!kind)
        return;
    showWorkspacePage();
    m_workspace.selectTool(*kind);
}

void DesktopModel::openSettings()
{
    observeSystemAppearance();
    QelSettingsWindow::shared().show(m_workspace, m_navigation);
}

void DesktopModel::openLocalModelSettings()
{
    observeSystemAppearance();
    QelSettingsWindow::shared().showLocalModel(m_workspace, m_navigation);
}

void DesktopModel::showHelp()
{
    m_navigation.showHelp();
}

void DesktopModel::showAbout()
{
    m_navigation.showAbout();
}

void DesktopModel::showPrivacy()
{
    m_navigation.showPrivacy();
}

bool DesktopModel::isShowingPage() const
{
    return m_navigation.currentPage() != WorkspaceCoordinator::Page::workspace;
}

void DesktopModel::clearInput()
{
    clearSourceImage();
    m_workspace.clearInput();
}

void DesktopModel::copyOutput()
{
    m_workspace.copyOutput();
}

QFuture<QString> DesktopModel::outputForSaving()
{
    return m_workspace.outputForSaving();
}

QString DesktopModel::suggestedOutputFileName() const
{
    return m_workspace.suggestedOutputFileName();
}

void DesktopModel::toggleWordWrap()
{
    // The request travels as a notification: this object keeps no wrap state and does not learn
    // whether a view acted on it.
    HostPlatform::NotificationCenter::shared().post(QString::fromLatin1(wordWrapToggleNotification));
}

bool DesktopModel::acceptsFileURL() const
{
    return m_workspace.acceptsFileURL();
}

void DesktopModel::openFileURL(const QUrl &url)
{
    showWorkspacePage();
    m_workspace.openFileURL(url);
}

bool DesktopModel::openFileContents(const QByteArray &bytes)
{
    const std::optional<QelFileContents> contents = QelFileContents::fromBytes(bytes);
    if (!contents)
        return false;
    showWorkspacePage();
    clearSourceImage();
    m_workspace.openFileContents(*contents);
    return true;
}

bool DesktopModel::openImageFile(const QUrl &url)
{
    showWorkspacePage();
    m_workspace.selectTool(ToolKind::ocr);
    // Without a local path toLocalFile() gives an empty string, so no load is tried.
    if (!url.isLocalFile())
        return false;
    return m_workspace.ocr().loadFile(url.toLocalFile());
}

bool DesktopModel::pasteImage(const AppContracts::ClipboardService &clipboard)
{
    // Tested before the switch, so a clipboard without a usable image leaves page and tool alone.
    // A false result from the paste below, however, comes after the switch.
    if (!QelOCRModel::canPasteImage(clipboard))
        return false;
    showWorkspacePage();
    m_workspace.selectTool(ToolKind::ocr);
    return m_workspace.ocr().paste(clipboard);
}

void DesktopModel::pasteFromClipboard()
{
    showWorkspacePage();
    m_workspace.pasteFromClipboard();
}

void DesktopModel::applyClipboardConversion(int from, int to, const QString &title)
{
    Q_UNUSED(title)
    // The converter does not offer its source and target choice yet; the text still
    // opens in it.
    Q_UNUSED(from)
    Q_UNUSED(to)
    if (!m_clipboard)
        return;
    // The text is read now rather than handed in, so what opens is the clipboard's content at the
    // time of this call.
    const std::optional<QString> text = m_clipboard->readString();
    if (!text || text->isEmpty())
        return;
    // Checked before the page switch: text over the limit changes the notice and nothing else.
    if (const std::optional<QString> refusal = QelInputNotice::pasteLimitMessage(*text)) {
        QelInputNotice::shared().setMessage(refusal);
        return;
    }
    showWorkspacePage();
    m_workspace.openPasteTarget(QelPasteTarget::convert, *text);
}

QFuture<void> DesktopModel::receivePastedText(const QString &text, const QImage &image)
{
    showWorkspacePage();
    m_workspace.receivePaste(text);
    QelPasteModel &paste = m_workspace.paste();
    // The wait below depends on detection having been started, so it is submitted here if
    // receiving the text did not do so.
    if (paste.work().needsSubmission())
        paste.submit(false);

    // QPromise cannot be copied, but the closure holding it is copied into the slot below, hence
    // the shared pointer.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    auto finish = [this, image, promise] {
        // Opening comes first because it may change the current tool, under which the image is
        // then stored.
        m_workspace.openDetectedPaste();
        m_workspace.setSourceImage(image, m_workspace.currentTool());
        promise->finish();
    };
    // Dropping an earlier wait also drops the last reference to its promise. A QPromise destroyed
    // unfinished cancels its future, so the earlier caller is not left waiting.
    disconnect(m_pendingPaste);
    // If detection is already over, no further signal may come, so the paste is completed at once
    // and the returned future is already finished.
    if (!paste.work().isWorking()) {
        finish();
        return future;
    }
    m_pendingPaste = connect(&paste.work(), &QelLatestWorkBase::isWorkingChanged, this, [this, finish] {
        // The signal also fires when work starts; only the change to idle counts.
        if (m_workspace.paste().work().isWorking())
            return;
        // Disconnected first, so later work on the same paste model cannot complete this paste a
        // second time.
        disconnect(m_pendingPaste);
        finish();
    });
    return future;
}

QelPasteTarget DesktopModel::pasteTarget(const QString &kindLabel)
{
    // Keeps empty segments: " · JSON" names no kind and opens the text tools.
    const QStringList segments = kindLabel.split(QStringLiteral(" \u00B7 "));
    // Only the part before the first separator counts, in lower case: "CSV · 3 columns" is looked
    // up as "csv". Identifiers are tried first, then the aliases, then the targets' titles, and
    // plain text is the fallback.
    const QString label = (segments.isEmpty() ? kindLabel : segments.first()).toLower();

    if (const std::optional<QelPasteTarget> byId = QelPasteTarget::fromRawValue(label))
        return *byId;

    static const QList<std::pair<QString, QelPasteTarget>> aliases{
        {QStringLiteral("csv"), QelPasteTarget::csv},
        {QStringLiteral("http request"), QelPasteTarget::http},
        {QStringLiteral("http response"), QelPasteTarget::http},
        {QStringLiteral("css color"), QelPasteTarget::color},
        {QStringLiteral("uuid"), QelPasteTarget::identifiers},
        {QStringLiteral("time"), QelPasteTarget::timestamp},
    };
    for (const auto &[alias, target] : aliases) {
        if (alias == label)
            return target;
    }
    for (QelPasteTarget target : QelPasteTarget::allCases()) {
        if (target.title().toLower() == label)
            return target;
    }
    return QelPasteTarget::text;
}

QelPasteTarget DesktopModel::inspectionTarget(const QString &kindLabel, QStringView detectedTarget)
{
    // A recognised identifier outranks the label; anything else falls through to the label.
    if (const std::optional<QelPasteTarget> detected = QelPasteTarget::fromRawValue(detectedTarget))
        return *detected;
    return pasteTarget(kindLabel);
}

void DesktopModel::openInspection(const QString &text, const QString &kindLabel, bool askAI, const QImage &image,
                                  const QString &detectedTarget)
{
    showWorkspacePage();
    m_workspace.openPasteTarget(inspectionTarget(kindLabel, detectedTarget), text);
    // Must follow the opening, which settles the current tool. A null image replaces whatever
    // image was there before.
    m_workspace.setSourceImage(image, m_workspace.currentTool());
    // Both cases are requested explicitly, so a panel left open by earlier work does not stay open
    // for a hand-over without a question.
    if (askAI)
        m_workspace.requestAskAI();
    else
        m_workspace.requestCloseAI();
}

} // namespace DesktopWorkspace
