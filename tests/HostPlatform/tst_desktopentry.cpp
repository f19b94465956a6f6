/*
 * Checks what installing the application's menu entry, icons and login item leaves on disk. The
 * init step points the two XDG variables at a fresh temporary directory, so the paths worked out
 * by the code under test land there and not in the user's home. The tests then install or refresh,
 * read the files back and compare them whole or key by key. Data rows cover how a program path is
 * quoted for the Exec key.
 */
#include "HostPlatform/DesktopEntry.h"
#include "HostPlatform/LoginItem.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using HostPlatform::DesktopEntry;
using HostPlatform::LoginItem;

namespace {

// A file that can't be opened reads as empty, so a missing file shows up as a failed comparison in
// the caller.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The value of `key` in an entry text, or a null array.
QByteArray value(const QByteArray &text, const QByteArray &key)
{
    for (const QByteArray &line : text.split('\n')) {
        // The '=' is part of the match, so asking for Name doesn't take the line of a longer key
        // such as NameX=. The first matching line wins.
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return {};
}

} // namespace

class TestDesktopEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void installsEntryAndIconsInTheDataHome();
    void refreshesOnlyWhatChanged();
    void execIsQuoted_data();
    void execIsQuoted();
    void autostartEntrySharesTheMenuEntry();
    void missingProgramIsAnError();

private:
    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_savedDataHome;
    QByteArray m_savedConfigHome;
    const QList<DesktopEntry::IconImage> m_icons{{u"48x48"_qs, u"png"_qs, QByteArray("\x89PNG 48")},
                                                 {u"scalable"_qs, u"svg"_qs, QByteArray("<svg/>")}};
};

// Qt Test runs this before each test function and each data row. The old values must be read
// before they are overwritten, or cleanup() would have nothing to restore.
void TestDesktopEntry::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_savedDataHome = qgetenv("XDG_DATA_HOME");
    m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", m_home->filePath(u"data"_qs).toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home->filePath(u"config"_qs).toUtf8());
}

void TestDesktopEntry::cleanup()
{
    qputenv("XDG_DATA_HOME", m_savedDataHome);
    qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
    m_home.reset();
}

void TestDesktopEntry::installsEntryAndIconsInTheDataHome()
{
    const DesktopEntry entry = DesktopEntry::mainApp();
    const QString data = m_home->filePath(u"data"_qs);
    QCOMPARE(entry.entryPath(), data + u"/applications/com.craftel.quillbox.desktop"_qs);
    QCOMPARE(entry.iconPath(m_icons.at(0)), data + u"/icons/hicolor/48x48/apps/com.craftel.quillbox.png"_qs);
    QCOMPARE(entry.iconPath(m_icons.at(1)), data + u"/icons/hicolor/scalable/apps/com.craftel.quillbox.svg"_qs);

    // The path checks come first because a failed QCOMPARE returns from the function: a wrong path
    // ends the test before anything is written.
    QVERIFY(entry.install(m_icons).has_value());
    const QByteArray text = read(entry.entryPath());
    QVERIFY(text.startsWith("[Desktop Entry]\nType=Application\n"));
    QCOMPARE(value(text, "Name"), "Quillbox");
    QCOMPARE(value(text, "Exec"), '"' + QCoreApplication::applicationFilePath().toUtf8() + "\" %F");
    QCOMPARE(value(text, "Icon"), "com.craftel.quillbox");
    QCOMPARE(value(text, "Terminal"), "false");
    // Null means that the line is absent, not that it is empty: the key belongs to the autostart
    // entry alone.
    QVERIFY(value(text, "X-GNOME-Autostart-enabled").isNull());
    for (const DesktopEntry::IconImage &image : m_icons)
        QCOMPARE(read(entry.iconPath(image)), image.contents);
    // No temporary file of the atomic writes is left behind.
    QCOMPARE(QDir(data + u"/applications"_qs).entryList(QDir::Files), QStringList{u"com.craftel.quillbox.desktop"_qs});
}

