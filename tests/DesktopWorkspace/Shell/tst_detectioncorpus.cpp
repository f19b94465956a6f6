// The same text opens the same tool from Home, from the Quick Paste card's "Open in Quillbox"
// and from File › Open. The corpus holds one folder per Home target; every file in it must be
// detected as that target, in each of the shapes a paste arrives in.

#include "Engines/Files/QelFileContents.h"
#include "Engines/Files/QelFileHandoffTarget.h"
#include "DesktopWorkspace/Shell/DesktopModel.h"
#include "DesktopWorkspace/Shell/QelPasteTarget.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLScreen.h"
#include "DesktopWorkspace/Tools/CSV/QelCSV.h"
#include "DesktopWorkspace/Tools/Formatter/QelJSONEngine.h"
#include "Engines/Color/QelColorCompute.h"
#include "Engines/Env/QelEnvCompute.h"
#include "Engines/Security/QelIdentifiers.h"
#include "Engines/Security/QelPEMInspector.h"
#include "Engines/Time/QelDateTimeCompute.h"
#include "HostPlatform/UserDefaults.h"

#include "Engines/Paste/DetectedInput.h"
#include "Engines/Paste/HomeInspection.h"
#include "Engines/Paste/PasteAnalysisWorker.h"
#include "Engines/Paste/PasteAnalyzer.h"
#include "PeerProgram.h"
#include "Support/PythonCSV.h"
#include "Support/YAMLSuiteValues.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace DesktopWorkspace;
using WorkspaceFeature::PasteAnalysisWorker;
using WorkspaceFeature::PasteReport;

