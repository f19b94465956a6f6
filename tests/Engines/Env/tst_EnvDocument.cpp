/*
 * Checks how KEY=value text is read into entries and warnings, which names count as secret, and
 * how the entries come out as YAML and JSON. Parse results are flattened to one string per
 * document, so a row checks names, line numbers, values and order together. The render tests pass
 * a parsed document straight to render(), whose last argument says whether secret values are
 * shown. The value type rules tested at the end match the choice between plain and quoted values
 * in that output.
 */
#include "Engines/Env/EnvDocument.h"
#include "Engines/Secrets/PasteSecretMask.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// Gives for example "A@1=1|B@2=x". The value is filled in last, so a "%1" inside it is not taken
// for a place marker.
QString entriesText(const QList<EnvEntry> &entries)
{
    QStringList parts;
    for (const EnvEntry &entry : entries)
        parts.append(QStringLiteral("%1@%2=%3").arg(entry.name).arg(entry.lineNumber).arg(entry.value));
    return parts.join(u'|');
}

// The mask has a fixed length: the tests expect these eight bullets even for the one-character
// password "x", so it does not tell how long the value is.
const QString kMask = u"\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"_s;

} // namespace

class tst_EnvDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parses_data();
    void parses();
    void duplicates();
    void secrets_data();
    void secrets();
    void renderYAML();
    void renderJSON();
    void valueTypes_data();
    void valueTypes();
};

void tst_EnvDocument::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QStringList>("warnings");

    QTest::addRow("empty") << QString() << QString() << QStringList();
    QTest::addRow("comments and blanks") << u"# a\n\n   \n\t# b"_s << QString() << QStringList();
    QTest::addRow("export with comment")
        << u"export API_URL=https://host/v1 # prod"_s << u"API_URL@1=https://host/v1"_s << QStringList();
    QTest::addRow("export with tab") << u"export\tA=1"_s << u"A@1=1"_s << QStringList();
    // This row and the next differ only in their quotes: between double quotes \n becomes a line
    // break, between single quotes it stays a backslash and an n.
    QTest::addRow("double-quoted escapes") << u"A=\"a\\nb\""_s << u"A@1=a\nb"_s << QStringList();
    QTest::addRow("single quotes literal") << u"A='a\\nb'"_s << u"A@1=a\\nb"_s << QStringList();
    QTest::addRow("text after closing quote dropped") << u"A=\"x\" # c"_s << u"A@1=x"_s << QStringList();
    QTest::addRow("escaped quote does not close") << u"A=\"x\\\"y\""_s << u"A@1=x\"y"_s << QStringList();
    // bash and .env readers alike start a comment only at a "#" after a blank.
    QTest::addRow("hash right after = is the value") << u"KEY=#x"_s << u"KEY@1=#x"_s << QStringList();
    // As bash sources the file: quotes joined, earlier names expanded, single quotes literal.
    QTest::addRow("shell quoting") << u"MSG='it'\\''s literal $HOME'\nAPP_HOME=/srv/shop\nDATA=${APP_HOME}/data"_s
                                   << u"MSG@1=it's literal $HOME|APP_HOME@2=/srv/shop|DATA@3=/srv/shop/data"_s << QStringList();
    // The "#" follows a slash and not a blank, so it belongs to the value.
    QTest::addRow("fragment kept") << u"URL=scheme://host/#frag"_s << u"URL@1=scheme://host/#frag"_s << QStringList();
    QTest::addRow("multi-line value")
        << u"A=1\nB=2\nC=\"one\n  two\nthree\"\nD=4"_s << u"A@1=1|B@2=2|C@3=one\n  two\nthree|D@6=4"_s << QStringList();
    // Between double quotes a backslash before a line break joins the lines, as bash reads it.
    QTest::addRow("escaped line break")
        << u"A=\"x\\\n\"\nB=1"_s << u"A@1=x|B@3=1"_s << QStringList();
    // The Environment Variables tool reads the same: bash refuses the file from that line on.
    QTest::addRow("unclosed quote spoils only its line")
        << u"A=1\nB=\"open\nC=3\nD=4"_s << u"A@1=1|B@2=\"open|C@3=3|D@4=4"_s << QStringList{u"Line 2: unclosed quote."_s};
    // A bad line is skipped with a warning and reading goes on. A missing "=" has its own message,
    // while an empty name before "=" counts as an invalid name.
    QTest::addRow("bad names")
        << u"1BAD=x\nMY-VAR=x\nNOEQUALS\n = x\nOK=1"_s << u"OK@5=1"_s
        << QStringList{u"Line 1: invalid variable name."_s, u"Line 2: invalid variable name."_s,
                       u"Line 3: expected KEY=value."_s, u"Line 4: invalid variable name."_s};
    // The carriage return must not end up in the value, and the final line break adds neither an
    // entry nor a warning.
    QTest::addRow("crlf") << u"A=1\r\nB=2\r\n"_s << u"A@1=1|B@2=2"_s << QStringList();
}

