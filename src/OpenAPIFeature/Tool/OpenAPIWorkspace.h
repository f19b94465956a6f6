#pragma once

#include "Engines/OpenAPI/OpenAPISpec.h"
#include "OpenAPIFeature/Explorer/OpenAPIRequestDraft.h"
#include "OpenAPIFeature/Explorer/OpenAPIRequestPreview.h"

#include "DesignSystem/CraftelDynamicColor.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/LibraryLabel.h"
#include "DesignSystem/ToolSegmented.h"
#include "NativeEditor/CodeEditor.h"
#include <QLineEdit>

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace AppContracts {
class ClipboardService;
}
namespace DesignSystem {
class LibraryButton;
class LibraryLabel;
class ToolSegmented;
}
namespace NativeEditor {
class CodeEditor;
}

namespace OpenAPIFeature {

class OpenAPIMethodBadge;
class OpenAPISelectableLabel;
class OpenAPIToolState;

// One operation's pane: its header with "Copy path" and "Try in cURL", the tab row and the
// chosen tab. What the user fills in and chooses lives in the explorer state, so nothing is
// lost when the pane shows another operation or is built anew.
class OpenAPIWorkspace : public QWidget
{
    Q_OBJECT

public:
    using TryRequest = std::function<void(const QString &curlCommand)>;

    OpenAPIWorkspace(OpenAPIToolState &state, AppContracts::ClipboardService &clipboard, const OpenAPISpec &spec,
                     const OpenAPISpec::Endpoint &endpoint, const QString &draftKey, TryRequest onTryRequest,
                     DesignSystem::CraftelDynamicColor accent, QWidget *parent = nullptr);
    ~OpenAPIWorkspace() override;

    // Another operation in the same pane: its header is filled in again and its tab built anew.
    void showEndpoint(const OpenAPISpec &spec, const OpenAPISpec::Endpoint &endpoint, const QString &draftKey);

    // The stored draft, else the defaults of the document and the operation (never stored by reading).
    OpenAPIRequestDraft draft() const;
    void setDraft(const OpenAPIRequestDraft &draft);
    OpenAPIRequestPreview preview() const { return OpenAPIRequestPreview(m_endpoint, draft()); }

    // Lines of `text` (split at line feeds) × 19 + 28, within 180 … 420.
    static int editorHeight(const QString &text);
    // "Path parameters", "Query parameters", "Headers" or "Cookies".
    static QString sectionTitle(const QString &location);
    // "Auto" counts as "Edit".
    QString effectiveBodyTab() const;

    DesignSystem::LibraryButton *tryButton() const { return m_try; }
    QWidget *copyPathButton() const { return m_copyPath; }
    DesignSystem::ToolSegmented *tabs() const { return m_tabs; }
    QWidget *tabBody() const { return m_tabBody; }
    // The Request tab's readiness line; hidden while the request is ready.
    DesignSystem::LibraryLabel *readiness() const { return m_readiness; }
    QLineEdit *serverField() const { return m_server; }
    QList<QLineEdit *> parameterFields() const { return m_parameterFields; }
    NativeEditor::CodeEditor *bodyEditor() const { return m_bodyEditor; }
    DesignSystem::LibraryButton *resetButton() const { return m_reset; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateHeader();
    void updateTab();
    void updateReadiness();
    QWidget *makeRequestTab();
    QWidget *makeBodySection(QWidget *parent);

    OpenAPIToolState &m_state;
    AppContracts::ClipboardService &m_clipboard;
    OpenAPISpec m_spec;
    OpenAPISpec::Endpoint m_endpoint;
    QString m_draftKey;
    TryRequest m_onTryRequest;
    DesignSystem::CraftelDynamicColor m_accent;

    OpenAPIMethodBadge *m_method = nullptr;
    OpenAPISelectableLabel *m_path = nullptr;
    QWidget *m_labels = nullptr; // the tags and "Deprecated"
    QLabel *m_tags = nullptr;
    QLabel *m_deprecated = nullptr;
    OpenAPISelectableLabel *m_summary = nullptr;
    DesignSystem::LibraryButton *m_try = nullptr;
    QWidget *m_copyPath = nullptr;
    DesignSystem::ToolSegmented *m_tabs = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPointer<QWidget> m_tabBody;
    QString m_shownTab;
    QPointer<DesignSystem::LibraryLabel> m_readiness;
    QPointer<QLineEdit> m_server;
    QList<QLineEdit *> m_parameterFields;
    QPointer<NativeEditor::CodeEditor> m_bodyEditor;
    QPointer<DesignSystem::LibraryButton> m_reset;
};

} // namespace OpenAPIFeature