namespace {

const QString corpusRoot = QStringLiteral(QUILLBOX_SOURCE_DIR "/tests/DesktopWorkspace/Shell/data/corpus");

QString base64URL(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A service's .env of 13 variables, one of them a private key quoted over lines.
QString envHoldingKey()
{
    const QString body = QString::fromLatin1(QByteArray(96, '\x2a').toBase64());
    return u"# shop, production\nAPP_NAME=shop\nAPP_ENV=production\nAPP_PORT=8080\n"
           "DATABASE_URL=postgres://shop@db.internal:5432/shop\nREDIS_URL=redis://cache.internal:6379/0\n"
           "LOG_LEVEL=info\nFEATURE_FLAGS=checkout,search\nSMTP_HOST=smtp.example.com\nSMTP_PORT=587\n"
           "JWT_ISSUER=https://auth.example.com\nJWT_AUDIENCE=shop-api\nJWT_PRIVATE_KEY=\"-----BEGIN "_s
           + u"PRIVATE KEY-----\n"_s + body.left(64) + u'\n' + body.mid(64) + u"\n-----END "_s
           + u"PRIVATE KEY-----\"\nSENTRY_DSN=https://public@o1.ingest.example.io/2\n"_s;
}

// Tokens and keys are put together here so that no file of the corpus holds one.
QList<std::pair<QString, QString>> builtInputs()
{
    const QString token = base64URL(R"({"alg":"HS256","typ":"JWT"})") + u'.'
                          + base64URL(R"({"sub":"42","name":"Ada","iat":1714557600,"exp":4102444800})") + u'.'
                          + base64URL(QByteArray(32, '\x5a'));
    const QString key = u"-----BEGIN "_s + u"PRIVATE KEY-----\n"_s
                        + QString::fromLatin1(QByteArray(48, '\x11').toBase64()) + u"\n-----END "_s
                        + u"PRIVATE KEY-----"_s;
    return {
        {u"environment"_s, envHoldingKey()},
        {u"jwt"_s, token},
        {u"jwt"_s, u"Bearer "_s + token},
        {u"jwt"_s, u"Authorization: Bearer "_s + token},
        {u"jwt"_s, token.left(50) + u'\n' + token.mid(50)},
        {u"pem"_s, key},
    };
}

// The shapes a text arrives in: as written, with a final line break, with CR LF line ends,
// and between blank lines and spaces.
QList<std::pair<QString, QString>> shapes(const QString &text)
{
    QString crlf = text;
    crlf.replace(u"\r\n"_s, u"\n"_s).replace(u'\n', u"\r\n"_s);
    return {
        {u"as written"_s, text},
        {u"line break"_s, text + u'\n'},
        {u"CR LF"_s, crlf},
        {u"padded"_s, u"\n\n  "_s + text + u"  \n\n"_s},
    };
}

// The files of one corpus folder, by name, with their text.
QList<std::pair<QString, QString>> corpusFiles(const QString &folder)
{
    QList<std::pair<QString, QString>> files;
    QDirIterator names(corpusRoot + u'/' + folder, QDir::Files);
    while (names.hasNext()) {
        QFile file(names.next());
        if (file.open(QIODevice::ReadOnly))
            files.append({QFileInfo(file).fileName(), QString::fromUtf8(file.readAll())});
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The workspace as File › Open sees it while Home shows.
class HomeShowing : public QelFileHandoffTarget
{
public:
    std::optional<ToolKind> currentTool() const override { return std::nullopt; }
    void openToolWithInput(const QString &text, ToolKind tool) override { opened = {tool, text}; }
    void setPasteText(const QString &text) override { pasted = text; }

    std::optional<std::pair<ToolKind, QString>> opened;
    std::optional<QString> pasted;
};

// What Home opens: its detection's target, handed the part of the text the tool takes.
std::optional<std::pair<QelPasteTarget, QString>> homeOpens(const QString &text)
{
    const std::optional<QelPasteDetection> detected = QelPasteTarget::detect(text);
    if (!detected)
        return std::nullopt;
    return std::pair(detected->target, detected->input.isEmpty() ? text : detected->input);
}

// The card Quick Paste shows for the text.
std::optional<PasteReport> quickPasteCard(const QString &text)
{
    PasteAnalysisWorker::Result result =
        PasteAnalysisWorker::run(text, std::nullopt, WorkspaceFeature::SQLDialect::automatic, QDateTime::currentDateTimeUtc());
    if (!result || !*result)
        return std::nullopt;
    return std::move((*result)->report);
}

// The kind the card names for the inputs of each folder: the first part of its label. The
// paste kinds are fewer than the targets, so several folders share one.
const QHash<QString, QStringList> cardKinds{
    {u"jwt"_s, {u"JWT"_s}}, {u"curl"_s, {u"curl"_s}}, {u"certificate"_s, {u"PEM certificate"_s}},
    {u"pem"_s, {u"PEM key or block"_s}}, {u"openapi"_s, {u"OpenAPI"_s, u"YAML"_s}}, {u"jsonSchema"_s, {u"JSON"_s}},
    {u"json"_s, {u"JSON"_s}}, {u"jsonLogs"_s, {u"Logs"_s}}, {u"html"_s, {u"Code"_s, u"XML"_s}}, {u"xml"_s, {u"XML"_s}},
    {u"http"_s, {u"HTTP Request"_s, u"HTTP Response"_s}}, {u"gitPatch"_s, {u"Git patch"_s}}, {u"diff"_s, {u"Merge conflict"_s}},
    {u"log"_s, {u"Logs"_s}}, {u"stackTrace"_s, {u"Logs"_s}}, {u"sql"_s, {u"SQL"_s}}, {u"graphql"_s, {u"Code"_s}},
    {u"markdown"_s, {u"Markdown"_s}}, {u"compose"_s, {u"YAML"_s}}, {u"kubernetes"_s, {u"YAML"_s}},
    {u"yaml"_s, {u"YAML"_s}}, {u"toml"_s, {u"TOML"_s}}, {u"csv"_s, {u"CSV"_s}}, {u"environment"_s, {u".env"_s}},
    {u"cron"_s, {u"Cron"_s}}, {u"oauth"_s, {u"URL"_s}}, {u"url"_s, {u"URL"_s}}, {u"cidr"_s, {u"IP / CIDR"_s}},
    {u"identifiers"_s, {u"UUID"_s}}, {u"ts"_s, {u"Timestamp"_s}}, {u"permissions"_s, {u"Text"_s}},
    {u"color"_s, {u"CSS Color"_s}}, {u"hash"_s, {u"Text"_s}}, {u"regex"_s, {u"Regex"_s}},
    {u"base64Inspector"_s, {u"Base64"_s}}, {u"b64"_s, {u"Base64"_s}}, {u"text"_s, {u"Text"_s}},
};
// Forms the card has no report of its own for: it shows them as text, and opens them as Home does.
const QSet<QString> cardShowsText{u"identifiers/ulid.txt"_s};

// The workspace coordinator's format for the inputs of each folder: its tools are fewer, so
// several folders share one, and a folder missing here has no tool there (it detects nothing).
const QHash<QString, QString> coordinatorFormats{
    {u"json"_s, u"JSON"_s}, {u"jsonSchema"_s, u"JSON"_s}, {u"jwt"_s, u"JWT"_s}, {u"curl"_s, u"cURL"_s},
    {u"openapi"_s, u"OpenAPI"_s}, {u"log"_s, u"Logs"_s}, {u"jsonLogs"_s, u"Logs"_s}, {u"stackTrace"_s, u"Logs"_s},
    {u"gitPatch"_s, u"Unified diff"_s}, {u"diff"_s, u"Unified diff"_s}, {u"b64"_s, u"Base64"_s},
    {u"base64Inspector"_s, u"Base64"_s}, {u"identifiers"_s, u"UUID"_s}, {u"ts"_s, u"Timestamp"_s},
    {u"certificate"_s, u"Certificate"_s}, {u"regex"_s, u"Regex"_s}, {u"color"_s, u"Color"_s}, {u"hash"_s, u"Hash"_s},
    {u"cron"_s, u"Cron"_s}, {u"url"_s, u"URL"_s}, {u"oauth"_s, u"URL"_s}, {u"environment"_s, u".env"_s},
};

// What the card's "Open in Quillbox" hands the main window, and where the main window opens it.
std::pair<QelPasteTarget, QString> quickPasteOpens(const PasteReport &report, const QString &text)
{
    QString target;
    QString source = text;
    if (report.detected) {
        target = WorkspaceFeature::TextDetection::rawValue(report.detected->kind).toString();
        if (!report.detected->input.isEmpty())
            source = report.detected->input;
    }
    return std::pair(DesktopModel::inspectionTarget(report.label, target), source);
}

// The tool File › Open shows for the file's bytes, and the text it holds.
std::optional<std::pair<ToolKind, QString>> fileOpens(const QString &text)
{
    const std::optional<QelFileContents> contents = QelFileContents::fromBytes(text.toUtf8());
    if (!contents)
        return std::nullopt;
    HomeShowing home;
    QelFileContents::openInWorkspace(*contents, home);
    if (home.opened)
        return home.opened;
    if (const auto opens = home.pasted ? homeOpens(*home.pasted) : std::nullopt)
        return std::pair(opens->first.tool(), opens->second);
    return std::nullopt;
}

} // namespace

class TestDetectionCorpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void corpusCoversEveryKind();
    void sameToolEverywhere_data();
    void sameToolEverywhere();
    void brokenJSONOpensFormatter_data();
    void brokenJSONOpensFormatter();
    void jsonCardAgreesWithFormatter_data();
    void jsonCardAgreesWithFormatter();
    void yamlCardAgreesWithFormatter_data();
    void yamlCardAgreesWithFormatter();
    void csvCardAgreesWithViewer_data();
    void csvCardAgreesWithViewer();
    void envCardAgreesWithTool_data();
    void envCardAgreesWithTool();
    void envIsWhatTheReaderReads_data();
    void envIsWhatTheReaderReads();
    void colorCardAgreesWithConverter_data();
    void colorCardAgreesWithConverter();
    void dateCardAgreesWithDateTool_data();
    void dateCardAgreesWithDateTool();
    void graphqlOpensInTheViewThatReadsIt_data();
    void graphqlOpensInTheViewThatReadsIt();
    void requestCardNamesWhatTheInspectorNames_data();
    void requestCardNamesWhatTheInspectorNames();
    void uuidCardDatesAsTheInspector_data();
    void uuidCardDatesAsTheInspector();

private:
    // Home, the card's "Open in Quillbox" and File › Open open the text in the kind's tool.
    static void verifyOpensEverywhere(const QString &text, const QString &kind, const PasteReport &card);
};

void TestDetectionCorpus::corpusCoversEveryKind()
{
    // Every kind the detection can name has inputs; a folder names a real target.
    QSet<QString> folders;
    for (const QString &folder : QDir(corpusRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QVERIFY2(QelPasteTarget::fromRawValue(folder), qPrintable(folder));
        folders.insert(folder);
    }
    for (const auto &[kind, text] : builtInputs())
        folders.insert(kind);
    for (int k = 0; k <= int(WorkspaceFeature::TextDetection::Kind::text); ++k) {
        const QString raw = WorkspaceFeature::TextDetection::rawValue(WorkspaceFeature::TextDetection::Kind(k)).toString();
        QVERIFY2(folders.contains(raw), qPrintable(raw));
    }
    QDirIterator files(corpusRoot, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    for (; files.hasNext(); files.next())
        ++count;
    QVERIFY(count >= 100);
}

void TestDetectionCorpus::sameToolEverywhere_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("cards");
    QList<std::pair<QString, QString>> inputs; // (name, text), the name starting with its kind's folder
    QDirIterator files(corpusRoot, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        inputs.append({QDir(corpusRoot).relativeFilePath(file.fileName()), QString::fromUtf8(file.readAll())});
    }
    int built = 0;
    for (const auto &[kind, text] : builtInputs())
        inputs.append({kind + u"/built-"_s + QString::number(++built), text});
    std::sort(inputs.begin(), inputs.end());
    for (const auto &[name, text] : inputs) {
        const QString kind = name.section(u'/', 0, 0);
        const QStringList cards = cardShowsText.contains(name) ? QStringList{u"Text"_s} : cardKinds.value(kind);
        for (const auto &[shape, shaped] : shapes(text))
            QTest::addRow("%s, %s", qPrintable(name), qPrintable(shape)) << shaped << kind << cards;
    }
}

void TestDetectionCorpus::sameToolEverywhere()
{
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QFETCH(QStringList, cards);
    const std::optional<PasteReport> card = quickPasteCard(text);
    QVERIFY(card);
    QVERIFY2(cards.contains(card->label.section(u" \u00B7 "_s, 0, 0)), qPrintable(card->label));
    verifyOpensEverywhere(text, kind, *card);
}

// Text that goes wrong inside a JSON document is JSON in Home and on the card alike, and the
// JSON Formatter opens it to show where; bracketed text of other kinds keeps its own tool.
void TestDetectionCorpus::brokenJSONOpensFormatter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("card"); // the card's whole label
    const QString invalid = u"JSON \u00B7 invalid"_s;
    QTest::addRow("array without its comma") << u"[1 2]"_s << u"json"_s << invalid;
    QTest::addRow("words of an array without commas") << u"[true false null]"_s << u"json"_s << invalid;
    QTest::addRow("object, comma missing inside")
        << u"{\"name\": \"app\", \"items\": [1 2], \"ok\": true}"_s << u"json"_s << invalid;
    QTest::addRow("object cut short") << u"{\"a\": {\"b\": 1}"_s << u"json"_s << invalid;
    QTest::addRow("unclosed array over lines") << u"{\n  \"a\": 1,\n  \"b\": [1, 2\n}"_s << u"json"_s << invalid;
    QTest::addRow("array of objects, quote missing")
        << u"[\n  {\"id\": 1, \"name\": \"Ada\"},\n  {\"id\": 2, \"name: \"Alan\"}\n]"_s << u"json"_s << invalid;
    QTest::addRow("object with unquoted keys")
        << u"{users: [\n  {id: 0, name: \"Ada\"},\n  {id: 1, name: \"Alan\"}\n]}"_s << u"json"_s << invalid;
    // The card's correction reads a trailing comma; the Formatter shows it.
    QTest::addRow("trailing comma") << u"{\"a\": 1, \"b\": 2,}"_s << u"json"_s << u"JSON"_s;
    QTest::addRow("table header") << u"[server]\nport = 8080"_s << u"toml"_s << u"TOML"_s;
    QTest::addRow("table header, spaced and quoted keys")
        << u"[ tool . \"poetry.dev\" ]\nblack = \"^24.1\""_s << u"toml"_s << u"TOML"_s;
    QTest::addRow("array of tables") << u"[[products]]\nname = \"Hammer\"\nsku = 738594937"_s << u"toml"_s
                                     << u"TOML"_s;
    QTest::addRow("bracketed log lines") << u"[2024-05-01 10:00:00] [ERROR] disk full\n"
                                            "[2024-05-01 10:00:05] [INFO] retrying"_s
                                         << u"log"_s << u"Logs"_s;
    QTest::addRow("graphql shorthand") << u"{ user(id: 1) { name email } }"_s << u"graphql"_s << u"Code"_s;
    QTest::addRow("regex class") << u"[0-9]+\\.[0-9]+"_s << u"regex"_s << u"Regex"_s;
    QTest::addRow("bracketed note") << u"[TODO] fix the flaky upload test"_s << u"text"_s << u"Text"_s;
    // Long texts, which Home may refuse from their opening, and the card reads whole.
    const QString items = u"  {\"id\": 2, \"name\": \"Alan\"},\n"_s.repeated(3000);
    QTest::addRow("long array, quote missing in the opening")
        << u"[\n  {\"id\": 1, \"name: \"Ada\"},\n"_s + items + u"  {}\n]"_s << u"json"_s << invalid;
    QTest::addRow("long array, comma missing at the end")
        << u"[\n"_s + items + u"  {\"id\": 3 \"name\": \"Grace\"}\n]"_s << u"json"_s << invalid;
    QTest::addRow("long array, cut short") << u"[\n"_s + items << u"json"_s << invalid;
    QTest::addRow("long array") << u"[\n"_s + items + u"  {}\n]"_s << u"json"_s << u"JSON"_s;
    QTest::addRow("long JSON Lines")
        << u"{\"level\": \"info\", \"msg\": \"started\"}\n"_s.repeated(3000) << u"jsonLogs"_s << u"Logs"_s;
    QTest::addRow("long bracketed log lines")
        << u"[2024-05-01 10:00:00] [ERROR] disk full\n[2024-05-01 10:00:05] [INFO] retrying\n"_s.repeated(1500)
        << u"log"_s << u"Logs"_s;
}

void TestDetectionCorpus::brokenJSONOpensFormatter()
{
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QFETCH(QString, card);
    const std::optional<PasteReport> report = quickPasteCard(text);
    QVERIFY(report);
    QCOMPARE(report->label, card);
    verifyOpensEverywhere(text, kind, *report);
    // Home names the place the card gives ("Line 1, column 10 · Missing …").
    if (card == u"JSON \u00B7 invalid"_s) {
        const QString place = report->summary.section(u" \u00B7 "_s, 0, 0);
        QCOMPARE(QelPasteTarget::detect(text)->reason, u"JSON with a syntax error at "_s + place.toLower());
    }
}

// Home calls a text .env only when the .env reader reads variables in it, as bash does: lines
// of names bash refuses are text; one such line among variables is a line the tool flags.
void TestDetectionCorpus::envIsWhatTheReaderReads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("env");
    QTest::addRow("dotted names") << u"a.b=1\nc.d=2"_s << false;
    QTest::addRow("dashed names") << u"my-key=2\nother-key=3"_s << false;
    QTest::addRow("dotted and dashed names") << u"a.b=1\nmy-key=2"_s << false;
    QTest::addRow("one dotted name") << u"spring.datasource.url=jdbc:postgresql://db/app"_s << false;
    QTest::addRow("exported dotted names") << u"export a.b=1\nexport c.d=2"_s << false;
    QTest::addRow("one dotted name among good ones") << u"HOST=db\nspring.port=5432\nUSER=app"_s << true;
    QTest::addRow("exported dotted name among good ones") << u"export a.b=1\nexport C=2"_s << true;
    QTest::addRow("plain names") << u"HOST=db\nPORT=5432"_s << true;
    QTest::addRow("exports and a comment") << u"# local\nexport API_URL=https://api.example.com\nexport DEBUG=1"_s
                                           << true;
    QTest::addRow("quoted values with dots") << u"APP_NAME=\"my.app\"\nLOG_LEVEL='info'\n_PRIVATE=x"_s << true;
    QTest::addRow("digits after the first letter") << u"S3_BUCKET=files\nV2_API=on"_s << true;
}

void TestDetectionCorpus::envIsWhatTheReaderReads()
{
    QFETCH(QString, text);
    QFETCH(bool, env);
    const QelEnvCompute::Parsed read = QelEnvCompute::readLines(text);
    QCOMPARE(!read.variables.isEmpty(), env);
    const auto home = homeOpens(text);
    QCOMPARE(home && home->first.tool() == ToolKind::environment, env);
    const std::optional<PasteReport> card = quickPasteCard(text);
    QVERIFY(card);
    QCOMPARE(card->label == u".env"_s, env);
    if (env)
        verifyOpensEverywhere(text, u"environment"_s, *card);
}

void TestDetectionCorpus::verifyOpensEverywhere(const QString &text, const QString &kind, const PasteReport &card)
{
    const auto home = homeOpens(text);
    QVERIFY(home);
    QCOMPARE(home->first.rawValue(), kind);

    const auto quickPaste = quickPasteOpens(card, text);
    QCOMPARE(quickPaste.first.rawValue(), home->first.rawValue());
    QCOMPARE(quickPaste.second.trimmed(), home->second.trimmed());

    // A drop on the window or on Home's editor opens the file as File › Open does.
    const auto file = fileOpens(text);
    QVERIFY(file);
    QCOMPARE(file->first.rawValue(), home->first.tool().rawValue());
    QCOMPARE(file->second.trimmed(), home->second.trimmed());

    // The workspace coordinator reads the same detection, into the tools it has.
    const std::optional<WorkspaceFeature::DetectedInput> coordinator = WorkspaceFeature::DetectedInput::detect(text);
    const QString format = coordinatorFormats.value(kind);
    QCOMPARE(coordinator ? WorkspaceFeature::DetectedFormats::rawValue(coordinator->format) : QString(), format);
    if (const auto *plain = coordinator ? std::get_if<AppContracts::ToolInput::Text>(&coordinator->input.value) : nullptr)
        QCOMPARE(plain->text.trimmed(), home->second.trimmed());
}

// The card's JSON view and the JSON Formatter on the same text: both valid with the same
// formatted text, or both invalid at the same line and column (the place jq names too), the
// place Home names as well.
void TestDetectionCorpus::jsonCardAgreesWithFormatter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("place"); // empty for valid JSON
    QDirIterator files(corpusRoot + u"/json"_s, QDir::Files);
    QStringList names;
    while (files.hasNext())
        names.append(files.next());
    names.sort();
    for (const QString &name : std::as_const(names)) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto &[shape, shaped] : shapes(text))
            QTest::addRow("%s, %s", qPrintable(QFileInfo(name).fileName()), qPrintable(shape)) << shaped << QString();
    }
    // The place is where the text stops being JSON: the first character of the token that
    // shows it. jq 1.6 names the same line, and as its column the end of that token.
    QTest::addRow("missing comma") << u"{\"a\": [1 2]}"_s << u"Line 1, column 10"_s;
    QTest::addRow("missing colon") << u"{\"key\" 1}"_s << u"Line 1, column 8"_s;
    QTest::addRow("missing value") << u"{\"a\":}"_s << u"Line 1, column 6"_s;
    QTest::addRow("unclosed, second line") << u"{\n  \"a\": [1, 2\n}"_s << u"Line 3, column 1"_s;
    QTest::addRow("number form") << u"{\"a\": [1.2.3]}"_s << u"Line 1, column 11"_s;
    QTest::addRow("after accented text") << u"{\"caf\u00e9\": \"na\u00efve\" \"x\": 1}"_s << u"Line 1, column 18"_s;
    QTest::addRow("too deep") << QString(257, u'[') + QString(257, u']') << u"Line 1, column 257"_s;
}

