/*
 * Manages one autostart desktop entry, with the file itself as the only record of whether the item
 * is on. mainApp() ties the entry to the running program, registerItem() writes it and
 * unregisterItem() deletes it. refresh() goes through status() first, so it writes only over an
 * entry that is currently enabled. Failures come back as sentences, with the detail in brackets
 * where there is one.
 */
#include "HostPlatform/LoginItem.h"

#include "HostPlatform/DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace HostPlatform {

namespace {

// The value of `key` in the [Desktop Entry] group, or none.
std::optional<QString> entryValue(const QByteArray &text, QStringView key)
{
    bool inMainGroup = false;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Keys in other groups, such as desktop actions, may repeat these names, so each
            // header switches matching on or off.
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        // The first match wins. Spaces around the equals sign are dropped, so "Type = Application"
        // gives "Application", while a localised key such as "Name[de]" does not match "Name".
        if (QStringView(line).left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

QString sentence(const QString &what, const QString &detail)
{
    return detail.isEmpty() ? what : what + QStringLiteral(" (") + detail + u')';
}

} // namespace

LoginItem::LoginItem(QString entryPath, QString program, QString name)
    : m_entryPath(std::move(entryPath))
    , m_program(std::move(program))
    , m_name(std::move(name))
{
}

QString LoginItem::autostartFolder()
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the base directory specification asks, and the
    // home folder's default is used.
    if (!config.isEmpty() && QDir::isAbsolutePath(config))
        return QDir(config).filePath(QStringLiteral("autostart"));
    return QDir::home().filePath(QStringLiteral(".config/autostart"));
}

LoginItem LoginItem::mainApp()
{
    const QString identifier = DesktopEntry::applicationIdentifier();
    return LoginItem(QDir(autostartFolder()).filePath(identifier + QStringLiteral(".desktop")),
                     QCoreApplication::applicationFilePath(), QStringLiteral("Quillbox"));
}

LoginItem::Status LoginItem::status() const
{
    // A file that exists but can't be read also counts as not registered.
    QFile file(m_entryPath);
    if (!file.open(QIODevice::ReadOnly))
        return Status::notRegistered;
    // The read is bounded, so keys beyond the first 64 KiB are not seen.
    const QByteArray text = file.read(64 * 1024);
    if (entryValue(text, u"Type") != u"Application")
        return Status::notRegistered;
    // An absent key compares unequal to any text, so leaving out Hidden or the GNOME key keeps the
    // entry enabled, whereas a missing Type above rules it out.
    if (entryValue(text, u"Hidden") == u"true")
        return Status::notRegistered;
    if (entryValue(text, u"X-GNOME-Autostart-enabled") == u"false")
        return Status::notRegistered;
    if (!entryValue(text, u"Exec"))
        return Status::notRegistered;
    return Status::enabled;
}

std::expected<void, QString> LoginItem::registerItem() const
{
    // Checked before anything is written, so a failure here leaves an existing entry as it was.
    if (m_program.isEmpty() || !QFileInfo(m_program).isExecutable())
        return std::unexpected(QStringLiteral("Quillbox couldn't find its own program to start at login."));
    const QString folder = QFileInfo(m_entryPath).absolutePath();
    if (!QDir().mkpath(folder))
        return std::unexpected(sentence(QStringLiteral("Quillbox couldn't create the autostart folder."), folder));
    const QByteArray text = DesktopEntry::entryText(m_program, m_name, DesktopEntry::applicationIdentifier(), true);
    if (auto written = DesktopEntry::writeIfChanged(m_entryPath, text); !written)
        return std::unexpected(sentence(QStringLiteral("Quillbox couldn't write its autostart entry."), written.error()));
    return {};
}

std::expected<void, QString> LoginItem::refresh() const
{
    // Registering without this check would turn an entry the user disabled or removed back on.
    if (status() != Status::enabled)
        return {};
    return registerItem();
}

std::expected<void, QString> LoginItem::unregisterItem() const
{
    QFile file(m_entryPath);
    if (!file.exists())
        return {};
    if (!file.remove())
        return std::unexpected(sentence(QStringLiteral("Quillbox couldn't remove its autostart entry."), file.errorString()));
    return {};
}

} // namespace HostPlatform
