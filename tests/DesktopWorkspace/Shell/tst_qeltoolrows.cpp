#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelToolRows.h"
#include "DesktopWorkspace/Shell/QelToolSamples.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "HostPlatform/UserDefaults.h"
#include "Engines/CSV/QelCSVTable.h"
#include "Engines/Conversion/ConverterFormats.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

// Tools that keep their input in one place: loading one tool's sample shows in the other too.
bool sharesInput(ToolKind a, ToolKind b)
{
    static const QList<QList<ToolKind>> groups{
        {ToolKind::jwt, ToolKind::jwtBuilder},
        {ToolKind::diff, ToolKind::structuredDiff},
        {ToolKind::generators, ToolKind::uuid},
    };
    for (const QList<ToolKind> &group : groups) {
        if (group.contains(a) && group.contains(b))
            return true;
    }
    return a == b;
}

QList<ToolKind> everyTool()
{
    QList<ToolKind> tools;
    for (const QelToolInfo &row : QelToolInfo::ordered())
        tools.append(row.id);
    tools.append(ToolKind::uuid);
    return tools;
}

QJsonObject tokenPart(const QString &token, int index)
{
    const QByteArray part = token.section(u'.', index, index).toLatin1();
    return QJsonDocument::fromJson(QByteArray::fromBase64(part, QByteArray::Base64UrlEncoding)).object();
}

} // namespace

class TestQelToolRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void loadSampleFillsOnlyThatTool_data();
    void loadSampleFillsOnlyThatTool();
    void samplesNameExampleDomainsOnly();
    void sampleTimesCountFromNow();
    void suggestedFileNames_data();
    void suggestedFileNames();
    void saveWaitsForTheToolsPendingWork();
    void everyToolHasOneRow();
    void generatorsKeepTextOnlyForHMAC();
    void cronOutputIsTheReport_data();
    void cronOutputIsTheReport();
    void brokenDataSideOutputIsTheFailure();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    std::unique_ptr<QelvarWorkspace> m_workspace;
};

void TestQelToolRows::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir->filePath(u"defaults.ini"_qs));
    m_workspace = std::make_unique<QelvarWorkspace>(m_defaults.get());
}

void TestQelToolRows::cleanup()
{
    m_workspace.reset();
    m_defaults.reset();
    m_dir.reset();
}

void TestQelToolRows::loadSampleFillsOnlyThatTool_data()
{
    QTest::addColumn<ToolKind>("tool");
    for (ToolKind tool : everyTool())
        QTest::addRow("%s", qPrintable(tool.rawValue())) << tool;
}

void TestQelToolRows::loadSampleFillsOnlyThatTool()
{
    QFETCH(ToolKind, tool);
    QelvarWorkspace &w = *m_workspace;
    const QList<ToolKind> tools = ToolKind::allCases();
    for (ToolKind kind : tools)
        w.setInputOpen(kind, false);
    w.selectTool(tool);
    const ToolKind shown = *w.currentTool();

    w.loadSample();

    if (shown == ToolKind::ocr) {
        const QImage &invoice = w.ocr().image();
        QCOMPARE(invoice.size(), QSize(1000, 620));
        QCOMPARE(w.ocr().name(), u"Sample invoice");
        // White paper with the two grey rules across it, and the drawn text in between.
        QCOMPARE(invoice.pixel(5, 5), qRgb(255, 255, 255));
        for (int y : {178, 431})
            QCOMPARE(invoice.pixel(500, y), qRgb(0xDE, 0xDE, 0xDE));
        int inked = 0;
        for (int y = 206; y < 400; ++y)
            inked += qGray(invoice.pixel(70, y)) < 128 || qGray(invoice.pixel(930, y)) < 128;
        QVERIFY(inked > 20);
    } else if (shown == ToolKind::generators) {
        // The generators take no text outside the HMAC kind: the sample draws new values.
        QCOMPARE(w.generators().options().nonce, 1);
    } else {
        QVERIFY(!QelToolRows::input(w, shown).trimmed().isEmpty());
    }
    for (ToolKind kind : tools) {
        QCOMPARE(w.inputOpen(kind), kind == shown);
        if (!sharesInput(kind, shown))
            QVERIFY2(QelToolRows::input(w, kind).isEmpty(), qPrintable(kind.rawValue()));
    }
    if (shown != ToolKind::ocr)
        QVERIFY(w.ocr().image().isNull());
    QCOMPARE(w.page(), QelPage::tool(shown));
}