void TestDetectionCorpus::jsonCardAgreesWithFormatter()
{
    QFETCH(QString, text);
    QFETCH(QString, place);
    const std::optional<PasteReport> card = quickPasteCard(text);
    QVERIFY(card);
    QelJSONEngine formatter;
    QelJSONEngine::Input input;
    input.text = text;
    const QelJSONEngine::Output output = formatter.derive(input);
    if (place.isEmpty()) {
        QCOMPARE(card->label, u"JSON"_s);
        QVERIFY2(!output.issue, qPrintable(output.title));
        QVERIFY(card->formattedJSON);
        QCOMPARE(*card->formattedJSON, output.text);
        return;
    }
    QCOMPARE(card->label, u"JSON \u00B7 invalid"_s);
    QCOMPARE(card->summary.section(u" \u00B7 "_s, 0, 0), place);
    QVERIFY(output.issue);
    QCOMPARE(QelFormatterIssue::locationTitle(*output.issue), place);
    QCOMPARE(QelPasteTarget::detect(text)->reason, u"JSON with a syntax error at "_s + place.toLower());
}

void TestDetectionCorpus::yamlCardAgreesWithFormatter_data()
{
    QTest::addColumn<QString>("text");
    for (const QString &folder : {u"yaml"_s, u"kubernetes"_s, u"compose"_s, u"openapi"_s}) {
        QDirIterator files(corpusRoot + u'/' + folder, {u"*.yaml"_s, u"*.yml"_s}, QDir::Files);
        QStringList names;
        while (files.hasNext())
            names.append(files.next());
        names.sort();
        for (const QString &name : std::as_const(names)) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QTest::addRow("%s/%s", qPrintable(folder), qPrintable(QFileInfo(name).fileName())) << QString::fromUtf8(file.readAll());
        }
    }
    // yq -c . reads these as [["a"]], {"base":{"a":1},"copy":{"a":1,"b":2}} and
    // {"keep":"one\ntwo\n\n","strip":"three","n":1.50}.
    QTest::addRow("sequence on a dash line") << u"- - a\n"_s;
    QTest::addRow("anchor, alias and merge") << u"base: &b\n  a: 1\ncopy:\n  <<: *b\n  b: 2\n"_s;
    QTest::addRow("keep and strip chomping") << u"keep: |+\n  one\n  two\n\nstrip: |-\n  three\n\nn: 1.50\n"_s;
}

