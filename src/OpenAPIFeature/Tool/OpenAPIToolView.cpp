/*
 * Joins the host's specification text, the shared tool state and the widgets that show them. Text
 * comes in from the host, the clipboard, a file or the editor sheet, is kept in m_specification,
 * and is loaded into the state. The state's signals then refresh the badge, the edit button, the
 * sheet and the detail pane, so the importing code doesn't touch those panes itself. The state's
 * loadedSource is the mark that a text has been taken care of: it is set before a load starts, and
 * the places that load on their own compare against it first.
 */
#include "OpenAPIFeature/Tool/OpenAPIToolView.h"

#include "OpenAPIFeature/Explorer/OpenAPISourceImport.h"
#include "OpenAPIFeature/Explorer/OpenAPIToolState.h"
#include "OpenAPIFeature/Tool/OpenAPIDocumentation.h"
#include "OpenAPIFeature/Tool/OpenAPIEditorSheet.h"
#include "OpenAPIFeature/Tool/OpenAPIFolderOverview.h"
#include "OpenAPIFeature/Tool/OpenAPIImportTarget.h"
#include "OpenAPIFeature/Tool/OpenAPISidebar.h"
#include "OpenAPIFeature/Tool/OpenAPIWorkspace.h"

#include "AppContracts/ClipboardService.h"
#include "AppContracts/FileAccessService.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/ToolBadge.h"
#include "DesignSystem/ToolPageLayout.h"
#include "DesignSystem/ToolSecondaryAction.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QVBoxLayout>

