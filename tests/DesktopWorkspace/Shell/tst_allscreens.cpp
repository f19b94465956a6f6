#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEnvironment.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelToolRows.h"
#include "DesktopWorkspace/Shell/QelvarShellView.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "DesktopWorkspace/Shell/WorkspaceCoordinator.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"
#include "HostPlatform/UserDefaults.h"
#include "Support/FakeClipboard.h"

#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

// Every tool of the catalogue, opened as the shell opens it with its sample in: Copy Output
// gives the screen's result, not its input, and Save Output the same bytes.
class TestAllScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyToolIsInTheTable();
    void copyAndSaveGiveTheShownResult_data();
    void copyAndSaveGiveTheShownResult();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    std::unique_ptr<QelvarWorkspace> m_workspace;
    std::unique_ptr<WorkspaceCoordinator> m_coordinator;
    std::unique_ptr<QelvarShellView> m_view;
    FakeClipboard m_clipboard;
};

namespace {

using Prepare = std::function<void(QelvarWorkspace &)>;

struct Expected
{
    QString name;
    ToolKind tool;
    // A piece of the result as the screen shows it (the peer's answer where there is one).
    QString contains;
    // What the user does after loading the sample, when the sample alone shows no result or
    // a result that reads like the input.
    Prepare prepare = nullptr;
    // Why the shown result of the sample is its input text, when it is.
    QString echoes = {};
};

// Sets one field of a workbench tool's draft, as the tool's control would.
template<typename T>
Prepare draft(ToolKind kind, T QelWorkbenchDraft::*field, T value)
{
    return [kind, field, value](QelvarWorkspace &w) { w.workbench().setField(kind, field, value); };
}

// One row per catalogue tool in catalogue order, then a few views of a tool that the issue
// found wrong.
const QList<Expected> &expectations()
{
    using K = ToolKind;
    using D = QelWorkbenchDraft;
    static const QList<Expected> all{
        {u"json"_s, K::json, uR"("id": 1042)"_s},
        // yq -y . of the sample: the flow lists laid out as blocks.
        {u"yaml"_s, K::yaml, u"    methods:\n      - GET\n      - POST\n"_s},
        // The samples are formatted already; xmllint --noblanks and a JSON writer of the TOML.
        {u"xml"_s, K::xml, uR"(<book id="bk101" lang="en"><title>Sample Data Handbook</title>)"_s,
         [](QelvarWorkspace &w) { w.xml().setMinify(true); }},
        {u"toml"_s, K::toml, uR"("host": "api.example.com")"_s,
         draft(K::toml, &D::mode, qint64(1))},
        // The records as JSON, numbers as numbers.
        {u"csv"_s, K::csv, uR"("email": "ada@example.com")"_s,
         draft(K::csv, &D::mode, qint64(2))},
        {u"convert"_s, K::convert, u"version: 1.0.0"_s},
        {u"jsonSchema"_s, K::jsonSchema, u"$.age"_s,
         draft(K::jsonSchema, &D::secondary, uR"({"type": "object", "properties": {"age": {"type": "string"}}, "required": ["id"]})"_s)},
        // The sample has no query, and the screen no result until one is written: jq
        // '[.items[].name]' and xmllint --xpath of the queries.
        {u"jsonQuery"_s, K::jsonQuery, u"[\n  \"Notebook\",\n  \"Fountain pen\",\n  \"Desk lamp\"\n]"_s,
         draft(K::jsonQuery, &D::query, u"$.items[*].name"_s)},
        {u"xpath"_s, K::xpath, u"<name>Fountain pen</name>"_s, draft(K::xpath, &D::query, u"//item[@stock='0']/name"_s)},
        {u"graphql"_s, K::graphql, u"Operation: query"_s},
        {u"structuredDiff"_s, K::structuredDiff, u"CHANGED\t$.version\t\"1.4.1\"\t\"1.4.2\""_s},
        {u"text"_s, K::text, u"quick brown fox"_s, nullptr, u"no step is chosen: the text stands as it came"_s},
        {u"diff"_s, K::diff, u"+- sourdough bread"_s},
        {u"regex"_s, K::regex, u"Match\tGroup\tValue\tPosition\n1\t"_s},
        {u"sql"_s, K::sql, u"LEFT JOIN orders o ON o.user_id = u.id"_s},
        {u"markdown"_s, K::markdown, u"<h1>Release notes</h1>"_s},
        {u"html"_s, K::html, u"<title>Sample page</title>"_s},
        {u"ocr"_s, K::ocr, u"Invoice #2207"_s, nullptr, u"the input is the image; its recognised text is the result"_s},
        // The Code tab shows the program made of the command.
        {u"curl"_s, K::curl, u"https://api.example.com/v1/orders"_s,
         [](QelvarWorkspace &w) { w.curl().setInspectionTab(QelCurlModel::InspectionTab::code); }},
        {u"http"_s, K::http, u"Host: api.example.com"_s, nullptr,
         u"the card copies the message as read, which for a tidy request is its text"_s},
        {u"openAPI"_s, K::openAPI, u"curl -X GET 'https://api.example.com/v1/orders?status=:status&limit=:limit&cursor=:cursor'"_s},
        {u"webhook"_s, K::webhook, u"Event: order.created"_s},
        {u"url"_s, K::url, u"Host: www.example.com"_s},
        {u"httpStatus"_s, K::httpStatus, u"429 Too Many Requests"_s},
        {u"mime"_s, K::mime, u".pdf\tapplication/pdf"_s},
        // Python's ipaddress: broadcast 192.168.10.255, 254 hosts.
        {u"cidr"_s, K::cidr, u"Broadcast: 192.168.10.255"_s},
        {u"jwt"_s, K::jwt, uR"("sub": "user-1042")"_s},
        {u"jwtBuilder"_s, K::jwtBuilder, u"eyJ"_s},
        {u"oauth"_s, K::oauth, u"client_id: sample-client"_s},
        {u"certificate"_s, K::certificate, u"CN: www.example.com"_s},
        // The Summary tab; openssl asn1parse names the curve prime256v1.
        {u"pem"_s, K::pem, u"Curve: prime256v1"_s},
        {u"secretScanner"_s, K::secretScanner, u"Database password"_s},
        // md5sum of the sample text.
        {u"crypto"_s, K::crypto, u"MD5: 9e107d9d372bb6826bd81d3542a419d6"_s},
        // The key is the user's; the sample leaves it empty. openssl dgst -sha256 -hmac.
        {u"hmac"_s, K::hmac, u"130dc88e2e3673a06f851c72e185e25c37929b64f7d96dd00f9b9ff964b721b7"_s,
         draft(K::hmac, &D::secret, u"quillbox-demo-key"_s)},
        {u"base64"_s, K::base64, u"JSON string:"_s},
        // base64 -d of the sample, byte for byte.
        {u"base64Inspector"_s, K::base64Inspector, uR"({"user":"ada@example.com","role":"admin","plan":"pro"})"_s},
        // A new random password each time: only that there is one.
        {u"generators"_s, K::generators, QString()},
        {u"identifiers"_s, K::identifiers, u"Version: 7"_s},
        {u"color"_s, K::color, u"HEX: #0A84FF"_s},
        {u"units"_s, K::units, u"GB: 1536"_s},
        {u"dateTime"_s, K::dateTime, u"ISO 8601:"_s},
        {u"timestamps"_s, K::timestamps, u"UNIX MS"_s},
        {u"logs"_s, K::logs, u"Payment provider timeout"_s, nullptr, u"no filter is set: every entry is in view"_s},
        {u"jsonLogs"_s, K::jsonLogs, u"slow response"_s, nullptr, u"no filter is set: every record is in view"_s},
        {u"stackTrace"_s, K::stackTrace, u"KeyError: 'items'"_s},
        {u"gitPatch"_s, K::gitPatch, uR"(+  const who = name || "world";)"_s, nullptr,
         u"the sample changes one file, whose patch, headers and all, is the whole sample"_s},
        {u"cron"_s, K::cron, u"Every 15 minutes"_s},
        // Masked on screen and in the copy alike: a copy never holds the secret the screen hides.
        {u"environment"_s, K::environment, u"DB_PASSWORD=correct-\u2022\u2022\u2022\u2022tery"_s,
         [](QelvarWorkspace &w) {
             QelToolRows::setInput(w, K::environment, QelToolRows::input(w, K::environment) + u"DB_PASSWORD=correct-horse-battery\n"_s);
         }},
        {u"envDiff"_s, K::envDiff, u"LOG_LEVEL"_s,
         draft(K::envDiff, &D::secondary, u"APP_ENV=production\nPORT=8080\nAPI_BASE_URL=https://api.example.com\n"_s)},
        {u"compose"_s, K::compose, u"nginx:1.27"_s},
        {u"kubernetes"_s, K::kubernetes, u"Deployment\torders"_s},
        // Python's stat.filemode(0o754).
        {u"permissions"_s, K::permissions, u"Symbolic\t-rwxr-xr--"_s},

        // The subnet table in view, as Python's ipaddress splits the block.
        {u"cidr split"_s, K::cidr, u"Subnet\tFirst\tLast\tHosts\n192.168.10.0/26"_s,
         draft(K::cidr, &D::extra, u"26"_s)},
        // The Replace tab's text, as Python's re.sub(pattern, r"<\g<0>>", text) writes it.
        {u"regex replace"_s, K::regex, u"Contact <ada@example.com> or <ben@example.org> for access.\nSupport: <help@example.net>"_s,
         [](QelvarWorkspace &w) {
             w.regex().setTab(1);
             w.regex().setReplacement(u"<$&>"_s);
         }},
        // The problems of the first file, not the comparison.
        {u"envDiff validate"_s, K::envDiff, u"APP_ENV is set twice"_s,
         [](QelvarWorkspace &w) {
             QelDevOpsViewState::shared().setEnvMode(1);
             w.workbench().setText(u"APP_ENV=staging\nAPP_ENV=production\nbad key=1\n"_s, K::envDiff);
         }},
        // Of a stream, the document in view converted to JSON, as the screen shows it.
        {u"yaml stream"_s, K::yaml, u"{\n  \"a\": 1\n}"_s,
         [](QelvarWorkspace &w) {
             w.yaml().setTarget(QelFormatterTarget::json);
             w.yaml().setText(u"a: 1\n---\nb: 2\n"_s);
         }},
        // The ASN.1 tab: openssl asn1parse's prime256v1.
        {u"pem asn1"_s, K::pem, u"OBJECT IDENTIFIER: 1.2.840.10045.3.1.7"_s, draft(K::pem, &D::choice, 1)},
        // The parts and the query table, as Python's urllib.parse splits the sample.
        {u"url query"_s, K::url, u"Port: 8443\nPath: /search\nFragment: #results\n\nKey\tValue\tDecoded\nq\tquillbox+sample\tquillbox sample"_s},
        // The chosen scope's block alone: Python's quote_plus(url, safe="").
        {u"url encode form"_s, K::url,
         u"https%3A%2F%2Fwww.example.com%3A8443%2Fsearch%3Fq%3Dquillbox%2Bsample%26page%3D2%26sort%3Drecent%23results"_s,
         [](QelvarWorkspace &w) {
             w.utility().setUrlMode(1);
             w.utility().setUrlScope(2);
         }},
        // The table of a search, every code of the class RFC 9110 names.
        {u"httpStatus redirect"_s, K::httpStatus, u"301\tMoved Permanently"_s, draft(K::httpStatus, &D::text, u"redirect"_s)},
        // The tree's rows as the card lists them.
        {u"toml tree"_s, K::toml, u"host \"api.example.com\""_s,
         [](QelvarWorkspace &w) { w.workbench().toggleFlag(K::toml, u"toml.tree"_s, false); }},
        // The plaintext alone, without its row's label.
        {u"crypto decrypt"_s, K::crypto, u"attack at dawn"_s,
         [](QelvarWorkspace &w) {
             QelCryptoModel &crypto = w.crypto();
             crypto.setKey(QString(64, u'a'));
             crypto.setNonce(QString(24, u'b'));
             crypto.setMode(1);
             crypto.setInput(u"attack at dawn"_s);
             const QString sealed = crypto.outputText().section(u'\n', 0, 0).section(u": "_s, 1);
             crypto.setMode(2);
             crypto.setInput(sealed);
         }},
    };
    return all;
}

} // namespace