void TestQelToolRows::samplesNameExampleDomainsOnly()
{
    // A host after a scheme (and any user part) or after the @ of an address.
    static const QRegularExpression host(uR"((?:[a-z]+://(?:[^@/\s]+@)?|[\w.+-]@)([A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)*))"_qs);
    static const QRegularExpression allowed(uR"(^(?:[\w-]+\.)*example\.(?:com|org|net)$|^localhost$)"_qs);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int hosts = 0;
    for (ToolKind tool : everyTool()) {
        const QelToolSample sample = QelToolSample::of(tool, now);
        const QString text = sample.text + u'\n' + sample.second;
        QVERIFY2(!text.contains(u"PRIVATE KEY"_qs), qPrintable(tool.rawValue()));
        for (const QRegularExpressionMatch &match : host.globalMatch(text)) {
            ++hosts;
            QVERIFY2(allowed.match(match.captured(1)).hasMatch(),
                     qPrintable(tool.rawValue() + u": "_qs + match.captured(1)));
        }
    }
    QVERIFY(hosts > 20);
}

void TestQelToolRows::sampleTimesCountFromNow()
{
    const QDateTime now = QDateTime::fromString(u"2030-05-06T07:08:09Z"_qs, Qt::ISODate);
    const QString logs = QelToolSample::of(ToolKind::logs, now).text;
    QVERIFY(logs.startsWith(u"2030-05-06T07:03:09.000Z INFO"_qs));
    QVERIFY(logs.contains(u"2030-05-06T07:08:04.000Z DEBUG"_qs));
    QVERIFY(QelToolSample::of(ToolKind::identifiers, now).text.startsWith(
        QStringLiteral("%1").arg(now.toMSecsSinceEpoch(), 12, 16, QLatin1Char('0')).left(8)));
    QCOMPARE(QelToolSample::of(ToolKind::dateTime, now).text, QString::number(now.toSecsSinceEpoch() - 3600));

    // The token is issued now and good for an hour.
    QelvarWorkspace &w = *m_workspace;
    w.selectTool(ToolKind::jwt);
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    w.loadSample();
    const QString token = w.jwt().token();
    QCOMPARE(token.count(u'.'), 2);
    QCOMPARE(tokenPart(token, 0).value(u"alg"_qs).toString(), u"HS256");
    const QJsonObject claims = tokenPart(token, 1);
    QCOMPARE(claims.value(u"sub"_qs).toString(), u"user-1042");
    const qint64 issued = claims.value(u"iat"_qs).toInteger();
    QVERIFY(issued >= before && issued <= QDateTime::currentSecsSinceEpoch());
    QCOMPARE(claims.value(u"exp"_qs).toInteger(), issued + 3600);
}