// The card's JSON conversion holds, document by document, the value the YAML Formatter
// writes as JSON; the card keeps each mapping's written order where the Formatter puts
// array-index keys first, so the members are compared in any order.
void TestDetectionCorpus::yamlCardAgreesWithFormatter()
{
    QFETCH(QString, text);
    const auto card = WorkspaceFeature::PasteAnalyzer::yamlReport(text);
    QVERIFY(card);
    QCOMPARE(card->label, u"YAML"_s);
    QVERIFY(card->conversion);
    const auto converted = QelJSON::parse(*card->conversion);
    QVERIFY(converted);
    QelJSONEngine::Input input;
    input.text = text;
    input.source = QelDataFormat::yaml;
    const QelJSONEngine::Output first = QelJSONEngine().derive(input);
    QVERIFY2(!first.issue, qPrintable(first.title));
    const int documents = std::max(first.documents, 1);
    QCOMPARE(documents > 1, converted->isArray() && card->summary.contains(u"documents"_s));
    for (int document = 0; document < documents; ++document) {
        input.document = document;
        const QelJSONEngine::Output output = QelJSONEngine().derive(input);
        const auto formatted = QelJSON::parse(output.text);
        QVERIFY2(formatted, qPrintable(output.text));
        const QelJSON &shown = documents > 1 ? converted->items()[size_t(document)] : *converted;
        QVERIFY2(sameYAMLValue(shown, *formatted), qPrintable(u"document %1: "_s.arg(document) + output.text));
    }
}

