#pragma once

#include <QDateTime>
#include <QObject>

namespace AppContracts {

// The updater as views see it: one shared instance, observed through its properties.
class AppUpdateInstaller : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY canCheckChanged)
    // An invalid date before the first check.
    Q_PROPERTY(QDateTime lastChecked READ lastChecked NOTIFY lastCheckedChanged)
    Q_PROPERTY(bool checksAutomatically READ checksAutomatically WRITE setChecksAutomatically
                   NOTIFY checksAutomaticallyChanged)

public:
    using QObject::QObject;

    virtual bool canCheck() const = 0;
    virtual QDateTime lastChecked() const = 0;
    virtual bool checksAutomatically() const = 0;
    virtual void setChecksAutomatically(bool enabled) = 0;

    // Starts a check at the user's request now.
    Q_INVOKABLE virtual void checkForUpdates() = 0;

Q_SIGNALS:
    void canCheckChanged();
    void lastCheckedChanged();
    void checksAutomaticallyChanged();
};

} // namespace AppContracts
