#include "Engines/Log/LogRecords.h"
#include "Engines/Log/LogStackTrace.h"
#include "Engines/Log/LogText.h"

#include <QTest>

using namespace LogFeature;

class TestLogStackTrace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detect_data();
    void detect();
    void nothingFound_data();
    void nothingFound();
    void framesCounted_data();
    void framesCounted();
    void hintAtEveryOffset_data();
    void hintAtEveryOffset();
    void plainRunAtEveryOffset_data();
    void plainRunAtEveryOffset();
    void sameUnitsAtEveryLength();
    void fileNameBeforeColon_data();
    void fileNameBeforeColon();
    void summaryBesideLead_data();
    void summaryBesideLead();
    void libraryMarkers_data();
    void libraryMarkers();
    void traceLines_data();
    void traceLines();
    void sourceFields_data();
    void sourceFields();
    void engineNames_data();
    void engineNames();
    void valueCutFromLine_data();
    void valueCutFromLine();
    void firstUnitOfValue_data();
    void firstUnitOfValue();
    void severalValues_data();
    void severalValues();
    void headline();
};

// "symbol @ location [lib]" per frame, joined with " | "
static QString framesOf(const LogStackTrace &trace)
{
    QStringList parts;
    for (const auto &frame : trace.frames)
        parts.append(frame.symbol + u" @ "_qs + frame.location + (frame.isLibrary ? u" [lib]"_qs : QString()));
    return parts.join(u" | "_qs);
}

// The log engine's traces are read by the Stack Trace Parser's reader: the exception it
// headlines (the one the runtime printed, by its qualified name), its language label, and its
// frames innermost first with the function and the file as the tool shows them.
void TestLogStackTrace::detect_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("frames");
    QTest::addRow("java")
        << u"Exception in thread \"main\" java.lang.IllegalStateException: boom\n\tat app.Main.run(Main.java:10)\n\tat java.base/java.lang.Thread.run(Thread.java:833)"_qs
        << u"Java"_qs << u"java.lang.IllegalStateException: boom"_qs
        << u"Main.run @ Main.java:10 | Thread.run @ Thread.java:833 [lib]"_qs;
    QTest::addRow("java caused by")
        << u"java.io.IOException: outer\n\tat a.B.c(B.java:1)\nCaused by: java.net.SocketException: reset\n\tat a.D.e(D.java:2)"_qs
        << u"Java"_qs << u"java.io.IOException: outer"_qs << u"B.c @ B.java:1 | D.e @ D.java:2"_qs;
    QTest::addRow("python")
        << u"Traceback (most recent call last):\n  File \"/app/x.py\", line 3, in <module>\n    main()\nValueError: bad"_qs
        << u"Python"_qs << u"ValueError: bad"_qs << u"<module> @ x.py:3"_qs;
    QTest::addRow("python library")
        << u"Traceback (most recent call last):\n  File \"/usr/lib/python3/site-packages/req.py\", line 9, in get\nKeyError: 'x'"_qs
        << u"Python"_qs << u"KeyError: 'x'"_qs << u"get @ req.py:9 [lib]"_qs;
    // Python prints the exception it raised last, as Python 3.11's traceback module does;
    // the class name need not end in Error. Its frames come first, then the cause's.
    QTest::addRow("python chained")
        << u"Traceback (most recent call last):\n  File \"/app/db.py\", line 24, in connect\n    sock.connect()\n"
           u"ConnectionRefusedError: [Errno 111] Connection refused\n\n"
           u"The above exception was the direct cause of the following exception:\n\n"
           u"Traceback (most recent call last):\n  File \"/app/main.py\", line 9, in <module>\n    connect()\n"
           u"DatabaseUnavailable: orders database is down"_qs
        << u"Python"_qs << u"DatabaseUnavailable: orders database is down"_qs
        << u"<module> @ main.py:9 | connect @ db.py:24"_qs;
    QTest::addRow("python bare exception")
        << u"Traceback (most recent call last):\n  File \"/app/x.py\", line 3, in <module>\n    raise Stop\nStop"_qs
        << u"Python"_qs << u"Stop"_qs << u"<module> @ x.py:3"_qs;
    QTest::addRow("javascript")
        << u"TypeError: x is undefined\n    at Object.<anonymous> (/app/index.js:3:9)\n    at /app/index.js:3:9\n    at Module._compile (/app/node_modules/m/index.js:1105:14)"_qs
        << u"Node.js"_qs << u"TypeError: x is undefined"_qs
        << u"<anonymous> @ index.js:3:9 | <anonymous> @ index.js:3:9 | Module._compile @ m/index.js:1105:14 [lib]"_qs;
    QTest::addRow("go")
        << u"panic: boom\n\ngoroutine 1 [running]:\nmain.main()\n\t/app/main.go:5 +0x1d\ncreated by main.start\n\t/app/start.go:9 +0x2"_qs
        << u"Go"_qs << u"panic: boom"_qs
        << u"main.main @ main.go:5 | main.start @ start.go:9"_qs;
    QTest::addRow("swift")
        << u"Fatal error: Index out of range\n0   libswiftCore.dylib   0x00000001 $ss12precondition + 120\n1   App   0x0000abcd App.ViewModel.load() + 44 (ViewModel.swift:88)"_qs
        << u"Swift"_qs << u"Fatal error: Index out of range"_qs
        << u"$ss12precondition @ libswiftCore.dylib [lib] | App.ViewModel.load @ ViewModel.swift:88"_qs;
    // frames without the panic line above them: no exception to headline
    QTest::addRow("rust")
        << u"   0: std::panicking::begin_panic\n             at /rustc/abc/library/std/src/panicking.rs:616:12\n   1: app::main\n             at ./src/main.rs:2:5"_qs
        << u"Rust"_qs << u"Stack trace"_qs
        << u"std::panicking::begin_panic @ src/panicking.rs:616:12 [lib] | app::main @ src/main.rs:2:5"_qs;
    QTest::addRow(".NET")
        << u"System.InvalidOperationException: nope\n   at MyApp.Program.Main(String[] args) in C:\\src\\Program.cs:line 12"_qs
        << u".NET"_qs << u"System.InvalidOperationException: nope"_qs
        << u"Program.Main @ C:\\src\\Program.cs:12"_qs;
    QTest::addRow("json stack member")
        << uR"({"level":"error","msg":"failed","stack":"Error: x\n    at run (/app/a.js:1:2)\n    at /app/b.js:3:4"})"_qs
        << u"Node.js"_qs << u"Error: x"_qs << u"run @ a.js:1:2 | <anonymous> @ b.js:3:4"_qs;
    QTest::addRow("javascript script location")
        << u"Error: x\n    at app.js:3:9"_qs << u"JavaScript"_qs << u"Error: x"_qs << u"<anonymous> @ app.js:3:9"_qs;
    QTest::addRow(".NET runtime frame")
        << u"System.Exception: x\n   at System.Threading.Tasks.Task.Wait(Int32 ms)"_qs << u".NET"_qs
        << u"System.Exception: x"_qs << u"Task.Wait @  [lib]"_qs;
    // "E" names no exception the reader knows by its name
    QTest::addRow("java frame beyond ASCII")
        << u"E: x\n\tat a.B.\u00e9(B.java:1)"_qs << u"Java"_qs << u"Stack trace"_qs << u"B.\u00e9 @ B.java:1"_qs;
    QTest::addRow("go wins over first language")
        << u"\tat a.B.c(B.java:1)\nmain.main()\n\t/app/main.go:5"_qs << u"Go"_qs << u"Stack trace"_qs
        << u"B.c @ B.java:1 | main.main @ main.go:5"_qs;
}

