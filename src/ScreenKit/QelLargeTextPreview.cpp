/*
 * Keeps a very large text out of the editor by showing just its beginning, read-only, with a note
 * on how much is shown. QelLargeTextPreview supplies the cut, the note's wording and the paste
 * checks, working from its arguments. QelLargeTextInput ties them to one editor: large pastes, and
 * pastes or clears during a preview, go to m_replace as whole texts, while show decides whether
 * the editor gets the text itself or its preview.
 */
#include "ScreenKit/QelLargeTextPreview.h"

#include "DesignSystem/CraftelFont.h"
#include "Engines/InputRepair/QelInputNotice.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelTextArea.h"
#include "HostPlatform/ByteCountFormatter.h"
#include "HostPlatform/Text.h"
#include "HostPlatform/TextPieces.h"

#include <QKeyEvent>
#include <QLabel>

namespace DesktopWorkspace {

QString QelLargeTextPreview::preview(const QString &text)
{
    if (!isLarge(text))
        return text;
    return beginning(text, length);
}

QString QelLargeTextPreview::beginning(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    // Lengths count UTF-16 units, so a plain cut can fall between the halves of a surrogate pair;
    // it then moves back by one and leaves the whole pair out.
    qsizetype end = length;
    // A cut after a line break is preferred if it keeps more than half. With length 10, a break at
    // index 7 gives 8 characters including the break, while one at index 5 is passed over and the
    // cut stays at 10.
    const qsizetype lineBreak = QStringView(text).first(length).lastIndexOf(u'\n');
    if (lineBreak > length / 2)
        end = lineBreak + 1;
    else if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.first(end);
}

QString QelLargeTextPreview::note(const QString &text)
{
    return note(HostPlatform::Text::utf8Length(preview(text)), HostPlatform::TextPieces::utf8Length(text));
}

QString QelLargeTextPreview::note(qsizetype shownBytes, std::optional<qsizetype> wholeBytes)
{
    using HostPlatform::formatFileByteCount;
    return QStringLiteral("Showing the first ") + formatFileByteCount(shownBytes)
        + (wholeBytes ? QStringLiteral(" of ") + formatFileByteCount(*wholeBytes) : QString())
        + QStringLiteral(". The whole text is kept; Clear Input starts over.");
}

std::function<bool(const QString &)> QelLargeTextPreview::largePasteHook(std::function<void(const QString &)> receive)
{
    return [receive = std::move(receive)](const QString &pasted) {
        // False leaves a small paste to the caller; true says the text has gone to receive.
        if (!isLarge(pasted))
            return false;
        receive(pasted);
        return true;
    };
}

bool QelLargeTextPreview::replaceOnPaste(const QWidget *context, const QEvent *event,
                                         const std::function<void(const QString &)> &replace)
{
    if (event->type() != QEvent::KeyPress || !static_cast<const QKeyEvent *>(event)->matches(QKeySequence::Paste))
        return false;
    const std::optional<QString> text = qelClipboard(context).readString();
    if (text && !text->isEmpty()) {
        if (const std::optional<QString> refusal = QelInputNotice::pasteLimitMessage(*text))
            QelInputNotice::shared().setMessage(refusal);
        else
            replace(*text);
    }
    // A paste key press is consumed even when the clipboard is empty or the text is refused, so it
    // does not go on to the view.
    return true;
}

QelLargeTextInput::QelLargeTextInput(QelTextArea *editor, std::function<void(const QString &)> replace)
    : QObject(editor)
    , m_editor(editor)
    , m_note(new QLabel)
    , m_replace(std::move(replace))
{
    m_note->setObjectName(QStringLiteral("tool.previewNote"));
    m_note->setWordWrap(true);
    m_note->setFont(DesignSystem::CraftelFont::caption());
    m_note->setContentsMargins(14, 6, 14, 6);
    m_note->hide();
    m_editor->onPaste = QelLargeTextPreview::largePasteHook([this](const QString &text) { m_replace(text); });
    // Clearing the preview alone would leave the whole text, its output and its status behind
    // a placeholder that no longer takes typing.
    m_editor->onClear = [this] {
        if (!m_previewing)
            return false;
        m_replace(QString());
        return true;
    };
    m_editor->textView()->installEventFilter(this);
    m_view = m_editor->textView();
    connect(&m_wholeBytes, &QelLatestWorkBase::valueChanged, this, [this] {
        m_note->setText(QelLargeTextPreview::note(m_shownBytes, m_wholeBytes.value()));
    });
}

void QelLargeTextInput::show(const QString &text)
{
    m_previewing = QelLargeTextPreview::isLarge(text);
    const QString shown = m_previewing ? QelLargeTextPreview::preview(text) : text;
    m_showing = true;
    m_editor->setText(shown);
    m_showing = false;
    // Typing into a preview would change the part shown but not the whole text.
    m_editor->textView()->setReadOnly(m_previewing);
    // Cancelled first so that a count for the previous text cannot end up in the note for this
    // one.
    m_wholeBytes.cancel();
    if (m_previewing) {
        m_shownBytes = HostPlatform::Text::utf8Length(shown);
        // The note starts without a total; the valueChanged handler writes it again once the count
        // arrives.
        m_note->setText(QelLargeTextPreview::note(m_shownBytes, std::nullopt));
        m_wholeBytes.submit(true, [text] { return HostPlatform::Text::utf8Length(text); });
    }
    m_note->setVisible(m_previewing);
}

bool QelLargeTextInput::eventFilter(QObject *watched, QEvent *event)
{
    // The view is compared as kept: its events still come while the editor around it is being
    // destroyed, when the editor's own members are gone.
    // A paste replaces the whole text; the same text again leaves the view as it was, so the
    // selection it replaced is cleared here.
    const auto replace = [this](const QString &text) {
        m_replace(text);
        m_editor->textView()->showTextStart();
    };
    if (watched == m_view && m_previewing && QelLargeTextPreview::replaceOnPaste(m_editor, event, replace))
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace DesktopWorkspace
