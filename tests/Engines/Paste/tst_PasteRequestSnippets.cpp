// The card's request snippets are the curl tool's programs: for every command each of the
// four conversions gives what the curl tool's Code tab writes for that target.
#include "Engines/Paste/PasteConversion.h"
#include "Engines/Paste/PasteReport.h"
#include "Engines/Curl/QelCurlInspection.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;
using DesktopWorkspace::QelCurlCode::Target;

namespace {

// Runs the conversion with the given id on a report that carries only the curl label, so the
// snippet has to come from the command text. An unknown id comes back as an error naming it, which
// a caller can report like any failed conversion.
PasteConversion::Result made(const QString &command, const QString &id)
{
    PasteReport report;
    report.label = u"curl"_s;
    for (const PasteConversion &conversion : PasteConversion::conversions(report, command)) {
        if (conversion.id == id)
            return conversion.make();
    }
    return std::unexpected(PasteError{u"no conversion "_s + id});
}

// Builds the expected text with the curl tool itself, so the comparison follows that tool whenever
// its output changes. The settings and the parser both get the command.
QString codeTab(const QString &command, Target target)
{
    DesktopWorkspace::QelCurlSettings settings;
    settings.text = command;
    settings.codeTarget = int(target);
    // The snippets write credentials literally, so the reference must not move them into
    // environment variables.
    settings.envSecrets = false;
    return DesktopWorkspace::QelCurlInspection::code(DesktopWorkspace::buildCurlParsed(command, 0, 0), settings);
}

} // namespace

class TestPasteRequestSnippets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameAsTheCodeTab_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("bare GET") << u"curl https://api.test/items"_s;
        QTest::newRow("headers and a JSON body")
            << u"curl -X POST https://api.test/v1/users -H 'Content-Type: Application/JSON' -H 'X-Trace: a1' "
               u"-d '{\"name\":\"Ada\",\"admin\":true,\"tags\":[],\"meta\":{},\"score\":1.50,\"boss\":null}'"_s;
        // The shell joins three quoted pieces here: 'note=it', a quoted apostrophe and 's' make
        // note=it's.
        QTest::newRow("form body") << u"curl https://api.test/login -d user=ada -d 'note=it'\"'\"'s'"_s;
        QTest::newRow("basic authorization") << u"curl -u 'ada:pa`ss' https://api.test/me"_s;
        // The doubled backslashes leave escapes for the command parser: an escaped backtick in
        // double quotes, and \n inside $'...' quoting, which stands for a newline.
        QTest::newRow("awkward texts") << u"curl -X PUT https://api.test/x -H \"X-Note: it's \\`raw\\`\" "
                                          u"--data-binary $'line1\\nline2 `q`'"_s;
        QTest::newRow("multipart") << u"curl https://api.test/up -F 'file=@a.txt' -F 'title=Q1'"_s;
        QTest::newRow("second command") << u"curl https://a.test/one\ncurl https://a.test/two"_s;
        QTest::newRow("custom method") << u"curl -X PURGE 'https://a.test/cache?key=1'"_s;
    }
    void sameAsTheCodeTab()
    {
        QFETCH(QString, command);
        const QList<std::pair<QString, Target>> targets = {
            {u"python"_s, Target::python}, {u"httpie"_s, Target::httpie}, {u"go"_s, Target::go}, {u"fetch"_s, Target::fetch}};
        for (const auto &[id, target] : targets) {
            const PasteConversion::Result snippet = made(command, id);
            // Must come before the dereference below, as a failed conversion holds no text.
            QVERIFY2(snippet, qPrintable(id));
            QCOMPARE(*snippet, codeTab(command, target));
            // Two empty texts would pass the comparison, so emptiness is ruled out separately.
            QVERIFY(!snippet->isEmpty());
        }
    }

    // A credential is written as pasted: the card's snippets read nothing from the environment.
    void writesCredentialsAsPasted()
    {
        const QString command = u"curl -u 'ada:pa`ss' https://api.test/me -H 'X-Api-Key: k-123'"_s;
        // Basic authorization carries the Base64 form of user:password, so the pasted pair is
        // looked for encoded.
        const QString basic = u"Basic "_s + QString::fromLatin1(QByteArray("ada:pa`ss").toBase64());
        for (const QString &id : {u"python"_s, u"httpie"_s, u"go"_s, u"fetch"_s}) {
            // A failed conversion becomes an empty text, and the first check then fails with the
            // id of the target.
            const QString snippet = made(command, id).value_or(QString());
            QVERIFY2(snippet.contains(basic), qPrintable(id));
            QVERIFY2(snippet.contains(u"k-123"_s), qPrintable(id));
            // The header is spelled X-Api-Key, so API_KEY with an underscore could only come from
            // a generated variable name.
            QVERIFY2(!snippet.contains(u"API_KEY"_s), qPrintable(id));
        }
    }

    void quotesAwkwardTexts()
    {
        const QString command = u"curl -X PUT https://api.test/x -H \"X-Note: it's \\`raw\\`\""_s;
        // A single-quoted shell text cannot hold an apostrophe, so the quote is closed, an escaped
        // apostrophe added and the quote reopened. The Go string is in double quotes and needs no
        // such step.
        QVERIFY(made(command, u"httpie"_s).value_or(QString()).contains(u"'X-Note:it'\\''s `raw`'"_s));
        QVERIFY(made(command, u"go"_s).value_or(QString()).contains(u"req.Header.Add(\"X-Note\", \"it's `raw`\")"_s));
    }

    // A command the curl tool's parser refuses gives its message, from every conversion alike.
    void refusedCommandsGiveTheParsersMessage()
    {
        // The double quote sits inside a finished single-quoted header and is plain text; the
        // quote before unclosed is the one that never ends.
        const QString command = u"curl https://a.test -H 'X: \"open'"_s + u" 'unclosed"_s;
        const PasteConversion::Result python = made(command, u"python"_s);
        QVERIFY(!python);
        QVERIFY(!python.error().message.isEmpty());
        // The message made() gives for an unknown id contains that id, so equal errors also show
        // that the conversions were found.
        for (const QString &id : {u"httpie"_s, u"go"_s, u"fetch"_s})
            QCOMPARE(made(command, id).error(), python.error());
    }
};

QTEST_GUILESS_MAIN(TestPasteRequestSnippets)
#include "tst_PasteRequestSnippets.moc"