// The card (Home's and Quick Paste's) and the CSV / TSV Viewer read a table into the same
// header and cells, and both are the records Python's csv module reads with the delimiter
// its sniffer guesses; the card shows a ragged table in one width, short rows padded and
// the values past the header under the viewer's names for them.
void TestDetectionCorpus::csvCardAgreesWithViewer_data()
{
    QTest::addColumn<QString>("text");
    for (const auto &[name, text] : corpusFiles(u"csv"_s)) {
        for (const auto &[shape, shaped] : shapes(text)) {
            if (shape != u"padded"_s) // the card reads a padded paste without its blank lines and spaces
                QTest::addRow("%s, %s", qPrintable(name), qPrintable(shape)) << shaped;
        }
    }
    QTest::addRow("byte order mark") << u"\uFEFFid,name\n1,Ada\n2,Alan\n"_s;
    QTest::addRow("CR LF inside quotes") << u"id,note\r\n1,\"one\r\ntwo\"\r\n2,\"a \"\"b\"\"\"\r\n"_s;
    QTest::addRow("empty trailing lines") << u"a,b\n1,2\n3,4\n\n\n"_s;
    QTest::addRow("empty quoted cells") << u"a,b,c\n\"\",,\"\"\"\"\n1,2,3\n"_s;
    QTest::addRow("quoted cells with quotes") << u"id,quote\n1,\"\"\"\"\n2,\"say \"\"hi\"\"\"\n"_s;
}

void TestDetectionCorpus::csvCardAgreesWithViewer()
{
    QFETCH(QString, text);
    const std::optional<PasteReport> card = quickPasteCard(text);
    QVERIFY(card);
    QCOMPARE(card->label, u"CSV"_s);
    const auto *content = std::get_if<WorkspaceFeature::PasteSection::Table>(&card->sections.first().content);
    QVERIFY(content);
    const WorkspaceFeature::PasteValueTable &shown = content->table;

    const QelCSV::Table viewer = QelCSV::parse(text, QelCSV::optionsFromDraft(QelWorkbenchDraft{}));
    QList<QStringList> viewerRows;
    for (const QStringList &row : viewer.rows)
        viewerRows.append(row);
    // Python's records but for empty lines, which neither shows.
    auto python = pythonCSVRecords(text, viewer.delimiter);
    if (python)
        python->removeIf([](const QStringList &record) { return record.isEmpty(); });

    const qsizetype width = shown.columns.size();
    const auto padded = [&](QStringList row) {
        row.resize(std::max(width, row.size()));
        return row;
    };
    QStringList header = viewer.header;
    for (qsizetype column = header.size(); column < width; ++column)
        header.append(QelCSV::unnamedColumnName(column));
    QCOMPARE(shown.columns, header);
    QCOMPARE(shown.rows.size(), viewerRows.size());
    for (qsizetype r = 0; r < viewerRows.size(); ++r)
        QCOMPARE(shown.rows[r].cells, padded(viewerRows[r]));
    if (!python)
        QSKIP("python3 is not installed");
    if (const auto sniffed = pythonSniffedDelimiter(text); sniffed && !sniffed->isEmpty())
        QCOMPARE(viewer.delimiter, sniffed->front());
    QVERIFY(!python->isEmpty());
    QCOMPARE(python->first(), viewer.header);
    QCOMPARE(python->sliced(1), viewerRows);
}