void TestLogStackTrace::detect()
{
    QFETCH(QString, text);
    QFETCH(QString, language);
    QFETCH(QString, summary);
    QFETCH(QString, frames);
    const auto trace = LogStackTrace::detect(text);
    QVERIFY(trace);
    QCOMPARE(trace->language, language);
    QCOMPARE(trace->summary, summary);
    QCOMPARE(framesOf(*trace), frames);
}

void TestLogStackTrace::nothingFound_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("prose") << u"plain words and nothing else"_qs;
    QTest::addRow("header only") << u"ValueError: bad"_qs;
    QTest::addRow("empty") << QString();
    QTest::addRow("json without trace") << uR"({"msg":"12 items"})"_qs;
    // Runtimes and forms the reader does not know are declined, as the Stack Trace Parser
    // declines them, rather than labelled as another's: gdb's backtrace, V8's async frame
    // without a location, and "at" lines naming a .go file (Go writes the function, then
    // the file on the next line).
    QTest::addRow("gdb") << u"#0  0x00007f in abort () at abort.c:79\n#1  main () at main.cpp:5"_qs;
    QTest::addRow("javascript async") << u"Error: x\n    at async run (index 0)"_qs;
    QTest::addRow("go at form") << u"panic: x\n    at main.run (main.go:12)"_qs;
}

void TestLogStackTrace::nothingFound()
{
    QFETCH(QString, text);
    QVERIFY(!LogStackTrace::detect(text));
}

