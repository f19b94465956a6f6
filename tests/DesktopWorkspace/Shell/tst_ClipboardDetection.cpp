/*
 * Checks which clipboard text the detector recognises, what it proposes for it, and which contents
 * and apps are left alone. Tokens are built from readable JSON by small helpers, and a fixed time
 * is handed to the detector so that expiry texts come out the same on every run. Switches, the
 * action and the ignored apps live in a settings store that is made anew before each test row and
 * passed in as an argument. The token, line and marker checks call the detector without that
 * store.
 */
#include "DesktopWorkspace/Shell/ClipboardDetection.h"
#include "HostPlatform/UserDefaults.h"

#include <QMimeData>
#include <QTimeZone>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;
namespace Settings = ClipboardDetectionSettings;

namespace {

// Shared by expiringIn() and the detector calls. With the real clock, a text such as "Expires in
// 29 s" would depend on how fast the test runs.
const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());

QString base64url(const QByteArray &json)
{
    // The pieces of a token use the URL-safe alphabet and carry no "=" padding.
    return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString token(const QByteArray &header, const QByteArray &payload)
{
    // The third piece is constant, not computed from the other two, so the rows differ in header
    // and payload alone.
    return base64url(header) + u'.' + base64url(payload) + u".c2ln"_s;
}

// Negative seconds give a past expiry: -50 * 3600 is -180,000, so exp becomes 1,699,820,000.
QByteArray expiringIn(qint64 seconds)
{
    return "{\"sub\":\"a\",\"exp\":" + QByteArray::number(now.toSecsSinceEpoch() + seconds) + "}";
}

} // namespace

class tst_ClipboardDetection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_defaults.reset(); }
    void proposals_data();
    void proposals();
    void sizeLimit();
    void logsNeedTheirSwitch();
    void tokenSummaries_data();
    void tokenSummaries();
    void lineDetails_data();
    void lineDetails();
    void storedSettings();
    void ignoredAppsFallBack_data();
    void ignoredAppsFallBack();
    void markedContentIsIgnored_data();
    void markedContentIsIgnored();

private:
    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it, while the directory that holds its file
    // still exists.
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
};

void tst_ClipboardDetection::init()
{
    // Qt Test calls init() before each data row, not just once per function. The counter names the
    // files 1.ini, 2.ini and so on, so a value stored by one row can't be read by the next.
    static int file = 0;
    m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir.filePath(QString::number(++file) + u".ini"_s));
}

void tst_ClipboardDetection::proposals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("verb");
    QTest::addColumn<int>("from"); // -1: no conversion
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("title");
    QTest::addRow("yaml") << u"name: box\nsize: 36\ntags:\n  - a"_s << u"Open"_s << 2 << 0 << u"Convert to JSON"_s;
    QTest::addRow("json") << u"{\"a\": 1, \"b\": {\"c\": 2}}"_s << u"Open"_s << 1 << 1 << u"Convert to YAML"_s;
    QTest::addRow("csv") << u"id,name,size\n1,box,36\n2,lid,12"_s << u"Open"_s << -1 << 0 << QString();
    QTest::addRow("curl") << u"curl -X POST https://api.example.com/v1/items"_s << u"Inspect"_s << -1 << 0 << QString();
}

void tst_ClipboardDetection::proposals()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, title);
    const auto detection = ClipboardDetector::detect(text, now, *m_defaults);
    QVERIFY(detection);
    QTEST(detection->verb, "verb");
    QCOMPARE(detection->conversion.has_value(), from >= 0);
    // Dereferencing an empty optional is undefined, so the contents are compared just for rows
    // that expect a conversion. In the other rows "to" and "title" are fillers.
    if (from >= 0)
        QCOMPARE(*detection->conversion, (ClipboardConversion{from, to, title}));
    QVERIFY(!detection->toolID.isEmpty() && !detection->toolName.isEmpty() && !detection->iconKey().isEmpty());
}

