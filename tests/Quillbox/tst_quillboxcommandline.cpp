// The command line as a user on a terminal meets it: help, the version and a mistyped option
// answer and end without a display, and the options the program runs with still start it.

#include "Quillbox/QuillboxCommandLine.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;
using Quillbox::CommandLine::Reading;

// Lets the action be a column type of the test table.
Q_DECLARE_METATYPE(Reading::Action)

class TestQuillboxCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reading_data();
    void reading();
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
};

// The arguments are read from left to right and the first decisive one wins: "-v -h" gives the
// version, and "--frobnicate --help" is refused although help is asked for later.
void TestQuillboxCommandLine::reading_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Reading::Action>("action");
    using A = Reading::Action;
    QTest::addRow("nothing") << QStringList{} << A::run;
    QTest::addRow("files") << QStringList{u"a.json"_s, u"/tmp/b.yaml"_s} << A::run;
    QTest::addRow("--help") << QStringList{u"--help"_s} << A::help;
    QTest::addRow("-h") << QStringList{u"-h"_s} << A::help;
    QTest::addRow("--version") << QStringList{u"--version"_s} << A::version;
    QTest::addRow("-v") << QStringList{u"-v"_s} << A::version;
    QTest::addRow("help after a file") << QStringList{u"a.json"_s, u"--help"_s} << A::help;
    QTest::addRow("the first of help and version") << QStringList{u"-v"_s, u"-h"_s} << A::version;
    QTest::addRow("quick paste") << QStringList{u"--quick-paste"_s} << A::run;
    QTest::addRow("quick paste empty") << QStringList{u"--quick-paste-empty"_s} << A::run;
    QTest::addRow("check install") << QStringList{u"--check-install"_s} << A::checkInstall;
    // -platform is an option of Qt itself and takes the next argument as its value. Such options
    // must not be refused as unknown, or the program could not be started with them.
    QTest::addRow("toolkit option and value") << QStringList{u"-platform"_s, u"xcb"_s, u"a.json"_s} << A::run;
    QTest::addRow("toolkit option with =") << QStringList{u"--style=fusion"_s} << A::run;
    QTest::addRow("toolkit flag") << QStringList{u"-reverse"_s} << A::run;
    QTest::addRow("unknown long option") << QStringList{u"--frobnicate"_s} << A::refuse;
    QTest::addRow("unknown short option") << QStringList{u"-x"_s} << A::refuse;
    QTest::addRow("help misspelt") << QStringList{u"--hlep"_s} << A::refuse;
    // A lone dash is refused and not taken as a file name.
    QTest::addRow("a lone dash") << QStringList{u"-"_s} << A::refuse;
    QTest::addRow("unknown before help") << QStringList{u"--frobnicate"_s, u"--help"_s} << A::refuse;
    // Behind "--" everything counts as a file, so neither --help nor the unknown -x has an effect
    // there.
    QTest::addRow("a dashed file after --") << QStringList{u"--"_s, u"--help"_s, u"-x"_s} << A::run;
}

void TestQuillboxCommandLine::reading()
{
    QFETCH(QStringList, arguments);
    QFETCH(Reading::Action, action);
    const Reading reading = Quillbox::CommandLine::read(arguments);
    QCOMPARE(reading.action, action);
    // Ties the text to the action: a refusal text must be there for refuse and must be empty for
    // the other actions.
    QCOMPARE(reading.refusal.isEmpty(), action != Reading::Action::refuse);
}

void TestQuillboxCommandLine::answersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");      // the start of what stdout holds
    QTest::addColumn<QString>("errorOutput"); // the start of what stderr holds
    // Only this first line of the help is compared, so the option list below it can change freely.
    const QString usage = u"Usage: quillbox [options] [file ...]\n"_s;
    // The macro has to be a string literal, since it is joined with its neighbours at compile
    // time.
    const QString version = u"Quillbox " QUILLBOX_EXPECTED_VERSION "\n"_s;
    QTest::addRow("--help") << QStringList{u"--help"_s} << 0 << usage << QString();
    QTest::addRow("-h") << QStringList{u"-h"_s} << 0 << usage << QString();
    QTest::addRow("--version") << QStringList{u"--version"_s} << 0 << version << QString();
    QTest::addRow("-v") << QStringList{u"-v"_s} << 0 << version << QString();
    // A refusal ends with code 2 and speaks on stderr alone, so a script reading stdout gets
    // nothing.
    QTest::addRow("--frobnicate") << QStringList{u"--frobnicate"_s} << 2 << QString()
                                  << u"quillbox: unknown option '--frobnicate'\n"_s;
    QTest::addRow("-x with a file") << QStringList{u"a.json"_s, u"-x"_s} << 2 << QString()
                                    << u"quillbox: unknown option '-x'\n"_s;
}

void TestQuillboxCommandLine::answersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errorOutput);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removes both ways to a display and a platform chosen from outside, such as offscreen, so an
    // answer cannot depend on a window system being there.
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUILLBOX_PROGRAM), arguments);
    // If the program went on to run as an application instead of answering, this limit of 20
    // seconds would end the wait and fail the test.
    QVERIFY(program.waitForFinished(20'000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    // Compares just the beginning, cut to the expected length. For an empty expectation left(0)
    // matches whatever was printed, so the isEmpty() comparison that follows is what catches
    // unexpected output.
    QCOMPARE(out.left(output.size()), output);
    QCOMPARE(out.isEmpty(), output.isEmpty());
    QCOMPARE(err.left(errorOutput.size()), errorOutput);
    QCOMPARE(err.isEmpty(), errorOutput.isEmpty());
}

// Starts without a GUI application, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestQuillboxCommandLine)
#include "tst_quillboxcommandline.moc"
