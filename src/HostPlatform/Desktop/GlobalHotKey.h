#pragma once

#include <QObject>
#include <QString>
#include <Qt>

#include <functional>

namespace HostPlatform {

// A key with modifiers, as the desktop's global shortcuts take it.
struct GlobalKeyChord
{
    quint32 xkbKeycode = 0;            // the kernel's input code plus 8
    Qt::KeyboardModifiers modifiers;   // Ctrl, Alt, Meta (the logo key), Shift
    QString trigger;                   // the same in the shortcuts portal's form, "ALT+space"
};

enum class GlobalHotKeyStatus {
    registered,  // the desktop delivers the chord to this slot
    requested,   // asked for; the desktop answers later and may bind another chord
    taken,       // the desktop or another application holds the chord
    unavailable, // this session lets no application hold global shortcuts
};

// Where global shortcuts come from on this desktop: X11 key grabs, the shortcuts portal, or
// nothing. Slots are numbered by their owners; a press reaches the slot it was grabbed for.
class GlobalHotKeyBackEnd : public QObject
{
    Q_OBJECT

public:
    // The back end of this session, chosen on first use; none where shortcuts cannot be
    // held. Tests install their own.
    static GlobalHotKeyBackEnd *current();
    static void setCurrent(GlobalHotKeyBackEnd *backEnd);

    virtual GlobalHotKeyStatus grab(quint32 slot, const GlobalKeyChord &chord) = 0;
    virtual void release(quint32 slot) = 0;
    // Whether a grab tells at once that a chord is taken, so that a chord can be tried.
    virtual bool canProbe() const = 0;
    // The chord the desktop says it bound for `slot`, in its words; empty when it said none.
    virtual QString boundTrigger(quint32 slot) const;

    // While silenced, presses reach no slot (the shortcut recorder is open, and must be
    // able to take the very chords the slots hold).
    void setSilenced(bool silenced);
    bool isSilenced() const { return m_silenced; }

Q_SIGNALS:
    void activated(quint32 slot);
    void boundTriggerChanged(quint32 slot);

protected:
    // A back end whose held chords would keep keys from the recorder lets go of them.
    virtual void silencedChanged() {}

private:
    bool m_silenced = false;
};

// One global shortcut slot: registers one chord at a time and runs its action on every
// press of it. Releasing the slot unregisters its chord. Main thread only.
class GlobalHotKey : public QObject
{
    Q_OBJECT

public:
    GlobalHotKey(quint32 slot, std::function<void()> action, QObject *parent = nullptr);
    ~GlobalHotKey() override;

    quint32 slot() const { return m_slot; }
    GlobalHotKeyStatus registerChord(const GlobalKeyChord &chord);
    void unregister();
    bool isRegistered() const { return m_registered; }

private:
    quint32 m_slot;
    std::function<void()> m_action;
    bool m_registered = false;
};

} // namespace HostPlatform