void TestQelToolRows::suggestedFileNames_data()
{
    QTest::addColumn<ToolKind>("tool");
    QTest::addColumn<std::function<void(QelvarWorkspace &)>>("prepare");
    QTest::addColumn<QString>("name");
    const std::function<void(QelvarWorkspace &)> nothing = [](QelvarWorkspace &) {};
    QTest::addRow("formatter") << ToolKind(ToolKind::json) << nothing << u"Formatted.json"_qs;
    QTest::addRow("formatter minified") << ToolKind(ToolKind::json) << std::function<void(QelvarWorkspace &)>([](QelvarWorkspace &w) {
        w.json().setMinify(true);
    }) << u"Formatted.json"_qs;
    QTest::addRow("formatter to YAML") << ToolKind(ToolKind::json) << std::function<void(QelvarWorkspace &)>([](QelvarWorkspace &w) {
        w.json().setTarget(QelFormatterTarget::yaml);
    }) << u"Formatted.yaml"_qs;
    QTest::addRow("formatter to TOML") << ToolKind(ToolKind::json) << std::function<void(QelvarWorkspace &)>([](QelvarWorkspace &w) {
        w.json().setTarget(QelFormatterTarget::toml);
    }) << u"Formatted.toml"_qs;
    QTest::addRow("XML formatter") << ToolKind(ToolKind::xml) << nothing << u"XML Formatter.xml"_qs;
    // A YAML formatter writes YAML until another target is chosen.
    QTest::addRow("YAML formatter") << ToolKind(ToolKind::yaml) << nothing << u"YAML Formatter.yaml"_qs;
    QTest::addRow("JWT decoder") << ToolKind(ToolKind::jwt) << nothing << u"Payload.json"_qs;
    QTest::addRow("JWT builder") << ToolKind(ToolKind::jwtBuilder) << nothing << u"Token.txt"_qs;
    QTest::addRow("text diff") << ToolKind(ToolKind::diff) << nothing << u"Changes.patch"_qs;
    QTest::addRow("structured diff") << ToolKind(ToolKind::structuredDiff) << nothing << u"Changes.json"_qs;
    QTest::addRow("OpenAPI") << ToolKind(ToolKind::openAPI) << nothing << u"Request.sh"_qs;
    QTest::addRow("curl") << ToolKind(ToolKind::curl) << nothing << u"Request.sh"_qs;
    // The Code tab saves its program in the program's language.
    QTest::addRow("curl Code tab") << ToolKind(ToolKind::curl) << std::function<void(QelvarWorkspace &)>([](QelvarWorkspace &w) {
        w.curl().setText(u"curl https://api.example.com/v1/orders"_qs);
        w.curl().setInspectionTab(QelCurlModel::InspectionTab::code);
        w.curl().setCodeTarget(2);
    }) << u"Request.py"_qs;
    QTest::addRow("logs") << ToolKind(ToolKind::logs) << nothing << u"Logs.log"_qs;
    QTest::addRow("SQL") << ToolKind(ToolKind::sql) << nothing << u"Query.sql"_qs;
    // The data converter's name ends with its target's extension, YAML until another is chosen.
    QTest::addRow("converter") << ToolKind(ToolKind::convert) << nothing << u"Converted.yaml"_qs;
    const auto convertTo = [](ConverterFormat format) {
        return std::function<void(QelvarWorkspace &)>([format](QelvarWorkspace &w) { w.utility().setConvertTo(format.choiceCode()); });
    };
    QTest::addRow("converter to JSON") << ToolKind(ToolKind::convert) << convertTo(ConverterFormat::json) << u"Converted.json"_qs;
    QTest::addRow("converter to XML") << ToolKind(ToolKind::convert) << convertTo(ConverterFormat::xml) << u"Converted.xml"_qs;
    QTest::addRow("converter to TOML") << ToolKind(ToolKind::convert) << convertTo(ConverterFormat::toml) << u"Converted.toml"_qs;
    QTest::addRow("converter to CSV") << ToolKind(ToolKind::convert) << convertTo(ConverterFormat::csv) << u"Converted.csv"_qs;
    QTest::addRow("converter to TSV") << ToolKind(ToolKind::convert) << convertTo(ConverterFormat::tsv) << u"Converted.tsv"_qs;
    QTest::addRow("converter to JSON Lines") << ToolKind(ToolKind::convert) << convertTo(ConverterFormat::jsonLines)
                                             << u"Converted.jsonl"_qs;
    QTest::addRow("converter to TypeScript") << ToolKind(ToolKind::convert) << convertTo(ConverterFormat::typeScript)
                                             << u"Converted.ts"_qs;
    QTest::addRow("converter to JSON Schema") << ToolKind(ToolKind::convert) << convertTo(ConverterFormat::jsonSchema)
                                              << u"Converted.schema.json"_qs;
    // The environment tool saves its .env lines or the export chosen.
    const auto exportAs = [](int format) {
        return std::function<void(QelvarWorkspace &)>([format](QelvarWorkspace &w) { w.utility().setEnvFormat(format); });
    };
    QTest::addRow("environment") << ToolKind(ToolKind::environment) << nothing << u"Environment.env"_qs;
    QTest::addRow("environment as JSON") << ToolKind(ToolKind::environment) << exportAs(1) << u"Environment.json"_qs;
    QTest::addRow("environment as shell") << ToolKind(ToolKind::environment) << exportAs(2) << u"Environment.sh"_qs;
    QTest::addRow("environment as Docker flags") << ToolKind(ToolKind::environment) << exportAs(3) << u"Environment.txt"_qs;
    QTest::addRow("environment as Kubernetes") << ToolKind(ToolKind::environment) << exportAs(4) << u"Environment.yaml"_qs;
    QTest::addRow("environment as Compose") << ToolKind(ToolKind::environment) << exportAs(5) << u"Environment.yaml"_qs;
    QTest::addRow("image to text") << ToolKind(ToolKind::ocr) << nothing << u"Recognised text.txt"_qs;
    QTest::addRow("image to text as JSON")
        << ToolKind(ToolKind::ocr)
        << std::function<void(QelvarWorkspace &)>([](QelvarWorkspace &w) { w.ocr().setView(QelOCRModel::View::json); })
        << u"Recognised text.json"_qs;
    QTest::addRow("ampersand") << ToolKind(ToolKind::crypto) << nothing << u"Hash and Encryption.txt"_qs;
    QTest::addRow("slash") << ToolKind(ToolKind::identifiers) << nothing << u"UUID - ULID Inspector.txt"_qs;
    // The inspectors save the report they copy, not a manifest.
    QTest::addRow("Kubernetes report") << ToolKind(ToolKind::kubernetes) << nothing
                                       << u"Kubernetes YAML Inspector.tsv"_qs;
    QTest::addRow("Compose report") << ToolKind(ToolKind::compose) << nothing << u"Docker Compose Inspector.txt"_qs;
    // The preview saves the HTML it copies, not the Markdown.
    QTest::addRow("Markdown preview") << ToolKind(ToolKind::markdown) << nothing << u"Markdown Preview.html"_qs;
    QTest::addRow("HTML formatter") << ToolKind(ToolKind::html) << nothing << u"HTML Formatter.html"_qs;
    QTest::addRow("patch") << ToolKind(ToolKind::gitPatch) << nothing << u"Git Patch Viewer.patch"_qs;
    // The TOML editor saves the text it shows: the chosen target's format, the tree as rows.
    QTest::addRow("TOML to YAML") << ToolKind(ToolKind::toml) << std::function<void(QelvarWorkspace &)>([](QelvarWorkspace &w) {
        w.workbench().setField(ToolKind::toml, &QelWorkbenchDraft::choice, 2);
    }) << u"TOML Editor.yaml"_qs;
    QTest::addRow("TOML tree") << ToolKind(ToolKind::toml) << std::function<void(QelvarWorkspace &)>([](QelvarWorkspace &w) {
        w.workbench().toggleFlag(ToolKind::toml, u"toml.tree"_qs, false);
    }) << u"TOML Editor.txt"_qs;
    // Save Output and the workbench name a saved output by one table: the CSV viewer by its
    // mode, the JSON Logs explorer as the log it copies.
    QTest::addRow("CSV table") << ToolKind(ToolKind::csv) << nothing << u"CSV - TSV Viewer.csv"_qs;
    QTest::addRow("CSV as TSV") << ToolKind(ToolKind::csv) << std::function<void(QelvarWorkspace &)>([](QelvarWorkspace &w) {
        w.workbench().setField(ToolKind::csv, &QelWorkbenchDraft::mode, 1);
    }) << u"CSV - TSV Viewer.tsv"_qs;
    QTest::addRow("CSV to JSON") << ToolKind(ToolKind::csv) << std::function<void(QelvarWorkspace &)>([](QelvarWorkspace &w) {
        w.workbench().setField(ToolKind::csv, &QelWorkbenchDraft::mode, 2);
    }) << u"CSV - TSV Viewer.json"_qs;
    // The table is copied with the delimiter it was read with: tab-separated text is TSV.
    QTest::addRow("CSV table of tabs") << ToolKind(ToolKind::csv) << std::function<void(QelvarWorkspace &)>([](QelvarWorkspace &w) {
        w.workbench().setText(u"id\tname\n1\tAda\n2\tLin"_qs, ToolKind::csv);
    }) << u"CSV - TSV Viewer.tsv"_qs;
    QTest::addRow("CSV table of semicolons") << ToolKind(ToolKind::csv) << std::function<void(QelvarWorkspace &)>([](QelvarWorkspace &w) {
        w.workbench().setText(u"id;name\n1;Ada\n2;Lin"_qs, ToolKind::csv);
    }) << u"CSV - TSV Viewer.csv"_qs;
    QTest::addRow("CSV comma chosen over tabs") << ToolKind(ToolKind::csv) << std::function<void(QelvarWorkspace &)>([](QelvarWorkspace &w) {
        w.workbench().setText(u"id\tname\n1\tAda"_qs, ToolKind::csv);
        w.workbench().setField(ToolKind::csv, &QelWorkbenchDraft::choice, int(QelCSVDelimiter::comma));
    }) << u"CSV - TSV Viewer.csv"_qs;
    QTest::addRow("JSON logs") << ToolKind(ToolKind::jsonLogs) << nothing << u"JSON Logs Explorer.log"_qs;
    QTest::addRow("JSON Schema report") << ToolKind(ToolKind::jsonSchema) << nothing << u"JSON Schema Validator.txt"_qs;
    QTest::addRow("UUID is the generators") << ToolKind(ToolKind::uuid) << nothing << u"Generators.txt"_qs;
}