void tst_ClipboardDetection::sizeLimit()
{
    QString text = u"{\"a\":\""_s;
    // The right side is worked out while text still holds its 6 opening characters: 1,000,000 - 6
    // - 2 gives 999,992 x's, and the two closing characters make exactly 1,000,000, which is still
    // accepted.
    text += QString(1'000'000 - text.size() - 2, u'x') + u"\"}"_s;
    QVERIFY(ClipboardDetector::detect(text, now, *m_defaults));
    // Index 6 lies just inside the string value, so the text stays valid JSON. At 1,000,001
    // characters, its length alone explains the refusal.
    text.insert(6, u'y');
    QVERIFY(!ClipboardDetector::detect(text, now, *m_defaults));
}

void tst_ClipboardDetection::logsNeedTheirSwitch()
{
    const QString logs = u"2024-05-01T10:00:00Z ERROR db timeout\n2024-05-01T10:00:01Z INFO retry\n"
                         "2024-05-01T10:00:02Z WARN slow"_s;
    QVERIFY(!ClipboardDetector::detect(logs, now, *m_defaults));
    // The text stays the same, so the switch is what turns the refusal into a detection.
    Settings::setEnabled(Settings::Category::logs, true, *m_defaults);
    QVERIFY(ClipboardDetector::detect(logs, now, *m_defaults));
}

void tst_ClipboardDetection::tokenSummaries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("summary");
    const QByteArray hs256 = "{\"alg\":\"HS256\",\"typ\":\"JWT\"}";
    // 90 s is 1.5 min and shows as 2, so minutes are not cut down to the whole number below.
    QTest::addRow("90 s ahead") << token(hs256, expiringIn(90)) << u"Expires in 2 min"_s;
    QTest::addRow("29 s ahead") << token(hs256, expiringIn(29)) << u"Expires in 29 s"_s;
    // 50 h is 2 days and 2 h; the rest is dropped from the text.
    QTest::addRow("50 h ago") << token(hs256, expiringIn(-50 * 3600)) << u"Expired 2 days ago"_s;
    QTest::addRow("no expiry") << token(hs256, "{\"sub\":\"a\"}") << u"No expiry \u00b7 HS256"_s;
    QTest::addRow("bearer") << u"Bearer  "_s + token(hs256, expiringIn(29)) << u"Expires in 29 s"_s;
    // The payload is valid JSON here, but an array has no claims to read, so no summary is
    // expected.
    QTest::addRow("payload not an object") << token(hs256, "[1]") << QString();
    QTest::addRow("two pieces") << u"a.b"_s << QString();
}

void tst_ClipboardDetection::tokenSummaries()
{
    QFETCH(QString, text);
    // A missing summary is compared as an empty string, which is how the rows write "none".
    QTEST(ClipboardDetector::jwtSummary(text, now).value_or(QString()), "summary");
}

void tst_ClipboardDetection::lineDetails_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("suffix");
    QTest::addRow("one line") << u"a: 1"_s << u" \u00b7 1 line"_s;
    // Empty lines don't count: the text has four line breaks but two lines with content.
    QTest::addRow("blank lines") << u"a: 1\n\n\nb: 2\n"_s << u" \u00b7 2 lines"_s;
    QTest::addRow("crlf is one piece") << u"a: 1\r\nb: 2\r\n"_s << u" \u00b7 2 lines"_s;
    QTest::addRow("array of numbers") << u"[1, 2, 3]"_s << u" \u00b7 1 line"_s;
}

void tst_ClipboardDetection::lineDetails()
{
    QFETCH(QString, text);
    QFETCH(QString, suffix);
    // The JSON target is passed for every row, even where the text is YAML, so the check is
    // limited to the line count at the end.
    const QString detail = ClipboardDetector::detail(QelPasteTarget::json, text, now);
    QVERIFY2(detail.endsWith(suffix), qPrintable(detail));
    // Keys are counted per object, repeats included: 3 + 3 gives 6. A bare number has none.
    QCOMPARE(ClipboardDetector::jsonKeyCount(u"[{\"a\":1,\"b\":2,\"c\":3},{\"a\":1,\"b\":2,\"c\":3}]"_s), 6);
    QCOMPARE(ClipboardDetector::jsonKeyCount(u"5"_s), 0);
}

