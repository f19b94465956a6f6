/*
 * Checks the permissions engine's reading, writing and judging of Unix modes, partly with tables
 * and partly against other programs. A mode is one int: the low twelve bits hold the permissions
 * and special bits, and file type bits may sit above them. The tables pin down single cases and
 * use -1 for input that must be refused, since no mode is negative. The wider tests go through all
 * 4096 permission values, compare listings with python3's stat module and compare symbolic clauses
 * with the chmod command, and they skip when those programs can't be run.
 */
#include "DesktopWorkspace/Tools/DevOps/QelPermissionsEngine.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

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
    void listingsAgreeWithPython();
    void clausesAgreeWithChmod();
    void clauseErrors_data();
    void clauseErrors();
    void summary();
};

// Each text goes to both parsers, so a row also proves that the other notation refuses it. The
// expected modes are C++ octal literals: 0755 is 493.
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
    // Four digits are the most allowed, even when the first is a zero, so this fails on length and
    // not on value.
    QTest::newRow("07777") << "07777" << -1 << -1;
    QTest::newRow("0O755") << "0O755" << -1 << -1;
    QTest::newRow("chmod alone") << "chmod" << -1 << -1;
    QTest::newRow("chmod u+x") << "chmod u+x" << -1 << -1;
    // These are digits to Unicode but not to the parser, which takes ASCII 0 to 7 only.
    QTest::newRow("Arabic-Indic digits") << "\u0667\u0665\u0665" << -1 << -1;
    QTest::newRow("rwxr-xr-x") << "rwxr-xr-x" << -1 << 0755;
    QTest::newRow("-rw-r--r--") << "-rw-r--r--" << -1 << 0644;
    // The leading letter adds type bits to the mode, while a leading dash adds none. That is why
    // -rw-r--r-- above gives plain 0644.
    QTest::newRow("drwxrwxrwt") << "drwxrwxrwt" << -1 << (directoryType | 01777);
    QTest::newRow("lrwxrwxrwx") << "lrwxrwxrwx" << -1 << (symlinkType | 0777);
    // A capital S means the special bit is set without execute: rwS is 6 for the owner plus 04000,
    // so the whole is 04644. A small s or t includes execute, which is why rwsr-sr-x below gives
    // 06755.
    QTest::newRow("rwSr--r--") << "rwSr--r--" << -1 << 04644;
    QTest::newRow("rwxr-xr-t") << "rwxr-xr-t" << -1 << 01755;
    QTest::newRow("rwxr-xr-T") << "rwxr-xr-T" << -1 << 01754;
    QTest::newRow("rwsr-sr-x") << "  rwsr-sr-x\n" << -1 << 06755;
    // The place of a letter matters: s belongs to owner and group, t to the last place, so this
    // row and the next are refused.
    QTest::newRow("rwxr-xr-s") << "rwxr-xr-s" << -1 << -1;
    QTest::newRow("rwtr-xr-x") << "rwtr-xr-x" << -1 << -1;
    QTest::newRow("RWXR-XR-X") << "RWXR-XR-X" << -1 << -1;
    QTest::newRow("eight characters") << "rwxr-xr-" << -1 << -1;
    QTest::newRow("eleven characters") << "-rwxr-xr-xx" << -1 << -1;
    // The first word of a listing whose file has an ACL or a security context, copied alone.
    QTest::newRow("mode word with an ACL mark") << "-rwxr-xr-x+" << -1 << 0755;
    QTest::newRow("mode word with a context mark") << "drwxr-x---." << -1 << (directoryType | 0750);
    // The x and the accent form one visible character that isn't x, so the text must not pass as a
    // mode with something after it.
    QTest::newRow("combining mark is one character") << "rwxr-xr-x\u0301" << -1 << -1;
    QTest::newRow("no file type letter") << "xrwxr-xr-x" << -1 << -1;
    // Lines of `ls -l`; python3 stat.S_IMODE of os.stat gives the same bits, and
    // stat.filemode of that mode writes the line's first word again.
    QTest::newRow("ls -l of a script") << "-rwxr-xr-x 1 user group 220 Dec 28 10:00 run.sh" << -1 << 0755;
    QTest::newRow("ls -l of /tmp") << "drwxrwxrwt  18 root root 4096 Dec 30 15:00 tmp" << -1 << (directoryType | 01777);
    QTest::newRow("ls -l with an ACL") << "-rw-r-----+ 1 ann staff 0 Dec 28 10:00 notes" << -1 << 0640;
    QTest::newRow("ls -l of a link") << "lrwxrwxrwx 1 root root 7 Jan 1 2025 bin -> usr/bin" << -1 << (symlinkType | 0777);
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
    // error() may be read only from a result that failed, hence the condition here and below.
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
    // At least three digits are written, and a fourth only when a special bit is set. The second
    // row is the decimal number 8, which is octal 010: execute for the group.
    QTest::newRow("0") << 0 << "000" << "----------" << "";
    QTest::newRow("8") << 8 << "010" << "------x---" << "";
    QTest::newRow("644") << 0644 << "644" << "-rw-r--r--" << "";
    QTest::newRow("4755") << 04755 << "4755" << "-rwsr-xr-x" << "setuid";
    QTest::newRow("4644") << 04644 << "4644" << "-rwSr--r--" << "setuid";
    // 03000 is setgid (02000) and sticky (01000) with no execute bits, so both show as capitals.
    QTest::newRow("3000") << 03000 << "3000" << "------S--T" << "setgid, sticky";
    QTest::newRow("7777") << 07777 << "7777" << "-rwsrwsrwt" << "setuid, setgid, sticky";
    // The type shows as the first letter of the symbolic form, p for a pipe, and is left out of
    // the octal one.
    QTest::newRow("file type bits") << (010000 | 0644) << "644" << "prw-r--r--" << "";
    // 0200000 lies just above the four type bits (0170000), so it must not change the first
    // letter.
    QTest::newRow("bits above the file type ignored") << (0200000 | 0644) << "644" << "-rw-r--r--" << "";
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

