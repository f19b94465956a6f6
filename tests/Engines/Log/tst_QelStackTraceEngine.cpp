/*
 * Checks how printed stack traces from many language runtimes are turned into a report of
 * headline, language, frames and causes. Most tests are pairs: a slot ending in _data adds the
 * rows, and the slot it is named after runs once for each row and fetches the columns by name. The
 * input comes from three places: literals written here, captured texts in the test data folder,
 * and the standard error of small programs run on the spot when their runtime is installed. Where
 * whole reports are compared with a list, rendered() first flattens them to lines, so the expected
 * values can be read beside the runtime's own text. Captured texts are checked before a program is
 * run, so a missing runtime skips just the live half of a row.
 */
#include "Engines/Log/QelStackTraceEngine.h"
#include "HostPlatform/NodeRuntime.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelStackTraceEngine;

using Frames = QList<Frame>;
using OptionalText = std::optional<QString>;

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot ending in _data is no test by itself: it is called before its partner, and the names must
// match exactly for the rows to reach it. The class has no data members, so no test depends on
// another having run.
class TestQelStackTraceEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noReport_data();
    void noReport();
    void traces_data();
    void traces();
    void languages_data();
    void languages();
    void crlfReadsLikeLf();
    void cleaning_data();
    void cleaning();
    void copyText();
    void causesAgreeWithThePeer_data();
    void causesAgreeWithThePeer();
    void runtimesAgree_data();
    void runtimesAgree();
    void thrownWhereTheRuntimeSays_data();
    void thrownWhereTheRuntimeSays();
    void myCodeIsTheProgramsOwn_data();
    void myCodeIsTheProgramsOwn();
    void severalTracesEachTheirOwn();
    void unknownRuntimeIsNamedSo_data();
    void unknownRuntimeIsNamedSo();
    void backtrackingLineIsNoFrame();
    void longTraceReadsInPieces();
};

namespace {

// Python prints the outermost call first. The second file lies under site-packages, so its frame
// counts as a library's, and the third File line lacks the ", in name" part, for which the report
// is expected to give "<module>".
const QString python = QStringLiteral(
    "Traceback (most recent call last):\n"
    "  File \"/app/main.py\", line 10, in <module>\n"
    "    run()\n"
    "  File \"/usr/lib/python3.11/site-packages/lib/core.py\", line 5, in run\n"
    "    helper()\n"
    "  File \"/app/src/util.py\", line 3\n"
    "    raise ValueError('bad')\n"
    "ValueError: bad value\n");

// Mixes the forms a Java frame can take: a module prefix ("java.base/"), a native method with
// neither file nor line, and a Kotlin file under the cause. The Kotlin file comes after Java
// frames and must not change the language.
const QString java = QStringLiteral(
    "Exception in thread \"main\" java.lang.IllegalStateException: Worker stopped\n"
    "\tat app.service.Worker.run(Worker.java:42)\n"
    "\tat java.base/java.lang.Thread.run(Thread.java:833)\n"
    "\tat app.Native.call(Native Method)\n"
    "Caused by: java.io.IOException: disk\n"
    "\tat app.Io.read(Io.kt:7)\n");

} // namespace

// A header without a frame is not enough for a report, so "lone header" belongs here although it
// names an exception type.
void TestQelStackTraceEngine::noReport_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("blank") << QStringLiteral("  \n\t\n");
    QTest::newRow("lone header") << QStringLiteral("TypeError: x is not a function");
    QTest::newRow("prose") << QStringLiteral("Nothing to see here\nat all");
}

void TestQelStackTraceEngine::noReport()
{
    QFETCH(QString, text);
    QCOMPARE(parse(text), std::nullopt);
}