// Each text holds a single hint that a trace may follow; the padding moves it across every
// position of the blocks the quick scan tests at once.
void TestLogStackTrace::framesCounted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("frames");
    QTest::addRow("prose") << u"plain words\nmore words\nand more"_qs << 0;
    QTest::addRow("one frame line") << u"\tat a.B.c(B.java:1)"_qs << 1;
    QTest::addRow("frames after prose")
        << u"one\ntwo\nthree\n\tat a.B.c(B.java:1)\n\tat a.B.d(B.java:2)\n\tat a.B.e(B.java:3)"_qs << 3;
    QTest::addRow("frames over CR LF") << u"E: x\r\n\tat a.B.c(B.java:1)\r\n\tat a.B.d(B.java:2)\r\n"_qs << 2;
    QTest::addRow("rust locations") << u"   0: a::b\n             at ./a.rs:1:2\n   1: a::c\n             at ./a.rs:3:4"_qs << 2;
    QTest::addRow("go pairs") << u"panic: x\nmain.a()\n\t/app/a.go:5 +0x1\nmain.b()\n\t/app/b.go:6 +0x2"_qs << 2;
    QTest::addRow("go after java") << u"\tat a.B.c(B.java:1)\nmain.main()\n\t/app/main.go:5"_qs << 2;
    QTest::addRow("json line")
        << uR"({"msg":"failed","stack":"Error: x\n    at run (/app/a.js:1:2)\n    at /app/b.js:3:4"})"_qs << 2;
}

// Whether a trace reaches a number of frames, against the frames detect finds.
void TestLogStackTrace::framesCounted()
{
    QFETCH(QString, text);
    QFETCH(int, frames);
    const auto trace = LogStackTrace::detect(text);
    QCOMPARE(trace ? int(trace->frames.size()) : 0, frames);
    for (int count = 0; count <= frames + 1; ++count)
        QCOMPARE(LogStackTrace::hasFrames(text, count), frames >= std::max(count, 1));
}

void TestLogStackTrace::hintAtEveryOffset_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("frames");
    QTest::addRow("line break") << QString() << u"\n\tat a.B.c(B.java:1)\n\tat a.B.d(B.java:2)"_qs << u"Java"_qs << 2;
    QTest::addRow("escaped line break") << u"{\"m\":\""_qs << u"\\n\\tat a.B.c(B.java:1)\"}"_qs << u"Java"_qs << 1;
    QTest::addRow("go file") << u"{\"a\":\""_qs << u"\",\"m\":\"main.main()\\n\\t/app/main.go:5\"}"_qs << u"Go"_qs << 1;
    QTest::addRow("unicode escape") << u"{\"a\":\""_qs << u"\",\"m\":\"\\u0009at a.B.c(B.java:1)\"}"_qs << u"Java"_qs << 1;
    QTest::addRow("line separator") << QString() << u"\u2028\tat a.B.c(B.java:1)"_qs << u"Java"_qs << 1;
    QTest::addRow("next line") << QString() << u"\u0085\tat a.B.c(B.java:1)"_qs << u"Java"_qs << 1;
    QTest::addRow("carriage return") << QString() << u"\r\tat a.B.c(B.java:1)"_qs << u"Java"_qs << 1;
}

void TestLogStackTrace::hintAtEveryOffset()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, language);
    QFETCH(int, frames);
    for (int pad = 0; pad <= 72; ++pad) {
        const QString text = before + QString(pad, u'x') + after;
        const auto trace = LogStackTrace::detect(text);
        QVERIFY2(trace, qPrintable(text));
        QCOMPARE(trace->language, language);
        QCOMPARE(trace->frames.size(), frames);
    }
}

// The plain run that line scans skip, measured in blocks, against a unit-by-unit count:
// one unit at every place of texts of every length up to past two blocks of 32.
void TestLogStackTrace::plainRunAtEveryOffset_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("last");
    for (const int last : {0x7F, 0x84}) {
        for (const int unit : {0x00, 0x09, 0x0A, 0x0D, 0x0E, 0x20, 0x7E, 0x7F, 0x80, 0x84, 0x85, 0xFE, 0xFF, 0x100,
                               0x10E, 0x2028, 0x7FFF, 0x8000, 0x800E, 0xFFFF})
            QTest::addRow("U+%04X up to U+%04X", unit, last) << unit << last;
    }
}

void TestLogStackTrace::plainRunAtEveryOffset()
{
    QFETCH(int, unit);
    QFETCH(int, last);
    const auto unitByUnit = [last](QStringView text) {
        qsizetype i = 0;
        while (i < text.size() && text[i].unicode() > 0x0D && text[i].unicode() <= last)
            ++i;
        return i;
    };
    for (int size = 1; size <= 80; ++size) {
        for (int at = 0; at < size; ++at) {
            QString text(size, u'x');
            text[at] = QChar(char16_t(unit));
            QCOMPARE(LogText::plainPrefixLength(text, char16_t(last)), unitByUnit(text));
        }
    }
}