// The rows fix which rule wins when several fit. For a plain file, write access for others comes
// first, then setuid, then write access for the group, and only then the texts that don't warn.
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
    // Sticky alone makes 1777 acceptable, but setuid on top brings the warning back.
    QTest::newRow("5777 setuid as well") << 05777 << true << "Anyone can change this file. Use 755 instead.";
    // The advice depends on execute: 666 has none, so it is told 644, while 4777 above is told
    // 755.
    QTest::newRow("666") << 0666 << true << "Anyone can change this file. Use 644 instead.";
    QTest::newRow("4775 setuid") << 04775 << true << setuidText;
    QTest::newRow("6755") << 06755 << true << setuidText;
    QTest::newRow("664 group") << 0664 << true << "Group members can change this file. Use 644 unless they need to.";
    QTest::newRow("2770 group") << 02770 << true << "Group members can change this file. Use 755 unless they need to.";
    QTest::newRow("2755 setgid says so, not warns")
        << 02755 << false << "Owner can change it. Everyone can run it. Runs with its group\u2019s privileges (setgid).";
    // Without an execute bit setgid gives a file's runner nothing, so the text leaves it out,
    // unlike 2755 above.
    QTest::newRow("2644 setgid without execute") << 02644 << false << "Owner can change it. Everyone can read it.";
    // Directories: write and search (x) let a user add, remove and rename the files in it.
    QTest::newRow("/tmp") << (directoryType | 01777) << false
                          << "Anyone can add files here, but only a file\u2019s owner can remove or rename it (sticky, as on /tmp).";
    QTest::newRow("world-writable directory")
        << (directoryType | 0777) << true
        << "Anyone can add, remove or rename files in it. Use 755 instead, or 1777 for a shared folder like /tmp.";
    // Group write in a directory warns unless setgid is set too, which marks a folder meant for
    // sharing. Compare the next row, 02775.
    QTest::newRow("group directory without setgid")
        << (directoryType | 0775) << true << "Group members can add, remove or rename files in it. Use 755 unless they need to.";
    QTest::newRow("shared group directory")
        << (directoryType | 02775) << false
        << "Group members can add, remove or rename files in it. New files in it take its group (setgid).";
    QTest::newRow("setgid directory") << (directoryType | 02755) << false
                                      << "Owner can add files. Everyone can list and enter it. New files in it take its group (setgid).";
    QTest::newRow("private directory") << (directoryType | 0700) << false << "Only the owner can list it, enter it or add files.";
    // Others have 1 here, execute without read: names inside can be reached but not listed. The
    // next row is the reverse, with 4 for others, and its owner has 5, which lacks write.
    QTest::newRow("search-only directory") << (directoryType | 0711) << false
                                           << "Owner can add files. Others can enter it but not list it.";
    QTest::newRow("listable, not enterable") << (directoryType | 0544) << false
                                             << "Owner can\u2019t add files. Everyone can list it but not enter it.";
    QTest::newRow("closed directory") << (directoryType | 0) << false << "Nobody but root can use it.";
    // Linux never checks a link's own bits, which are always 777 there.
    QTest::newRow("symbolic link") << (symlinkType | 0777) << false
                                   << "A symbolic link\u2019s own permissions aren\u2019t used on Linux: what may be done "
                                      "through it is up to the file it points to.";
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
    // The full name is needed because the test function of the same name hides the engine's inside
    // this class. The parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    QCOMPARE(QelPermissionsEngine::verdicts(mode), (Verdict{warns, text}));
}