namespace OpenAPIFeature {

using DesignSystem::CraftelColor;

namespace {

// The form in which the state names an operation: method "GET" and path "/pets" give "GET /pets".
QString endpointID(const OpenAPISpec::Endpoint &endpoint)
{
    return endpoint.method + u' ' + endpoint.path;
}

// Whether `id` is the endpoint's "METHOD /path", read without building that text: a lookup
// goes through every operation of a specification of thousands on each selection.
bool hasID(const OpenAPISpec::Endpoint &endpoint, QStringView id)
{
    // For "GET /pets" the method has 3 characters and the path 5, so the id must have 3 + 1 + 5 =
    // 9 with a space at index 3. The size is compared first, which also keeps at() inside the
    // text.
    const qsizetype method = endpoint.method.size();
    return id.size() == method + 1 + endpoint.path.size() && id.at(method) == u' ' && id.startsWith(endpoint.method)
           && id.endsWith(endpoint.path);
}

// Returns the first match, or null for an empty or unknown id. The pointer leads into `spec` and
// is good only as long as that document stays in place unchanged.
const OpenAPISpec::Endpoint *findEndpoint(const OpenAPISpec &spec, const QString &id)
{
    if (id.isEmpty())
        return nullptr;
    for (const OpenAPISpec::Endpoint &endpoint : spec.endpoints)
        if (hasID(endpoint, id))
            return &endpoint;
    return nullptr;
}

const OpenAPIFolder::File *findFile(const OpenAPIFolder &folder, const QString &id)
{
    if (id.isEmpty())
        return nullptr;
    for (const OpenAPIFolder::File &file : folder.files)
        if (file.id == id)
            return &file;
    return nullptr;
}

} // namespace

// The state and both services are kept by reference and not owned, so they must outlive the view.
// The constructor doesn't load the given text; that waits for showEvent().
OpenAPIToolView::OpenAPIToolView(OpenAPIToolState &state, AppContracts::FileAccessService &files,
                                 AppContracts::ClipboardService &clipboard, const QString &specification,
                                 TryRequest onTryRequest, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_files(files)
    , m_clipboard(clipboard)
    , m_specification(specification)
    , m_onTryRequest(std::move(onTryRequest))
    , m_accent(CraftelColor::accent)
{
    setAcceptDrops(true);

    auto *actions = new QWidget(this);
    auto *actionsLayout = new QHBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setSpacing(8);
    m_badge = new DesignSystem::ToolBadge(QString(), DesignSystem::ToolBadge::Tone::neutral, actions);
    actionsLayout->addWidget(m_badge);
    actionsLayout->addWidget(new DesignSystem::ToolSecondaryAction(tr("Open folder"), [this] { openPanel(true); }, actions));
    actionsLayout->addWidget(new DesignSystem::ToolSecondaryAction(tr("Open file"), [this] { openPanel(false); }, actions));
    m_edit = new DesignSystem::ToolSecondaryAction(tr("Paste spec"), [this] { editOrPaste(); }, actions);
    actionsLayout->addWidget(m_edit);

    m_content = new QWidget(this);
    auto *contentLayout = new QHBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(12);
    m_sidebar = new OpenAPISidebar(m_state, m_accent, m_content);
    contentLayout->addWidget(m_sidebar, 0);
    m_detailHolder = new QWidget(m_content);
    auto *detailLayout = new QVBoxLayout(m_detailHolder);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(m_detailHolder, 1);

    m_page = new DesignSystem::ToolPageLayout(CoreTypes::ToolKind::openAPI, QString(), actions, m_content, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);

    // The highlight is in no layout, so resizeEvent() and setFileTargeted() give it its geometry.
    m_dropHighlight = new OpenAPIDropHighlight(this);
    m_dropHighlight->hide();

    for (auto signal : {&OpenAPIToolState::loadedChanged, &OpenAPIToolState::folderChanged}) {
        connect(&m_state, signal, this, &OpenAPIToolView::updateBadge);
        connect(&m_state, signal, this, &OpenAPIToolView::updateEditButton);
    }
    // A new specification or folder always builds its pane anew; a selection changes it only
    // when it changes what is shown, and keeps an endpoint's pane for another endpoint.
    for (auto signal : {&OpenAPIToolState::loadedChanged, &OpenAPIToolState::folderChanged})
        connect(&m_state, signal, this, [this] {
            // An empty key equals no choice's key and also rules out the reuse of a workspace in
            // updateDetail(). Without this, a second document would have the same "overview" key
            // as the first and the old pane would stay.
            m_detailKey.clear();
            updateDetail();
        });
    // An error doesn't change the choice of pane; it takes this way to reach the import target at
    // the end of updateDetail().
    for (auto signal : {&OpenAPIToolState::selectedIDChanged, &OpenAPIToolState::selectedFileIDChanged,
                        &OpenAPIToolState::errorMessageChanged})
        connect(&m_state, signal, this, &OpenAPIToolView::updateDetail);
    connect(&m_state, &OpenAPIToolState::isEditorPresentedChanged, this, &OpenAPIToolView::updateSheet);
    connect(&m_state, &OpenAPIToolState::isFilePresentedChanged, this, [this] {
        if (!m_state.isFilePresented())
            return;
        const bool folder = m_state.isFolderImport();
        const QList<AppContracts::FileTypeHint> hints =
            folder ? QList<AppContracts::FileTypeHint>{}
                   : QList{AppContracts::FileTypeHint::json, AppContracts::FileTypeHint::yaml, AppContracts::FileTypeHint::text};
        // With `this` as the context the continuation runs on the view's thread and is dropped if
        // the view is destroyed while the panel is open.
        m_files.chooseFile(hints, folder).then(this, [this](std::optional<QUrl> url) {
            // Lowered whether or not something was chosen, so a cancelled panel doesn't leave the
            // state saying it is still open.
            m_state.setFilePresented(false);
            if (url)
                importURL(*url);
        });
    });

    // The state may already hold a document and a selection, which no signal will announce to a
    // new view.
    updateBadge();
    updateEditButton();
    updateDetail();
    updateColumnWidth();
}

OpenAPIToolView::~OpenAPIToolView() = default;

QString OpenAPIToolView::badgeText() const
{
    // The folder is tested before the single document, in the same order as in chooseDetail(), so
    // the badge and the pane speak of the same thing.
    if (const std::optional<OpenAPIFolder> &folder = m_state.folder())
        return tr("%1 files · %2 endpoints").arg(folder->files.size()).arg(folder->endpointCount());
    if (const std::optional<OpenAPISpec> &spec = m_state.loaded())
        return tr("OpenAPI %1 · %2 endpoints").arg(spec->version).arg(spec->endpoints.size());
    return {};
}

void OpenAPIToolView::setSpecification(const QString &text)
{
    // The host may answer specificationChanged() by handing the same text back; this ends that
    // round trip. No signal goes out from here, since the host already has the text.
    if (text == m_specification)
        return;
    m_specification = text;
    if (m_sheet)
        m_sheet->setText(text);
    specificationEdited();
}

void OpenAPIToolView::writeSpecification(const QString &text)
{
    if (text == m_specification)
        return;
    // Stored before the sheet and the host hear of it, so that the same text coming back from
    // either one meets an equality test and stops there.
    m_specification = text;
    if (m_sheet)
        m_sheet->setText(text);
    Q_EMIT specificationChanged(text);
    specificationEdited();
}

void OpenAPIToolView::specificationEdited()
{
    if (m_specification.isEmpty()) {
        m_state.clear();
        return;
    }
    // While the sheet is open, typing only updates the text, and loading waits for the sheet's own
    // action. A text equal to loadedSource has been loaded already or is on its way.
    if (!m_state.isEditorPresented() && m_state.loadedSource() != m_specification)
        loadSpecification(false);
}

void OpenAPIToolView::loadSpecification(bool closesSheet)
{
    // Marked before the load has finished, so that showing the view again in the meantime doesn't
    // start a second load of the same text.
    m_state.setLoadedSource(m_specification);
    // The state belongs to someone else and is watched separately from the view, which guards the
    // continuation only against its own end.
    QPointer<OpenAPIToolState> state(&m_state);
    m_state.load(m_specification).then(this, [state, closesSheet](bool loaded) {
        // A text that fails to load leaves the sheet open, so the user can go on correcting it.
        if (state && loaded && closesSheet && state->isEditorPresented())
            state->setEditorPresented(false);
    });
}

void OpenAPIToolView::editOrPaste()
{
    // The same condition picks the button's title in updateEditButton(); change both together. A
    // folder has no single text to edit, so it gets the paste.
    if (m_state.loaded() && !m_state.folder())
        m_state.setEditorPresented(true);
    else
        paste();
}

void OpenAPIToolView::paste()
{
    OpenAPISourceImport::pasteboardText(m_clipboard, m_files)
        .then(this, [this](const OpenAPISourceImport::PasteboardTextResult &result) {
            // There are three outcomes: an error is shown, a clipboard without text opens the
            // sheet for typing, and a text is loaded.
            if (!result) {
                m_state.setErrorMessage(OpenAPISourceImport::errorMessage(result.error()));
                return;
            }
            if (!*result) {
                m_state.setEditorPresented(true);
                return;
            }
            // Marking the text first stops specificationEdited(), reached through
            // writeSpecification(), from loading it as well. The explicit load below then runs
            // once, and also runs when the pasted text equals the current one, where
            // writeSpecification() returns early.
            m_state.setLoadedSource(**result);
            writeSpecification(**result);
            loadSpecification(false);
        });
}

void OpenAPIToolView::openPanel(bool folder)
{
    // The kind must be set first: the slot on isFilePresentedChanged reads isFolderImport() to
    // choose the panel.
    m_state.setFolderImport(folder);
    m_state.setFilePresented(true);
}

void OpenAPIToolView::importURL(const QUrl &url)
{
    if (OpenAPISourceImport::isDirectory(url)) {
        // The host's text stays as it is but counts as handled, so showing the view before the
        // folder is in place doesn't load that text over it.
        m_state.setLoadedSource(m_specification);
        m_state.loadFolder(url);
        return;
    }
    OpenAPISourceImport::fileText(m_files, url).then(this, [this](const OpenAPISourceImport::FileTextResult &result) {
        if (!result) {
            m_state.setErrorMessage(OpenAPISourceImport::errorMessage(result.error()));
            return;
        }
        // Same order as in paste(): mark, write, then load once.
        m_state.setLoadedSource(*result);
        writeSpecification(*result);
        loadSpecification(false);
    });
}

void OpenAPIToolView::updateBadge()
{
    const QString text = badgeText();
    m_badge->setText(text);
    m_badge->setVisible(!text.isEmpty());
}

void OpenAPIToolView::updateEditButton()
{
    m_edit->setTitle(m_state.loaded() && !m_state.folder() ? tr("Edit spec") : tr("Paste spec"));
}

// The pointers lead into the state's folder or document. A choice is therefore used within one
// update and never kept, because the next load can replace what they point to.
struct OpenAPIToolView::DetailChoice
{
    // Names what is shown, so two choices with equal keys need no new pane.
    QString key;
    const OpenAPIFolder::File *file = nullptr;    // the folder's file chosen
    const OpenAPISpec *spec = nullptr;            // the document shown, when one is
    const OpenAPISpec::Endpoint *endpoint = nullptr;
};

OpenAPIToolView::DetailChoice OpenAPIToolView::chooseDetail() const
{
    if (const std::optional<OpenAPIFolder> &folder = m_state.folder()) {
        // An empty id, or one the folder doesn't have, shows the folder's own overview.
        const OpenAPIFolder::File *file = findFile(*folder, m_state.selectedFileID());
        if (!file)
            return {u"folder"_qs};
        // The file id is part of the key because two files may both have "GET /pets". A file "a"
        // gives "endpoint:a", a line break and "GET /pets".
        if (const OpenAPISpec::Endpoint *endpoint = findEndpoint(file->spec, m_state.selectedID()))
            return {u"endpoint:"_qs + file->id + u'\n' + m_state.selectedID(), file, &file->spec, endpoint};
        return {u"file:"_qs + file->id, file, &file->spec};
    }
    if (const std::optional<OpenAPISpec> &spec = m_state.loaded()) {
        // A selection left from another document finds nothing here and ends in the overview.
        if (const OpenAPISpec::Endpoint *endpoint = findEndpoint(*spec, m_state.selectedID()))
            return {u"endpoint:"_qs + m_state.selectedID(), nullptr, &*spec, endpoint};
        return {u"overview"_qs, nullptr, &*spec};
    }
    return {u"import"_qs};
}

// Needs a choice with an endpoint. The file id keeps drafts of the same operation in two files of
// a folder apart.
QString OpenAPIToolView::draftKey(const DetailChoice &choice)
{
    return choice.file ? choice.file->id + u'\n' + endpointID(*choice.endpoint) : endpointID(*choice.endpoint);
}

QWidget *OpenAPIToolView::makeDetail(const DetailChoice &choice)
{
    // The order of the tests matters: an endpoint's choice also carries its document, so the
    // endpoint has to be tested before the document.
    if (const std::optional<OpenAPIFolder> &folder = m_state.folder(); folder && !choice.file)
        return new OpenAPIFolderOverview(*folder, [this](const QString &id) {
            // Clearing the endpoint makes the click open the file's overview, even if the file has
            // an operation with the id selected before.
            m_state.setSelectedFileID(id);
            m_state.setSelectedID(QString());
        }, m_accent);
    if (choice.endpoint)
        return new OpenAPIWorkspace(m_state, m_clipboard, *choice.spec, *choice.endpoint, draftKey(choice), m_onTryRequest,
                                    m_accent);
    if (choice.spec)
        return new OpenAPIOverview(*choice.spec, choice.file ? choice.file->source : m_specification);
    auto *target = new OpenAPIImportTarget([this] { openPanel(false); }, [this] { paste(); });
    m_importTarget = target;
    return target;
}

void OpenAPIToolView::updateDetail()
{
    const DetailChoice choice = chooseDetail();
    auto *workspace = qobject_cast<OpenAPIWorkspace *>(m_detail.data());
    // From "GET /a" to "GET /b" the workspace is kept and refilled. Coming from an overview the
    // cast gives null, and after a new document the key is empty; both build a new pane below.
    if (choice.key != m_detailKey && choice.endpoint && workspace && !m_detailKey.isEmpty()) {
        // Another operation keeps the pane and its header: building, laying out and showing
        // them again was most of what a selection cost.
        m_detailKey = choice.key;
        workspace->showEndpoint(*choice.spec, *choice.endpoint, draftKey(choice));
    } else if (choice.key != m_detailKey || !m_detail) {
        // The old pane may be the one whose click brought this change: it goes once the click is over.
        if (m_detail) {
            // Deletion waits for the event loop, so the old pane is hidden now to keep it from
            // sharing the space with the new one.
            m_detail->hide();
            m_detail->deleteLater();
        }
        m_detailKey = choice.key;
        // Reset before makeDetail(), which sets it again if the new pane is an import target.
        m_importTarget = nullptr;
        m_detail = makeDetail(choice);
        m_detailHolder->layout()->addWidget(m_detail);
    }
    if (m_importTarget)
        m_importTarget->setError(m_state.errorMessage());
}

void OpenAPIToolView::updateSheet()
{
    if (m_state.isEditorPresented() && !m_sheet) {
        m_sheet = new OpenAPIEditorSheet(m_state, m_clipboard, m_specification, [this] { loadSpecification(true); }, this);
        connect(m_sheet, &OpenAPIEditorSheet::edited, this, [this](const QString &text) {
            // Text put into the sheet by setSpecification() or writeSpecification() is already
            // stored here and must not be announced as an edit.
            if (text == m_specification)
                return;
            m_specification = text;
            Q_EMIT specificationChanged(text);
            // With the sheet open this acts only on an emptied text, which clears the state.
            specificationEdited();
        });
        m_sheet->open();
    } else if (!m_state.isEditorPresented() && m_sheet) {
        // The sheet's own action can lead here, so it is deleted later; dropping the pointer at
        // once lets the next opening build a new sheet.
        m_sheet->hide();
        m_sheet->deleteLater();
        m_sheet = nullptr;
    }
}

void OpenAPIToolView::updateColumnWidth()
{
    // The content's width decides, not the window's: 1100 gives a column of 250, 1099 one of 220.
    m_sidebar->setFixedWidth(columnWidth(m_content->width()));
}

void OpenAPIToolView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // This is where a text handed to the constructor gets loaded. Later showings find it equal to
    // loadedSource, and an open folder isn't replaced by it.
    if (!m_state.folder() && !m_specification.isEmpty() && m_state.loadedSource() != m_specification)
        loadSpecification(false);
}

void OpenAPIToolView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_dropHighlight->setGeometry(rect());
    updateColumnWidth();
}

void OpenAPIToolView::setFileTargeted(bool targeted)
{
    m_isFileTargeted = targeted;
    m_dropHighlight->setGeometry(rect());
    m_dropHighlight->setVisible(targeted);
    if (targeted)
        m_dropHighlight->raise();
}

void OpenAPIToolView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    // Qt sends the later leave and drop events only to a widget that accepted the enter.
    event->acceptProposedAction();
    setFileTargeted(true);
}

void OpenAPIToolView::dragLeaveEvent(QDragLeaveEvent *)
{
    setFileTargeted(false);
}

void OpenAPIToolView::dropEvent(QDropEvent *event)
{
    // A drop ends the drag without a leave event, so the highlight has to be taken down here,
    // before the drop can be turned away.
    setFileTargeted(false);
    const QList<QUrl> urls = event->mimeData()->urls();
    // One local item is taken; two files or a web link are refused. The count is tested first, so
    // front() always has an element.
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    importURL(urls.front());
}

} // namespace OpenAPIFeature
