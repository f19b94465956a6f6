#include "DesktopWorkspace/Tools/DevOps/QelPermissionsEngine.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelPermissionsEngine;

class TestQelPermissionsEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void render_data();
    void render();
    void verdicts_data();
    void verdicts();
    void everyModeRoundTrips();
    void summary();
};

void TestQelPermissionsEngine::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("octalMode"); // -1: fails
    QTest::addColumn<int>("symbolicMode");

    QTest::newRow("755") << "755" << 0755 << -1;
    QTest::newRow("0755") << "0755" << 0755 << -1;
    QTest::newRow("0o755") << "0o755" << 0755 << -1;
    QTest::newRow("chmod 755") << "chmod 755" << 0755 << -1;
    QTest::newRow("644 and a line break") << "644\n" << 0644 << -1;
    QTest::newRow("chmod, two spaces, 0o4755") << "chmod  0o4755" << 04755 << -1;
    QTest::newRow("000") << "000" << 0 << -1;
    QTest::newRow("0000") << "0000" << 0 << -1;
    QTest::newRow("75") << "75" << -1 << -1;
    QTest::newRow("8888") << "8888" << -1 << -1;
    QTest::newRow("07777") << "07777" << -1 << -1;
    QTest::newRow("0O755") << "0O755" << -1 << -1;
    QTest::newRow("chmod alone") << "chmod" << -1 << -1;
    QTest::newRow("chmod u+x") << "chmod u+x" << -1 << -1;
    QTest::newRow("Arabic-Indic digits") << "\u0667\u0665\u0665" << -1 << -1;
    QTest::newRow("rwxr-xr-x") << "rwxr-xr-x" << -1 << 0755;
    QTest::newRow("-rw-r--r--") << "-rw-r--r--" << -1 << 0644;
    QTest::newRow("drwxrwxrwt") << "drwxrwxrwt" << -1 << 01777;
    QTest::newRow("lrwxrwxrwx") << "lrwxrwxrwx" << -1 << 0777;
    QTest::newRow("rwSr--r--") << "rwSr--r--" << -1 << 04644;
    QTest::newRow("rwxr-xr-t") << "rwxr-xr-t" << -1 << 01755;
    QTest::newRow("rwxr-xr-T") << "rwxr-xr-T" << -1 << 01754;
    QTest::newRow("rwsr-sr-x") << "  rwsr-sr-x\n" << -1 << 06755;
    QTest::newRow("rwxr-xr-s") << "rwxr-xr-s" << -1 << -1;
    QTest::newRow("rwtr-xr-x") << "rwtr-xr-x" << -1 << -1;
    QTest::newRow("RWXR-XR-X") << "RWXR-XR-X" << -1 << -1;
    QTest::newRow("eight characters") << "rwxr-xr-" << -1 << -1;
    QTest::newRow("eleven characters") << "-rwxr-xr-x+" << -1 << -1;
    QTest::newRow("combining mark is one character") << "rwxr-xr-x\u0301" << -1 << -1;
    QTest::newRow("no file type letter") << "xrwxr-xr-x" << -1 << -1;
    // Lines of `ls -l`; python3 stat.S_IMODE of os.stat gives the same bits, and
    // stat.filemode of that mode writes the line's first word again.
    QTest::newRow("ls -l of a script") << "-rwxr-xr-x 1 user group 220 Dec 28 10:00 run.sh" << -1 << 0755;
    QTest::newRow("ls -l of /tmp") << "drwxrwxrwt  18 root root 4096 Dec 30 15:00 tmp" << -1 << 01777;
    QTest::newRow("ls -l with an ACL") << "-rw-r-----+ 1 ann staff 0 Dec 28 10:00 notes" << -1 << 0640;
    QTest::newRow("ls -l of a link") << "lrwxrwxrwx 1 root root 7 Jan 1 2025 bin -> usr/bin" << -1 << 0777;
    QTest::newRow("words after a bad mode") << "-rwxr-xr-q 1 user group" << -1 << -1;
}

void TestQelPermissionsEngine::parse()
{
    QFETCH(QString, text);
    QFETCH(int, octalMode);
    QFETCH(int, symbolicMode);
    const auto octalResult = parseOctal(text);
    const auto symbolicResult = parseSymbolic(text);
    QCOMPARE(octalResult.value_or(-1), octalMode);
    QCOMPARE(symbolicResult.value_or(-1), symbolicMode);
    if (!octalResult)
        QCOMPARE(octalResult.error(), ParseError::octal);
    if (!symbolicResult)
        QCOMPARE(symbolicResult.error(), ParseError::symbolic);
}