void TestQelPermissionsEngine::everyModeRoundTrips()
{
    // With no type bits the symbolic form starts with a dash, which reads back as no type, so the
    // very same number must return in both notations.
    for (int mode = 0; mode <= 07777; ++mode) {
        QCOMPARE(parseOctal(octal(mode)).value_or(-1), mode);
        QCOMPARE(parseSymbolic(symbolic(mode)).value_or(-1), mode);
    }
}

// python3's stat.filemode writes what ls -l writes: every file type with every mode's bits
// reads back to the same mode and is written again letter for letter.
void TestQelPermissionsEngine::listingsAgreeWithPython()
{
    // The order must match the list in the script below, because a line's type is worked out from
    // its position alone.
    const QList<int> types{0100000, directoryType, symlinkType, 0020000, 0060000, 0010000, 0140000};
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("import stat\n"
                                                                                  "for t in %1:\n"
                                                                                  "    for m in range(0o10000):\n"
                                                                                  "        print(stat.filemode(t | m))\n")
                                                                     .arg(QStringLiteral("[0o100000, 0o40000, 0o120000, "
                                                                                         "0o20000, 0o60000, 0o10000, 0o140000]"))});
    // A python3 that can't be started makes the wait return false, so a missing program skips the
    // test instead of failing it.
    if (!python.waitForFinished(120'000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        QSKIP("python3 is not installed");
    const QStringList lines = QString::fromLatin1(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Seven types with 4096 modes each make 28672 lines. A short output would pair lines with the
    // wrong modes, so the count is checked first.
    QCOMPARE(lines.size(), types.size() * 010000);
    int wrong = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A regular file has no type bits here, as a mode typed in digits has none.
        const int type = types[i / 010000] == 0100000 ? 0 : types[i / 010000];
        const int mode = type | int(i % 010000);
        if (symbolic(mode) != lines[i] || parseSymbolic(lines[i]).value_or(-1) != mode) {
            // Every mismatch is counted but only the first five are printed, so that one broken
            // rule doesn't flood the log. The single comparison at the end decides.
            if (++wrong <= 5)
                qWarning("%s: engine %s", qPrintable(lines[i]), qPrintable(symbolic(mode)));
        }
    }
    QCOMPARE(wrong, 0);
}

// GNU chmod in a temporary folder is the peer for its clauses: a seeded walk of who letters,
// operators, permission letters and copied classes, each applied to files and directories of
// several modes under two umasks.
void TestQelPermissionsEngine::clausesAgreeWithChmod()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A fixed seed gives the same 300 expressions on every run, so a mismatch can be found again.
    QRandomGenerator random(1970);
    // The empty entry matters: with no who letter the umask limits the change. Under 022, +w adds
    // write for the owner only, while a+w adds it for all three classes.
    const QStringList whos{"", "u", "g", "o", "a", "ug", "go", "uo", "ugo"};
    const auto pick = [&](const auto &list) { return list[int(random.bounded(int(list.size())))]; };
    QStringList expressions;
    for (int i = 0; i < 300; ++i) {
        QStringList clauses;
        // One to three clauses, each with one or two operators, make texts such as ug+rw-x,o=g. An
        // operator may also have no letters after it, which is valid: u= clears the owner's bits.
        for (int c = 0, n = 1 + int(random.bounded(3)); c < n; ++c) {
            QString clause = pick(whos);
            for (int o = 0, ops = 1 + int(random.bounded(2)); o < ops; ++o) {
                clause += QStringView(u"+-=")[random.bounded(3)];
                if (random.bounded(5) == 0) {
                    clause += QStringView(u"ugo")[random.bounded(3)];
                } else {
                    for (int k = 0, letters = int(random.bounded(4)); k < letters; ++k)
                        clause += QStringView(u"rwxXst")[random.bounded(6)];
                }
            }
            clauses.append(clause);
        }
        expressions.append(clauses.join(u','));
    }
    // The modes include cases where the result depends on what was there: a+X leaves a 0644 file
    // alone but adds execute to a 0111 file's class bits only where missing, and 06000 has special
    // bits without any execute.
    const QList<int> bases{0, 0644, 0755, 04755, 02775, 01777, 0700, 0111, 06000, 07777};
    QString basesList;
    // Written in decimal, since Python refuses a number such as 0644. The comma left at the end is
    // allowed in a Python list.
    for (int base : bases)
        basesList += QString::number(base) + u',';
    // Files and directories are both tried because chmod treats them differently: g=rx clears
    // setgid on a 02775 file, giving 0755, but a directory keeps it and ends as 02755. The "--" in
    // the script makes an expression such as -x reach chmod as a mode, not as an option.
    QProcess python;
    python.setWorkingDirectory(folder.path());
    // One chmod per expression and umask over a file and a directory of each base mode.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import os, subprocess, sys\n"
                                                       "bases = [%1]\n"
                                                       "for line in sys.stdin.read().split('\\n'):\n"
                                                       "    for mask in (0, 0o22):\n"
                                                       "        os.umask(mask)\n"
                                                       "        paths = []\n"
                                                       "        for i, base in enumerate(bases):\n"
                                                       "            for kind in 'fd':\n"
                                                       "                p = kind + str(i)\n"
                                                       "                if kind == 'f': open(p, 'w').close()\n"
                                                       "                elif not os.path.isdir(p): os.mkdir(p)\n"
                                                       "                os.chmod(p, base)\n"
                                                       "                paths.append(p)\n"
                                                       "        done = subprocess.run(['chmod', '--', line] + paths, stderr=subprocess.DEVNULL)\n"
                                                       "        if done.returncode != 0:\n"
                                                       "            print('invalid')\n"
                                                       "        else:\n"
                                                       "            print(' '.join(oct(os.stat(p).st_mode & 0o7777) for p in paths))\n")
                                           .arg(basesList)});
    python.write(expressions.join(u'\n').toUtf8());
    // The script reads its input to the end before it starts, so without this it would wait until
    // the time runs out.
    python.closeWriteChannel();
    if (!python.waitForFinished(300'000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        QSKIP("python3 or chmod did not run");
    const QStringList lines = QString::fromLatin1(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), expressions.size() * 2);
    int wrong = 0;
    for (qsizetype i = 0; i < expressions.size(); ++i) {
        for (int m = 0; m < 2; ++m) {
            const int umask = m == 0 ? 0 : 022;
            QStringList ours;
            for (int base : bases) {
                // File first, then directory, for each base: the order in which the script lists
                // its paths, since the two lines are compared as text.
                for (int type : {0, directoryType}) {
                    const auto applied = applyClauses(expressions[i], type | base, umask);
                    // The type bits are masked off because the script prints only the low twelve,
                    // and the 0o prefix matches Python's oct(), also for zero (0o0).
                    ours.append(applied ? u"0o"_s + QString::number(*applied & 07777, 8) : u"invalid"_s);
                }
            }
            const QString peer = lines[i * 2 + m];
            // chmod refuses a bad expression for all paths at once and the script then prints one
            // word, so a single refusal here stands for the whole line.
            const QString mine = ours.contains(u"invalid"_s) ? u"invalid"_s : ours.join(u' ');
            if (mine != peer && ++wrong <= 5)
                qWarning("%s (umask %o): engine %s, chmod %s", qPrintable(expressions[i]), umask, qPrintable(mine),
                         qPrintable(peer));
        }
    }
    QCOMPARE(wrong, 0);
}

