/*
 * Records one key combination in a dialog and hands it, or none on cancel, to a callback. While
 * shown, it filters the whole application's key events: eventFilter passes real key presses to
 * handleKeyDown, which cancels, accepts or calls record, and record stores the candidate with the
 * result of check. m_candidate and m_problem are the state that sync draws from, so sync must
 * follow each change to them. The ways out meet in finish, which reports once. Listening starts in
 * showEvent and ends in hideEvent, or in the destructor if the dialog is destroyed first.
 */
#include "WorkspaceFeature/QuickPaste/QuickPasteShortcutRecorder.h"

#include "WorkspaceFeature/QuickPaste/QuickPasteKeyTable.h"

#include "DesignSystem/CraftelColor.h"
#include "HostPlatform/Desktop/GlobalHotKey.h"
#include "HostPlatform/PlatformWords.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DesignSystem::CraftelColor;
using HostPlatform::PlatformWords;

namespace WorkspaceFeature {

namespace {

// Stored key codes, not Qt keys: the shortcut's name table shows 53 as ⎋ and 36 as ↩.
constexpr int escapeCode = 53;
constexpr int returnCode = 36;

QFont systemFont(int pixels, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

// The defaults are kept by reference and read for each recorded combination, so they must outlive
// the dialog. The excluded value is a copy taken at opening and does not follow later changes.
QuickPasteShortcutRecorder::QuickPasteShortcutRecorder(HostPlatform::UserDefaults &defaults,
                                                       std::optional<QString> excluded,
                                                       std::function<void(std::optional<QuickPasteShortcut>)> done,
                                                       QWidget *parent)
    : QDialog(parent)
    , m_defaults(defaults)
    , m_excluded(std::move(excluded))
    , m_done(std::move(done))
    , m_value(new QLabel(this))
    , m_hint(new QLabel(this))
    , m_use(new QPushButton(u"Use Shortcut"_s, this))
{
    setObjectName(u"shortcut.recorder"_s);
    setWindowTitle(u"Custom Shortcut"_s);
    setFixedWidth(340);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(14);
    auto *title = new QLabel(u"Press a new shortcut"_s, this);
    title->setFont(systemFont(15, QFont::DemiBold));
    layout->addWidget(title, 0, Qt::AlignHCenter);

    QFont valueFont = systemFont(22, QFont::DemiBold);
    valueFont.setStyleHint(QFont::Monospace);
    valueFont.setFamily(u"monospace"_s);
    m_value->setFont(valueFont);
    m_value->setObjectName(u"shortcut.recorder.value"_s);
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setMinimumSize(180, 48);
    m_value->setStyleSheet(u"QLabel { border-radius: 8px; padding: 0 12px; }"_s);
    layout->addWidget(m_value, 0, Qt::AlignHCenter);

    m_hint->setObjectName(u"shortcut.recorder.hint"_s);
    m_hint->setFont(systemFont(12, QFont::Normal));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    layout->addWidget(m_hint);

    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(u"Cancel"_s, this);
    cancel->setObjectName(u"shortcut.recorder.cancel"_s);
    m_use->setObjectName(u"shortcut.recorder.use"_s);
    // While the dialog listens, its filter takes key presses before any button sees them, so
    // Return is answered in handleKeyDown rather than by this default.
    m_use->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_use);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
    connect(m_use, &QPushButton::clicked, this, [this] {
        if (m_candidate && !m_problem)
            finish(m_candidate);
    });
    sync();
}

// The base destructor can hide the dialog, but this class's hideEvent no longer runs by then, so
// the filter and the silencing are undone here. The callback is not called on this path.
QuickPasteShortcutRecorder::~QuickPasteShortcutRecorder()
{
    if (m_listening) {
        qApp->removeEventFilter(this);
        if (HostPlatform::GlobalHotKeyBackEnd *backEnd = HostPlatform::GlobalHotKeyBackEnd::current())
            backEnd->setSilenced(false);
    }
}

QString QuickPasteShortcutRecorder::noModifierMessage()
{
    return PlatformWords::adapt(u"Add ⌘, ⌥ or ⌃: a key on its own would stop working in every app."_s);
}

QString QuickPasteShortcutRecorder::takenMessage(const QuickPasteShortcut &shortcut)
{
    return PlatformWords::adapt(u"%1 is already used by macOS or another app. Try another."_s.arg(shortcut.displayText()));
}

QString QuickPasteShortcutRecorder::noKeyMessage(const QuickPasteShortcut &shortcut)
{
    return u"%1 has no key on this keyboard. Try another."_s.arg(shortcut.displayText());
}

QString QuickPasteShortcutRecorder::hintMessage()
{
    return PlatformWords::adapt(u"Use ⌘, ⌥ or ⌃ with a key. Press Esc to cancel."_s);
}

// Returns the message to show, or none when the candidate can be used. The tests that need no back
// end come first, and the real registration is tried last.
std::optional<QString> QuickPasteShortcutRecorder::check(const QuickPasteShortcut &candidate,
                                                         const std::optional<QString> &excluded,
                                                         const HostPlatform::UserDefaults &defaults)
{
    const QString shown = candidate.displayText();
    if (excluded && *excluded == candidate.rawValue)
        return u"Quillbox already uses %1 for its other shortcut."_s.arg(shown);
    // The two stored shortcuts pass without a probe, which could otherwise find them taken by this
    // application itself.
    if (candidate == QuickPasteShortcut::current(defaults) || candidate == QuickPasteShortcut::currentEmpty(defaults))
        return std::nullopt;
    const std::optional<HostPlatform::GlobalKeyChord> chord = candidate.chord();
    if (!chord)
        return noKeyMessage(candidate);
    HostPlatform::GlobalHotKeyBackEnd *backEnd = HostPlatform::GlobalHotKeyBackEnd::current();
    // The portal binds shortcuts itself and tells no conflict in advance.
    if (!backEnd || !backEnd->canProbe())
        return std::nullopt;
    // Registering is the test: only the status taken counts as a conflict. The callback is empty
    // because the probe exists just for this check.
    HostPlatform::GlobalHotKey probe(probeSlot, [] {});
    if (probe.registerChord(*chord) == HostPlatform::GlobalHotKeyStatus::taken)
        return takenMessage(candidate);
    return std::nullopt; // the probe lets go of it as it ends
}

void QuickPasteShortcutRecorder::record(int keyCode, int modifiers)
{
    // A candidate with a problem is kept, so the user still sees what was pressed beside the
    // reason it was refused. With Shift alone there is no candidate, and the value goes back to
    // "…".
    m_candidate = QuickPasteShortcut::fromKey(keyCode, modifiers);
    m_problem = m_candidate ? check(*m_candidate, m_excluded, m_defaults) : std::optional(noModifierMessage());
    sync();
}

void QuickPasteShortcutRecorder::handleKeyDown(const QKeyEvent &event)
{
    const std::optional<int> keyCode = QuickPasteKeyTable::storedKeyCode(event.nativeScanCode());
    const int modifiers = QuickPasteShortcut::modifiersFrom(event.modifiers());
    // Shift is not among the required bits, so Shift+Escape cancels like Escape, while Ctrl+Escape
    // goes on to be recorded.
    const bool plain = (modifiers & QuickPasteShortcut::required) == 0;
    // Where the key code is not delivered (offscreen), the key itself tells Escape and Return.
    const bool escape = keyCode ? *keyCode == escapeCode : event.key() == Qt::Key_Escape;
    const bool enter = keyCode ? *keyCode == returnCode : event.key() == Qt::Key_Return;
    if (escape && plain) {
        finish(std::nullopt);
        return;
    }
    // Return accepts only a candidate without a problem. Otherwise it falls through and is
    // recorded like any key, which without a modifier ends in noModifierMessage.
    if (enter && plain && m_candidate && !m_problem) {
        finish(m_candidate);
        return;
    }
    if (!keyCode) {
        // Dropping the earlier candidate keeps the button from accepting a combination that is no
        // longer shown.
        m_candidate.reset();
        m_problem = u"This key cannot be used for a shortcut. Try another."_s;
        sync();
        return;
    }
    record(*keyCode, modifiers);
}

// Installed on the application, this sees events for every widget in it. Returning true stops a
// key here, so it neither types into a field nor presses a button.
bool QuickPasteShortcutRecorder::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        event->accept(); // no key equivalent of any window fires while recording
        return true;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool modifierAlone = key->key() == Qt::Key_Control || key->key() == Qt::Key_Alt
                                 || key->key() == Qt::Key_Meta || key->key() == Qt::Key_Shift
                                 || key->key() == Qt::Key_Super_L || key->key() == Qt::Key_Super_R
                                 || key->key() == Qt::Key_AltGr || key->key() == Qt::Key_CapsLock;
        // Pressing Ctrl, Shift and K in turn calls handleKeyDown once, at K, with both modifiers
        // set. Skipping repeats keeps a held key from running the check, and its probe, over and
        // over.
        if (!modifierAlone && !key->isAutoRepeat())
            handleKeyDown(*key);
        return true;
    }
    case QEvent::KeyRelease:
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void QuickPasteShortcutRecorder::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can get more than one show event. The flag lets just the first one take effect, so
    // each silencing is matched by one release.
    if (m_listening)
        return;
    m_listening = true;
    qApp->installEventFilter(this);
    if (HostPlatform::GlobalHotKeyBackEnd *backEnd = HostPlatform::GlobalHotKeyBackEnd::current())
        backEnd->setSilenced(true);
}

