/*
 * Checks what each page of the workspace hands over as input for the AI: its kind, its sources
 * with their roles, and its metadata. A table of rows puts a page into a given state and compares
 * aiInput() with the exact expected value. Further tests plant secrets and search the pages' input
 * for them, and follow the aiInputMayHaveChanged signal, including for token text that is prepared
 * on a thread pool. The last one draws a password into an image, has it recognised and checks that
 * the text handed over is masked. The expected texts are compared literally, so a change of
 * wording in the workspace has to be repeated here.
 */
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "DesktopWorkspace/Tools/Convert/QelTextConvertState.h"
#include "DesktopWorkspace/Tools/Convert/QelUnitCompute.h"
#include "DesktopWorkspace/Tools/OCR/QelOCRModel.h"
#include "Engines/Secrets/QelSecretFinder.h"
#include "HostPlatform/UserDefaults.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <functional>
#include <memory>

using namespace DesktopWorkspace;
using Role = QelAISource::Role;
using Metadata = QMap<QString, QString>;
using Setup = std::function<void(QelvarWorkspace &)>;
using Sources = QList<QelAISource>;

// Makes the function type known to Qt's meta-type system, through which addColumn and QFETCH carry
// a column's value.
Q_DECLARE_METATYPE(Setup)

namespace {

// JWT segments use the URL-safe alphabet without padding. The 13 bytes of {"sub":"bob"}, for
// example, give 20 characters with two padding signs, and 18 here.
QString base64URL(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Kept apart from the token so that the leak test can search for the signature by itself. It must
// stay above the token: these globals are initialised in the order they are written, and the token
// is built from it.
const QString tokenSignature = u"c2lnbmF0dXJlLW9mLXRoZS10b2tlbg"_qs;
const QString token = base64URL(R"({"alg":"HS256","typ":"JWT"})") + u'.' + base64URL(R"({"sub":"ada","exp":4102444800})")
                      + u'.' + tokenSignature;

// The zone of the machine running the test, so that rows expecting the system zone hold wherever
// they run.
QString systemZone()
{
    return QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

} // namespace

class tst_QelvarWorkspaceAIInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir->filePath(u"defaults.ini"_qs));
        m_workspace = std::make_unique<QelvarWorkspace>(m_defaults.get());
    }
    void cleanup()
    {
        m_workspace.reset();
        m_defaults.reset();
        m_dir.reset();
    }

    // Fills the table for rows(). Qt Test calls this before init(), so there may be no workspace
    // yet: each row only stores a function that sets the page up later, and nothing here may call
    // w().
    void rows_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Sources>("sources");
        QTest::addColumn<Metadata>("metadata");
        // Chooses the tool first and fills it afterwards. The order matters because choosing a
        // tool can itself set a mode, which a row may then override. Both arguments are captured
        // by value, since the stored function runs long after this call has returned.
        const auto page = [](ToolKind kind, std::function<void(QelvarWorkspace &)> fill = {}) {
            return Setup([kind, fill](QelvarWorkspace &w) {
                w.selectTool(kind);
                // A row may come without a fill function, as the OCR row does, and calling an
                // empty std::function would throw.
                if (fill)
                    fill(w);
            });
        };
        const auto utility = [&](ToolKind kind, const QString &text) {
            return page(kind, [kind, text](QelvarWorkspace &w) { w.utility().setInput(kind, text); });
        };

        QTest::addRow("json") << page(ToolKind::json, [](QelvarWorkspace &w) { w.json().setText(u"{\"a\":1}"_qs); })
                              << u"JSON"_qs << Sources{{Role::input, u"{\"a\":1}"_qs}} << Metadata{};
        QTest::addRow("yaml formatter") << page(ToolKind::yaml, [](QelvarWorkspace &w) { w.yaml().setText(u"a: 1"_qs); })
                                        << u"YAML"_qs << Sources{{Role::input, u"a: 1"_qs}} << Metadata{};
        QTest::addRow("xml formatter") << page(ToolKind::xml, [](QelvarWorkspace &w) { w.xml().setText(u"<a/>"_qs); })
                                       << u"XML"_qs << Sources{{Role::input, u"<a/>"_qs}} << Metadata{};

        // A: the decoder hands over header and claims, never the signature.
        QTest::addRow("jwt decoded")
            << page(ToolKind::jwt, [](QelvarWorkspace &w) { w.jwt().setMode(0); w.jwt().setToken(token); }) << u"JWT"_qs
            << Sources{{Role::input, u"{\"header\":{\"alg\":\"HS256\",\"typ\":\"JWT\"},\"claims\":{\"sub\":\"ada\",\"exp\":4102444800}}"_qs}}
            << Metadata{};
        QTest::addRow("jwt empty token")
            << page(ToolKind::jwt, [](QelvarWorkspace &w) { w.jwt().setMode(0); w.jwt().setToken(QString()); }) << u"JWT"_qs
            << Sources{{Role::input, u"No decoded claims supplied. Signing and verification keys are omitted."_qs}} << Metadata{};
        // Blank is not the same as empty: three spaces count as a token that cannot be decoded,
        // while the empty string in the row above counts as no token at all.
        QTest::addRow("jwt spaces")
            << page(ToolKind::jwt, [](QelvarWorkspace &w) { w.jwt().setMode(0); w.jwt().setToken(u"   "_qs); }) << u"JWT"_qs
            << Sources{{Role::input, u"JWT could not be decoded. No token, signature or key supplied."_qs}} << Metadata{};
        // The builder hands over the claims as typed, and the metadata says what they are for.
        QTest::addRow("jwt builder")
            << page(ToolKind::jwtBuilder, [](QelvarWorkspace &w) { w.jwt().setMode(1); w.jwt().setClaims(u"{\"sub\":1}"_qs); })
            << u"JWT"_qs << Sources{{Role::input, u"{\"sub\":1}"_qs}}
            << Metadata{{u"purpose"_qs, u"JWT signing claims; keys are omitted"_qs}};

        // Both diff tools read the same model. The empty left side is still listed as a source, so
        // "before" and "after" always come as a pair.
        for (ToolKind kind : {ToolKind::diff, ToolKind::structuredDiff})
            QTest::addRow("%s", qPrintable(kind.rawValue()))
                << page(kind, [](QelvarWorkspace &w) { w.diff().setOriginal(QString()); w.diff().setModified(u"b"_qs); })
                << u"Diff"_qs << Sources{{Role::before, QString()}, {Role::after, u"b"_qs}} << Metadata{};
        // With no specification text set, the built-in sample is what the page hands over.
        QTest::addRow("openapi sample") << page(ToolKind::openAPI, [](QelvarWorkspace &w) { w.api().setSpecText(std::nullopt); })
                                        << u"OpenAPI"_qs << Sources{{Role::input, QelAPIModel::sampleSpec()}} << Metadata{};

        // B: the typed text, key and nonce never; only whether a key and a nonce were given.
        QTest::addRow("hash") << page(ToolKind::crypto, [](QelvarWorkspace &w) { w.crypto().setMode(0); w.crypto().setInput(u"typed"_qs); })
                              << u"Crypto"_qs
                              << Sources{{Role::input, u"Mode: Hash\nAvailable algorithms: MD5, SHA-1, SHA-256, SHA-384, SHA-512. No source data supplied."_qs}}
                              << Metadata{};
        // The two answers are tested crosswise: here the key is empty and the nonce given, in the
        // decrypt row it is the other way round. Mixing up the two would fail both rows.
        QTest::addRow("encrypt") << page(ToolKind::crypto, [](QelvarWorkspace &w) {
            w.crypto().setMode(1);
            w.crypto().setKey(QString());
            w.crypto().setNonce(u"n"_qs);
        }) << u"Crypto"_qs
                                 << Sources{{Role::input, u"Mode: Encrypt\nAlgorithm: AES-256-GCM\nKey supplied: false\nCustom nonce supplied: true"_qs}}
                                 << Metadata{};
        QTest::addRow("decrypt") << page(ToolKind::crypto, [](QelvarWorkspace &w) { w.crypto().setMode(2); w.crypto().setKey(u"k"_qs); })
                                 << u"Crypto"_qs
                                 << Sources{{Role::input, u"Mode: Decrypt\nAlgorithm: AES-256-GCM\nKey supplied: true\nCustom nonce supplied: false"_qs}}
                                 << Metadata{};
        QTest::addRow("curl") << page(ToolKind::curl, [](QelvarWorkspace &w) { w.curl().setText(u"curl x"_qs); }) << u"cURL"_qs
                              << Sources{{Role::input, u"curl x"_qs}} << Metadata{};
        QTest::addRow("logs") << page(ToolKind::logs, [](QelvarWorkspace &w) { w.logs().setText(u"ERROR x"_qs); }) << u"Logs"_qs
                              << Sources{{Role::input, u"ERROR x"_qs}} << Metadata{};

        // C: what is generated is never handed over.
        QTest::addRow("password generator") << page(ToolKind::generators, [](QelvarWorkspace &w) {
            // The count told is not the one that was set: 1 becomes 5 for passwords, and in the
            // next row 0 becomes 1 for UUIDs.
            w.generators().setType(QelGeneratorModel::Kind::password);
            w.generators().set(&QelGeneratorOptions::count, 1);
        }) << u"Generators"_qs
                                            << Sources{{Role::input, u"Generator: Password\nRequested count: 5\nGenerated values and HMAC keys are omitted."_qs}}
                                            << Metadata{};
        // No generator type is set here: choosing the UUID page has to select it, or the text
        // would name another generator.
        QTest::addRow("uuid page") << page(ToolKind::uuid, [](QelvarWorkspace &w) { w.generators().set(&QelGeneratorOptions::count, 0); })
                                   << u"Generators"_qs
                                   << Sources{{Role::input, u"Generator: UUID\nRequested count: 1\nGenerated values and HMAC keys are omitted."_qs}}
                                   << Metadata{};

        // D: flags sorted, no separator; the replacement is not given.
        QTest::addRow("regex flags") << page(ToolKind::regex, [](QelvarWorkspace &w) {
            w.regex().setPattern(u"a+"_qs);
            w.regex().setText(u"aa"_qs);
            w.regex().setReplacement(u"secret replacement"_qs);
            // Only flags that are switched on count: m and g are on and i is off, which gives
            // "gm".
            w.regex().setFlags({{u'm', true}, {u'g', true}, {u'i', false}});
        }) << u"Regex"_qs << Sources{{Role::pattern, u"a+"_qs}, {Role::sample, u"aa"_qs}} << Metadata{{u"flags"_qs, u"gm"_qs}};
        // With nothing entered, both sources and the flags entry are still there, each with an
        // empty value.
        QTest::addRow("regex no flags") << page(ToolKind::regex, [](QelvarWorkspace &w) { w.regex().setFlags({}); })
                                        << u"Regex"_qs << Sources{{Role::pattern, QString()}, {Role::sample, QString()}}
                                        << Metadata{{u"flags"_qs, QString()}};
        // The text is passed on as it stands. "pem" is no certificate, and it is handed over all
        // the same.
        QTest::addRow("certificate") << page(ToolKind::certificate, [](QelvarWorkspace &w) { w.certificate().setText(u"pem"_qs); })
                                     << u"Certificate"_qs << Sources{{Role::input, u"pem"_qs}} << Metadata{};

        // E: escape mode always says all escapes; unescape names the chosen or detected kind.
        QTest::addRow("escape") << page(ToolKind::base64, [](QelvarWorkspace &w) {
            w.utility().setInput(ToolKind::base64, u"a&b"_qs);
            w.escape().setMode(0);
            w.escape().setFormat(QelEscape::Kind::url);
        }) << u"Encoding"_qs << Sources{{Role::input, u"a&b"_qs}}
                                << Metadata{{u"format"_qs, u"All escapes"_qs}, {u"mode"_qs, u"Escape"_qs}};
        // The text looks like a URL escape, but the chosen kind, Shell, is the one named.
        // Detection counts only when no kind is chosen, as in the next row, where the entities
        // lead to HTML.
        QTest::addRow("unescape chosen") << page(ToolKind::base64, [](QelvarWorkspace &w) {
            w.utility().setInput(ToolKind::base64, u"a%20b"_qs);
            w.escape().setMode(1);
            w.escape().setFormat(QelEscape::Kind::shell);
        }) << u"Encoding"_qs << Sources{{Role::input, u"a%20b"_qs}}
                                         << Metadata{{u"format"_qs, u"Shell"_qs}, {u"mode"_qs, u"Unescape"_qs}};
        QTest::addRow("unescape detected") << page(ToolKind::base64, [](QelvarWorkspace &w) {
            w.utility().setInput(ToolKind::base64, u"&lt;b&gt;"_qs);
            w.escape().setMode(1);
            w.escape().setFormat(std::nullopt);
        }) << u"Encoding"_qs << Sources{{Role::input, u"&lt;b&gt;"_qs}}
                                           << Metadata{{u"format"_qs, u"HTML"_qs}, {u"mode"_qs, u"Unescape"_qs}};

        QTest::addRow("url") << utility(ToolKind::url, u"https://a.test"_qs) << u"URL"_qs
                             << Sources{{Role::input, u"https://a.test"_qs}} << Metadata{};

        // F: the cron mode and zone, clamped; timestamp mode reads the date tool's text.
        QTest::addRow("cron zone below") << page(ToolKind::cron, [](QelvarWorkspace &w) {
            w.utility().setTimeMode(1);
            w.utility().setCronText(u"* * * * *"_qs);
            // An index below the list is clamped to its first entry, the system zone. The next
            // row's 9 lies past the end and gives the last entry, Asia/Tokyo.
            w.utility().setCronZone(-1);
        }) << u"Date & Time"_qs << Sources{{Role::input, u"* * * * *"_qs}}
                                         << Metadata{{u"mode"_qs, u"Cron"_qs}, {u"timezone"_qs, systemZone()}};
        QTest::addRow("cron zone past") << page(ToolKind::cron, [](QelvarWorkspace &w) {
            w.utility().setTimeMode(1);
            // The cron text is left unset as well: the page still has an input, with an empty
            // source.
            w.utility().setCronZone(9);
        }) << u"Date & Time"_qs << Sources{{Role::input, QString()}}
                                        << Metadata{{u"mode"_qs, u"Cron"_qs}, {u"timezone"_qs, u"Asia/Tokyo"_qs}};
        // Choosing cron sets time mode 1, and the fill sets it back to 0. The page then reads the
        // text stored under the date tool, although cron is the tool that is open.
        QTest::addRow("cron page in timestamp mode") << page(ToolKind::cron, [](QelvarWorkspace &w) {
            w.utility().setTimeMode(0);
            w.utility().setInput(ToolKind::dateTime, u"1700000000"_qs);
        }) << u"Date & Time"_qs << Sources{{Role::input, u"1700000000"_qs}}
                                                     << Metadata{{u"mode"_qs, u"Timestamp"_qs}, {u"timezone"_qs, systemZone()}};

        QTest::addRow("color") << utility(ToolKind::color, u"#fff"_qs) << u"Color"_qs << Sources{{Role::input, u"#fff"_qs}}
                               << Metadata{};
        QTest::addRow("environment") << utility(ToolKind::environment, u"A=1"_qs) << u".env"_qs
                                     << Sources{{Role::input, u"A=1"_qs}} << Metadata{};

        // G: a unit category with its unit, clamped; past the categories the number base.
        QTest::addRow("units") << page(ToolKind::units, [](QelvarWorkspace &w) {
            w.utility().textConvert()->setUnitCategory(1);
            // Maps a category to the index of its unit. Index 99 in category 1 is clamped to that
            // category's last unit.
            w.utility().textConvert()->setUnitFrom({{1, 99}});
            w.utility().setUnitValue(u"12"_qs);
        }) << u"Units"_qs << Sources{{Role::input, u"12"_qs}}
                               << Metadata{{u"category"_qs, QelUnitCompute::categories()[1].name},
                                           {u"source_unit"_qs, QelUnitCompute::categories()[1].units.last().name}};
        QTest::addRow("units negative category") << page(ToolKind::units, [](QelvarWorkspace &w) {
            // A negative category becomes the first one, and without a stored unit for it the
            // first unit is taken.
            w.utility().textConvert()->setUnitCategory(-3);
            w.utility().textConvert()->setUnitFrom({});
            w.utility().setUnitValue(u"1"_qs);
        }) << u"Units"_qs << Sources{{Role::input, u"1"_qs}}
                                                 << Metadata{{u"category"_qs, u"Data"_qs},
                                                             {u"source_unit"_qs, QelUnitCompute::categories()[0].units[0].name}};
        QTest::addRow("number base") << page(ToolKind::units, [](QelvarWorkspace &w) {
            // Category 5 lies past the unit categories, so the value and width of the number base
            // are read instead of the unit value. The width setting of 7 is told as 64 bits.
            w.utility().textConvert()->setUnitCategory(5);
            w.utility().setBaseValue(u"ff"_qs);
            w.utility().setBaseWidth(7);
        }) << u"Units"_qs << Sources{{Role::input, u"ff"_qs}}
                                     << Metadata{{u"category"_qs, u"Number base"_qs}, {u"bit_width"_qs, u"64"_qs}};

        // H: a detected source, and YAML for a target code that names no format.
        QTest::addRow("converter") << page(ToolKind::convert, [](QelvarWorkspace &w) {
            w.utility().setInput(ToolKind::convert, u"{\"a\": 1}"_qs);
            // The stored source 0 stands for detection, which finds JSON in the text. The target
            // 999 matches no format.
            w.utility().setConvertFromStored(0);
            w.utility().setConvertTo(999);
        }) << u"Data Converter"_qs << Sources{{Role::input, u"{\"a\": 1}"_qs}}
                                   << Metadata{{u"source_format"_qs, u"JSON"_qs}, {u"target_format"_qs, u"YAML"_qs}};
        QTest::addRow("sql") << utility(ToolKind::sql, u"select 1"_qs) << u"SQL"_qs << Sources{{Role::input, u"select 1"_qs}}
                             << Metadata{};
        QTest::addRow("text") << utility(ToolKind::text, u"a\nb"_qs) << u"Text Tools"_qs << Sources{{Role::input, u"a\nb"_qs}}
                              << Metadata{};
        // This page shares the kind "Encoding" with the escape page, but its mode 0 means Decode,
        // where mode 0 there means Escape.
        QTest::addRow("base64 inspector") << page(ToolKind::base64Inspector, [](QelvarWorkspace &w) {
            w.base64Inspector().setInput(u"aGk"_qs);
            w.base64Inspector().setUrlSafe(true);
            w.base64Inspector().setMode(0);
        }) << u"Encoding"_qs << Sources{{Role::input, u"aGk"_qs}}
                                          << Metadata{{u"format"_qs, u"Base64URL"_qs}, {u"mode"_qs, u"Decode"_qs}};
        QTest::addRow("ocr before reading") << page(ToolKind::ocr) << u"Text"_qs
                                            << Sources{{Role::input, u"No image has been read yet."_qs}} << Metadata{};
        // I: Home without a detection result.
        QTest::addRow("home") << Setup([](QelvarWorkspace &w) {
            // Home is not a tool, so the helper above does not fit. The two leading spaces must
            // survive: the text is handed over untrimmed.
            w.setPage(QelPage::paste());
            w.paste().setText(u"  some words"_qs);
        }) << u"Text"_qs << Sources{{Role::input, u"  some words"_qs}} << Metadata{};
    }
    void rows()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, kind);
        QFETCH(Sources, sources);
        QFETCH(Metadata, metadata);
        // aiInput() is asked straight after the setup, with no turn of the event loop in between,
        // so each page must be able to give its input at once, whatever is still being worked out
        // in the background.
        setup(w());
        const std::optional<QelAIInput> input = w().aiInput();
        QVERIFY(input);
        QCOMPARE(input->kind, kind);
        QCOMPARE(input->sources, sources);
        QCOMPARE(input->metadata, metadata);
    }

    void homeWithBlankTextHasNoInput()
    {
        w().setPage(QelPage::paste());
        // White space alone counts as nothing: Home returns no input at all, not an input with a
        // blank source.
        w().paste().setText(u" \n\t "_qs);
        QCOMPARE(w().aiInput(), std::nullopt);
    }

    void workbenchPagesAskTheWorkbench()
    {
        // For these tools the workspace must pass on exactly what the workbench builds for the
        // same kind, so the expected value is asked for there and not spelled out.
        for (ToolKind kind : {ToolKind::csv, ToolKind::toml, ToolKind::graphql, ToolKind::pem, ToolKind::hmac,
                              ToolKind::envDiff, ToolKind::timestamps}) {
            w().selectTool(kind);
            QCOMPARE(w().aiInput(), std::optional(w().workbench().aiContext(kind)));
        }
    }

    // Every secret or generated value a page holds, on every page: none reaches any source.
    void withheldValuesNeverLeave()
    {
        // Every planted value is a distinct, unusual string. A match therefore points to one
        // particular leak and does not come from ordinary wording on a page.
        const QString typed = u"typed-plaintext-7f3a"_qs;
        const QString key = u"aes-key-9c1e"_qs;
        const QString nonce = u"nonce-44b0"_qs;
        const QString hmacKey = u"hmac-secret-5d2c"_qs;
        const QString jwtSecret = u"jwt-secret-8e11"_qs;
        const QString workbenchSecret = u"webhook-secret-61fa"_qs;

        w().crypto().setInput(typed);
        w().crypto().setKey(key);
        w().crypto().setNonce(nonce);
        w().crypto().setMode(1);
        w().generators().setType(QelGeneratorModel::Kind::hmac);
        w().generators().setHmacKey(hmacKey);
        w().generators().setInput(typed);
        w().jwt().setMode(0);
        w().jwt().setToken(token);
        w().jwt().setSecret(jwtSecret);
        w().jwt().setSigningKey(jwtSecret);
        for (ToolKind kind : {ToolKind::hmac, ToolKind::webhook}) {
            // The draft is a local copy: the secret reaches the workbench only through setDraft().
            QelWorkbenchDraft draft = w().workbench().draft(kind);
            draft.secret = workbenchSecret;
            w().workbench().setDraft(draft, kind);
        }
        QStringList generated;
        for (QelGeneratorModel::Kind kind : {QelGeneratorModel::Kind::uuid, QelGeneratorModel::Kind::password,
                                             QelGeneratorModel::Kind::secret}) {
            w().generators().setType(kind);
            const QString output = w().generators().copyText();
            QVERIFY(!output.isEmpty());
            // The output is split so that a single leaked value is found even when the whole list
            // is not. Empty parts must be skipped, because every text contains the empty string
            // and the check below would fail on any page.
            generated += output.split(u'\n', Qt::SkipEmptyParts);
        }
        // Back to HMAC, so that the loop starts with a generator that has both a key and a typed
        // message filled in.
        w().generators().setType(QelGeneratorModel::Kind::hmac);

        const QStringList withheld = QStringList{typed, key, nonce, hmacKey, jwtSecret, workbenchSecret, tokenSignature, token}
                                     + generated;
        // Runs over all tools, so one added later is searched without a change here. Its own
        // secrets still have to be planted above and added to the list.
        for (const ToolKind kind : ToolKind::allCases()) {
            w().selectTool(kind);
            if (kind == ToolKind::jwtBuilder)
                w().jwt().setMode(0); // the decoder's view of the token, on the builder's page too
            const std::optional<QelAIInput> input = w().aiInput();
            // A page that has nothing to hand over cannot leak, so it is passed over and not
            // counted as a failure.
            if (!input)
                continue;
            for (const QString &secret : withheld) {
                for (const QelAISource &source : input->sources)
                    QVERIFY2(!source.text.contains(secret), qPrintable(kind.rawValue() + u": "_qs + secret));
                // Iterating over a QMap gives its values, so it is the metadata values that are
                // searched.
                for (const QString &value : input->metadata)
                    QVERIFY2(!value.contains(secret), qPrintable(kind.rawValue() + u": "_qs + secret));
            }
        }
    }

    void oneSignalForThePageAndItsProperties()
    {
        QSignalSpy spy(&w(), &QelvarWorkspace::aiInputMayHaveChanged);
        w().selectTool(ToolKind::regex);
        const qsizetype afterPage = spy.size();
        // The counts are only required to grow. How many signals one step sends is left open, so
        // an extra one does not fail the test.
        QVERIFY(afterPage > 0);
        w().regex().setFlags({{u'g', true}});
        QVERIFY(spy.size() > afterPage);
        const qsizetype afterFlags = spy.size();
        // This edits the units state while the regex page is open, and a signal is still expected:
        // it says that the input may have changed, not that it has.
        w().utility().textConvert()->setUnitCategory(3);
        QVERIFY(spy.size() > afterFlags);
    }

    // A new token's text for the AI is written on the pool: the page says its input may have
    // changed once it is there, never with a text other than the one written on the spot.
    void tokenTextIsWrittenAhead_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("claims");
        QTest::addRow("new claims") << base64URL(R"({"alg":"HS256"})") + u'.' + base64URL(R"({"sub":"bob"})") + u".c2ln"_qs
                                    << uR"({"header":{"alg":"HS256"},"claims":{"sub":"bob"}})"_qs;
        // Only the last three characters of the signature differ, so the decoded text is the same
        // as for the first token. The signal is expected all the same.
        QTest::addRow("new signature alone") << token.chopped(3) + u"xyz"_qs
                                             << uR"({"header":{"alg":"HS256","typ":"JWT"},"claims":{"sub":"ada","exp":4102444800}})"_qs;
        QTest::addRow("undecodable") << u"abc.def"_qs
                                     << u"JWT could not be decoded. No token, signature or key supplied."_qs;
    }
    // Follows one token edit through its steps: no signal at the moment of the edit, a correct
    // answer if asked at once, one signal when the pool has finished, and the same answer
    // afterwards.
    void tokenTextIsWrittenAhead()
    {
        QFETCH(QString, next);
        QFETCH(QString, claims);
        // The recognition languages, listed once per process, tell the workspace when they
        // arrive: a slow listing must not land among the counted signals.
        QTRY_VERIFY_WITH_TIMEOUT(!w().ocr().languages().isEmpty(), 60000);
        w().selectTool(ToolKind::jwt);
        w().jwt().setMode(0);
        QSignalSpy spy(&w(), &QelvarWorkspace::aiInputMayHaveChanged);
        // A first token is set and its signal awaited and cleared, so that the counting below
        // starts with no work left over.
        w().jwt().setToken(token);
        QTRY_VERIFY(spy.size() > 0);
        spy.clear();
        // Asked before the pool is done, the input is written on the spot, alike.
        w().jwt().setToken(next);
        // Setting a token sends no signal within the call itself. It arrives once the event loop
        // runs, which QTRY_COMPARE does below.
        QCOMPARE(spy.size(), 0);
        const QelAIInput asked = *w().aiInput();
        QCOMPARE(asked.sources.front().text, claims);
        // Having asked early does not cancel the signal, and it must come just once.
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(*w().aiInput(), asked);
        // Another edit before the first is written: an older text is never handed over.
        w().jwt().setToken(token);
        // Two edits with no turn of the event loop between them: the first text may still be in
        // the making when the second token is set.
        w().jwt().setToken(next);
        // The spy still holds the one signal counted above, so more than one means that at least
        // one new signal has come.
        QTRY_VERIFY(spy.size() > 1);
        QCOMPARE(w().aiInput()->sources.front().text, claims);
        // Anything else on the page is told at once.
        spy.clear();
        w().jwt().setSecret(u"secret"_qs);
        QCOMPARE(spy.size(), 1);
        // An empty token is told within the call too, without the wait for the pool that other
        // tokens have. That brings the count to 2 straight away.
        w().jwt().setToken(QString());
        QCOMPARE(spy.size(), 2);
    }

    // Image to Text's question and suggestions are asked about the recognised text masked by
    // the stricter rule for recognised text.
    void recognisedTextIsMaskedStrictly()
    {
        const QString password = u"Wq9hTz2"_qs + u"Lp77xR"_qs;
        // The name is drawn on one line and its value on the next, as in a YAML list, so the
        // masking has to recognise the password although its label is not on the same line.
        QImage image(1400, 180, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is handed to the OCR model.
            QPainter painter(&image);
            QFont font(u"monospace"_qs);
            font.setPixelSize(28);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(20, 50, u"- name: DB_PASSWORD"_qs);
            painter.drawText(20, 110, u"  value: \""_qs + password + u'"');
        }
        w().selectTool(ToolKind::ocr);
        w().ocr().load(image, u"Secrets"_qs);
        // Recognition finishes in the background, so the status is polled while the event loop
        // runs, for up to a minute.
        QTRY_COMPARE_WITH_TIMEOUT(w().ocr().status().kind, QelOCRModel::Status::Kind::done, 60000);
        const QString read = w().ocr().plainText();
        // If neither the first nor the last six characters were read, their absence from the
        // masked text would prove nothing, so the test is skipped and does not pass emptily.
        if (!read.contains(password.first(6)) && !read.contains(password.last(6)))
            QSKIP("The engine did not read the password closely enough for the check to mean anything.");
        const std::optional<QelAIInput> input = w().aiInput();
        QVERIFY(input);
        QCOMPARE(input->sources.size(), 1);
        // The finder may return no value, in which case the source is expected to be empty.
        QCOMPARE(input->sources.front().text, QelSecretFinder::maskedRecognisedForAI(read).value_or(QString()));
        // Slides a window of six characters over the password. With 13 characters that makes eight
        // windows, at 0 to 7, so any run of six or more that got through unmasked is caught
        // wherever it lies. Shorter fragments are tolerated.
        for (qsizetype at = 0; at + 6 <= password.size(); ++at)
            QVERIFY2(!input->sources.front().text.contains(password.sliced(at, 6)), qPrintable(input->sources.front().text));
    }

private:
    // Valid only between init() and cleanup(), since it dereferences the pointer without a check.
    QelvarWorkspace &w() { return *m_workspace; }
    // Declared in the order of dependence, so that destruction in reverse takes the workspace
    // first and the directory last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    std::unique_ptr<QelvarWorkspace> m_workspace;
};

// The OCR test draws text with QPainter and QFont, which need a GUI application, so the guiless
// main would not do here.
QTEST_MAIN(tst_QelvarWorkspaceAIInput)
#include "tst_qelvarworkspaceaiinput.moc"
