#pragma once

#include "AppContracts/SettingsStore.h"

#include <QMutex>
#include <QSettings>
#include <QString>

namespace PersistencePlatform {

// The settings store over QSettings. The value of a key named k lives under prefix + k
// as a byte array holding its JSON document ("dark" in quotes, 13, true, null). The store
// keeps no cache, so a value written elsewhere under the same key is seen at the next read;
// `changed` reports only the writes made through this store.
//
// Usable from any thread: access to the QSettings object is serialised here, so the
// object must not be used directly elsewhere while the store lives.
class UserDefaultsSettingsStore final : public AppContracts::SettingsStore
{
    Q_OBJECT

public:
    static QString defaultPrefix() { return QStringLiteral("quillbox."); }

    // `settings` is the caller's and must outlive the store.
    explicit UserDefaultsSettingsStore(QSettings *settings, QString prefix = defaultPrefix(),
                                       QObject *parent = nullptr);

    const QString &prefix() const { return m_prefix; }

    // Removes every key that begins with the prefix; other keys are untouched.
    void resetAll() override;

protected:
    std::optional<QByteArray> storedData(const QString &name) const override;
    void storeData(const QString &name, const QByteArray &document) override;

private:
    QSettings *m_settings;
    QString m_prefix;
    mutable QMutex m_mutex;
};

} // namespace PersistencePlatform