void TestQelToolRows::suggestedFileNames()
{
    QFETCH(ToolKind, tool);
    QFETCH(std::function<void(QelvarWorkspace &)>, prepare);
    QFETCH(QString, name);
    prepare(*m_workspace);
    m_workspace->selectTool(tool);
    QCOMPARE(m_workspace->suggestedOutputFileName(), name);
}

void TestQelToolRows::saveWaitsForTheToolsPendingWork()
{
    QelvarWorkspace &w = *m_workspace;
    QCOMPARE(w.outputForSaving().result(), QString()); // Home

    // The identifier tool's output is its generated ids, here published by a runner whose
    // job waits for the test.
    w.selectTool(ToolKind::identifiers);
    w.identifiers().setGenerating(true);
    w.identifiers().setIds({u"first"_qs});
    QCOMPARE(w.outputForSaving().result(), u"first");

    QelLatestWork<QStringList> work;
    connect(&work, &QelLatestWorkBase::valueChanged, &w, [&] { w.identifiers().setIds(work.value()); });
    auto gate = std::make_shared<QSemaphore>();
    work.submit(true, [gate] {
        gate->acquire();
        return QStringList{u"a"_qs, u"b"_qs};
    });
    QFuture<QString> saved = QelToolRows::outputAfter(work, w, ToolKind::identifiers);
    QTest::qWait(20);
    QVERIFY(!saved.isFinished());
    gate->release();
    QVERIFY(QTest::qWaitFor([&] { return saved.isFinished(); }));
    QCOMPARE(saved.result(), u"a\nb");
}

