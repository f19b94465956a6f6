/*
 * Reads and writes go straight to the QSettings object under one mutex, and `changed` is emitted
 * only once that mutex is released. The mutex is not recursive, so a slot that reads the store
 * again would otherwise deadlock.
 */
#include "PersistencePlatform/UserDefaultsSettingsStore.h"

#include <QMutexLocker>
#include <QStringList>

namespace PersistencePlatform {

UserDefaultsSettingsStore::UserDefaultsSettingsStore(QSettings *settings, QString prefix, QObject *parent)
    : AppContracts::SettingsStore(parent), m_settings(settings), m_prefix(std::move(prefix))
{
    Q_ASSERT(m_settings);
}

std::optional<QByteArray> UserDefaultsSettingsStore::storedData(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant stored = m_settings->value(m_prefix + name);
    // Only a byte array is one of our documents; a string or number put there by hand is not.
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return stored.toByteArray();
}

void UserDefaultsSettingsStore::storeData(const QString &name, const QByteArray &document)
{
    {
        QMutexLocker lock(&m_mutex);
        const QString key = m_prefix + name;
        const QVariant previous = m_settings->value(key);
        // Storing 13 over 13 writes nothing and notifies nobody. Without the type check, a string
        // put there by hand could compare equal and stay, though storedData treats it as absent.
        if (previous.typeId() == QMetaType::QByteArray && previous.toByteArray() == document)
            return;
        m_settings->setValue(key, document);
    }
    Q_EMIT changed(name);
}

void UserDefaultsSettingsStore::resetAll()
{
    QStringList removed;
    {
        QMutexLocker lock(&m_mutex);
        const QStringList keys = m_settings->allKeys();
        for (const QString &key : keys) {
            if (!key.startsWith(m_prefix))
                continue;
            m_settings->remove(key);
            // Listeners get the name without the prefix: "quillbox.app.appearance" is announced as
            // "app.appearance".
            removed.append(key.mid(m_prefix.size()));
        }
    }
    for (const QString &name : std::as_const(removed))
        Q_EMIT changed(name);
}

} // namespace PersistencePlatform