void TestLogStackTrace::sameUnitsAtEveryLength()
{
    // One unit changed at every place, in texts of every length the comparison treats apart
    // (two units at a time, four at a time, the overlapping last four), and texts of
    // different lengths that share their units.
    for (int size = 0; size <= 20; ++size) {
        const QString text = QString(u"abcdefghijklmnopqrstuvwxyz"_qs).first(size);
        const QString copy = text + u'!';
        QVERIFY(LogText::sameUnits(text, QStringView(copy).first(size)));
        QVERIFY(!LogText::sameUnits(text, copy));
        for (int at = 0; at < size; ++at) {
            QString changed = text;
            changed[at] = QChar(char16_t(text[at].unicode() ^ 0x100));
            QVERIFY2(!LogText::sameUnits(text, changed), qPrintable(changed));
        }
    }
}

// The script and Go file names a frame rule needs are read back from a colon; the near
// misses differ from them by one character.
void TestLogStackTrace::fileNameBeforeColon_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("frames"); // empty when no frame is found
    for (const char16_t *name : {u"a.js", u"a.jsx", u"a.ts", u"a.tsx", u"a.mjs", u"a.cjs"}) {
        const QString file = QString::fromUtf16(name);
        QTest::addRow("%s", qPrintable(file)) << u"    at run (x/"_qs + file + u":3:9)"_qs
                                             << u"run @ x/"_qs + file + u":3:9"_qs;
        QTest::addRow("%s bare", qPrintable(file)) << u"    at "_qs + file + u":3:9"_qs
                                                  << u"<anonymous> @ "_qs + file + u":3:9"_qs;
    }
    // V8 names a script by whatever its file or URL is called
    for (const char16_t *name : {u"a.jz", u"a.j", u"ajs", u"a.jss", u"a.sx", u"a.tz", u"a.mj", u"a.xjs"})
        QTest::addRow("%s", qPrintable(QString::fromUtf16(name))) << u"    at run (x/"_qs + QString::fromUtf16(name) + u":3:9)"_qs
                                                                << u"run @ x/"_qs + QString::fromUtf16(name) + u":3:9"_qs;
    QTest::addRow("js without colon") << u"    at run (x/a.js 3)"_qs << QString();
    QTest::addRow("colon first") << u"    at :a.js:3"_qs << QString();
    QTest::addRow("go") << u"    at main.run (main.go:12)"_qs << QString(); // no form of Go's
    QTest::addRow("go near miss") << u"    at main.run (main.og:12)"_qs << QString();
    QTest::addRow("go without dot") << u"    at main.run (maingo:12)"_qs << QString();
    QTest::addRow("go in java frame") << u"\tat a.B.c(b.go:12)"_qs << u"B.c @ b.go:12"_qs;
}

void TestLogStackTrace::fileNameBeforeColon()
{
    QFETCH(QString, line);
    QFETCH(QString, frames);
    const auto trace = LogStackTrace::detect(u"E: x\n"_qs + line);
    QCOMPARE(trace ? framesOf(*trace) : QString(), frames);
}

// A line that begins as a frame does is never taken as the summary (which then says no
// exception was named); the near misses that are summaries differ from such lines by one
// character.
void TestLogStackTrace::summaryBesideLead_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("summary");
    const QString first = u"Stack trace"_qs;
    QTest::addRow("summary") << u"java.lang.Error: x"_qs << u"java.lang.Error: x"_qs;
    QTest::addRow("at word") << u"at Error: x"_qs << first;
    QTest::addRow("at joined") << u"atError: x"_qs << u"atError: x"_qs;
    QTest::addRow("at after tab") << u"\tat x.Error: y"_qs << first;
    QTest::addRow("at nbsp") << u"at\u00a0Error: x"_qs << first;
    QTest::addRow("digits space") << u"12 Error: x"_qs << first;
    QTest::addRow("digits colon") << u"12: Error: x"_qs << first;
    QTest::addRow("digits joined") << u"12Error: x"_qs << u"12Error: x"_qs;
    QTest::addRow("hash") << u"#1 Error: x"_qs << first;
    QTest::addRow("file") << u"File \"Error: x"_qs << first;
    QTest::addRow("file joined") << u"FileError: x"_qs << u"FileError: x"_qs;
    QTest::addRow("at after ideographic space") << u"\u3000at Error: x"_qs << first;
    QTest::addRow("panic") << u"  panic: x"_qs << u"panic: x"_qs;
}

