#pragma once

#include <QMutex>
#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace HostPlatform {

// The user's defaults database: raw keys ("favoriteTools", "kitbench.editor.wrap") with
// plain values, kept in the application's settings file. Writes made through it are
// announced by `changed`, so views that read a setting can follow it live.
// Usable from any thread; `changed` is emitted on the writer's thread.
class UserDefaults : public QObject
{
    Q_OBJECT

public:
    // The application's own defaults, in its settings file under the user's config folder.
    static UserDefaults &standard();

    // Defaults kept in a file of their own, for tests and tools.
    explicit UserDefaults(const QString &fileName, QObject *parent = nullptr);
    ~UserDefaults() override;

    bool contains(const QString &key) const;
    QVariant value(const QString &key) const;
    std::optional<QStringList> stringList(const QString &key) const;
    std::optional<bool> boolValue(const QString &key) const;
    std::optional<double> doubleValue(const QString &key) const;
    std::optional<QString> stringValue(const QString &key) const;

    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    // The underlying settings object, for stores that share the same file. They must
    // not use it while another thread writes through this object.
    QSettings *settings() { return m_settings.get(); }

Q_SIGNALS:
    void changed(const QString &key);

private:
    UserDefaults();
    std::unique_ptr<QSettings> m_settings;
    mutable QMutex m_mutex;
};

} // namespace HostPlatform