// Home's card, Quick Paste's card and Environment Variables read a .env text into the same
// variables, values and lines, and where the text is shell bash sets the same values
// sourcing it (`set -a; . file`).
void TestDetectionCorpus::envCardAgreesWithTool_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shell"); // bash sources it as it stands
    for (const auto &[name, text] : corpusFiles(u"environment"_s)) {
        // bash keeps a CR before the line feed in the value; the readers take CR LF as a line end.
        for (const auto &[shape, shaped] : shapes(text))
            QTest::addRow("%s, %s", qPrintable(name), qPrintable(shape)) << shaped << (shape != u"CR LF"_s);
    }
    QTest::addRow("quotes, comments and export")
        << u"# app\nexport APP_NAME='shop \"dev\"'\nGREETING=\"it's \\\"on\\\"\"  # note\nEMPTY=\nHASH=a#b\n"_s << true;
    QTest::addRow("apostrophe in single quotes") << u"MSG='it'\\''s here'\nPORT=8080\n"_s << true;
    QTest::addRow("earlier names expanded") << u"APP_HOME=/srv/shop\nDATA=${APP_HOME}/data\nLOGS=\"$APP_HOME/logs\"\n"_s
                                            << true;
    // bash runs a dotted name as a command, which is not found, and sets the rest.
    QTest::addRow("a dotted name is no variable") << u"app.name=shop\nOK=1\n"_s << true;
    QTest::addRow("a key quoted over lines") << envHoldingKey() << true;
    // Not shell: bash stops at the open quote; the readers keep the line as written.
    QTest::addRow("unclosed quote") << u"A=1\nB=\"open\nC=3\n"_s << false;
}