void TestLogStackTrace::summaryBesideLead()
{
    QFETCH(QString, line);
    QFETCH(QString, summary);
    const auto trace = LogStackTrace::detect(u"first line\n"_qs + line + u"\n\tat a.B.c(B.java:1)"_qs);
    QVERIFY(trace);
    QCOMPARE(trace->summary, summary);
}

// Each marker, and near misses that differ from one in a single unit.
void TestLogStackTrace::libraryMarkers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isLibrary");
    for (const char16_t *name : {u"node_modules/", u"node:internal", u"site-packages/", u"/usr/", u"/runtime/",
                                 u"java.base/", u"java.lang.", u"javax.", u"jakarta.", u"jdk.internal.",
                                 u"org.springframework.", u"com.mysql.", u"com.zaxxer.hikari.", u"System.",
                                 u"Microsoft.", u"std::", u"core::", u"libswift", u"libdispatch", u"/rustc/",
                                 u"/cargo/registry/"}) {
        const QString marker = QString::fromUtf16(name);
        QTest::addRow("%s", qPrintable(marker)) << marker + u"Run"_qs << true;
        QTest::addRow("%s at the end", qPrintable(marker)) << u"a"_qs + marker << true;
        QString first = marker;
        first[0] = u'Q';
        QTest::addRow("%s first unit", qPrintable(marker)) << first + u"Run"_qs << false;
        QString last = marker;
        last[last.size() - 1] = u'Q';
        QTest::addRow("%s last unit", qPrintable(marker)) << u"a"_qs + last << false;
        QTest::addRow("%s cut short", qPrintable(marker)) << u"a"_qs + marker.chopped(1) << false;
        QString wide = marker;
        wide[1] = QChar(marker[1].unicode() + 0x100);
        QTest::addRow("%s beyond ASCII", qPrintable(marker)) << wide << false;
    }
    QTest::addRow("stops without marker") << u"a/b:c.d b/.:"_qs << false;
    QTest::addRow("after non-ASCII") << u"\u00e9java.lang.Thread"_qs << true;
}

// Markers are found in the symbol and in the location, at every place in the blocks a
// search tests at once.
void TestLogStackTrace::libraryMarkers()
{
    QFETCH(QString, text);
    QFETCH(bool, isLibrary);
    for (int pad = 0; pad <= 20; ++pad) {
        const QString padded = QString(pad, u'x') + text;
        QCOMPARE(LogStackFrame::make(0, padded, QString()).isLibrary, isLibrary);
        QCOMPARE(LogStackFrame::make(0, u"run"_qs, padded).isLibrary, isLibrary);
    }
}

void TestLogStackTrace::traceLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("isTrace");
    QTest::addRow("caused by") << u"Caused by: java.io.IOException: x"_qs << true;
    QTest::addRow("js frame") << u"    at foo (bar.js:1:1)"_qs << true;
    // VT and NEL are white space to the expressions' \s, so the frame rules see these
    QTest::addRow("frame after VT") << u"\vat a.B.c(B.java:1)"_qs << true;
    QTest::addRow("frame after NEL") << u"\u0085at a.B.c(B.java:1)"_qs << true;
    QTest::addRow("go function") << u"main.main()"_qs << true;
    QTest::addRow("goroutine") << u"goroutine 7 [running]:"_qs << true;
    QTest::addRow("exception header") << u"KeyError: 'x'"_qs << true;
    QTest::addRow("bare exception") << u"NullPointerException"_qs << true;
    QTest::addRow("go method") << u"main.(*T).run(0xc000010000, 0x1)"_qs << true;
    QTest::addRow("call with body") << u"app.Service.handle(req) {line 4}"_qs << true;
    QTest::addRow("brace without body") << u"handle(req) }"_qs << false;
    QTest::addRow("words before call") << u"retry handler(ok)"_qs << false;
    QTest::addRow("rust frame") << u"   0: std::panicking::begin_panic"_qs << true;
    QTest::addRow("c frame") << u"#1  main () at main.cpp:5"_qs << true;
    QTest::addRow("time of day") << u"12:00:01 worker started"_qs << false;
    QTest::addRow("heading") << u"# notes"_qs << false;
    QTest::addRow("prose") << u"hello world"_qs << false;
    QTest::addRow("list item") << u"  - item"_qs << false;
}

void TestLogStackTrace::traceLines()
{
    QFETCH(QString, line);
    QFETCH(bool, isTrace);
    QCOMPARE(LogStackTrace::isTraceLine(line), isTrace);
}

