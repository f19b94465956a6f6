/*
 * Lays out the card's input row and keeps it in step with the session. The constructor wires the
 * field's actions to the card and the session, so typing, pasting and submitting leave the bar at
 * once and no text is kept here. The way back is refresh, which reads the session and the card's
 * options and sets the text, height, icon, hints and buttons from them. Changes in the session
 * show in the bar only when refresh runs.
 */
#include "WorkspaceFeature/Paste/PasteInputBar.h"
#include "WorkspaceFeature/Paste/PastePinToggle.h"
#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/PasteBarField.h"
#include "WorkspaceFeature/Paste/Session/PastePasteboard.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/LibraryIconView.h"
#include "HostPlatform/PlatformWords.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

namespace {

// The side padding comes from the style sheet, so a cap grows with its text while its height stays
// at 20.
QLabel *keyCap(const QString &key, QWidget *parent)
{
    auto *cap = new QLabel(key, parent);
    cap->setFont(CraftelFont::system(11, QFont::DemiBold));
    cap->setFixedHeight(20);
    cap->setAlignment(Qt::AlignCenter);
    cap->setStyleSheet(u"QLabel { padding: 0 6px; border-radius: 5px; background: %1; }"_s
                           .arg(QColor(CraftelColor::chipFill).name(QColor::HexArgb)));
    return cap;
}

} // namespace

PasteInputBar::PasteInputBar(PasteCard &card, QWidget *parent)
    : QWidget(parent)
    , m_card(card)
{
    setObjectName(u"home.minimal.inputRow"_s);
    setFixedHeight(56);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 14, 0);
    layout->setSpacing(10);

    m_leadingIcon = new LibraryIconView(LibraryIcon(u"search"_s, 22), this);
    m_leadingIcon->setFixedSize(22, 22);
    layout->addWidget(m_leadingIcon);

    // The placeholder stands under the field, as a line of its own, so that its look does
    // not depend on the editor's.
    auto *stack = new QWidget(this);
    auto *grid = new QGridLayout(stack);
    grid->setContentsMargins(0, 0, 0, 0);
    m_placeholder = new QLabel(stack);
    m_placeholder->setFont(CraftelFont::monospaced(15));
    m_placeholder->setForegroundRole(QPalette::PlaceholderText);
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_placeholder->setContentsMargins(4, 0, 0, 0);
    // Created after the placeholder, the field is stacked above it in the same grid cell, so the
    // placeholder shows through only while the field paints nothing over it.
    m_field = new PasteBarField(stack);
    m_field->setObjectName(u"home.minimal.input"_s);
    m_field->setAccessibleName(u"Paste anything"_s);
    grid->addWidget(m_placeholder, 0, 0, Qt::AlignVCenter);
    grid->addWidget(m_field, 0, 0);
    layout->addWidget(stack, 1);

    PasteSession &session = card.session();
    // These callbacks hold references to the card and its session, so both must outlive the field.
    // The edit callback ignores its argument and reads the field's own text.
    m_field->setActions({
        .onEscape = [&card] { card.handleEscape(); },
        .onEdit = [this, &session](const QString &) { session.inputEdited(m_field->text()); },
        .onPaste = [&card] { card.pasteFromClipboard(); },
        .onSubmit = [&card] { card.commit(std::nullopt); },
        .onMove = [&card](int step) { return card.moveSelection(step); },
        .canPaste = [&card] { return PastePasteboard::pasteboardHasSupportedType(card.clipboard()); },
        .syncsText = [&session] { return session.isInputVisible(); },
    });

    m_keyHint = new QWidget(this);
    m_keyHint->setAccessibleName(u"Command V pastes"_s);
    auto *caps = new QHBoxLayout(m_keyHint);
    caps->setContentsMargins(0, 0, 0, 0);
    caps->setSpacing(4);
    // "⌘" and "V", in this desktop's words.
    const QStringList keys = HostPlatform::PlatformWords::keyCaps(u"⌘V").split(u'+');
    // The words come back joined with plus signs and each part gets its own cap: "Ctrl+V" would
    // give two.
    for (const QString &key : keys)
        caps->addWidget(keyCap(key, m_keyHint));
    layout->addWidget(m_keyHint, 0, Qt::AlignVCenter);

    m_clear = new QToolButton(this);
    m_clear->setObjectName(u"home.minimal.clear"_s);
    m_clear->setAutoRaise(true);
    m_clear->setIcon(LibraryIcon(u"xmark"_s, 8).icon());
    m_clear->setFixedSize(20, 20);
    m_clear->setToolTip(u"Clear"_s);
    m_clear->setAccessibleName(u"Clear input"_s);
    m_clear->setStyleSheet(u"QToolButton { border-radius: 10px; background: %1; }"_s
                               .arg(QColor(CraftelColor::chipFill).name(QColor::HexArgb)));
    // Only the session is cleared here; the field takes over the empty text at the next refresh.
    connect(m_clear, &QToolButton::clicked, this, [&session] { session.clear(); });
    layout->addWidget(m_clear);

    m_pin = new PastePinToggle(session, this);
    layout->addWidget(m_pin);
    m_pin->setVisible(card.options().showsScene);
}

void PasteInputBar::refresh()
{
    const PasteSession &session = m_card.session();
    const bool emptyScene = m_card.isEmptyScene();
    const bool scene = m_card.options().showsScene;
    // With the scene shown, the hint belongs to the empty scene alone. Without it, the card must
    // be compact and not embedded.
    const bool pasteHint = scene ? emptyScene : m_card.isCompact() && !m_card.options().embedded;

    // The field follows the session only while the bar is shown, so a large paste is never
    // laid out in a hidden editor.
    m_field->syncText(session.input());
    // Edit shows the whole input, its lines under each other, not only the first.
    const bool editing = session.isEditingResult() && session.hasContent();
    // Acts only on a change, so an ordinary refresh leaves the layout alone. The fixed height had
    // set both limits to 56; lifting the maximum is what lets the bar grow, and setFixedHeight
    // pins both again when editing ends.
    if (editing != m_field->isExpanded()) {
        m_field->setExpanded(editing);
        layout()->setContentsMargins(16, editing ? 9 : 0, 14, editing ? 9 : 0);
        if (editing) {
            setMinimumHeight(56);
            setMaximumHeight(QWIDGETSIZE_MAX);
        } else {
            setFixedHeight(56);
        }
    }
    // A focus request made while the bar is hidden is not passed on yet; the next refresh that
    // finds the bar visible hands over the current revision.
    if (session.isInputVisible() && isVisible())
        m_field->setFocusRevision(session.focusRevision());

    // Both icon sizes fit the fixed 22 by 22 view, so switching between them does not move the
    // field.
    m_leadingIcon->setIcon(LibraryIcon(emptyScene ? u"search"_s : u"paste"_s, emptyScene ? 22 : 20));
    m_leadingIcon->setVisible(emptyScene || pasteHint);
    // The empty scene wins over the paste hint, and the options' own placeholder is used last. An
    // embedded card without the scene therefore shows its own placeholder even when compact.
    m_placeholder->setText(emptyScene ? u"Paste anything"_s
                                      : pasteHint ? u"Paste text, a file or a screenshot"_s
                                                  : m_card.options().placeholder);
    // The placeholder and the key hint depend on the text being empty, whereas Clear asks the
    // session whether it has any content.
    m_placeholder->setVisible(session.input().isEmpty());
    m_keyHint->setVisible(pasteHint && session.input().isEmpty());
    m_clear->setVisible(session.hasContent());

    m_pin->refresh();
}

} // namespace WorkspaceFeature