void TestQelPermissionsEngine::clauseErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode"); // -1: refused
    // Parsing starts from mode 0: u+rwx gives 0700, and the other two clauses have nothing to take
    // away.
    QTest::newRow("chmod's own words") << "chmod u+rwx,g-w,o=" << 0700;
    QTest::newRow("who alone") << "u" << -1;
    QTest::newRow("unknown letter") << "u+q" << -1;
    QTest::newRow("unknown who") << "z+x" << -1;
    QTest::newRow("trailing comma") << "u+x," << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("digits") << "755" << -1;
    // chmod reads a listing's letters as three removals, as GNU chmod does; the tool reads the
    // listing first.
    QTest::newRow("a listing") << "-rwxr-xr-x" << 0;
    QTest::newRow("equals alone clears") << "=" << 0;
    // Clauses work from left to right on the mode so far: 0700, then 0770 as the group copies the
    // owner, then others copy 7 and lose write, which gives 0775.
    QTest::newRow("copy the owner's bits") << "u=rwx,g=u,o=g-w" << 0775;
}

// A result of 0 is a success, as for a lone equals sign, so refusal is told by -1 and the error,
// not by a zero mode.
void TestQelPermissionsEngine::clauseErrors()
{
    QFETCH(QString, text);
    QFETCH(int, mode);
    const auto result = parseClauses(text);
    QCOMPARE(result.value_or(-1), mode);
    if (!result)
        QCOMPARE(result.error(), ParseError::clauses);
}

void TestQelPermissionsEngine::summary()
{
    QCOMPARE(rows(0644), QStringLiteral("Octal\t644\nSymbolic\t-rw-r--r--\nCommand\tchmod 644 <file>\n"
                                        "Owner can change it. Everyone can read it."));
    // The row for special bits appears only when one is set; 0644 above goes straight from the
    // command to the verdict.
    QCOMPARE(rows(04755), QStringLiteral("Octal\t4755\nSymbolic\t-rwsr-xr-x\nCommand\tchmod 4755 <file>\n"
                                         "Special bits\tsetuid\n"
                                         "Runs with its owner\u2019s privileges (setuid). Keep it to trusted programs."));
    // The first argument is the class and the second the permission, both counted from 0 at the
    // left of rwxrwxrwx: the result is 256 shifted right by 3 × class + permission. For group
    // write that is 256 >> 4 = 16, octal 020.
    QCOMPARE(bit(0, 0), 256);
    QCOMPARE(bit(2, 2), 1);
    QCOMPARE(bit(1, 1), 16);
}

QTEST_MAIN(TestQelPermissionsEngine)
#include "tst_QelPermissionsEngine.moc"