void TestDetectionCorpus::envCardAgreesWithTool()
{
    QFETCH(QString, text);
    QFETCH(bool, shell);
    const auto tool = QelEnvCompute::compute(text, 0, true, std::nullopt);
    QVERIFY(!tool.variables.isEmpty());

    const std::optional<PasteReport> card = quickPasteCard(text);
    QVERIFY(card);
    QCOMPARE(card->label, u".env"_s);
    const auto *rows = std::get_if<WorkspaceFeature::PasteSection::Rows>(&card->sections.first().content);
    QVERIFY(rows);
    QCOMPARE(rows->rows.size(), tool.variables.size());
    for (qsizetype i = 0; i < tool.variables.size(); ++i) {
        const QelEnvCompute::Variable &variable = tool.variables[i];
        QCOMPARE(rows->rows[i].key, variable.key);
        if (variable.kind != QelEnvCompute::Kind::secret)
            QCOMPARE(rows->rows[i].value, variable.value.isEmpty() ? u"\"\""_s : variable.value);
    }

    const std::optional<WorkspaceFeature::DetectedInput> detected = WorkspaceFeature::DetectedInput::detect(text);
    QVERIFY(detected);
    const auto home = WorkspaceFeature::HomeInspection::make(*detected, text, QDateTime::currentDateTimeUtc());
    QVERIFY(home.environment);
    QCOMPARE(home.environment->sourceEntries.size(), tool.variables.size());
    for (qsizetype i = 0; i < tool.variables.size(); ++i) {
        const WorkspaceFeature::EnvEntry &entry = home.environment->sourceEntries[i];
        QCOMPARE(entry.name, tool.variables[i].key);
        QCOMPARE(entry.value, tool.variables[i].value);
        QCOMPARE(entry.lineNumber, tool.variables[i].line);
    }
    if (!shell)
        return;

    // bash in an environment of its own, the values NUL-separated.
    QTemporaryDir dir;
    QFile file(dir.filePath(u"in.env"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    const auto printed = peerOutput(u"env"_s, {u"-i"_s, u"bash"_s, u"--norc"_s, u"-c"_s,
                                               u"set -a; . \"$1\"; env -0"_s, u"bash"_s, file.fileName()});
    if (!printed)
        QSKIP("bash is not installed");
    QHash<QString, QString> bash;
    for (const QString &pair : printed->split(QChar(u'\0'), Qt::SkipEmptyParts))
        bash.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    for (const QelEnvCompute::Variable &variable : tool.variables)
        QCOMPARE(bash.value(variable.key, u"(not set)"_s), variable.value);
}


namespace {

// A report's row by its key, in any section.
std::optional<QString> rowValue(const PasteReport &report, const QString &key)
{
    for (const WorkspaceFeature::PasteSection &section : report.sections) {
        if (const auto *rows = std::get_if<WorkspaceFeature::PasteSection::Rows>(&section.content)) {
            for (const WorkspaceFeature::PasteRow &row : rows->rows) {
                if (row.key == key)
                    return row.value;
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> highlight(const PasteReport &report, const QString &label)
{
    for (const WorkspaceFeature::PasteHighlight &item : report.highlights) {
        if (item.label == label)
            return item.value;
    }
    return std::nullopt;
}

QString number(QRandomGenerator &random, double low, double high, int decimals)
{
    return QString::number(low + random.generateDouble() * (high - low), 'f', decimals);
}

} // namespace

// Every CSS colour function the Color Converter reads opens there from Home, the card and a
// file, and the card shows the colour the converter gives: the card's own four functions, and
// hwb(), lab(), lch(), oklab() and oklch() with their numbers in every range, alpha or none.
void TestDetectionCorpus::colorCardAgreesWithConverter_data()
{
    QTest::addColumn<QString>("text");
    for (const auto &[name, text] : corpusFiles(u"color"_s))
        QTest::addRow("%s", qPrintable(name)) << text;
    QRandomGenerator random(2027);
    for (int i = 0; i < 150; ++i) {
        QString text;
        switch (i % 5) {
        case 0:
            text = u"hwb(%1 %2% %3%)"_s.arg(number(random, 0, 360, 1), number(random, 0, 60, 1), number(random, 0, 60, 1));
            break;
        case 1:
            text = u"lab(%1% %2 %3)"_s.arg(number(random, 0, 100, 2), number(random, -120, 120, 2),
                                           number(random, -120, 120, 2));
            break;
        case 2:
            text = u"lch(%1% %2 %3)"_s.arg(number(random, 0, 100, 2), number(random, 0, 150, 2), number(random, 0, 360, 2));
            break;
        case 3:
            text = u"oklab(%1 %2 %3)"_s.arg(number(random, 0, 1, 3), number(random, -0.4, 0.4, 3),
                                           number(random, -0.4, 0.4, 3));
            break;
        default:
            text = u"oklch(%1% %2 %3)"_s.arg(number(random, 0, 100, 1), number(random, 0, 0.4, 3),
                                            number(random, 0, 360, 2));
            break;
        }
        if (random.bounded(3) == 0)
            text.insert(text.size() - 1, u" / "_s + number(random, 0, 1, 2));
        QTest::addRow("%s", qPrintable(text)) << text;
    }
}

void TestDetectionCorpus::colorCardAgreesWithConverter()
{
    QFETCH(QString, text);
    const auto tool = QelColorCompute::compute(text.trimmed(), u"#FFFFFF");
    QVERIFY2(tool, "the Color Converter reads it");
    const std::optional<PasteReport> card = quickPasteCard(text);
    QVERIFY(card);
    QCOMPARE(card->label, u"CSS Color"_s);
    QCOMPARE(card->summary.left(7).toUpper(), tool->rows.first().second.left(7).toUpper());
    verifyOpensEverywhere(text, u"color"_s, *card);
}

// Dates written as mail headers and people write them open in Date & Time, and the card, the
// tool and GNU date read the same moment: generated over the years, months, weekdays, times and
// zone offsets, in the RFC 2822 form and in month-name and slash forms of the local time.
void TestDetectionCorpus::dateCardAgreesWithDateTool_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("seconds"); // as date -d reads it; -1 without date
    QStringList texts;
    for (const auto &[name, text] : corpusFiles(u"ts"_s)) {
        if (name == u"rfc2822.txt" || name == u"month-day-year.txt")
            texts.append(text.trimmed());
    }
    QRandomGenerator random(1741943553);
    const QLocale c = QLocale::c();
    const int offsets[] = {0, -300, 330, 60, -480, 540, 345};
    for (int i = 0; i < 160; ++i) {
        const qint64 instant = 100'000'000 + qint64(random.bounded(2'000'000'000));
        if (i % 4 != 3) {
            const int offset = offsets[random.bounded(int(std::size(offsets)))];
            const QDateTime wall = QDateTime::fromSecsSinceEpoch(instant + offset * 60, Qt::UTC);
            const QString sign = offset < 0 ? u"-"_s : u"+"_s;
            texts.append(c.toString(wall, u"ddd, dd MMM yyyy HH:mm:ss "_s) + sign
                         + u"%1%2"_s.arg(std::abs(offset) / 60, 2, 10, QChar(u'0')).arg(std::abs(offset) % 60, 2, 10, QChar(u'0')));
        } else {
            // Local forms at noon: no clock change makes them ambiguous.
            const QDate day = QDateTime::fromSecsSinceEpoch(instant, Qt::UTC).date();
            const QString forms[] = {c.toString(day, u"MMM d, yyyy"_s), c.toString(day, u"MMMM d, yyyy 12:05"_s),
                                     c.toString(day, u"MM/dd/yyyy 12:05:09"_s)};
            texts.append(forms[random.bounded(3)]);
        }
    }
    QTemporaryDir dir;
    QFile list(dir.filePath(u"dates"_s));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(texts.join(u'\n').toUtf8() + '\n');
    list.close();
    const std::optional<QString> read = peerOutput(u"date"_s, {u"-f"_s, list.fileName(), u"+%s"_s});
    const QStringList peer = read ? read->split(u'\n', Qt::SkipEmptyParts) : QStringList();
    for (qsizetype i = 0; i < texts.size(); ++i)
        QTest::addRow("%s", qPrintable(texts[i])) << texts[i] << (peer.size() == texts.size() ? peer[i].toLongLong() : -1);
}

void TestDetectionCorpus::dateCardAgreesWithDateTool()
{
    QFETCH(QString, text);
    QFETCH(qint64, seconds);
    const std::optional<double> tool = QelDateTimeCompute::parse(text, QelDateTimeCompute::Format::automatic);
    QVERIFY2(tool, "Date & Time reads it");
    const std::optional<PasteReport> card = quickPasteCard(text);
    QVERIFY(card);
    QCOMPARE(card->label, u"Timestamp"_s);
    QCOMPARE(rowValue(*card, u"unix s"_s), QString::number(qint64(std::floor(*tool))));
    verifyOpensEverywhere(text, u"ts"_s, *card);
    if (seconds < 0)
        QSKIP("GNU date is not installed");
    QCOMPARE(qint64(std::floor(*tool)), seconds);
}

// A GraphQL document opens in the inspector's view that reads it: a schema in Schema, an
// operation in Query, and the view reads it without a syntax error.
void TestDetectionCorpus::graphqlOpensInTheViewThatReadsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("schema");
    for (const auto &[name, text] : corpusFiles(u"graphql"_s))
        QTest::addRow("%s", qPrintable(name)) << text << name.startsWith(u"schema");
    const QString type = u"type User {\n  id: ID!\n  name: String\n}\n"_s;
    QTest::addRow("description first") << u"\"\"\"\nA user.\n\"\"\"\n"_s + type << true;
    QTest::addRow("one-line description") << u"\"A user.\"\n"_s + type << true;
    QTest::addRow("comment first") << u"# users\n"_s + type << true;
    QTest::addRow("scalar first") << u"scalar DateTime\n\n"_s + type << true;
    QTest::addRow("directive first") << u"directive @auth(role: String) on FIELD_DEFINITION\n\n"_s + type << true;
    QTest::addRow("union first") << u"union Result = User | Error\n\ntype Error {\n  message: String!\n}\n"_s + type << true;
    QTest::addRow("extend") << u"extend type Query {\n  me: User\n}\n\n"_s + type << true;
    QTest::addRow("interface with directive") << u"interface Node @key(fields: \"id\") {\n  id: ID!\n}\n"_s << true;
    QTest::addRow("schema block") << u"schema {\n  query: Query\n}\n\ntype Query {\n  ping: String\n}\n"_s << true;
    QTest::addRow("named query") << u"query Me($id: ID!) {\n  user(id: $id) { name }\n}\n"_s << false;
    QTest::addRow("shorthand") << u"{ me { id name } }"_s << false;
}

void TestDetectionCorpus::graphqlOpensInTheViewThatReadsIt()
{
    QFETCH(QString, text);
    QFETCH(bool, schema);
    const auto home = homeOpens(text);
    QVERIFY(home);
    QCOMPARE(home->first.rawValue(), u"graphql"_s);
    QTemporaryDir dir;
    HostPlatform::UserDefaults defaults(dir.filePath(u"defaults.ini"_s));
    QelvarWorkspace workspace(&defaults);
    workspace.openPasteTarget(home->first, home->second);
    QCOMPARE(workspace.page(), QelPage::tool(ToolKind::graphql));
    const QelWorkbenchDraft draft = workspace.workbench().draft(ToolKind::graphql);
    QCOMPARE(draft.mode, qint64(schema ? 1 : 0));
    const QelGraphQLScreen::Outcome outcome = QelGraphQLScreen::outcome(draft.text, schema);
    if (const auto *failure = std::get_if<QelGraphQLDocument::Failure>(&outcome))
        QFAIL(qPrintable(failure->message));
    QVERIFY(!std::holds_alternative<QelGraphQLScreen::Empty>(outcome));
}

// A certificate request's card names the subject and every name asked for, as the PEM / ASN.1
// Inspector does; requests made by openssl with each kind of key, subject and list of names.
void TestDetectionCorpus::requestCardNamesWhatTheInspectorNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTemporaryDir dir;
    const QStringList keys[] = {{u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:P-256"_s},
                                {u"-newkey"_s, u"ed25519"_s},
                                {u"-newkey"_s, u"rsa:2048"_s}};
    const QString subjects[] = {u"/CN=shop.example.com"_s, u"/C=DE/O=Shop GmbH/CN=api.shop.example"_s,
                                u"/CN=Jürgen's Laptop/OU=IT"_s};
    const QStringList sans[] = {{u"shop.example.com"_s, u"www.shop.example.com"_s}, {u"api.shop.example"_s}, {}};
    int made = 0;
    for (const QStringList &key : keys) {
        for (int i = 0; i < 3; ++i) {
            QStringList arguments{u"req"_s, u"-new"_s, u"-nodes"_s, u"-keyout"_s, dir.filePath(u"key%1"_s.arg(made)),
                                  u"-subj"_s, subjects[i], u"-utf8"_s};
            arguments += key;
            QStringList dns;
            for (const QString &name : sans[(i + made) % 3])
                dns.append(u"DNS:"_s + name);
            if (!dns.isEmpty())
                arguments += QStringList{u"-addext"_s, u"subjectAltName="_s + dns.join(u',')};
            const std::optional<QString> request = peerOutput(u"openssl"_s, arguments);
            if (!request)
                return; // no openssl: the test skips
            QTest::addRow("%s, %s", qPrintable(key.at(1)), qPrintable(subjects[i])) << *request << sans[(i + made) % 3];
            ++made;
        }
    }
}

void TestDetectionCorpus::requestCardNamesWhatTheInspectorNames()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    const auto blocks = QelPEMInspector::parse(text);
    QVERIFY(blocks && blocks->size() == 1);
    const QelPEMInspector::Summary tool = QelPEMInspector::summary(blocks->first());
    QCOMPARE(tool.title, u"Certificate request"_s);
    const std::optional<PasteReport> card = quickPasteCard(text);
    QVERIFY(card);
    verifyOpensEverywhere(text, u"pem"_s, *card);
    const auto section = std::ranges::find(card->sections, tool.title, &WorkspaceFeature::PasteSection::title);
    QVERIFY(section != card->sections.cend());
    const auto *rows = std::get_if<WorkspaceFeature::PasteSection::Rows>(&section->content);
    QVERIFY(rows);
    QCOMPARE(rows->rows.size(), tool.rows.size());
    QStringList requested;
    for (qsizetype i = 0; i < tool.rows.size(); ++i) {
        QCOMPARE(rows->rows[i].key, tool.rows[i].key);
        QCOMPARE(rows->rows[i].value, tool.rows[i].value);
        if (tool.rows[i].key == u"Requested names" || (tool.rows[i].key.isEmpty() && !requested.isEmpty()))
            requested.append(tool.rows[i].value);
    }
    QCOMPARE(requested, names.isEmpty() ? QStringList{u"\u2014"_s} : names);
    QVERIFY(rowValue(*card, u"Subject"_s));
}

// A UUID's card gives its version and, for the time-ordered v7, the moment the inspector gives.
void TestDetectionCorpus::uuidCardDatesAsTheInspector_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("version");
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(1741944753003, Qt::UTC);
    for (int i = 0; i < 12; ++i) {
        const auto ids = QelIdentifiers::generate(QelIdentifiers::Kind::v7, 1, i % 2 == 1,
                                                  start.addSecs(qint64(i) * 86'400 * 97));
        QVERIFY(ids && ids->size() == 1);
        QTest::addRow("v7 %s", qPrintable(ids->first())) << ids->first() << u"v7"_s;
    }
    for (const auto &[name, text] : corpusFiles(u"identifiers"_s)) {
        if (!name.startsWith(u"ulid"))
            QTest::addRow("%s", qPrintable(name)) << text << u"v4"_s;
    }
}

void TestDetectionCorpus::uuidCardDatesAsTheInspector()
{
    QFETCH(QString, text);
    QFETCH(QString, version);
    const std::optional<QelIdentifiers::Inspection> tool = QelIdentifiers::inspect(text.trimmed());
    QVERIFY(tool);
    const std::optional<PasteReport> card = quickPasteCard(text);
    QVERIFY(card);
    QCOMPARE(card->label, u"UUID"_s);
    QCOMPARE(highlight(*card, u"Version"_s), std::optional(version));
    verifyOpensEverywhere(text, u"identifiers"_s, *card);
    std::optional<QString> toolMilliseconds;
    for (const auto &[key, value] : tool->rows) {
        if (key == u"Unix ms")
            toolMilliseconds = value;
    }
    if (version != u"v7") {
        QVERIFY(!toolMilliseconds);
        QVERIFY(!highlight(*card, u"At"_s));
        return;
    }
    // The first 48 bits are the milliseconds.
    const qint64 written = text.trimmed().remove(u'-').left(12).toLongLong(nullptr, 16);
    QCOMPARE(toolMilliseconds, std::optional(QString::number(written)));
    const std::optional<QString> at = highlight(*card, u"At"_s);
    QVERIFY(at);
    // The card writes the moment to the second, as the inspection reports write dates.
    QCOMPARE(QDateTime::fromString(*at, Qt::ISODate).toSecsSinceEpoch(), written / 1000);
}

QTEST_GUILESS_MAIN(TestDetectionCorpus)
#include "tst_detectioncorpus.moc"