void tst_EnvDocument::parses()
{
    QFETCH(QString, text);
    const EnvDocument document = EnvDocument::parse(text);
    // QTEST compares with the column of that name in the current row, so no QFETCH is needed for
    // it.
    QTEST(entriesText(document.entries), "entries");
    QTEST(document.warnings, "warnings");
}

void tst_EnvDocument::duplicates()
{
    const EnvDocument document = EnvDocument::parse(u"A=1\nB=x\n\nA=2"_s);
    // The last assignment takes over the place of the first but brings its own line number, so
    // entries are not sorted by line. The source list keeps all three assignments in file order.
    QCOMPARE(entriesText(document.entries), u"A@4=2|B@2=x"_s);
    QCOMPARE(entriesText(document.sourceEntries), u"A@1=1|B@2=x|A@4=2"_s);
    QCOMPARE(document.warnings, QStringList{u"Line 4: A is defined twice. The last value wins."_s});
}

void tst_EnvDocument::secrets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("secret");
    QTest::addRow("password") << u"DB_PASSWORD"_s << true;
    QTest::addRow("camel token") << u"githubToken"_s << true;
    QTest::addRow("dashed api key") << u"X-API-KEY"_s << true;
    QTest::addRow("client secret") << u"OAUTH_CLIENT_SECRET"_s << true;
    // A match anywhere in the name is enough: "TOKEN" inside a longer word already makes it
    // secret.
    QTest::addRow("substring") << u"TOKENIZER_MODE"_s << true;
    QTest::addRow("plain") << u"PORT"_s << false;
}

void tst_EnvDocument::secrets()
{
    QFETCH(QString, name);
    QTEST(WorkspaceFeature::PasteSecretMask::isSecretNamed(name), "secret");
}