// A Frame is written in the order function, file, line, isApp, inputLine, cause. The input line
// counts from 1 and includes blank lines. The cause is left out for frames of the headline
// exception, and k stands for its k-th cause. An em dash fills a file or line that the trace does
// not give.
void TestQelStackTraceEngine::traces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<OptionalText>("type");
    QTest::addColumn<OptionalText>("message");
    QTest::addColumn<QString>("language");
    QTest::addColumn<Frames>("frames");

    // The frames come innermost first, so their input lines run 6, 4, 2. The paths are shortened
    // on the way: "/app/src/util.py" becomes "src/util.py", and the library path is cut after
    // site-packages to "lib/core.py".
    QTest::newRow("python, reversed") << python << OptionalText("ValueError") << OptionalText("bad value") << "Python"
                                      << Frames{{"<module>", "src/util.py", "3", true, 6},
                                                {"run", "lib/core.py", "5", false, 4},
                                                {"<module>", "main.py", "10", true, 2}};
    QTest::newRow("python chained, last header wins")
        << QStringLiteral("Traceback (most recent call last):\n  File \"a.py\", line 1, in f\nKeyError: 'k'\n\n"
                          "During handling of the above exception, another exception occurred:\n\n"
                          "Traceback (most recent call last):\n  File \"b.py\", line 2, in g\nRuntimeError: again\n")
        << OptionalText("RuntimeError") << OptionalText("again") << "Python"
        << Frames{{"g", "b.py", "2", true, 8}, {"f", "a.py", "1", true, 2, 1}};
    QTest::newRow("java, first header stays")
        << java << OptionalText("IllegalStateException") << OptionalText("Worker stopped") << "Java"
        << Frames{{"Worker.run", "Worker.java", "42", true, 2},
                  {"Thread.run", "Thread.java", "833", false, 3},
                  {"Native.call", "Native Method", "\u2014", true, 4},
                  {"Io.read", "Io.kt", "7", true, 6, 1}};
    // Covers the shapes of a V8 frame: "Object." and "async" are dropped from the function, and a
    // frame without parentheses has no function and reads as "<anonymous>". The column stays in
    // the line field, as in "10:5", and a node: address is cut to its first part.
    QTest::newRow("node")
        << QStringLiteral("TypeError: Cannot read properties of undefined (reading 'x')\n"
                          "    at Object.<anonymous> (/app/index.js:10:5)\n"
                          "    at async Server.handle (/srv/node_modules/express/lib/router.js:284:7)\n"
                          "    at Module._compile (node:internal/modules/cjs/loader:1256:14)\n"
                          "    at /home/me/project/src/app.js:3:1\n")
        << OptionalText("TypeError") << OptionalText("Cannot read properties of undefined (reading 'x')") << "Node.js"
        << Frames{{"<anonymous>", "index.js", "10:5", true, 2},
                  {"Server.handle", "express/lib/router.js", "284:7", false, 3},
                  {"Module._compile", "node:internal", "1256:14", false, 4},
                  {"<anonymous>", "src/app.js", "3:1", true, 5}};
    // The file line at the top follows no call, so it names no frame: Go writes each frame
    // as the call and then its file.
    QTest::newRow("go")
        << QStringLiteral("/src/main.go:1\npanic: runtime error: index out of range [3] with length 3\n\n"
                          "goroutine 1 [running]:\nmain.lookup(...)\n\t/home/me/app/main.go:12 +0x1d\n"
                          "runtime.main()\n\t/home/me/app/proc.go:250 +0x207\n")
        << OptionalText("panic") << OptionalText("runtime error: index out of range [3] with length 3") << "Go"
        << Frames{{"main.lookup", "/home/me/app/main.go", "12", true, 6},
                  {"runtime.main", "/home/me/app/proc.go", "250", false, 8}};
    // The type and message are taken from the text after "stop reason =". The frame with a source
    // place loses its column, so 42:9 gives "42". The one without a source place keeps its "+ 12"
    // offset and shows the library's name as its file.
    QTest::newRow("lldb")
        << QStringLiteral("* thread #1, stop reason = Fatal error: Index out of range\n"
                          "  * frame #0: 0x0000000100003f2c MyApp`ContentView.load(id:) at ContentView.swift:42:9\n"
                          "    frame #1: 0x00000001a1b2c3d4 libswiftCore.dylib`swift_runtime_fail + 12\n")
        << OptionalText("Fatal error") << OptionalText("Index out of range") << "Swift"
        << Frames{{"ContentView.load(id:)", "ContentView.swift", "42", true, 2},
                  {"swift_runtime_fail + 12", "libswiftCore.dylib", "\u2014", false, 3}};
    QTest::newRow("crash report, two threads")
        << QStringLiteral("Thread 0 Crashed:\n0   MyApp    0x0000000104a1c2f0 Store.save() + 120 (Store.swift:88)\n"
                          "1   Foundation    0x00000001a0 -[NSObject perform] + 20\n\nThread 1:\n"
                          "0   libsystem_kernel.dylib    0x1f00 __semwait_signal + 8\n")
        << OptionalText() << OptionalText() << "Swift"
        << Frames{{"Store.save", "Store.swift", "88", true, 2},
                  {"-[NSObject perform]", "Foundation", "\u2014", false, 3},
                  {"__semwait_signal", "libsystem_kernel.dylib", "\u2014", false, 6}};
    // A .NET frame can carry two parts that look like a place, the parameter list and the text
    // after " in ". Just the latter may fill file and line, so the second frame, which has
    // parameters alone, gets a dash for both.
    QTest::newRow(".NET file and line, not its parameters")
        << QStringLiteral("System.NullReferenceException: Object reference not set to an instance of an object.\n"
                          "   at Ns.Type.Method(Invoice inv) in /src/x.cs:line 57\n"
                          "   at System.Linq.Enumerable.First[TSource](IEnumerable`1 source)\n")
        << OptionalText("NullReferenceException") << OptionalText("Object reference not set to an instance of an object.")
        << ".NET"
        << Frames{{"Type.Method", "src/x.cs", "57", true, 2},
                  {"Enumerable.First[TSource]", "\u2014", "\u2014", false, 3}};
    // V8 names a built-in's frame without a file; Go's goroutine creator is a function of its own
    QTest::newRow("chrome, a built-in's frame")
        << QStringLiteral("TypeError: Cannot read properties of undefined (reading 'items')\n"
                          "    at total (https://shop.example.com/cart.js:1:36)\n"
                          "    at Array.forEach (<anonymous>)\n"
                          "    at new Promise (<anonymous>)\n"
                          "    at https://shop.example.com/cart.js:2:5\n")
        << OptionalText("TypeError") << OptionalText("Cannot read properties of undefined (reading 'items')")
        << "JavaScript"
        << Frames{{"total", "https://shop.example.com/cart.js", "1:36", true, 2},
                  {"Array.forEach", "<anonymous>", "\u2014", false, 3},
                  {"Promise", "<anonymous>", "\u2014", false, 4},
                  {"<anonymous>", "https://shop.example.com/cart.js", "2:5", true, 5}};
    QTest::newRow("go, the goroutine's creator")
        << QStringLiteral("panic: boom\n\ngoroutine 6 [running]:\nmain.worker(0xc000022060)\n"
                          "\t/home/me/app/main.go:6 +0x25\ncreated by main.main in goroutine 1\n"
                          "\t/home/me/app/main.go:20 +0x3d\n")
        << OptionalText("panic") << OptionalText("boom") << "Go"
        << Frames{{"main.worker", "/home/me/app/main.go", "6", true, 5},
                  {"main.main", "/home/me/app/main.go", "20", true, 7}};
    // rustc's program run without RUST_BACKTRACE
    QTest::newRow("rust panic without its backtrace")
        << QStringLiteral("\nthread 'main' (8620) panicked at p.rs:1:50:\nbad port: ParseIntError { kind: InvalidDigit }\n"
                          "note: run with `RUST_BACKTRACE=1` environment variable to display a backtrace\n")
        << OptionalText("panic") << OptionalText("bad port: ParseIntError { kind: InvalidDigit }") << "Rust"
        << Frames{{"\u2014", "p.rs", "1:50", true, 2}};
    // Nothing after the colon means an absent message, not an empty string; the two compare as
    // different here. The text also ends without a newline, so the last frame must be read at the
    // end of the input.
    QTest::newRow("header with empty message")
        << QStringLiteral("RangeError:\n    at f (/a.js:1:2)") << OptionalText("RangeError") << OptionalText() << "Node.js"
        << Frames{{"f", "/a.js", "1:2", true, 2}};
}