void TestLogStackTrace::sourceFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("searched");
    for (const char16_t *name : {u"stack", u"StackTrace", u"STACK_TRACE", u"exception", u"Error", u"err", u"MESSAGE",
                                 u"msg", u"Body", u"STAC\u212A"})
        QTest::addRow("%s", qPrintable(QString::fromUtf16(name))) << QString::fromUtf16(name) << true;
    for (const char16_t *name : {u"Stack", u"sTACK", u"ERR", u"Msg", u"bODY", u"Exception"})
        QTest::addRow("%s", qPrintable(QString::fromUtf16(name))) << QString::fromUtf16(name) << true;
    for (const char16_t *name : {u"status", u"stacks", u"errors", u"messages", u"m", u"bytes", u"trace", u"",
                                 u"st\u00e4ck", u"\u00e9rr", u"3tack", u"Ztack", u"ftack", u"@rr", u"\u017Ftack",
                                 u"Err0r", u"mgs", u"\u212Aerr"})
        QTest::addRow("%s", qPrintable(QString::fromUtf16(name))) << QString::fromUtf16(name) << false;
}

// A trace is looked for in the fields so named, whatever their case, before the raw text.
void TestLogStackTrace::sourceFields()
{
    QFETCH(QString, name);
    QFETCH(bool, searched);
    const QList<LogField> fields = {LogField(name, u"E: x\n\tat a.B.c(B.java:1)"_qs)};
    QCOMPARE(bool(LogRow::stackTraceOf(fields, u"no trace here"_qs)), searched);
}

// Names the engine writes itself are answered from a table; a field of the same name in a
// buffer of its own is answered by comparing, and both must agree.
void TestLogStackTrace::engineNames_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : {u"time"_qs, u"level"_qs, u"message"_qs, u"logger"_qs, u"stack_trace"_qs, u"client"_qs,
                                u"method"_qs, u"path"_qs, u"status"_qs, u"user"_qs, u"bytes"_qs, u"referrer"_qs,
                                u"user_agent"_qs, u"duration_ms"_qs, u"host"_qs, u"app"_qs, u"pid"_qs, u"stream"_qs,
                                u"pod"_qs, u"container"_qs, u"source"_qs, u"event_id"_qs, u"category"_qs, u"value"_qs,
                                u"true"_qs, u"false"_qs, u"null"_qs, u"ERROR"_qs, u"WARN"_qs, u"INFO"_qs, u"DEBUG"_qs,
                                u"FATAL"_qs, u""_qs, u"200"_qs, u"Message"_qs, u"msg"_qs, u"stack"_qs, u"LEVEL"_qs,
                                u"severity"_qs, u"body"_qs, u"error"_qs})
        QTest::addRow("%s", qPrintable(name)) << name;
}

void TestLogStackTrace::engineNames()
{
    QFETCH(QString, name);
    const QString value = u"E: x\n\tat a.B.c(B.java:1)"_qs;
    const LogField engine(name, value); // a literal name: kept as a common text where it is one
    const LogField copied(QString(name.constData(), name.size()), value);
    QCOMPARE(engine.nameView(), copied.nameView());
    LogRow a;
    a.fields = {engine};
    LogRow b;
    b.fields = {copied};
    QCOMPARE(bool(LogRow::stackTraceOf(a.fields, u"-"_qs)), bool(LogRow::stackTraceOf(b.fields, u"-"_qs)));
    QCOMPARE(a.levelText().has_value(), b.levelText().has_value());
    QCOMPARE(a.message(), b.message());
}