void TestQelToolRows::everyToolHasOneRow()
{
    // Every tool but the image tool takes typed text and names the model that holds it.
    for (ToolKind tool : ToolKind::allCases()) {
        QCOMPARE(QelToolRows::takesText(tool), tool != ToolKind::ocr);
        QVERIFY2(&QelToolRows::model(*m_workspace, tool) != m_workspace.get(), qPrintable(tool.rawValue()));
    }
}

void TestQelToolRows::generatorsKeepTextOnlyForHMAC()
{
    QelvarWorkspace &w = *m_workspace;
    w.selectTool(ToolKind::uuid);
    QCOMPARE(w.generators().type(), QelGeneratorModel::Kind::uuid);
    QelToolRows::receive(w, ToolKind::generators, u"dropped"_qs);
    QCOMPARE(w.generators().input(), QString());
    QCOMPARE(QelToolRows::output(w, ToolKind::uuid).count(u'\n'), 4);

    w.generators().setType(QelGeneratorModel::Kind::hmac);
    QelToolRows::receive(w, ToolKind::generators, u"kept"_qs);
    QCOMPARE(w.generators().input(), u"kept"_qs);
    w.loadSample();
    QVERIFY(!w.generators().hmacKey().isEmpty());
    QVERIFY(w.generators().input() != u"kept"_qs);
    // The key never reaches the copied output or the AI context.
    QVERIFY(QelToolRows::output(w, ToolKind::generators).startsWith(u"HMAC-SHA256: "_qs));
    QVERIFY(!QelToolRows::output(w, ToolKind::generators).contains(w.generators().hmacKey()));
    const std::optional<QelAIInput> ai = w.aiInput();
    QVERIFY(ai);
    QVERIFY(ai->metadata.isEmpty());
    QCOMPARE(ai->sources.size(), 1);
    QVERIFY(ai->sources.front().text.startsWith(u"Generator: HMAC\nRequested count: "_qs));
    QVERIFY(!ai->sources.front().text.contains(w.generators().hmacKey()));
}