void TestQelStackTraceEngine::traces()
{
    QFETCH(QString, text);
    QFETCH(OptionalText, type);
    QFETCH(OptionalText, message);
    QFETCH(QString, language);
    QFETCH(Frames, frames);
    const auto report = parse(text);
    // QVERIFY returns from the slot on failure, so the comparisons below never look into an empty
    // optional.
    QVERIFY(report);
    QCOMPARE(report->frames, frames);
    QCOMPARE(report->type, type);
    QCOMPARE(report->message, message);
    QCOMPARE(report->language, language);
}

// The language is settled over the whole trace, not by one line, so several rows hold two lines
// whose order matters. Each row contains at least one frame, since without one there would be no
// report to ask for its language.
void TestQelStackTraceEngine::languages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("language");
    QTest::newRow("web address") << "at f (https://cdn.example.com/app.js:1:2)" << "JavaScript";
    // The same web address as above with .ts in place of .js is read as Node.js, so the file's
    // ending weighs here as well as the address.
    QTest::newRow("typescript") << "at f (https://cdn.example.com/app.ts:1:2)" << "Node.js";
    // A node: frame lifts JavaScript to Node.js when it comes second, and the next row swaps the
    // lines to show that a later web address does not take it back.
    QTest::newRow("node raises JavaScript")
        << "at f (https://x.com/a.js:1:2)\nat g (node:internal/x:1:2)" << "Node.js";
    QTest::newRow("node never falls back") << "at g (node:fs:1:2)\nat f (https://x.com/a.js:1:2)" << "Node.js";
    QTest::newRow("kotlin file") << "at app.Main.run(Main.kt:3)" << "Kotlin";
    // The package alone is enough: the file ends in .java, yet the function starts with "kotlin.".
    QTest::newRow("kotlin package") << "at kotlin.collections.A.b(A.java:3)" << "Kotlin";
    QTest::newRow("java keeps an earlier language") << "at f (https://x.com/a.js:1:2)\nat app.Main.run(Main.kt:3)" << "JavaScript";
    // A Java frame sets a language first and the panic line still replaces it, unlike the Kotlin
    // frame in the row before, which yields to the JavaScript already found.
    QTest::newRow("panic overrides") << "at app.Main.run(Main.java:3)\npanic: boom" << "Go";
}

void TestQelStackTraceEngine::languages()
{
    QFETCH(QString, text);
    QFETCH(QString, language);
    QCOMPARE(parse(text)->language, language);
}

// Whole reports are compared, so a carriage return left in a file, line or message would fail
// this, as would a line counted twice because of its two end characters.
void TestQelStackTraceEngine::crlfReadsLikeLf()
{
    QString crlf = java;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    QCOMPARE(parse(crlf), parse(java));
}

// Argument lists are removed when they are empty, dots, or the raw hex words that Go prints.
// Parentheses holding anything else are part of the name and stay, as in the Swift label
// "load(id:)".
void TestQelStackTraceEngine::cleaning_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("cleaned");
    // The prefixes are taken off in a fixed order, "async" and then "new", after the blanks around
    // the name are trimmed. That is why "async new Foo" gives "Foo" while "new async Foo" in the
    // next row loses just its "new".
    QTest::newRow("async new") << "  async new Foo  " << "Foo";
    QTest::newRow("new async keeps async") << "new async Foo" << "async Foo";
    QTest::newRow("object anonymous") << "Object.<anonymous>" << "<anonymous>";
    QTest::newRow("empty parens") << "main.main()" << "main.main";
    QTest::newRow("dots") << "main.lookup(...)" << "main.lookup";
    QTest::newRow("hex words") << "main.f(0xc000012345, 0x1)" << "main.f";
    QTest::newRow("braces") << "main.g({0x1, 0x2})" << "main.g";
    QTest::newRow("go words and braces") << "github.com/acme/shop/internal/cart.(*Service).Total(0xc000012018, {0xc00001c030, 0x3, 0x3})"
                                         << "github.com/acme/shop/internal/cart.(*Service).Total";
    QTest::newRow("go words it is unsure of") << "runtime.gopark(0x0?, 0xc0000a8f28?, 0x0?)" << "runtime.gopark";
    QTest::newRow("firefox async") << "async*checkout" << "checkout";
    QTest::newRow("names stay") << "ContentView.load(id:)" << "ContentView.load(id:)";
    // An empty function gets the same name that a JavaScript runtime prints for a function without
    // one.
    QTest::newRow("empty") << "" << "<anonymous>";
}

void TestQelStackTraceEngine::cleaning()
{
    QFETCH(QString, function);
    QFETCH(QString, cleaned);
    QCOMPARE(cleanFunction(function), cleaned);
    // These path checks do not use the row's columns and simply repeat with every row. A path
    // through src keeps that folder, while "/app/index.js" is cut to the file's name.
    QCOMPARE(shortFile(u"file:///home/me/src/app.js"), QStringLiteral("src/app.js"));
    // With nested packages the last node_modules counts, so the file is shown under "y", the
    // package it really belongs to, and not under "x".
    QCOMPARE(shortFile(u"/a/node_modules/x/node_modules/y/i.js"), QStringLiteral("y/i.js"));
    QCOMPARE(shortFile(u"/app/index.js"), QStringLiteral("index.js"));
    QCOMPARE(shortFile(u"node:internal/modules/run_main"), QStringLiteral("node:internal"));
    QCOMPARE(shortFile(u"/usr/lib/python3/dist-packages/req/api.py"), QStringLiteral("req/api.py"));
}