bool QuickPasteShortcutRecorder::event(QEvent *event)
{
    // A chord another application holds would reach that application, not the recorder,
    // unless the recorder holds the whole keyboard; X grants that only once the window is
    // on screen, which its activation tells.
    if (event->type() == QEvent::WindowActivate && m_listening)
        grabKeyboard();
    return QDialog::event(event);
}

void QuickPasteShortcutRecorder::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!m_listening)
        return;
    // Cleared first, so that a later activation does not grab the keyboard again and the
    // destructor does not undo the same things twice.
    m_listening = false;
    releaseKeyboard();
    qApp->removeEventFilter(this);
    if (HostPlatform::GlobalHotKeyBackEnd *backEnd = HostPlatform::GlobalHotKeyBackEnd::current())
        backEnd->setSilenced(false);
    finish(std::nullopt); // closed by the window manager
}

void QuickPasteShortcutRecorder::finish(std::optional<QuickPasteShortcut> shortcut)
{
    if (m_finished)
        return;
    // Set before the callback and accept, because accept hides the dialog and hideEvent calls
    // finish again with none. Without the flag, a chosen shortcut would be followed by a second
    // report saying it was cancelled.
    m_finished = true;
    if (m_done)
        m_done(std::move(shortcut));
    // A dialog already hidden by its window manager needs no closing. Cancelling ends in accept
    // too, so the callback's value, not the dialog's result code, tells the outcome.
    if (isVisible())
        accept();
}

void QuickPasteShortcutRecorder::sync()
{
    m_value->setText(m_candidate ? m_candidate->displayText() : u"…"_s);
    // The window colour decides the tint: below half lightness the value's box gets faint white,
    // otherwise faint black.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    QColor fill = dark ? QColor(Qt::white) : QColor(Qt::black);
    fill.setAlphaF(0.05f);
    // HexArgb below writes the alpha into the style sheet; the plain colour name would drop it and
    // paint the box solid.
    const QColor stroke = CraftelColor::hairline;
    m_value->setStyleSheet(u"QLabel { border-radius: 8px; padding: 0 12px; background: %1; border: 0.5px solid %2; }"_s
                               .arg(fill.name(QColor::HexArgb), stroke.name(QColor::HexArgb)));
    m_hint->setText(m_problem.value_or(hintMessage()));
    setTextColour(m_hint, m_problem ? QColor(CraftelColor::warningText) : QColor(CraftelColor::secondaryText));
    // The same condition guards the button's click and Return in handleKeyDown, so the three must
    // change together.
    m_use->setEnabled(m_candidate && !m_problem);
}

} // namespace WorkspaceFeature
