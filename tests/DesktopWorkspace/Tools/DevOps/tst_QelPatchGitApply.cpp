#include "DesktopWorkspace/Tools/DevOps/QelPatchEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelPatchEngine;
using namespace Qt::StringLiterals;

namespace {

// git run in `folder` with a configuration of its own, so the machine's settings change nothing.
struct Git
{
    QString folder;
    QString home;

    QString run(const QStringList &arguments, int *exitCode = nullptr, const QByteArray &input = {},
                QString *errors = nullptr) const
    {
        QProcess process;
        process.setWorkingDirectory(folder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, home);
        environment.insert(u"GIT_CONFIG_NOSYSTEM"_s, u"1"_s);
        for (const QString &role : {u"AUTHOR"_s, u"COMMITTER"_s}) {
            environment.insert(u"GIT_"_s + role + u"_NAME"_s, u"Dev \u00c9l\u00e8ve"_s);
            environment.insert(u"GIT_"_s + role + u"_EMAIL"_s, u"dev@example.com"_s);
            environment.insert(u"GIT_"_s + role + u"_DATE"_s, u"2026-01-02T03:04:05Z"_s);
        }
        process.setProcessEnvironment(environment);
        // git mv wants the folder it moves into.
        if (arguments.size() == 3 && arguments[0] == u"mv")
            QDir(folder).mkpath(QFileInfo(arguments[2]).path());
        process.start(u"git"_s, arguments);
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(120'000))
            process.kill();
        if (exitCode)
            *exitCode = process.exitCode();
        const QString said = QString::fromUtf8(process.readAllStandardError());
        if (errors)
            *errors = said;
        else if (!exitCode && process.exitCode() != 0)
            qWarning("git %s: %s", qPrintable(arguments.join(u' ')), qPrintable(said));
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // Whether git apply --check takes `patch` on the tree checked out; git's complaint when not.
    // A binary patch it can't read is an error it reports while still exiting with 0.
    QString check(const QString &patch) const
    {
        int exitCode = -1;
        QString errors;
        run({u"apply"_s, u"--check"_s, u"-"_s}, &exitCode, patch.toUtf8(), &errors);
        return exitCode == 0 && !errors.contains(u"error:"_s) ? QString() : errors.isEmpty() ? u"refused"_s : errors;
    }

    // Whether GNU patch takes `patch` on the tree checked out, in a dry run; its complaint when not.
    QString patchCheck(const QString &patch) const
    {
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(u"patch"_s, {u"--dry-run"_s, u"--batch"_s, u"-s"_s, u"-p1"_s});
        process.write(patch.toUtf8());
        process.closeWriteChannel();
        if (!process.waitForFinished(120'000))
            process.kill();
        const QString said = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        return process.exitCode() == 0 ? QString() : said.isEmpty() ? u"refused"_s : said;
    }

    void write(const QString &name, const QByteArray &bytes) const
    {
        const QString path = QDir(folder).filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }
};

// Seeded changes to a small tree: the kinds of file section git writes (edits with and without
// a last line feed, blank-ended context, new, deleted, renamed, mode and binary files), under
// plain, spaced and non-ASCII names.
class ChangeGenerator
{
public:
    explicit ChangeGenerator(quint32 seed)
        : m_random(seed)
    {
    }

    QString name(int index)
    {
        static const QStringList stems{u"src/a"_s, u"notes"_s, u"docs/read me"_s, u"\u00fcber/caf\u00e9"_s,
                                       u"\u65e5\u672c"_s, u"tab\there"_s, u"quote\"d"_s};
        return stems[m_random.bounded(int(stems.size()))] + u'-' + QString::number(index) + u".txt"_s;
    }

    QByteArray text(int lines)
    {
        QByteArray out;
        for (int i = 0; i < lines; ++i) {
            const int shape = m_random.bounded(6);
            out += shape == 0   ? QByteArray()
                   : shape == 1 ? QByteArray("  indented ") + QByteArray::number(i)
                   : shape == 2 ? QByteArray("trailing space ")
                                : QByteArray("line ") + QByteArray::number(m_random.bounded(1000));
            if (i + 1 < lines || m_random.bounded(3) != 0)
                out += '\n';
        }
        return out;
    }

    QByteArray edited(const QByteArray &before)
    {
        QList<QByteArray> lines = before.split('\n');
        const int edits = 1 + m_random.bounded(3);
        for (int e = 0; e < edits; ++e) {
            const int at = m_random.bounded(int(lines.size()));
            const int how = m_random.bounded(3);
            if (how == 0)
                lines[at] = "changed " + QByteArray::number(m_random.bounded(1000));
            else if (how == 1)
                lines.insert(at, "inserted " + QByteArray::number(e));
            else if (lines.size() > 1)
                lines.removeAt(at);
        }
        QByteArray out = lines.join('\n');
        // The last line feed comes or goes, as an editor may leave it.
        if (m_random.bounded(4) == 0)
            out = out.endsWith('\n') ? out.chopped(1) : out + '\n';
        return out;
    }

    QByteArray binary()
    {
        // A NUL byte, as real binary files have, is what makes git treat the file as binary.
        QByteArray out("\x89PNG\r\n\x1a\n\0", 9);
        for (int i = 0, n = 16 + m_random.bounded(200); i < n; ++i)
            out += char(m_random.bounded(256));
        return out;
    }

    int bounded(int limit) { return m_random.bounded(limit); }

private:
    QRandomGenerator m_random;
};

} // namespace

// What the Git Patch Viewer copies and saves goes to git: the whole patch and each file's own
// patch apply to the tree they came from (git apply --check), and a series' copy makes its
// commits again (git am); also when the text reached the viewer without its last line feed, or
// without every line feed at its end, as a terminal's copy leaves it.
class TestQelPatchGitApply : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void eachFilesPatchApplies();
    void generatedPatchesApply_data();
    void generatedPatchesApply();

private:
    QTemporaryDir m_home;
    QTemporaryDir m_repo;
    Git m_git;
};

void TestQelPatchGitApply::initTestCase()
{
    if (QStandardPaths::findExecutable(u"git"_s).isEmpty())
        QSKIP("git is not installed");
    QVERIFY(m_home.isValid());
    QVERIFY(m_repo.isValid());
    m_git = {m_repo.path(), m_home.path()};
    m_git.run({u"init"_s, u"-q"_s});
    m_git.run({u"config"_s, u"core.quotePath"_s, u"true"_s});
    m_git.write(u"src/a.c"_s, "one\ntwo\nthree\n");
    m_git.write(u"README"_s, "Read me\n");
    m_git.write(u"run.sh"_s, "#!/bin/sh\necho hi\n");
    m_git.write(u"gone.txt"_s, "bye\n");
    m_git.write(u"old.c"_s, "int a;\nint b;\nint c;\nint d;\nint e;\nint f;\n");
    m_git.write(u"moved.txt"_s, "the same text\nover two lines\n");
    m_git.write(u"logo.png"_s, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    m_git.run({u"add"_s, u"-A"_s});
    m_git.run({u"commit"_s, u"-q"_s, u"-m"_s, u"start"_s});
}

// A real `git diff` of every kind of section: the files are the ones git counts, each file's own
// patch applies alone, and the files' patches one after the other make the same change.
void TestQelPatchGitApply::eachFilesPatchApplies()
{
    const QString runner = QDir(m_git.folder).filePath(u"run.sh"_s);
    m_git.write(u"src/a.c"_s, "one\ndeux\nthree\n");
    QFile::setPermissions(runner, QFile::permissions(runner) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    m_git.run({u"rm"_s, u"-q"_s, u"gone.txt"_s});
    m_git.run({u"mv"_s, u"old.c"_s, u"new.c"_s});
    m_git.write(u"new.c"_s, "int a;\nint b;\nint c;\nint d;\nint e;\nint g;\n");
    m_git.run({u"mv"_s, u"moved.txt"_s, u"docs/moved.txt"_s});
    m_git.write(u"logo.png"_s, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDX", 16));
    m_git.write(u"\u00fcber.txt"_s, "neu\n");
    m_git.write(u"empty"_s, QByteArray());
    m_git.run({u"add"_s, u"-A"_s});

    const QString patch = m_git.run({u"diff"_s, u"--cached"_s, u"--binary"_s, u"-M"_s});
    const QStringList counted =
        m_git.run({u"diff"_s, u"--cached"_s, u"--numstat"_s, u"-M"_s}).split(u'\n', Qt::SkipEmptyParts);
    const Result result = parse(patch);
    const auto *report = std::get_if<Report>(&result);
    QVERIFY(report);
    QStringList paths;
    for (const File &file : report->files)
        paths.append(file.path);
    QCOMPARE(report->files.size(), counted.size());
    QVERIFY2(paths.contains(u"\u00fcber.txt"_s), qPrintable(paths.join(u", ")));
    QVERIFY2(paths.contains(u"run.sh"_s), qPrintable(paths.join(u", ")));

    // Back to the tree the patch was made against, then each file's patch on its own.
    m_git.run({u"reset"_s, u"-q"_s, u"--hard"_s, u"HEAD"_s});
    m_git.run({u"clean"_s, u"-q"_s, u"-fd"_s});
    QString whole;
    for (const File &file : report->files) {
        QVERIFY2(m_git.check(patchText(file)).isEmpty(), qPrintable(file.path + u": "_s + m_git.check(patchText(file))));
        whole += patchText(file);
    }
    int exitCode = -1;
    m_git.run({u"apply"_s, u"--index"_s, u"-"_s}, &exitCode, whole.toUtf8());
    QCOMPARE(exitCode, 0);
    QCOMPARE(m_git.run({u"diff"_s, u"--cached"_s, u"--binary"_s, u"-M"_s}), patch);
}

void TestQelPatchGitApply::generatedPatchesApply_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("series");
    QTest::addColumn<bool>("quotePath");
    QTest::addColumn<int>("chopped"); // line feeds taken off the end: none, one, or all (-1)
    for (quint32 seed = 1; seed <= 12; ++seed) {
        for (const bool series : {false, true}) {
            const bool quotePath = seed % 2 == 0;
            for (const int chopped : {0, 1, -1})
                QTest::addRow("seed %u %s%s%s", seed, series ? "format-patch" : "diff", quotePath ? " quoted" : "",
                              chopped == 0   ? ""
                              : chopped == 1 ? " without last line feed"
                                             : " without line feeds at the end")
                    << seed << series << quotePath << chopped;
        }
    }
}

void TestQelPatchGitApply::generatedPatchesApply()
{
    QFETCH(quint32, seed);
    QFETCH(bool, series);
    QFETCH(bool, quotePath);
    QFETCH(int, chopped);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Git repo{dir.filePath(u"repo"_s), m_home.path()};
    QDir().mkpath(repo.folder);
    repo.run({u"init"_s, u"-q"_s});
    repo.run({u"config"_s, u"core.quotePath"_s, quotePath ? u"true"_s : u"false"_s});

    ChangeGenerator generate(seed);
    QStringList files;
    for (int i = 0; i < 6; ++i) {
        files.append(generate.name(i));
        repo.write(files.back(), generate.text(2 + generate.bounded(12)));
    }
    QStringList images{u"logo.png"_s};
    repo.write(images.back(), generate.binary());
    repo.write(u"run.sh"_s, "#!/bin/sh\necho hi\n");
    repo.run({u"add"_s, u"-A"_s});
    repo.run({u"commit"_s, u"-q"_s, u"-m"_s, u"base"_s});
    const QString base = repo.run({u"rev-parse"_s, u"HEAD"_s}).trimmed();

    // One commit for a diff, two or three for a series; each does a few of the kinds of change.
    const int commits = series ? 2 + generate.bounded(2) : 1;
    int added = 0;
    for (int c = 0; c < commits; ++c) {
        for (int change = 0, n = 2 + generate.bounded(4); change < n && !files.isEmpty(); ++change) {
            const int at = generate.bounded(int(files.size()));
            const QString path = files[at];
            QFile current(QDir(repo.folder).filePath(path));
            QVERIFY(current.open(QIODevice::ReadOnly));
            const QByteArray before = current.readAll();
            current.close();
            switch (generate.bounded(8)) {
            case 0: { // renamed, perhaps edited too
                const QString moved = u"moved/"_s + QString::number(c) + u'-' + QFileInfo(path).fileName();
                repo.run({u"mv"_s, path, moved});
                if (generate.bounded(2))
                    repo.write(moved, generate.edited(before));
                files[at] = moved;
                break;
            }
            case 1:
                repo.run({u"rm"_s, u"-q"_s, u"-f"_s, path});
                files.removeAt(at);
                break;
            case 2: { // a new file, sometimes empty
                const QString name = u"new "_s + QString::number(added++) + u"-\u00e9t\u00e9.txt"_s;
                repo.write(name, generate.bounded(3) ? generate.text(1 + generate.bounded(5)) : QByteArray());
                files.append(name);
                break;
            }
            case 3: { // the executable bit set or cleared, perhaps an edit too
                const QString onDisk = QDir(repo.folder).filePath(path);
                constexpr QFile::Permissions runs = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
                const QFile::Permissions now = QFile::permissions(onDisk);
                QFile::setPermissions(onDisk, (now & runs) ? now & ~runs : now | runs);
                if (generate.bounded(2))
                    repo.write(path, generate.edited(before));
                break;
            }
            case 4: // a binary file changed or added
                if (images.isEmpty() || generate.bounded(2)) {
                    images.append(u"\u8cc7\u6599/"_s + QString::number(added++) + u"-\u00e9t\u00e9.bin"_s);
                    repo.write(images.back(), generate.binary());
                } else {
                    repo.write(images[generate.bounded(int(images.size()))], generate.binary());
                }
                break;
            case 5: { // a binary file deleted, or renamed and perhaps changed too
                if (images.isEmpty())
                    break;
                const int image = generate.bounded(int(images.size()));
                if (generate.bounded(3) == 0) {
                    repo.run({u"rm"_s, u"-q"_s, u"-f"_s, images.takeAt(image)});
                    break;
                }
                const QString moved = u"moved/"_s + QString::number(c) + u'-' + QFileInfo(images[image]).fileName();
                repo.run({u"mv"_s, images[image], moved});
                if (generate.bounded(2))
                    repo.write(moved, generate.binary());
                images[image] = moved;
                break;
            }
            default:
                repo.write(path, generate.edited(before));
                break;
            }
            repo.run({u"add"_s, u"-A"_s});
        }
        repo.run({u"commit"_s, u"-q"_s, u"--allow-empty"_s, u"-m"_s, u"change \u2116"_s + QString::number(c)});
    }
    const QString tip = repo.run({u"rev-parse"_s, u"HEAD^{tree}"_s}).trimmed();

    QString patch = series ? repo.run({u"format-patch"_s, u"-q"_s, u"--stdout"_s, u"--binary"_s, u"-M"_s, base})
                           : repo.run({u"diff"_s, u"--binary"_s, u"-M"_s, base, u"HEAD"_s});
    if (chopped == 1)
        patch.chop(1);
    while (chopped < 0 && patch.endsWith(u'\n'))
        patch.chop(1);
    const Result result = parse(patch);
    const auto *report = std::get_if<Report>(&result);
    if (!report) {
        // A series whose commits changed nothing readable (all empty) has no files to check.
        QVERIFY2(series, qPrintable(patch));
        return;
    }

    const Git check{dir.filePath(u"check"_s), m_home.path()};
    repo.run({u"clone"_s, u"-q"_s, repo.folder, check.folder});
    check.run({u"config"_s, u"core.quotePath"_s, quotePath ? u"true"_s : u"false"_s});
    check.run({u"checkout"_s, u"-q"_s, base});
    const QString whole = outputText(patch);
    if (!series) {
        // GNU patch reads the sections with hunks too: it has no binary patches, and without the
        // --- and +++ lines it can't tell a name with a space from the two in "diff --git".
        const bool gnuPatch = !QStandardPaths::findExecutable(u"patch"_s).isEmpty();
        const auto gnuReads = [](const File &file) { return !file.binary && !file.hunks.isEmpty(); };
        QCOMPARE(check.check(whole), QString());
        if (gnuPatch && std::all_of(report->files.begin(), report->files.end(), gnuReads))
            QCOMPARE(check.patchCheck(whole), QString());
        for (const File &file : report->files) {
            const QString own = patchText(file);
            QVERIFY2(check.check(own).isEmpty(), qPrintable(file.path + u": "_s + check.check(own) + u"\n"_s + own));
            if (gnuPatch && gnuReads(file))
                QVERIFY2(check.patchCheck(own).isEmpty(), qPrintable(file.path + u": "_s + check.patchCheck(own) + u"\n"_s + own));
        }
        return;
    }
    // A series makes its commits again; each file's own patch applies on the commit before its.
    int exitCode = -1;
    QString errors;
    check.run({u"am"_s, u"-q"_s}, &exitCode, whole.toUtf8(), &errors);
    QVERIFY2(exitCode == 0, qPrintable(errors));
    QCOMPARE(check.run({u"rev-parse"_s, u"HEAD^{tree}"_s}).trimmed(), tip);
    QStringList parents{base};
    parents += repo.run({u"rev-list"_s, u"--reverse"_s, base + u"..HEAD"_s}).split(u'\n', Qt::SkipEmptyParts);
    QList<qsizetype> mails; // where each mail of the series begins
    for (qsizetype at = 0; (at = patch.indexOf(u"From "_s, at)) >= 0; at += 5) {
        if (at == 0 || patch[at - 1] == u'\n')
            mails.append(at);
    }
    QCOMPARE(mails.size(), commits);
    for (int mail = 0; mail < commits; ++mail) {
        check.run({u"checkout"_s, u"-q"_s, parents[mail]});
        for (const File &file : report->files) {
            const qsizetype next = mail + 1 < commits ? mails[mail + 1] : patch.size();
            if (file.sectionStart < mails[mail] || file.sectionStart >= next)
                continue;
            QVERIFY2(check.check(patchText(file)).isEmpty(),
                     qPrintable(file.path + u": "_s + check.check(patchText(file)) + u"\n"_s + patchText(file)));
        }
    }
}

QTEST_GUILESS_MAIN(TestQelPatchGitApply)
#include "tst_QelPatchGitApply.moc"
