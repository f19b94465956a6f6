/*
 * Wraps a text editor in a titled card and passes what the user enters to the owner's callback.
 * m_shown holds the last text entered or shown, which lets show() recognise text that comes back
 * from the owner and leave the editor alone. Long texts go through m_large, and while it fills the
 * editor the editor's own change signal is ignored.
 */
#include "DesktopWorkspace/Tools/Convert/QelTxInputCard.h"

#include "DesignSystem/NumberedTextView.h"
#include "DesktopWorkspace/Kit/QelCardHeader.h"
#include "DesktopWorkspace/Kit/QelCodeView.h"
#include "DesktopWorkspace/Kit/QelLargeTextPreview.h"
#include "DesktopWorkspace/Kit/QelPaneCard.h"
#include "DesktopWorkspace/Kit/QelTextArea.h"

#include <QLabel>
#include <QVBoxLayout>

namespace DesktopWorkspace {

// The card is created without a parent and the destructor does not delete it, so the owner has to
// place card() in a widget tree.
QelTxInputCard::QelTxInputCard(const QString &title, const QString &placeholder, const QString &accessibilityIdentifier,
                               std::function<void(const QString &)> edited, QObject *parent)
    : QObject(parent)
    , m_card(new QelPaneCard)
    , m_edited(std::move(edited))
{
    auto *header = new QelCardHeader(title, QString());
    header->setInput(true);
    header->setRibbon(true);
    m_card->setHeader(header);
    QelTextArea::Options options;
    options.placeholder = placeholder;
    options.accessibilityIdentifier = accessibilityIdentifier;
    m_editor = new QelTextArea(options);
    // m_shown is set before the callback runs, so an owner that answers with show() of the same
    // text returns at once.
    m_large = new QelLargeTextInput(m_editor, [this](const QString &text) {
        m_shown = text;
        m_large->show(text);
        m_edited(text);
    });
    auto *host = new QWidget;
    m_column = new QVBoxLayout(host);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The editor sits at index 0 and takes the spare height; setError() counts on that order.
    m_column->addWidget(m_editor, 1);
    m_column->addWidget(m_large->note());
    m_card->setContent(host);
    connect(m_editor, &QelTextArea::textChanged, this, [this](const QString &text) {
        // What the editor holds now was put there by m_large and may be just the beginning of a
        // long text. Passing it on would replace the owner's whole text with that part.
        if (m_large->isShowing() || m_large->isPreviewing())
            return;
        m_shown = text;
        m_edited(text);
        m_card->sourceMayHaveChanged();
    });
}

QelTxInputCard::~QelTxInputCard() = default;

void QelTxInputCard::setHighlight(std::function<QList<QelHighlight>(const QString &)> highlight)
{
    // The beginning of a long text is shown plain: colouring it would hold the main thread.
    m_editor->setHighlight([this, highlight = std::move(highlight)](const QString &text) {
        return m_large->isPreviewing() ? QList<QelHighlight>() : highlight(text);
    });
}

void QelTxInputCard::show(const QString &text)
{
    // Shared string data settles the common case without comparing characters; the full comparison
    // covers equal text held in another copy.
    if (m_shown.isSharedWith(text) || m_shown == text)
        return;
    m_shown = text;
    m_large->show(text);
    m_card->sourceMayHaveChanged();
}

void QelTxInputCard::setTints(const QelLineTints &tints)
{
    if (tints == m_tints)
        return;
    m_tints = tints;
    applyLineTints(tints, *m_editor->textView());
}

void QelTxInputCard::setError(const std::optional<QString> &message)
{
    if (message == m_errorText)
        return;
    m_errorText = message;
    // Deleting the old row also takes it out of the layout. Without a new row, the null m_error
    // adds nothing.
    delete m_error;
    m_error = inlineErrorRow(message);
    // Index 1 lies between the editor and the note.
    if (m_error)
        m_column->insertWidget(1, m_error);
}

} // namespace DesktopWorkspace