void TestAllScreens::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir->filePath(u"defaults.ini"_qs));
    m_workspace = std::make_unique<QelvarWorkspace>(m_defaults.get());
    m_workspace->setClipboard(&m_clipboard);
    m_coordinator = std::make_unique<WorkspaceCoordinator>();
    m_view = std::make_unique<QelvarShellView>(*m_workspace, *m_coordinator, [](const QUrl &) {});
    QelEnvironment::set<QelClipboardKey>(m_view.get(), &m_clipboard);
    m_view->resize(1200, 800);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestAllScreens::cleanupTestCase()
{
    m_view.reset();
    m_coordinator.reset();
    m_workspace.reset();
    m_defaults.reset();
    m_dir.reset();
}

void TestAllScreens::everyToolIsInTheTable()
{
    QList<ToolKind> listed;
    for (const Expected &row : expectations())
        listed.append(row.tool);
    QList<ToolKind> catalogue;
    for (const QelToolInfo &row : QelToolInfo::ordered())
        catalogue.append(row.id);
    QCOMPARE(listed.first(catalogue.size()), catalogue);
}

void TestAllScreens::copyAndSaveGiveTheShownResult_data()
{
    QTest::addColumn<ToolKind>("tool");
    QTest::addColumn<QString>("contains");
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<QString>("echoes");
    for (const Expected &row : expectations())
        QTest::addRow("%s", qPrintable(row.name)) << row.tool << row.contains << row.prepare << row.echoes;
}

void TestAllScreens::copyAndSaveGiveTheShownResult()
{
    QFETCH(ToolKind, tool);
    QFETCH(QString, contains);
    QFETCH(Prepare, prepare);
    QFETCH(QString, echoes);
    QelvarWorkspace &w = *m_workspace;
    w.selectTool(tool);
    QVERIFY(m_view->screen(tool));
    QCOMPARE(m_view->currentPage(), m_view->screen(tool));
    w.loadSample();
    if (prepare)
        prepare(w);

    // Save Output waits for the tool's background work; Copy Output then gives the same bytes.
    const QFuture<QString> saved = w.outputForSaving();
    QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 20000);
    const QString output = w.outputText();
    QVERIFY(!output.isEmpty());
    QCOMPARE(saved.result(), output);
    m_clipboard.text.reset();
    w.copyOutput();
    QCOMPARE(m_clipboard.text.value_or(QString()), output);
    if (echoes.isEmpty())
        QVERIFY2(output.trimmed() != QelToolRows::input(w, tool).trimmed(), qPrintable(output.left(200)));
    QVERIFY2(output.contains(contains), qPrintable(output.left(400)));
}

QTEST_MAIN(TestAllScreens)
#include "tst_allscreens.moc"