void TestDesktopEntry::refreshesOnlyWhatChanged()
{
    const QString data = m_home->filePath(u"data"_qs);
    const DesktopEntry old(data, u"com.craftel.quillbox"_qs, QCoreApplication::applicationFilePath(), u"Old"_qs);
    QVERIFY(old.install(m_icons).has_value());
    const QString pngPath = old.iconPath(m_icons.at(0));
    // A file that is written again gets a new time; this one is dated in the past.
    const QDateTime iconTime = QDateTime::currentDateTimeUtc().addDays(-3);
    {
        // setFileTime() needs an open file, and the block closes it again before the next install
        // looks at it.
        QFile png(pngPath);
        QVERIFY(png.open(QIODevice::ReadWrite));
        QVERIFY(png.setFileTime(iconTime, QFileDevice::FileModificationTime));
    }

    // Id and data directory match the old entry, so both use the same paths. Only the name
    // differs, which leaves the icons no reason to be written again.
    const DesktopEntry entry = DesktopEntry::mainApp();
    QVERIFY(entry.install(m_icons).has_value());
    QCOMPARE(value(read(entry.entryPath()), "Name"), "Quillbox");
    QCOMPARE(QFileInfo(pngPath).lastModified(), iconTime);

    QList<DesktopEntry::IconImage> redrawn = m_icons;
    redrawn[1].contents = "<svg version=\"2\"/>";
    QVERIFY(entry.install(redrawn).has_value());
    QCOMPARE(read(entry.iconPath(redrawn.at(1))), redrawn.at(1).contents);
}

void TestDesktopEntry::execIsQuoted_data()
{
    // Two layers of escaping add up. Quoting puts a backslash before a dollar, quote or backslash,
    // then the entry's string rules double each backslash: $ becomes two backslashes and $, and a
    // single backslash becomes four. A percent sign is doubled because it would otherwise start a
    // field code such as %F.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::addRow("plain") << u"/opt/quillbox/quillbox"_qs << u"\"/opt/quillbox/quillbox\""_qs;
    QTest::addRow("space") << u"/home/a b/quillbox"_qs << u"\"/home/a b/quillbox\""_qs;
    QTest::addRow("dollar and quote") << u"/x/$HOME\"q"_qs << u"\"/x/\\\\$HOME\\\\\"q\""_qs;
    QTest::addRow("backslash") << u"/x\\y"_qs << u"\"/x\\\\\\\\y\""_qs;
    QTest::addRow("percent") << u"/x/100%"_qs << u"\"/x/100%%\""_qs;
    // A kept line break would let the rest of the path begin a line of its own, here one that
    // reads as a group header.
    QTest::addRow("newline dropped") << u"/x\n[evil]"_qs << u"\"/x[evil]\""_qs;
}

void TestDesktopEntry::execIsQuoted()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QCOMPARE(DesktopEntry::quotedExec(program), exec);
    // Whatever the program's name holds, the entry keeps its one line per key.
    const QByteArray text = DesktopEntry::entryText(program, u"Quill\nbox"_qs, u"com.craftel.quillbox"_qs, false);
    // The field code stands outside the quotes and keeps its single percent sign, unlike a percent
    // sign in the path.
    QCOMPARE(value(text, "Exec"), exec.toUtf8() + " %F");
    QCOMPARE(value(text, "Name"), "Quillbox");
    QVERIFY(!text.contains("\n[evil]"));
}

void TestDesktopEntry::autostartEntrySharesTheMenuEntry()
{
    const LoginItem item = LoginItem::mainApp();
    QVERIFY(item.registerItem().has_value());
    const QByteArray autostart = read(item.entryPath());
    QCOMPARE(value(autostart, "X-GNOME-Autostart-enabled"), "true");
    const DesktopEntry entry = DesktopEntry::mainApp();
    QVERIFY(entry.install({}).has_value());
    QCOMPARE(autostart, read(entry.entryPath()) + "X-GNOME-Autostart-enabled=true\n");

    // A refresh keeps an entry the user turned off as it is, and points an enabled one at
    // the running program.
    QFile::remove(item.entryPath());
    // With no file present, refresh() succeeds and must not create one, or it would turn the login
    // item on again.
    QVERIFY(item.refresh().has_value());
    QVERIFY(!QFile::exists(item.entryPath()));
    QFile file(item.entryPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(DesktopEntry::entryText(u"/old/quillbox"_qs, u"Quillbox"_qs, u"com.craftel.quillbox"_qs, true));
    // Closing flushes the buffered text, so refresh() finds the complete old entry.
    file.close();
    QVERIFY(item.refresh().has_value());
    QCOMPARE(read(item.entryPath()), autostart);
}

void TestDesktopEntry::missingProgramIsAnError()
{
    const DesktopEntry entry(m_home->filePath(u"data"_qs), u"com.craftel.quillbox"_qs, u"/nowhere/quillbox"_qs,
                             u"Quillbox"_qs);
    const auto result = entry.install(m_icons);
    QVERIFY(!result.has_value());
    QVERIFY(result.error().startsWith(u"Quillbox couldn't find its own program"));
    QVERIFY(!QFile::exists(entry.entryPath()));
}

// This main creates a QCoreApplication, which applicationFilePath() needs in the tests above.
QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "tst_desktopentry.moc"