void TestQelToolRows::cronOutputIsTheReport_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("firstLines"); // of the output; empty: none

    QTest::newRow("nothing typed") << u"  "_qs << QString();
    QTest::newRow("problem") << u"75 * * * * "_qs << u"75 * * * *\nMinute 75 doesn’t exist"_qs;
    QTest::newRow("never runs") << u"0 0 31 2 *"_qs
                                << u"0 0 31 2 *\nAt 12:00 AM, on the 31st of the month, in February\n"
                                   u"Never runs: February has no 31st\n\nNext runs · "_qs;
    QTest::newRow("runs") << u"@hourly"_qs << u"@hourly\nEvery hour\n\nNext runs · "_qs;
}

void TestQelToolRows::cronOutputIsTheReport()
{
    QFETCH(QString, text);
    QFETCH(QString, firstLines);

    QelvarWorkspace &w = *m_workspace;
    w.selectTool(ToolKind::cron);
    QelToolRows::setInput(w, ToolKind::cron, text);
    const QString output = w.outputText();
    QVERIFY2(output.startsWith(firstLines), qPrintable(output));
    QCOMPARE(output.isEmpty(), firstLines.isEmpty());
    if (text == u"@hourly")
        QCOMPARE(output.count(u'\n'), 3 + 5);
    // The AI gets the expression as typed, so that a repair of it can be written back.
    const std::optional<QelAIInput> ai = w.aiInput();
    QCOMPARE(ai.has_value(), !text.isEmpty());
    if (ai)
        QCOMPARE(ai->joinedText(), text);
}

// Copy Output of Diff Structured Data with one side broken is the failure the screen shows.
void TestQelToolRows::brokenDataSideOutputIsTheFailure()
{
    QelvarWorkspace &w = *m_workspace;
    w.selectTool(ToolKind::structuredDiff);
    w.diff().setCompareAs(QelDiffCompare::automatic);
    w.diff().setOriginal(u"{\"a\": 1}"_qs);
    w.diff().setModified(u"{\"a\": 1,\n \"b\": }"_qs);
    QTRY_VERIFY(w.diff().result().structuredError.has_value());
    QCOMPARE(w.outputText(), u"Can’t compare yet\nChanged isn’t valid JSON: Line 2, column 7: missing value"_qs);
}

QTEST_MAIN(TestQelToolRows)
#include "tst_qeltoolrows.moc"
