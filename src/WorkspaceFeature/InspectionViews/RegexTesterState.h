/*
 * Holds the pattern, the replacement and three flags, and announces each real change with one
 * signal. The signal carries no value, so a listener reads back what it needs.
 */
#pragma once

#include <QObject>
#include <QString>

namespace WorkspaceFeature {

// The ICU tester screen's editable state; a write of the current value notifies nobody.
// Main thread only.
class RegexTesterState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QString &pattern() const { return m_pattern; }
    void setPattern(const QString &pattern) { set(m_pattern, pattern); }
    const QString &replacement() const { return m_replacement; }
    void setReplacement(const QString &replacement) { set(m_replacement, replacement); }
    bool insensitive() const { return m_insensitive; }
    void setInsensitive(bool on) { set(m_insensitive, on); }
    bool multiline() const { return m_multiline; }
    void setMultiline(bool on) { set(m_multiline, on); }
    bool dotMatchesNewlines() const { return m_dotMatchesNewlines; }
    void setDotMatchesNewlines(bool on) { set(m_dotMatchesNewlines, on); }

Q_SIGNALS:
    void changed();

private:
    // Stores before it signals, so listeners see the new value. The equality test also ends the
    // echo when a view writes a value back while it handles changed().
    template<typename T>
    void set(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT changed();
    }

    QString m_pattern;
    QString m_replacement;
    bool m_insensitive = false;
    bool m_multiline = false;
    bool m_dotMatchesNewlines = false;
};

} // namespace WorkspaceFeature
