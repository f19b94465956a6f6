/*
 * Wraps a QSettings INI file behind a mutex and announces writes made through it. The typed
 * getters all read through `value`, which takes the lock and returns a copy, and they give nothing
 * when the stored value doesn't fit the type. They hold no lock themselves, as the mutex is not
 * recursive.
 */
#include "HostPlatform/UserDefaults.h"

#include <QCoreApplication>

namespace HostPlatform {

UserDefaults &UserDefaults::standard()
{
    // Created on first use and never destroyed, so the reference stays valid while other static
    // objects are torn down.
    static UserDefaults *const shared = new UserDefaults();
    return *shared;
}

UserDefaults::UserDefaults()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("Quillbox"), QStringLiteral("Quillbox")))
{
}

UserDefaults::UserDefaults(const QString &fileName, QObject *parent)
    : QObject(parent)
    , m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat))
{
}

UserDefaults::~UserDefaults() = default;

bool UserDefaults::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->contains(key);
}

QVariant UserDefaults::value(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->value(key);
}

std::optional<QStringList> UserDefaults::stringList(const QString &key) const
{
    const QVariant stored = value(key);
    if (!stored.isValid())
        return std::nullopt;
    // The INI format reads a one-element list back as a plain string.
    if (stored.typeId() == QMetaType::QString)
        return QStringList{stored.toString()};
    if (stored.typeId() != QMetaType::QStringList && stored.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return stored.toStringList();
}

std::optional<bool> UserDefaults::boolValue(const QString &key) const
{
    const QVariant stored = value(key);
    if (!stored.isValid())
        return std::nullopt;
    // Goes through text because the INI file returns a stored bool as "true" or "false". Other
    // spellings, such as "yes" or "True", give nothing.
    const QString text = stored.toString();
    if (text == u"true" || text == u"1")
        return true;
    if (text == u"false" || text == u"0")
        return false;
    return std::nullopt;
}

std::optional<double> UserDefaults::doubleValue(const QString &key) const
{
    const QVariant stored = value(key);
    bool ok = false;
    // `ok` is false for a missing key as well as for text that is no number, so neither is
    // mistaken for 0.
    const double number = stored.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

std::optional<QString> UserDefaults::stringValue(const QString &key) const
{
    const QVariant stored = value(key);
    if (!stored.isValid() || !stored.canConvert<QString>())
        return std::nullopt;
    return stored.toString();
}

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    {
        // The lock ends with this block, before the signal: a directly connected slot may read the
        // setting again and would otherwise deadlock.
        QMutexLocker lock(&m_mutex);
        m_settings->setValue(key, value);
    }
    Q_EMIT changed(key);
}

void UserDefaults::remove(const QString &key)
{
    {
        QMutexLocker lock(&m_mutex);
        // QSettings also removes the sub-settings below `key`, while the signal names `key` alone.
        m_settings->remove(key);
    }
    Q_EMIT changed(key);
}

} // namespace HostPlatform
