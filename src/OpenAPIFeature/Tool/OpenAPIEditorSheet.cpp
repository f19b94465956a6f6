/*
 * Runs a window-modal dialog for entering a specification and starting its load. Typing and
 * pasting both refresh the Load button and emit `edited`, which hands the text back to the owner.
 * Load errors reach the status line through the shared state's errorMessageChanged. Cancelling
 * goes through that state as well, so the state decides whether the sheet is presented.
 */
#include "OpenAPIFeature/Tool/OpenAPIEditorSheet.h"

#include "OpenAPIFeature/Explorer/OpenAPIToolState.h"

#include "AppContracts/ClipboardService.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/ToolPrimaryAction.h"
#include "DesignSystem/ToolStatus.h"
#include "NativeEditor/EditorCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace OpenAPIFeature {

OpenAPIEditorSheet::OpenAPIEditorSheet(OpenAPIToolState &state, const AppContracts::ClipboardService &clipboard,
                                       const QString &text, Load load, QWidget *parent)
    : QDialog(parent)
    , m_state(state)
    , m_clipboard(clipboard)
{
    setWindowModality(Qt::WindowModal);
    setFixedSize(700, 600);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *title = new QLabel(tr("OpenAPI specification"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(DesignSystem::CraftelFont::system(17, QFont::DemiBold));
    header->addWidget(title);
    header->addStretch(1);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    // Push buttons in a QDialog are auto-default, so without this Return could trigger Cancel.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &OpenAPIEditorSheet::reject);
    header->addWidget(cancel);
    layout->addLayout(header);

    m_editor = new NativeEditor::EditorCard(tr("YAML or JSON"), CoreTypes::ToolKind::openAPI,
                                            NativeEditor::EditorLanguage::yaml, text, this);
    layout->addWidget(m_editor, 1);
    connect(m_editor, &NativeEditor::EditorCard::textChanged, this, [this](const QString &edited) {
        updateLoadButton();
        // `this->` is needed because the lambda's parameter hides the signal of the same name.
        Q_EMIT this->edited(edited);
    });

    m_status = new DesignSystem::ToolStatus(QString(), DesignSystem::ToolStatus::Tone::error, this);
    layout->addWidget(m_status);

    auto *footer = new QHBoxLayout;
    auto *paste = new DesignSystem::LibraryButton(tr("Paste"), u"Paste"_qs, [this] {
        // Only plain text replaces the editor's text; anything else leaves it as it is.
        if (const std::optional<QString> copied = m_clipboard.readString()) {
            m_editor->setText(*copied);
            // Done here explicitly, so a paste reaches the owner whether or not setText() reports
            // a change.
            updateLoadButton();
            Q_EMIT edited(*copied);
        }
    }, this);
    m_paste = paste;
    footer->addWidget(paste);
    footer->addStretch(1);
    m_load = new DesignSystem::ToolPrimaryAction(tr("Load specification"), QString(), CoreTypes::ToolKind::openAPI,
                                                 std::move(load), this);
    footer->addWidget(m_load);
    layout->addLayout(footer);

    connect(&m_state, &OpenAPIToolState::errorMessageChanged, this, &OpenAPIEditorSheet::updateStatus);
    // The initial text and an error already present send no signal, so both are applied once,
    // after the widgets they touch exist.
    updateLoadButton();
    updateStatus();
}

// Does not emit `edited` itself, since this text comes from the owner.
void OpenAPIEditorSheet::setText(const QString &text)
{
    m_editor->setText(text);
    updateLoadButton();
}

QString OpenAPIEditorSheet::text() const
{
    return m_editor->text();
}

// QDialog also sends Escape and the window's close button here. The base reject() is not called,
// so the dialog does not hide itself; it just clears the flag in the state.
void OpenAPIEditorSheet::reject()
{
    m_state.setEditorPresented(false);
}

void OpenAPIEditorSheet::updateLoadButton()
{
    // Whitespace alone counts as empty: " \n" trims to nothing and keeps the button disabled.
    m_load->setEnabled(!m_editor->text().trimmed().isEmpty());
}

void OpenAPIEditorSheet::updateStatus()
{
    const std::optional<QString> &message = m_state.errorMessage();
    m_status->setVisible(message.has_value());
    m_status->setText(message.value_or(QString()));
}

} // namespace OpenAPIFeature