void TestLogStackTrace::valueCutFromLine_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("language");
    const QString logfmt = u"time=2026-01-15T12:00:00Z level=info caller=svc/handler.go:12 status=200 msg=\"%1\" latency_ms=3"_qs;
    QTest::addRow("logfmt") << logfmt.arg(u"request handled"_qs) << u"request handled"_qs << QString();
    QTest::addRow("go file in value") << logfmt.arg(u"svc/handler.go:12 +0x1d"_qs) << u"svc/handler.go:12 +0x1d"_qs << QString();
    QTest::addRow("java frame") << logfmt.arg(u"at a.B.c(B.java:1)"_qs) << u"at a.B.c(B.java:1)"_qs << u"Java"_qs;
    QTest::addRow("frame after blanks") << logfmt.arg(u" \tat a.B.c(B.java:1)"_qs) << u" \tat a.B.c(B.java:1)"_qs << u"Java"_qs;
    QTest::addRow("frame after nbsp") << logfmt.arg(u"\u00a0at a.B.c(B.java:1)"_qs) << u"\u00a0at a.B.c(B.java:1)"_qs << u"Java"_qs;
    QTest::addRow("at without frame") << logfmt.arg(u"at noon"_qs) << u"at noon"_qs << QString();
    QTest::addRow("python file") << logfmt.arg(u"File \"/app/x.py\", line 3, in main"_qs) << u"File \"/app/x.py\", line 3, in main"_qs << u"Python"_qs;
    QTest::addRow("file without quote") << logfmt.arg(u"File /app/x.py, line 3"_qs) << u"File /app/x.py, line 3"_qs << QString();
    QTest::addRow("native frame") << logfmt.arg(u"#0 0x1 in main /a.c:3"_qs) << u"#0 0x1 in main /a.c:3"_qs << QString();
    QTest::addRow("digits colon") << logfmt.arg(u"12:30 done"_qs) << u"12:30 done"_qs << QString();
    QTest::addRow("digits space") << logfmt.arg(u"200 OK"_qs) << u"200 OK"_qs << QString();
    QTest::addRow("json value") << logfmt.arg(u"{\"s\":\"at a.B.c(B.java:1)\"}"_qs) << u"{\"s\":\"at a.B.c(B.java:1)\"}"_qs << u"Java"_qs;
    QTest::addRow("empty value") << logfmt.arg(QString()) << QString() << QString();
    QTest::addRow("line is a frame") << u"at a.B.c(B.java:1)"_qs << u"a.B.c"_qs << u"Java"_qs;
    QTest::addRow("frame on next line") << u"msg=hi\n\tat a.B.c(B.java:1)"_qs << u"hi"_qs << u"Java"_qs;
    QTest::addRow("frame after nel") << u"msg=hi\u0085at a.B.c(B.java:1)"_qs << u"hi"_qs << u"Java"_qs;
    QTest::addRow("access log") << u"192.168.1.1 - - [15/Jan/2026:12:00:00 +0000] \"GET /at HTTP/1.1\" 200 512"_qs
                                << u"GET /at HTTP/1.1"_qs << QString();
}

// A value cut from the raw line is settled as detect settles it, whether it is shared with
// the line or copied.
void TestLogStackTrace::valueCutFromLine()
{
    QFETCH(QString, raw);
    QFETCH(QString, value);
    QFETCH(QString, language);
    const QString source(raw.constData(), raw.size()); // a buffer of its own, as a parsed log has
    const LogText::SourceScope scope(source);
    const QStringView cut = QStringView(source).sliced(source.indexOf(value), value.size());
    for (const LogField &field : {LogField(u"msg", cut, LogField::Type::string), LogField(u"msg"_qs, value)}) {
        const auto trace = LogRow::stackTraceOf({field}, source);
        QCOMPARE(trace ? trace->language : QString(), language);
        const auto byDetect = LogStackTrace::detect(value) ? LogStackTrace::detect(value) : LogStackTrace::detect(raw);
        QCOMPARE(trace ? framesOf(*trace) : QString(), byDetect ? framesOf(*byDetect) : QString());
    }
}

// The trace a row's fields and raw text give, by its definition: the values joined by line
// breaks, and then the raw text.
static QString traceByDefinition(const QStringList &values, const QString &raw)
{
    auto trace = values.isEmpty() ? std::nullopt : LogStackTrace::detect(values.join(u'\n'));
    if (!trace)
        trace = LogStackTrace::detect(raw);
    return trace ? trace->language + u": "_qs + framesOf(*trace) : QString();
}

static QString traceOf(const QList<LogField> &fields, const QString &raw)
{
    const auto trace = LogRow::stackTraceOf(fields, raw);
    return trace ? trace->language + u": "_qs + framesOf(*trace) : QString();
}

// A value whose first unit is no white space, no container's and no lead's is settled
// without the rules; every other first unit goes to them.
void TestLogStackTrace::firstUnitOfValue_data()
{
    QTest::addColumn<QString>("value");
    // each becomes a frame or a container with a frame when the unit before it is the right one
    const QString tails[] = {u"t a.B.c(B.java:1)"_qs, u"at a.B.c(B.java:1)"_qs, u"ile \"/x.py\", line 1, in f"_qs,
                             u"0 0x1 in main /a.c:3"_qs, u" lib 0x1 main + 4"_qs, u": main"_qs,
                             u"\"s\":\"at a.B.c(B.java:1)\"}"_qs, u"\"at a.B.c(B.java:1)\"]"_qs};
    QList<char16_t> units;
    for (char16_t u = 0; u < 0x80; ++u)
        units.append(u);
    units.append({0x85, 0xA0, 0x2028, 0x3000, 0x0661, 0xFF11, 0x00E0});
    for (const char16_t unit : units) {
        for (const QString &tail : tails)
            QTest::addRow("U+%04X %s", unsigned(unit), qPrintable(tail.left(6))) << QChar(unit) + tail;
    }
}