// Inside this class the plain name copyText means the slot itself, which hides the engine's
// function. The calls therefore have to be written with the engine's namespace in front.
void TestQelStackTraceEngine::copyText()
{
    const Report report = *parse(java);
    // the cause is named even where none of its frames is copied
    QCOMPARE(QelStackTraceEngine::copyText(report, report.frames.mid(0, 2)),
             QStringLiteral("IllegalStateException: Worker stopped\n1\tWorker.run\tWorker.java\t42\n"
                            "2\tThread.run\tThread.java\t833\nCaused by: java.io.IOException: disk"));
    // The trace has four frames and Thread.run is the runtime's, which leaves Worker.run,
    // Native.call and Io.read.
    QCOMPARE(report.appFrames().size(), 3);
    // section() counts lines from 0: the headline is 0, the two frames of the exception are 1 and
    // 2, the cause's heading is 3 and its frame is 4. That frame is numbered 3 in the copy,
    // because the numbers count the frames handed in and skip headings.
    QCOMPARE(QelStackTraceEngine::copyText(report, report.appFrames()).section(u'\n', 3, 4),
             QStringLiteral("Caused by: java.io.IOException: disk\n3\tIo.read\tIo.kt\t7"));
    // Without a type the headline is left out altogether, even though the message is still set.
    // Once the causes are gone too, nothing remains and the text is empty, with no stray newline.
    Report bare = report;
    bare.type.reset();
    QCOMPARE(QelStackTraceEngine::copyText(bare, {}), QStringLiteral("Caused by: java.io.IOException: disk"));
    bare.causes.clear();
    QCOMPARE(QelStackTraceEngine::copyText(bare, {}), QString());
}

namespace {

// As the JVM (OpenJDK 17) prints an exception with a cause thrown in a JDBC driver's package:
// the cause's frame in common with the exception is left out as "... 1 more".
const QString javaWithCause = QStringLiteral(
    "java.lang.IllegalStateException: Cannot load orders\n"
    "\tat app.orders.Repository.load(Repository.java:7)\n"
    "\tat app.orders.Repository.main(Repository.java:12)\n"
    "Caused by: java.sql.SQLException: Access denied for user 'app'@'10.0.0.5'\n"
    "\tat com.mysql.cj.jdbc.ConnectionImpl.connect(ConnectionImpl.java:4)\n"
    "\tat app.orders.Repository.load(Repository.java:5)\n"
    "\t... 1 more\n");

// As Python 3.11 prints `raise RuntimeError(...) from e`.
const QString pythonWithCause = QStringLiteral(
    "Traceback (most recent call last):\n"
    "  File \"/srv/app/chain.py\", line 6, in read_config\n"
    "    load(\"/nonexistent/app.cfg\")\n"
    "  File \"/srv/app/chain.py\", line 3, in load\n"
    "    return open(path).read()\n"
    "           ^^^^^^^^^^\n"
    "FileNotFoundError: [Errno 2] No such file or directory: '/nonexistent/app.cfg'\n"
    "\n"
    "The above exception was the direct cause of the following exception:\n"
    "\n"
    "Traceback (most recent call last):\n"
    "  File \"/srv/app/chain.py\", line 12, in <module>\n"
    "    main()\n"
    "  File \"/srv/app/chain.py\", line 10, in main\n"
    "    read_config()\n"
    "  File \"/srv/app/chain.py\", line 8, in read_config\n"
    "    raise RuntimeError(\"config unreadable\") from e\n"
    "RuntimeError: config unreadable\n");

} // namespace

void TestQelStackTraceEngine::causesAgreeWithThePeer_data()
{
    // The peer's own reading of the chain: Java's Throwable.getCause() and getStackTrace()
    // (the printed frames), Python's traceback.TracebackException.__cause__ and its stack,
    // innermost first. A frame is "function:line", with " (library)" for one not the user's.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("section"); // 0 the exception, k its k-th cause
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("frames");

    // The headline's type is shown without its package, while a cause keeps the full name, as
    // "java.sql.SQLException" in the next row does. The "... 1 more" line of the cause is neither
    // a frame nor filled in from the exception above, so the cause has two frames.
    QTest::addRow("java exception") << javaWithCause << 0 << "IllegalStateException" << "Cannot load orders"
                                    << QStringList{"Repository.load:7", "Repository.main:12"};
    QTest::addRow("java cause") << javaWithCause << 1 << "java.sql.SQLException"
                                << "Access denied for user 'app'@'10.0.0.5'"
                                << QStringList{"ConnectionImpl.connect:4 (library)", "Repository.load:5"};
    // The exception printed last is section 0 and the one printed first is its cause. Within each
    // section the frames are turned round, so read_config:8, printed last of all, comes first
    // here. The source lines and the caret line under a File line add no frames.
    QTest::addRow("python exception") << pythonWithCause << 0 << "RuntimeError" << "config unreadable"
                                      << QStringList{"read_config:8", "main:10", "<module>:12"};
    QTest::addRow("python cause") << pythonWithCause << 1 << "FileNotFoundError"
                                  << "[Errno 2] No such file or directory: '/nonexistent/app.cfg'"
                                  << QStringList{"load:3", "read_config:6"};
}

void TestQelStackTraceEngine::causesAgreeWithThePeer()
{
    QFETCH(QString, text);
    QFETCH(int, section);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QStringList, frames);

    const auto report = parse(text);
    QVERIFY(report);
    // Both texts hold exactly one link. Checking this first also keeps the index below in range,
    // since section is at most 1.
    QCOMPARE(report->causes.size(), 1);
    if (section == 0) {
        QCOMPARE(report->type, name);
        QCOMPARE(report->message, message);
    } else {
        // Sections count causes from 1 because 0 is the exception itself, while the list starts at
        // 0; section 1 is therefore causes[0].
        QCOMPARE(report->causes[section - 1].name, name);
        QCOMPARE(report->causes[section - 1].message, message);
    }
    QStringList read;
    // The report keeps the frames of all sections in one list, so those of one section are picked
    // by their cause number. For the Java cause this gives "ConnectionImpl.connect:4 (library)"
    // and "Repository.load:5".
    for (const Frame &frame : report->frames) {
        if (frame.cause == section)
            read.append(frame.function + u':' + frame.line + (frame.isApp ? QString() : QStringLiteral(" (library)")));
    }
    QCOMPARE(read, frames);
    // the copy names the cause above its own frames
    const QString copied = QelStackTraceEngine::copyText(*report, report->frames);
    if (section > 0) {
        const QString heading = QStringLiteral("Caused by: ") + name + QStringLiteral(": ") + message;
        // The newline makes sure the message ends where the heading's line ends, with nothing
        // after it.
        QVERIFY(copied.contains(heading + u'\n'));
        // Looks in the text after the heading for the first frame's function, cut from "load:3" to
        // "load". The tabs on both sides make it match a whole field, so a longer name that merely
        // contains it does not count.
        QVERIFY(copied.section(heading, 1).contains(u'\t' + frames.first().section(u':', 0, 0) + u'\t'));
    }
}

