#pragma once

#include "Engines/OpenAPI/OpenAPISpec.h"
#include "OpenAPIFeature/Explorer/OpenAPIRequestPreview.h"
#include "OpenAPIFeature/Tool/OpenAPIPanel.h"

#include "DesignSystem/CraftelDynamicColor.h"
#include "DesignSystem/ToolSegmented.h"
#include "NativeEditor/CodeEditor.h"
#include <QComboBox>
#include <QLabel>

#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QFont;
class QLabel;
class QVBoxLayout;

namespace AppContracts {
class ClipboardService;
}
namespace DesignSystem {
class ToolSegmented;
}
namespace NativeEditor {
class CodeEditor;
}

namespace OpenAPIFeature {

class OpenAPIDisclosure;
class OpenAPIToolState;

// A read-only JSON or plain-text view at `fontSize`, as high as the workspace's height rule gives.
NativeEditor::CodeEditor *workspaceCodeView(const QString &text, qreal fontSize, bool json, QWidget *parent);

// A code editor on a card drawn as an explorer pane: inside its hairline, clipped to a rounded
// rectangle of radius 10, so the editor's opaque scroll bar leaves the card's corners alone.
class WorkspaceCodeCard : public OpenAPIPanel
{
    Q_OBJECT

public:
    WorkspaceCodeCard(NativeEditor::CodeEditor *editor, QWidget *parent);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    NativeEditor::CodeEditor *m_editor;
};

// A hairline outline of radius 10 over its children, which it clips to its corners. It stands
// on the pane's surface, so it is drawn filled with that colour: a card's fill is what keeps
// its painting quick.
class WorkspaceOutline : public QWidget
{
    Q_OBJECT

public:
    explicit WorkspaceOutline(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

// A row with a hairline along its bottom edge.
class WorkspaceRow : public QWidget
{
    Q_OBJECT

public:
    explicit WorkspaceRow(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A section card: a 36-point title strip over its rows, on the surface, outlined, its children
// clipped to its corners.
class WorkspaceSection : public QWidget
{
    Q_OBJECT

public:
    WorkspaceSection(const QString &title, const QString &symbol, QWidget *parent);

    QString title() const { return m_title; }
    QString symbol() const { return m_symbol; }
    void addRow(QWidget *row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_title;
    QString m_symbol;
    QVBoxLayout *m_layout = nullptr;
};

// The documented responses: a status picker, the response's description, and its example or schema.
class OpenAPIResponsesTab : public QWidget
{
    Q_OBJECT

public:
    OpenAPIResponsesTab(OpenAPIToolState &state, const OpenAPISpec::Endpoint &endpoint,
                        DesignSystem::CraftelDynamicColor accent, QWidget *parent = nullptr);

    // The first response whose status is the stored one, else the first; -1 without responses.
    static qsizetype shownResponse(const OpenAPISpec::Endpoint &endpoint, const QString &status);

    QComboBox *statusPicker() const { return m_status; }
    DesignSystem::ToolSegmented *contentSwitch() const { return m_content; }
    // The shown example or schema; null when the "No …" text stands instead.
    NativeEditor::CodeEditor *contentView() const { return m_view; }
    QLabel *emptyText() const { return m_empty; }

private:
    void rebuild();

    OpenAPIToolState &m_state;
    OpenAPISpec::Endpoint m_endpoint;
    DesignSystem::CraftelDynamicColor m_accent;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QComboBox> m_status;
    QPointer<DesignSystem::ToolSegmented> m_content;
    QPointer<NativeEditor::CodeEditor> m_view;
    QPointer<QLabel> m_empty;
};

// The operation's reference: its tags' descriptions, title, identifier, description,
// security and whole definition.
class OpenAPIDocsTab : public QWidget
{
    Q_OBJECT

public:
    OpenAPIDocsTab(const OpenAPISpec &spec, const OpenAPISpec::Endpoint &endpoint, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    OpenAPIDisclosure *securityGroup() const { return m_security; }
    OpenAPIDisclosure *definitionGroup() const { return m_definition; }

private:
    OpenAPISpec::Endpoint m_endpoint;
    QString m_title;
    OpenAPIDisclosure *m_security = nullptr;
    OpenAPIDisclosure *m_definition = nullptr;
};

// The draft as a cURL command or a fetch snippet, with its copy button.
class OpenAPICodeTab : public QWidget
{
    Q_OBJECT

public:
    using Preview = std::function<OpenAPIRequestPreview()>;

    OpenAPICodeTab(OpenAPIToolState &state, AppContracts::ClipboardService &clipboard, Preview preview,
                   DesignSystem::CraftelDynamicColor accent, QWidget *parent = nullptr);

    // The cURL command when the language is exactly "cURL", else the fetch snippet.
    QString codeText() const;
    QComboBox *languagePicker() const { return m_language; }
    NativeEditor::CodeEditor *codeView() const { return m_view; }
    QWidget *copyButton() const { return m_copy; }

private:
    void refresh();

    OpenAPIToolState &m_state;
    AppContracts::ClipboardService &m_clipboard;
    Preview m_preview;
    QComboBox *m_language = nullptr;
    NativeEditor::CodeEditor *m_view = nullptr;
    QWidget *m_copy = nullptr;
};

} // namespace OpenAPIFeature