void TestLogStackTrace::firstUnitOfValue()
{
    QFETCH(QString, value);
    // With a line break after it a text is read line by line, past the shortcuts for one line.
    const auto byLines = [](const QString &text) {
        const auto trace = LogStackTrace::detect(text + u'\n');
        return trace ? trace->language + u": "_qs + framesOf(*trace) : QString();
    };
    if (LogText::firstLineLength(value) == value.size() && LogStackTrace::isPlainLinePart(value))
        QCOMPARE(byLines(value), QString());
    const QString source = u"msg="_qs + value;
    const QString expected = !byLines(value).isEmpty() ? byLines(value) : byLines(source);
    const LogText::SourceScope scope(source);
    const QList<LogField> cut = {LogField(u"msg", QStringView(source).sliced(4), LogField::Type::string)};
    QCOMPARE(traceOf(cut, source), expected);
    QCOMPARE(traceOf({LogField(u"msg"_qs, value)}, source), expected);
}

// Several values of one line are settled without joining them unless a value may be a Go
// function line (or a "created by" line) whose location the next value holds.
void TestLogStackTrace::severalValues_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("found");
    const QString location = u"/app/main.go:5"_qs;
    QTest::addRow("go function") << QStringList{u"main.main()"_qs, location} << true;
    QTest::addRow("go function, blank after") << QStringList{u"main.main() "_qs, location} << true;
    QTest::addRow("go function, tab after") << QStringList{u"main.main()\t"_qs, location} << true;
    QTest::addRow("go function, ideographic space after") << QStringList{u"main.main()\u3000"_qs, location} << true;
    QTest::addRow("created by") << QStringList{u"created by main.f"_qs, location} << true;
    QTest::addRow("created by, blanks before") << QStringList{u" \tcreated by main.f"_qs, location} << true;
    QTest::addRow("created without by") << QStringList{u"created main.f"_qs, location} << false;
    QTest::addRow("unclosed call") << QStringList{u"main.main("_qs, location} << false;
    QTest::addRow("call closed before a blank word") << QStringList{u"main.main() x"_qs, location} << false;
    QTest::addRow("location first") << QStringList{location, u"main.main()"_qs} << false;
    QTest::addRow("a value between") << QStringList{u"main.main()"_qs, u"x"_qs, location} << false;
    QTest::addRow("empty value before") << QStringList{QString(), u"main.main()"_qs, location} << true;
    QTest::addRow("empty value between") << QStringList{u"main.main()"_qs, QString(), location} << false;
    QTest::addRow("last ends a call") << QStringList{u"handled"_qs, u"main.main()"_qs} << false;
    QTest::addRow("words") << QStringList{u"request"_qs, u"timeout"_qs, u"retry"_qs} << false;
    QTest::addRow("frame second") << QStringList{u"failed"_qs, u"at a.B.c(B.java:1)"_qs} << true;
    QTest::addRow("frame first") << QStringList{u"at a.B.c(B.java:1)"_qs, u"failed"_qs} << true;
    QTest::addRow("container") << QStringList{u"{\"s\":\"at a.B.c(B.java:1)\"}"_qs, u"x"_qs} << true;
    QTest::addRow("container without frame") << QStringList{u"{\"a\":1}"_qs, u"x"_qs} << false;
}

void TestLogStackTrace::severalValues()
{
    QFETCH(QStringList, values);
    QFETCH(bool, found);
    static const QString names[] = {u"msg"_qs, u"error"_qs, u"stack"_qs, u"body"_qs};
    QString source = u"time=1"_qs;
    QList<qsizetype> starts;
    for (qsizetype i = 0; i < values.size(); ++i) {
        source += u' ' + names[i] + u'=';
        starts.append(source.size());
        source += values[i];
    }
    const LogText::SourceScope scope(source);
    QList<LogField> cut;
    QList<LogField> copied;
    for (qsizetype i = 0; i < values.size(); ++i) {
        cut.append(LogField(names[i], QStringView(source).sliced(starts[i], values[i].size()), LogField::Type::string));
        copied.append(LogField(names[i], values[i]));
    }
    const QString expected = traceByDefinition(values, source);
    QCOMPARE(!expected.isEmpty(), found);
    QCOMPARE(traceOf(cut, source), expected);
    QCOMPARE(traceOf(copied, source), expected);
}

void TestLogStackTrace::headline()
{
    const auto two = LogStackTrace::detect(u"E: x\n\tat a.B.c(B.java:1)\n\tat a.B.d(B.java:2)"_qs);
    QCOMPARE(two->headline(), u"Java \u00B7 2 frames"_qs);
    const auto one = LogStackTrace::detect(u"main.main()\n\t/app/main.go:5"_qs);
    QCOMPARE(one->headline(), u"Go \u00B7 1 frame"_qs);
}

QTEST_APPLESS_MAIN(TestLogStackTrace)
#include "tst_logstacktrace.moc"