void tst_ClipboardDetection::storedSettings()
{
    for (Settings::Category category : Settings::allCategories)
        QCOMPARE(Settings::isEnabled(category, *m_defaults), category != Settings::Category::logs);
    QCOMPARE(Settings::action(*m_defaults), Settings::Action::prompt);
    // Stored names are matched by exact case, so "OPEN" is unknown and the action falls back to
    // prompt.
    m_defaults->setValue(u"quillbox.clipboard.action"_s, u"OPEN"_s);
    QCOMPARE(Settings::action(*m_defaults), Settings::Action::prompt);
    Settings::setAction(Settings::Action::open, *m_defaults);
    QCOMPARE(m_defaults->stringValue(u"quillbox.clipboard.action"_s), u"open"_s);
    Settings::setEnabled(Settings::Category::curl, false, *m_defaults);
    QCOMPARE(m_defaults->boolValue(u"quillbox.clipboard.detect.curl"_s), false);
    // A value that can't be read as a boolean leaves the category at its default, which is on for
    // this one.
    m_defaults->setValue(u"quillbox.clipboard.detect.encoded"_s, u"maybe"_s);
    QVERIFY(Settings::isEnabled(Settings::Category::encoded, *m_defaults));

    QCOMPARE(Settings::ignoredApps(*m_defaults), Settings::defaultIgnoredApps());
    QVERIFY(Settings::isIgnored(u"com.apple.keychainaccess"_s, *m_defaults));
    QVERIFY(!Settings::isIgnored(u"COM.APPLE.KEYCHAINACCESS"_s, *m_defaults));
    QVERIFY(!Settings::isIgnored(std::nullopt, *m_defaults));
    const QList<Settings::IgnoredApp> mine{{u"org.keepassxc.KeePassXC"_s, u"KeePassXC"_s}};
    Settings::setIgnoredApps(mine, *m_defaults);
    // The next line opens a second store on the same file, so the list has to be written to disk
    // first.
    m_defaults->settings()->sync();
    QCOMPARE(Settings::ignoredApps(HostPlatform::UserDefaults(m_defaults->settings()->fileName())), mine);
    // A stored empty list is a choice of its own and must not bring the default apps back, unlike
    // a missing value.
    Settings::setIgnoredApps({}, *m_defaults);
    QVERIFY(Settings::ignoredApps(*m_defaults).isEmpty());
    QVERIFY(!Settings::isIgnored(u"com.apple.keychainaccess"_s, *m_defaults));
}

void tst_ClipboardDetection::ignoredAppsFallBack_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addRow("not json") << QByteArray("[{");
    // One incomplete entry discards the stored list as a whole: the result is the defaults, not an
    // empty list.
    QTest::addRow("entry without a name") << QByteArray("[{\"bundleID\":\"a.b\"}]");
    QTest::addRow("not an array") << QByteArray("{}");
}

void tst_ClipboardDetection::ignoredAppsFallBack()
{
    QFETCH(QByteArray, stored);
    m_defaults->setValue(u"quillbox.clipboard.ignoredApps"_s, stored);
    QCOMPARE(Settings::ignoredApps(*m_defaults), Settings::defaultIgnoredApps());
}

void tst_ClipboardDetection::markedContentIsIgnored_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ignored");
    // The presence of the format is enough for these three markers, hence the empty data. The KDE
    // hint below is judged by its value.
    QTest::addRow("concealed") << u"org.nspasteboard.ConcealedType"_s << QByteArray() << true;
    QTest::addRow("transient") << u"org.nspasteboard.TransientType"_s << QByteArray() << true;
    QTest::addRow("generated") << u"org.nspasteboard.AutoGeneratedType"_s << QByteArray() << true;
    QTest::addRow("kde secret") << u"x-kde-passwordManagerHint"_s << QByteArray("secret") << true;
    QTest::addRow("kde other hint") << u"x-kde-passwordManagerHint"_s << QByteArray("none") << false;
    QTest::addRow("plain text") << u"text/plain"_s << QByteArray("x") << false;
}

void tst_ClipboardDetection::markedContentIsIgnored()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, data);
    QMimeData content;
    content.setText(u"hunter2"_s);
    // In the "text/plain" row this replaces the text set above, so the content carries no marker
    // at all.
    content.setData(format, data);
    QTEST(ClipboardDetector::shouldIgnore(content), "ignored");
}

// QMimeData belongs to Qt Core, so these tests run without a GUI application or a display.
QTEST_GUILESS_MAIN(tst_ClipboardDetection)
#include "tst_ClipboardDetection.moc"
