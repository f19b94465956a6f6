#pragma once

#include "OpenAPIFeature/Tool/OpenAPIEditorSheet.h"
#include "OpenAPIFeature/Tool/OpenAPIImportTarget.h"

#include "DesignSystem/CraftelDynamicColor.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

namespace AppContracts {
class ClipboardService;
class FileAccessService;
}
namespace DesignSystem {
class ToolBadge;
class ToolPageLayout;
class ToolSecondaryAction;
}

namespace OpenAPIFeature {

class OpenAPIDropHighlight;
class OpenAPISidebar;
class OpenAPIToolState;

// The OpenAPI explorer: the navigator column beside the detail pane (import target, API or
// folder overview, or an endpoint's workspace). Everything it shows lives in the state; the
// specification text belongs to the host, which hears every change through
// specificationChanged() and hands its own changes in through setSpecification().
class OpenAPIToolView : public QWidget
{
    Q_OBJECT

public:
    using TryRequest = std::function<void(const QString &curlCommand)>;

    OpenAPIToolView(OpenAPIToolState &state, AppContracts::FileAccessService &files,
                    AppContracts::ClipboardService &clipboard, const QString &specification,
                    TryRequest onTryRequest = {}, QWidget *parent = nullptr);
    ~OpenAPIToolView() override;

    const QString &specification() const { return m_specification; }
    // The host's new text, as if the binding changed under the screen.
    void setSpecification(const QString &text);

    // "3 files · 41 endpoints", "OpenAPI 3.0.3 · 12 endpoints", or empty while nothing is loaded.
    QString badgeText() const;
    DesignSystem::ToolBadge *badge() const { return m_badge; }
    DesignSystem::ToolSecondaryAction *editButton() const { return m_edit; }
    OpenAPISidebar *sidebar() const { return m_sidebar; }
    OpenAPIImportTarget *importTarget() const { return m_importTarget; }
    // The detail pane's current content.
    QWidget *detail() const { return m_detail; }
    OpenAPIEditorSheet *sheet() const { return m_sheet; }
    OpenAPIDropHighlight *dropHighlight() const { return m_dropHighlight; }

    // The third header action: the sheet with a specification loaded, else the paste.
    void editOrPaste();
    void paste();
    // Brings in a chosen or dropped item: a folder is imported, a file read and loaded.
    void importURL(const QUrl &url);

    static constexpr int wideWidth = 1100;
    static int columnWidth(int contentWidth) { return contentWidth >= wideWidth ? 250 : 220; }

Q_SIGNALS:
    // The screen replaced the text: a paste, an opened file or an edit in the sheet.
    void specificationChanged(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void writeSpecification(const QString &text);
    void loadSpecification(bool closesSheet);
    void openPanel(bool folder);
    void specificationEdited();
    void updateBadge();
    void updateEditButton();
    void updateDetail();
    void updateSheet();
    void updateColumnWidth();
    void setFileTargeted(bool targeted);
    // What the detail pane shows for the state, found once for both its key and its building.
    struct DetailChoice;
    DetailChoice chooseDetail() const;
    QWidget *makeDetail(const DetailChoice &choice);
    static QString draftKey(const DetailChoice &choice);

    OpenAPIToolState &m_state;
    AppContracts::FileAccessService &m_files;
    AppContracts::ClipboardService &m_clipboard;
    QString m_specification;
    TryRequest m_onTryRequest;
    DesignSystem::CraftelDynamicColor m_accent;
    bool m_isFileTargeted = false;

    DesignSystem::ToolPageLayout *m_page = nullptr;
    DesignSystem::ToolBadge *m_badge = nullptr;
    DesignSystem::ToolSecondaryAction *m_edit = nullptr;
    QWidget *m_content = nullptr;
    OpenAPISidebar *m_sidebar = nullptr;
    QWidget *m_detailHolder = nullptr;
    QPointer<QWidget> m_detail;
    QString m_detailKey;
    QPointer<OpenAPIImportTarget> m_importTarget;
    QPointer<OpenAPIEditorSheet> m_sheet;
    OpenAPIDropHighlight *m_dropHighlight = nullptr;
};

} // namespace OpenAPIFeature