void tst_EnvDocument::renderYAML()
{
    // Only values that read as a number or Boolean stay bare. 08080 is quoted, which keeps its
    // leading zero.
    QCOMPARE(EnvDocument::render(EnvDocument::parse(u"PORT=8080\nDEBUG=true\nNAME=web\nZIP=08080"_s),
                                 EnvRenderFormat::yaml, true),
             u"PORT: 8080\nDEBUG: true\nNAME: \"web\"\nZIP: \"08080\""_s);

    // Three ways to be secret: by name, by a password in the URL's user part, and by a token in
    // its query. The last line has none of them.
    const EnvDocument secret = EnvDocument::parse(
        u"DB_PASSWORD=x\nDATABASE_URL=postgres://app:hunter2@db:5432/main?sslmode=require\n"
        "HOOK=https://h/x?token=abc&b=2\nSITE=https://example.com/a/b"_s);
    // A secret name hides the whole value behind bullets. In a URL only the secret part becomes
    // ****, so user, host and the other parameters stay readable.
    QCOMPARE(EnvDocument::render(secret, EnvRenderFormat::yaml, false),
             u"DB_PASSWORD: \""_s + kMask + u"\"\nDATABASE_URL: \"postgres://app:****@db:5432/main?sslmode=require\"\n"
             "HOOK: \"https://h/x?token=****&b=2\"\nSITE: \"https://example.com/a/b\""_s);
    QCOMPARE(EnvDocument::render(secret, EnvRenderFormat::yaml, true).split(u'\n').first(), u"DB_PASSWORD: \"x\""_s);
    // The count covers secrets found in values as well as in names: DB_PASSWORD, DATABASE_URL and
    // HOOK.
    QCOMPARE(EnvDocument::secretCount(secret.entries), 3);
    // The unquoted value keeps its inner quotes and final backslash as written, and rendering then
    // escapes each of them for YAML.
    QCOMPARE(EnvDocument::render(EnvDocument::parse(u"Q=say \"hi\"\\"_s), EnvRenderFormat::yaml, true),
             u"Q: \"say \\\"hi\\\"\\\\\""_s);
}

void tst_EnvDocument::renderJSON()
{
    const QString json = EnvDocument::render(EnvDocument::parse(u"PORT=8080\nDEBUG=false\nBIG=123456789012345678901234567890\n"
                                                                "DB_PASSWORD=x\nPATH_X=/a/b"_s),
                                             EnvRenderFormat::json, false);
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(json.toUtf8(), &error).object();
    // A failed parse would give an empty object, so the error is checked before the members.
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(object.value(u"PORT"_s), QJsonValue(8080));
    QCOMPARE(object.value(u"DEBUG"_s), QJsonValue(false));
    QCOMPARE(object.value(u"DB_PASSWORD"_s), QJsonValue(kMask));
    // QJsonObject sorts its keys itself, so this shows only which members exist. Their order has
    // to be checked on the raw text.
    QCOMPARE(object.keys(), (QStringList{u"BIG"_s, u"DB_PASSWORD"_s, u"DEBUG"_s, u"PATH_X"_s, u"PORT"_s}));
    // The members come sorted, long numbers keep their digits and slashes stay.
    QVERIFY(json.indexOf(u"\"BIG\""_s) < json.indexOf(u"\"PORT\""_s));
    // Also checked on the raw text: QJsonValue reads a number this large as a double, which cannot
    // hold 30 digits.
    QVERIFY(json.contains(u"123456789012345678901234567890"_s));
    // JSON may also write a slash as \/, and parsing would hide the difference.
    QVERIFY(json.contains(u"\"/a/b\""_s));
    QVERIFY(json.contains(u'\n'));
}

void tst_EnvDocument::valueTypes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("type");
    QTest::addRow("true") << u"true"_s << u"bool"_s;
    // Only the lower-case spelling is a Boolean, as in JSON.
    QTest::addRow("True") << u"True"_s << u"string"_s;
    QTest::addRow("integer") << u"-12"_s << u"number"_s;
    QTest::addRow("exponent") << u"1.5e3"_s << u"number"_s;
    // JSON's number grammar allows neither leading zeros nor a plus sign, so such values stay
    // strings and keep their exact text.
    QTest::addRow("leading zeros") << u"007"_s << u"string"_s;
    QTest::addRow("plus") << u"+1"_s << u"string"_s;
    // Well formed, but past the largest double of about 1.8e308, so it is not treated as a number.
    QTest::addRow("overflow") << u"1e999"_s << u"string"_s;
    QTest::addRow("nan") << u"NaN"_s << u"string"_s;
}

void tst_EnvDocument::valueTypes()
{
    QFETCH(QString, value);
    QTEST(EnvDocument::valueType(value), "type");
}

// No application object is created, so what these tests call must work without one.
QTEST_APPLESS_MAIN(tst_EnvDocument)
#include "tst_EnvDocument.moc"
