#include "DesktopWorkspace/Tools/DevOps/QelPatchEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelPatchEngine;
using namespace Qt::StringLiterals;

// What the Git Patch Viewer copies and saves for a file goes to git apply: each file's patch of a
// real `git diff` applies to the tree it came from, and the files are the ones git counts.
class TestQelPatchGitApply : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void eachFilesPatchApplies();

private:
    QString git(const QStringList &arguments, int *exitCode = nullptr, const QByteArray &input = {});
    void write(const QString &name, const QByteArray &bytes);

    QTemporaryDir m_repo;
};

QString TestQelPatchGitApply::git(const QStringList &arguments, int *exitCode, const QByteArray &input)
{
    QProcess process;
    process.setWorkingDirectory(m_repo.path());
    process.start(QStringLiteral("git"), arguments);
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120'000))
        process.kill();
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    if (exitCode)
        *exitCode = process.exitCode();
    else if (process.exitCode() != 0)
        qWarning("git %s: %s", qPrintable(arguments.join(u' ')), process.readAllStandardError().constData());
    return output;
}

void TestQelPatchGitApply::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_repo.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void TestQelPatchGitApply::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
        QSKIP("git is not installed");
    QVERIFY(m_repo.isValid());
    git({u"init"_qs, u"-q"_qs});
    git({u"config"_qs, u"user.email"_qs, u"dev@example.com"_qs});
    git({u"config"_qs, u"user.name"_qs, u"Dev"_qs});
    git({u"config"_qs, u"core.quotePath"_qs, u"true"_qs});
    write(u"src/a.c"_qs, "one\ntwo\nthree\n");
    write(u"README"_qs, "Read me\n");
    write(u"run.sh"_qs, "#!/bin/sh\necho hi\n");
    write(u"gone.txt"_qs, "bye\n");
    write(u"old.c"_qs, "int a;\nint b;\nint c;\nint d;\nint e;\nint f;\n");
    write(u"moved.txt"_qs, "the same text\nover two lines\n");
    write(u"logo.png"_qs, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    git({u"add"_qs, u"-A"_qs});
    git({u"commit"_qs, u"-q"_qs, u"-m"_qs, u"start"_qs});
}

void TestQelPatchGitApply::eachFilesPatchApplies()
{
    write(u"src/a.c"_qs, "one\ndeux\nthree\n");
    QFile::setPermissions(m_repo.filePath(u"run.sh"_qs), QFile::permissions(m_repo.filePath(u"run.sh"_qs)) | QFile::ExeOwner
                                                             | QFile::ExeGroup | QFile::ExeOther);
    git({u"rm"_qs, u"-q"_qs, u"gone.txt"_qs});
    git({u"mv"_qs, u"old.c"_qs, u"new.c"_qs});
    write(u"new.c"_qs, "int a;\nint b;\nint c;\nint d;\nint e;\nint g;\n");
    git({u"mv"_qs, u"moved.txt"_qs, u"docs/moved.txt"_qs});
    write(u"logo.png"_qs, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDX", 16));
    write(u"\u00fcber.txt"_qs, "neu\n");
    write(u"empty"_qs, QByteArray());
    git({u"add"_qs, u"-A"_qs});

    const QString patch = git({u"diff"_qs, u"--cached"_qs, u"--binary"_qs, u"-M"_qs});
    const QStringList counted = git({u"diff"_qs, u"--cached"_qs, u"--numstat"_qs, u"-M"_qs}).split(u'\n', Qt::SkipEmptyParts);
    const Result result = parse(patch);
    const auto *report = std::get_if<Report>(&result);
    QVERIFY(report);
    QStringList paths;
    for (const File &file : report->files)
        paths.append(file.path);
    QCOMPARE(report->files.size(), counted.size());
    QVERIFY2(paths.contains(u"\u00fcber.txt"_qs), qPrintable(paths.join(u", ")));
    QVERIFY2(paths.contains(u"run.sh"_qs), qPrintable(paths.join(u", ")));

    // Back to the tree the patch was made against, then each file's patch on its own.
    git({u"reset"_qs, u"-q"_qs, u"--hard"_qs, u"HEAD"_qs});
    git({u"clean"_qs, u"-q"_qs, u"-fd"_qs});
    for (const File &file : report->files) {
        int exitCode = -1;
        QProcess check;
        check.setWorkingDirectory(m_repo.path());
        check.start(QStringLiteral("git"), {u"apply"_qs, u"--check"_qs, u"-"_qs});
        check.write(patchText(file).toUtf8());
        check.closeWriteChannel();
        QVERIFY(check.waitForFinished(120'000));
        exitCode = check.exitCode();
        QVERIFY2(exitCode == 0, qPrintable(file.path + u": "_qs + QString::fromUtf8(check.readAllStandardError())
                                           + u"\n"_qs + patchText(file)));
    }
    // The whole patch, file after file, gives the changed tree.
    QString whole;
    for (const File &file : report->files)
        whole += patchText(file);
    int exitCode = -1;
    git({u"apply"_qs, u"--index"_qs, u"-"_qs}, &exitCode, whole.toUtf8());
    QCOMPARE(exitCode, 0);
    QCOMPARE(git({u"diff"_qs, u"--cached"_qs, u"--binary"_qs, u"-M"_qs}), patch);
}

QTEST_GUILESS_MAIN(TestQelPatchGitApply)
#include "tst_QelPatchGitApply.moc"