namespace {

// The source folder comes from the build as a string literal, which is joined to the rest at
// compile time. The path ends in a slash because file names are appended to it directly.
const QString traceData = QStringLiteral(QUILLBOX_SOURCE_DIR "/tests/Engines/Log/data/traces/");

// A file that cannot be opened gives an empty text. Since an empty text has no report, the tests
// that do not check the text itself still fail at their check of the report.
QString readData(const QString &name)
{
    QFile file(traceData + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The report as a list a reader checks against the runtime's own text: the headline with its
// language, then each section's heading and its frames as "function:line".
QStringList rendered(const Report &report, bool appOnly)
{
    // A missing type or message becomes an empty string, so the line always has the form "type:
    // message · language" and a gap shows up in the comparison.
    QStringList lines{report.type.value_or(QString()) + QStringLiteral(": ") + report.message.value_or(QString())
                      + QStringLiteral(" \u00b7 ") + report.language};
    const QList<Frame> frames = appOnly ? report.appFrames() : report.frames;
    // sectionRows() mixes frames and headings in one list of numbers: 0 and above is an index into
    // the frames passed in, below 0 is a heading. A heading of -1 stands for causes[0] and -3 for
    // causes[2], hence the -at - 1. The index is valid for this list of frames alone, so the
    // filtered one must be used throughout.
    for (const int at : sectionRows(report, frames)) {
        lines << (at < 0 ? causeLine(report.causes[-at - 1])
                         : frames[at].function + u':' + frames[at].line.section(u':', 0, 0));
    }
    // Written last, and just for a report that has a root cause. severalTracesEachTheirOwn()
    // relies on that position when it takes this line off again.
    if (const auto root = report.rootCause())
        lines << QStringLiteral("root: ") + root->type;
    return lines;
}

// Runs the test's program with its runtime in a fresh folder and gives what it wrote to
// standard error; empty, with `why` set, when the runtime is not on this machine.
QString runProgram(const QString &runner, const QString &program, QString &why)
{
    // The program is copied and run here, so whatever it builds stays out of the test data. The
    // folder is deleted when this function returns, by which time the output has been read.
    QTemporaryDir dir;
    QFile::copy(traceData + program, dir.filePath(program));
    const auto run = [&](const QString &command, const QStringList &arguments) {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without this variable a Rust panic prints its place and message but no frames.
        environment.insert(QStringLiteral("RUST_BACKTRACE"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.start(command, arguments);
        // Waits up to two minutes, which has to cover a compiler's run as well. A command that
        // cannot be started leaves standard error empty, and the callers turn an empty text into a
        // skip.
        process.waitForFinished(120000);
        return QString::fromUtf8(process.readAllStandardError());
    };
    // Node's path comes from the host platform and not from a search of PATH, so `why` stays unset
    // here and the callers fall back to saying that it printed nothing.
    if (runner == u"node")
        return run(HostPlatform::nodeProgram(), {program});
    if (QStandardPaths::findExecutable(runner).isEmpty()) {
        why = runner + QStringLiteral(" is not on PATH; the captured text was read");
        return {};
    }
    // Rust needs two steps: compile, then run the result by its full path in the temporary folder.
    // The -g adds the debug information that gives the frames their files and lines. The
    // compiler's own messages are dropped; if it builds nothing, the second step yields an empty
    // text.
    if (runner == u"rustc") {
        run(runner, {QStringLiteral("-g"), program, QStringLiteral("-o"), QStringLiteral("program")});
        return run(dir.filePath(QStringLiteral("program")), {});
    }
    // python3 and java both take the source file as their argument. Java compiles it in memory and
    // calls it through reflection, which is where the Method.invoke and Main.execute frames in the
    // captured Java text come from.
    return run(runner, {program});
}

} // namespace

void TestQelStackTraceEngine::runtimesAgree_data()
{
    // Each runtime's own report of a small program in the test data: the exception it names
    // last (Python) or first (the others), the frames it prints innermost first, each cause,
    // suppressed exception and goroutine apart. Where the runtime is on this machine the
    // program is run and its own frames must read the same; the captured text is read always.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("runner");
    QTest::addColumn<QString>("captured");
    QTest::addColumn<QStringList>("expected");

    // Python's two kinds of link get different headings: "Caused by" for an explicit cause and
    // "During handling of" for an exception raised while another was being handled. The root is
    // the far end of the chain across both kinds.
    QTest::addRow("python 3.11, both chain links") << "chained.py" << "python3" << "chained.py.txt"
        << QStringList{"DatabaseUnavailable: orders database is down \u00b7 Python", "main:20", "<module>:23",
                       "Caused by: RuntimeError: retry failed", "query:13", "main:18",
                       "During handling of: ConnectionRefusedError: [Errno 111] Connection refused", "connect:6",
                       "query:11", "root: ConnectionRefusedError"};
    // The suppressed exception has a section of its own and comes last, yet the root is the
    // IOException: a suppressed exception is not a step in the chain of causes.
    QTest::addRow("openjdk 17, cause and suppressed") << "Suppressed.java" << "java" << "Suppressed.java.txt"
        << QStringList{"RuntimeException: load failed \u00b7 Java", "Suppressed.run:11", "Suppressed.main:13",
                       "Caused by: java.io.IOException: disk read", "Suppressed.load:7", "Suppressed.run:11",
                       "Suppressed.main:13", "NativeMethodAccessorImpl.invoke0:\u2014",
                       "NativeMethodAccessorImpl.invoke:77", "DelegatingMethodAccessorImpl.invoke:43",
                       "Method.invoke:569", "Main.execute:419", "Main.run:192", "Main.main:132",
                       "Suppressed: java.lang.IllegalStateException: close failed", "Suppressed$Res.close:3",
                       "Suppressed.load:6", "root: IOException"};
    // This error has no cause, so the list ends with a frame and has no root line. Each line
    // number has lost its column.
    QTest::addRow("node 20 (V8)") << "checkout.js" << "node" << "checkout.js.txt"
        << QStringList{"TypeError: Cannot read properties of undefined (reading 'items') \u00b7 Node.js", "total:2",
                       "checkout:5", "<anonymous>:7", "Module._compile:1521", "Module._extensions..js:1623",
                       "Module.load:1266", "Module._load:1091", "Function.executeUserEntryPoint [as runMain]:164",
                       "<anonymous>:28"};
    // the cause Node prints in braces below the outer frames, the last of which opens them
    QTest::addRow("node 20, [cause]") << "cause.js" << "node" << "cause.js.txt"
        << QStringList{"Error: outer \u00b7 Node.js", "handler:3", "<anonymous>:5", "<anonymous>:28",
                       "Caused by: TypeError: inner", "inner:1", "handler:3", "<anonymous>:5", "Module._compile:1521",
                       "Module._extensions..js:1623", "Module.load:1266", "Module._load:1091",
                       "Function.executeUserEntryPoint [as runMain]:164", "<anonymous>:28", "root: TypeError"};
    // With no runner named, the browser rows are checked against their captured text alone.
    QTest::addRow("firefox") << "cart.js" << QString() << "cart.js.firefox.txt"
        << QStringList{"TypeError: cart is undefined \u00b7 JavaScript", "total:2", "checkout:5", "<anonymous>:7"};
    QTest::addRow("safari") << "cart.js" << QString() << "cart.js.safari.txt"
        << QStringList{"TypeError: undefined is not an object (evaluating 'cart.items') \u00b7 JavaScript", "total:2",
                       "checkout:5", "global code:7"};
    // an exception group's margin: the group's own traceback, then each sub-exception's
    QTest::addRow("python 3.11, task group") << "taskgroup.py" << "python3" << "taskgroup.py.txt"
        << QStringList{"ExceptionGroup: unhandled errors in a TaskGroup (2 sub-exceptions) \u00b7 Python", "__aexit__:145",
                       "main:13", "run_until_complete:653", "run:118", "run:190", "<module>:18",
                       "Sub-exception: ValueError: order 42 not found", "fetch:5", "Sub-exception: KeyError: 'ann'",
                       "save:9"};
    // The inner group "cannot load" has no frames of its own, so its heading is followed at once
    // by that of its first sub-exception. The root is the ValueError that was being handled when
    // the group was raised; sub-exceptions alone give no root, as the task group's row shows.
    QTest::addRow("python 3.11, nested group after a traceback") << "nested_group.py" << "python3" << "nested_group.py.txt"
        << QStringList{"ExceptionGroup: startup failed (2 sub-exceptions) \u00b7 Python", "run:20", "<module>:23",
                       "During handling of: ValueError: bad x=", "parse:6", "run:18",
                       "Sub-exception: ExceptionGroup: cannot load (2 sub-exceptions)",
                       "Sub-exception: FileNotFoundError: no a.toml", "load:2", "run:13",
                       "Sub-exception: FileNotFoundError: no b.toml", "load:2", "run:13",
                       "Sub-exception: ValueError: bad x=", "parse:6", "run:18", "root: ValueError"};
    QTest::addRow("go, a method in the module's internal folder") << "service.go" << "go" << "service.go.txt"
        << QStringList{"panic: runtime error: index out of range [3] with length 3 \u00b7 Go",
                       "github.com/acme/shop/internal/cart.(*Service).Total:9", "main.main:14"};
    // Another goroutine is a section like a cause, but its heading is the goroutine's own line
    // with its state, and it adds no root.
    QTest::addRow("go 1.22, two goroutines") << "main.go" << "go" << "main.go.txt"
        << QStringList{"panic: order 42 not found \u00b7 Go", "main.lookup:13", "main.main:22",
                       "goroutine 6 [chan receive]", "main.worker:6", "main.main:20"};
    // The panic machinery comes first as printed: four library frames stand above boom::parse. The
    // list keeps them, while thrownWhereTheRuntimeSays() expects the failure to be shown at
    // boom::parse.
    QTest::addRow("rust 1.9x, panic") << "boom.rs" << "rustc" << "boom.rs.txt"
        << QStringList{"panic: not a number: ParseIntError { kind: InvalidDigit } \u00b7 Rust",
                       "__rustc::rust_begin_unwind:689", "core::panicking::panic_fmt:80", "core::result::unwrap_failed:1867",
                       "core::result::Result<T,E>::expect:1185", "boom::parse:1", "boom::main:2",
                       "core::ops::function::FnOnce::call_once:250"};
    // A method without debug information has no line, which gives the dash after ToList, and a
    // constructor reads as "Line.ctor".
    QTest::addRow(".NET 8, inner exception") << "Invoices.cs" << "dotnet" << "Invoices.cs.txt"
        << QStringList{"InvalidOperationException: Invoice 42 has no valid lines \u00b7 .NET",
                       "InvoiceValidator.Validate:21", "Program.Main:28",
                       "Caused by: System.ArgumentException: Quantity must be positive (Parameter 'quantity')",
                       "Line.ctor:10", "<>c.<Validate>b__0_0:19", "SelectArrayIterator`2.ToList:\u2014",
                       "InvoiceValidator.Validate:19", "root: ArgumentException"};
}

void TestQelStackTraceEngine::runtimesAgree()
{
    QFETCH(QString, program);
    QFETCH(QString, runner);
    QFETCH(QString, captured);
    QFETCH(QStringList, expected);

    const QString text = readData(captured);
    // Checked apart from the report so that a missing data file is named in the failure and does
    // not look like a text that could not be read as a trace.
    QVERIFY2(!text.isEmpty(), qPrintable(captured));
    const auto report = parse(text);
    QVERIFY(report);
    QCOMPARE(rendered(*report, false), expected);

    // .NET's programs build only inside a project; the browsers are not run here
    if (runner.isEmpty() || runner == u"dotnet" || runner == u"go")
        return;
    QString why;
    // By now the captured text has passed, so having nothing to run ends the row as skipped with
    // the reason, not as failed.
    const QString live = runProgram(runner, program, why);
    if (live.isEmpty())
        QSKIP(qPrintable(why.isEmpty() ? runner + QStringLiteral(" printed nothing") : why));
    const auto liveReport = parse(live);
    QVERIFY2(liveReport, qPrintable(live));
    // the user's own frames and the headline do not depend on the runtime's version
    const auto capturedReport = parse(text);
    // Passing true drops the library frames on both sides: total:2 must agree, while
    // Module._compile:1521 may have moved in another release of Node.
    QCOMPARE(rendered(*liveReport, true), rendered(*capturedReport, true));
}

void TestQelStackTraceEngine::thrownWhereTheRuntimeSays_data()
{
    // The frame the failure is shown at, and the place: the runtime's own words where it names
    // one (Rust's "panicked at boom.rs:1:38", below the standard library's panic frames).
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("runner");
    QTest::addColumn<QString>("captured");
    QTest::addColumn<QString>("thrown");
    QTest::addColumn<QString>("location");
    // The first frame in this text is __rustc::rust_begin_unwind, so the frame shown is not simply
    // the top one; the location names the line and column inside boom::parse.
    QTest::addRow("rust panic") << "boom.rs" << "rustc" << "boom.rs.txt" << "boom::parse" << "boom.rs:1:38";
    QTest::addRow("python") << "chained.py" << "python3" << "chained.py.txt" << "main" << "";
    QTest::addRow("java") << "Suppressed.java" << "java" << "Suppressed.java.txt" << "Suppressed.run" << "";
    QTest::addRow("node") << "checkout.js" << "node" << "checkout.js.txt" << "total" << "";
    QTest::addRow("go") << "main.go" << "go" << "main.go.txt" << "main.lookup" << "";
    QTest::addRow("go method") << "service.go" << "go" << "service.go.txt"
                               << "github.com/acme/shop/internal/cart.(*Service).Total" << "";
    // The frame shown may be a library's: __aexit__ is not among the program's own frames in
    // myCodeIsTheProgramsOwn_data(), and it is still the place where the group was raised.
    QTest::addRow("python group") << "taskgroup.py" << "python3" << "taskgroup.py.txt" << "__aexit__" << "";
}

void TestQelStackTraceEngine::thrownWhereTheRuntimeSays()
{
    QFETCH(QString, program);
    QFETCH(QString, runner);
    QFETCH(QString, captured);
    QFETCH(QString, thrown);
    QFETCH(QString, location);
    const auto report = parse(readData(captured));
    QVERIFY(report);
    QCOMPARE(report->thrownFrame().function, thrown);
    // An absent location compares equal to the empty string used in the rows of the other
    // runtimes.
    QCOMPARE(report->location.value_or(QString()), location);
    // Rust alone among these rows prints the place in words, so only there does a fresh run give
    // something to compare with.
    if (runner != u"rustc")
        return;
    QString why;
    const QString live = runProgram(runner, program, why);
    if (live.isEmpty())
        QSKIP(qPrintable(why.isEmpty() ? runner + QStringLiteral(" printed nothing") : why));
    const auto liveReport = parse(live);
    QVERIFY2(liveReport, qPrintable(live));
    QCOMPARE(liveReport->thrownFrame().function, thrown);
    // the place the runtime printed on its panic line
    static const QRegularExpression panicLine(QStringLiteral(" panicked at (\\S+):$"), QRegularExpression::MultilineOption);
    // The pattern takes the text between "panicked at " and the colon that ends the line:
    // "panicked at p.rs:1:50:" gives "p.rs:1:50". The multiline option lets $ match at the end of
    // the panic line, as the message and the frames follow it.
    const QRegularExpressionMatch printed = panicLine.match(live);
    QVERIFY2(printed.hasMatch(), qPrintable(live));
    QCOMPARE(liveReport->location.value_or(QString()), printed.captured(1));
}

void TestQelStackTraceEngine::myCodeIsTheProgramsOwn_data()
{
    // The frames "My code" keeps: the program's own, whatever its folders are called (a Go
    // package's internal/), without the runtime's and the libraries'.
    QTest::addColumn<QString>("captured");
    QTest::addColumn<QStringList>("mine");
    QTest::addRow("go, the panicking goroutine's method") << "service.go.txt"
        << QStringList{"github.com/acme/shop/internal/cart.(*Service).Total", "main.main"};
    // main.main appears twice, once in each goroutine. Frames are listed as they occur and equal
    // functions are not merged.
    QTest::addRow("go, two goroutines") << "main.go.txt" << QStringList{"main.lookup", "main.main", "main.worker", "main.main"};
    QTest::addRow("python task group") << "taskgroup.py.txt" << QStringList{"main", "<module>", "fetch", "save"};
    QTest::addRow("node") << "checkout.js.txt" << QStringList{"total", "checkout", "<anonymous>"};
}

void TestQelStackTraceEngine::myCodeIsTheProgramsOwn()
{
    QFETCH(QString, captured);
    QFETCH(QStringList, mine);
    const auto report = parse(readData(captured));
    QVERIFY(report);
    QStringList functions;
    for (const Frame &frame : report->appFrames())
        functions.append(frame.function);
    QCOMPARE(functions, mine);
}

void TestQelStackTraceEngine::severalTracesEachTheirOwn()
{
    // The runtimes' own reports pasted one after another: each reads as it reads alone, and
    // the report lists each under its own heading, the first one's exception its headline.
    const QStringList files{QStringLiteral("chained.py.txt"), QStringLiteral("Suppressed.java.txt"),
                            QStringLiteral("main.go.txt"), QStringLiteral("cause.js.txt")};
    QString pasted;
    QList<Report> alone;
    for (const QString &file : files) {
        const QString text = readData(file);
        QVERIFY2(!text.isEmpty(), qPrintable(file));
        // A text without a final newline would run into the first line of the next one and spoil
        // its header.
        pasted += text.endsWith(u'\n') ? text : text + u'\n';
        const auto report = parse(text);
        QVERIFY(report);
        alone.append(*report);
    }
    const QList<Report> each = parseEach(pasted);
    // Has to hold before the loop, which uses the same index for both lists.
    QCOMPARE(each.size(), files.size());
    for (qsizetype k = 0; k < each.size(); ++k)
        QCOMPARE(rendered(each[k], false), rendered(alone[k], false));

    const auto report = parse(pasted);
    QVERIFY(report);
    QCOMPARE(report->type, alone[0].type);
    QCOMPARE(report->language, u"Python"_qs);
    QCOMPARE(report->rootCause(), alone[0].rootCause());
    // Builds the combined list from the separate ones: the first report's lines without its root,
    // then the other reports with their headlines turned into headings, and the first report's
    // root at the very end.
    QStringList expected = rendered(alone[0], false);
    expected.removeLast(); // the root cause's line, which rendered() writes last
    for (qsizetype k = 1; k < alone.size(); ++k) {
        QStringList own = rendered(alone[k], false);
        // The Go text has no root cause, so its last line is a frame and must be kept; the other
        // reports lose their root line, because the combined report shows just the first one's.
        if (alone[k].rootCause())
            own.removeLast();
        // The first line of each later report is replaced, since rendered() writes it as a
        // headline with the language at the end, while a heading puts the language in front and
        // uses the name in place of the type.
        own[0] = u"Another trace ("_qs + alone[k].language + u"): "_qs + alone[k].name.value_or(QString())
            + u": "_qs + alone[k].message.value_or(QString());
        expected += own;
    }
    expected << u"root: "_qs + alone[0].rootCause()->type;
    QCOMPARE(rendered(*report, false), expected);
}

// These traces are plainly traces, but from runtimes the engine does not read: PHP and Ruby, and
// the debugger gdb.
void TestQelStackTraceEngine::unknownRuntimeIsNamedSo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("php") << QStringLiteral("PHP Fatal error:  Uncaught Exception: boom in /var/www/x.php:3\n"
                                           "Stack trace:\n#0 /var/www/x.php(7): load()\n#1 {main}\n");
    QTest::addRow("ruby") << QStringLiteral("app.rb:3:in `load': boom (RuntimeError)\n\tfrom app.rb:7:in `<main>'\n");
    QTest::addRow("gdb") << QStringLiteral("#0  0x00005555 in crash () at main.c:4\n#1  0x00005556 in main () at main.c:9\n");
}

void TestQelStackTraceEngine::unknownRuntimeIsNamedSo()
{
    // no other runtime's name is lent to it: no report, and the text is seen as a trace
    QFETCH(QString, text);
    QCOMPARE(parse(text), std::nullopt);
    QVERIFY(looksLikeTrace(text));
    // The same prose gives no report in noReport_data(). Together they show that the absence of a
    // report and the look of a trace are two separate answers.
    QVERIFY(!looksLikeTrace(QStringLiteral("Nothing to see here\nat all")));
}

void TestQelStackTraceEngine::backtrackingLineIsNoFrame()
{
    // A crash-report-shaped line that ends in a long run of spaces used to backtrack for minutes.
    const QString line = QStringLiteral("0 M 0x1 a") + QString(40000, u' ') + QStringLiteral("x (");
    // The long line stands between two good frames, so the test also shows that reading goes on
    // after it.
    const QString text = QStringLiteral("at f (/a.js:1:2)\n") + line + QStringLiteral("\nat g (/b.js:3:4)");
    const auto report = parse(text);
    QVERIFY(report);
    QCOMPARE(report->frames.size(), 2);
    QCOMPARE(report->frames[1].inputLine, 3);
}

void TestQelStackTraceEngine::longTraceReadsInPieces()
{
    // Long enough to be read in pieces on several threads: every Go frame still takes its
    // function from the line above, across the pieces' edges, and every line keeps its number.
    QString text = QStringLiteral("Traceback (most recent call last):\n");
    constexpr int count = 60'000;
    // Each step adds two lines, and arg() fills both places marked %1 with the same number. The
    // call lines end in CRLF and the file lines in LF, so both endings occur side by side
    // throughout the text.
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("main.step%1(0x1)\r\n\t/home/me/app/main.go:%1 +0x1d\n").arg(i);
    text += QStringLiteral("panic: done\n");
    const auto report = parse(text);
    QVERIFY(report);
    QCOMPARE(report->frames.size(), count);
    QCOMPARE(report->language, QStringLiteral("Go"));
    // The panic stands on the very last line, far from the traceback line at the top, and must
    // still give the headline of the whole report.
    QCOMPARE(report->type, QStringLiteral("panic"));
    // The traceback line set the Python flag, so the frames come innermost first.
    for (int k = 0; k < count; ++k) {
        // Step k is found from the end of the list: frames[0] is step 59999 and frames[59999] is
        // step 0.
        const Frame &frame = report->frames[count - 1 - k];
        if (frame.function != QStringLiteral("main.step%1").arg(k) || frame.inputLine != 2 * k + 3)
            QFAIL(qPrintable(QStringLiteral("frame %1: %2 at %3").arg(k).arg(frame.function).arg(frame.inputLine)));
    }
}

// Supplies main(), which creates the application object and runs the slots. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestQelStackTraceEngine)
#include "tst_QelStackTraceEngine.moc"