void TestQelPermissionsEngine::render_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("octalText");
    QTest::addColumn<QString>("symbolicText");
    QTest::addColumn<QString>("special"); // empty: none
    QTest::newRow("0") << 0 << "000" << "----------" << "";
    QTest::newRow("8") << 8 << "010" << "------x---" << "";
    QTest::newRow("644") << 0644 << "644" << "-rw-r--r--" << "";
    QTest::newRow("4755") << 04755 << "4755" << "-rwsr-xr-x" << "setuid";
    QTest::newRow("4644") << 04644 << "4644" << "-rwSr--r--" << "setuid";
    QTest::newRow("3000") << 03000 << "3000" << "------S--T" << "setgid, sticky";
    QTest::newRow("7777") << 07777 << "7777" << "-rwsrwsrwt" << "setuid, setgid, sticky";
    QTest::newRow("high bits ignored") << (010000 | 0644) << "644" << "-rw-r--r--" << "";
}

void TestQelPermissionsEngine::render()
{
    QFETCH(int, mode);
    QFETCH(QString, octalText);
    QFETCH(QString, symbolicText);
    QFETCH(QString, special);
    QCOMPARE(octal(mode), octalText);
    QCOMPARE(symbolic(mode), symbolicText);
    QCOMPARE(specialNames(mode).value_or(QString()), special);
}

void TestQelPermissionsEngine::verdicts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("warns");
    QTest::addColumn<QString>("text");
    const QString setuidText = QStringLiteral("Runs with its owner\u2019s privileges (setuid). Keep it to trusted programs.");
    QTest::newRow("4777 others write first") << 04777 << true << "Anyone can change this file. Use 755 instead.";
    // The mode of /tmp: stat.filemode(0o41777) is "drwxrwxrwt", chosen for shared directories.
    QTest::newRow("1777") << 01777 << false
                          << "Anyone can add files here, but only a file\u2019s owner can remove or rename it (sticky, as on /tmp).";
    QTest::newRow("5777 setuid as well") << 05777 << true << "Anyone can change this file. Use 755 instead.";
    QTest::newRow("666") << 0666 << true << "Anyone can change this file. Use 644 instead.";
    QTest::newRow("4775 setuid") << 04775 << true << setuidText;
    QTest::newRow("6755") << 06755 << true << setuidText;
    QTest::newRow("664 group") << 0664 << true << "Group members can change this file. Use 644 unless they need to.";
    QTest::newRow("2770 group") << 02770 << true << "Group members can change this file. Use 755 unless they need to.";
    QTest::newRow("2755 setgid never warns") << 02755 << false << "Owner can change it. Everyone can run it.";
    QTest::newRow("1700") << 01700 << false << "Only the owner can read, change or run it.";
    QTest::newRow("000") << 0 << false << "Nobody but root can use it.";
    QTest::newRow("400") << 0400 << false << "Good for private keys and .env files.";
    QTest::newRow("600") << 0600 << false << "Good for private keys and .env files.";
    QTest::newRow("444") << 0444 << false << "Read-only for everyone.";
    QTest::newRow("644") << 0644 << false << "Owner can change it. Everyone can read it.";
    QTest::newRow("640") << 0640 << false << "Owner can change it. Others have no access.";
    QTest::newRow("711") << 0711 << false << "Owner can change it. Others have no access.";
    QTest::newRow("750") << 0750 << false << "Owner can change it. Others have no access.";
    QTest::newRow("705") << 0705 << false << "Owner can change it. Everyone can run it.";
    QTest::newRow("555") << 0555 << false << "Owner can\u2019t change it. Everyone can run it.";
    QTest::newRow("440") << 0440 << false << "Owner can\u2019t change it. Others have no access.";
    QTest::newRow("001") << 01 << false << "Owner can\u2019t change it. Others have no access.";
    QTest::newRow("604") << 0604 << false << "Owner can change it. Everyone can read it.";
}

void TestQelPermissionsEngine::verdicts()
{
    QFETCH(int, mode);
    QFETCH(bool, warns);
    QFETCH(QString, text);
    QCOMPARE(QelPermissionsEngine::verdicts(mode), (Verdict{warns, text}));
}

void TestQelPermissionsEngine::everyModeRoundTrips()
{
    for (int mode = 0; mode <= 07777; ++mode) {
        QCOMPARE(parseOctal(octal(mode)).value_or(-1), mode);
        QCOMPARE(parseSymbolic(symbolic(mode)).value_or(-1), mode);
    }
}

void TestQelPermissionsEngine::summary()
{
    QCOMPARE(rows(0644), QStringLiteral("Octal\t644\nSymbolic\t-rw-r--r--\nCommand\tchmod 644 <file>\n"
                                        "Owner can change it. Everyone can read it."));
    QCOMPARE(rows(04755), QStringLiteral("Octal\t4755\nSymbolic\t-rwsr-xr-x\nCommand\tchmod 4755 <file>\n"
                                         "Special bits\tsetuid\n"
                                         "Runs with its owner\u2019s privileges (setuid). Keep it to trusted programs."));
    QCOMPARE(bit(0, 0), 256);
    QCOMPARE(bit(2, 2), 1);
    QCOMPARE(bit(1, 1), 16);
}

QTEST_MAIN(TestQelPermissionsEngine)
#include "tst_QelPermissionsEngine.moc"
