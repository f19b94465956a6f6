/*
 * Checks the page that hashes text or files and encrypts or decrypts text with AES-256-GCM. The
 * tests of digests, refusals and file states fill an Inputs value through small helpers and pass
 * it to the static makeContent, so they need no event loop. The others drive a QelCryptoModel
 * through its setters and controls, because they check what it keeps between calls: the key and IV
 * pair, whether a ciphertext was shared under it, and the page shown while a large text is worked
 * on in the background. Those background results arrive only while the test spins the event loop.
 */
#include "DesktopWorkspace/Tools/Crypto/QelCryptoModel.h"

#include "AppContracts/FileAccessService.h"
#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelColors.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

// 64 hex digits stand for the 32 bytes of an AES-256 key, and the 24 digits below for a 12-byte
// IV. The page checks these lengths before it encrypts or decrypts.
const QString zeroKey(64, u'0');
const QString zeroIV(24, u'0');
const QString abcSHA256 = u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"_s;

QelUtilityContent page(QelCryptoModel::Inputs inputs)
{
    return QelCryptoModel::makeContent(inputs);
}

// Leaves mode at its default, which is the hashing page. An empty expected checksum means that
// nothing is compared.
QelCryptoModel::Inputs hashing(const QString &input, const QString &expected = {})
{
    QelCryptoModel::Inputs inputs;
    inputs.input = input;
    inputs.expected = expected;
    return inputs;
}

// Mode 1 encrypts and mode 2 decrypts. In mode 2 the input is the Base64 of the ciphertext with
// its tag.
QelCryptoModel::Inputs cipher(int mode, const QString &input, const QString &key = zeroKey, const QString &iv = zeroIV)
{
    QelCryptoModel::Inputs inputs;
    inputs.mode = mode;
    inputs.input = input;
    inputs.key = key;
    inputs.nonce = iv;
    return inputs;
}

// An open panel the user cancels, keeping the words it was shown with.
class CancelledPanel final : public AppContracts::FileAccessService
{
public:
    // Stays empty until the overload that takes panel words is called, so a test can tell "never
    // opened" from "opened with these words".
    std::optional<PanelText> shown;

    using AppContracts::FileAccessService::chooseFile;
    // A future that is already finished and holds an empty optional stands for a panel closed
    // without a choice.
    QFuture<std::optional<QUrl>> chooseFile(const QList<AppContracts::FileTypeHint> &, bool) override
    {
        return QtFuture::makeReadyFuture(std::optional<QUrl>());
    }
    // Records the words first and then hands over to the overload above, so both ways of opening
    // the panel end in the same cancelled answer.
    QFuture<std::optional<QUrl>> chooseFile(const QList<AppContracts::FileTypeHint> &hints, bool folders,
                                            const PanelText &text) override
    {
        shown = text;
        return chooseFile(hints, folders);
    }
    // A cancelled choice leaves nothing to read or save, so these two give back
    // default-constructed futures without a result.
    QFuture<AppContracts::FileReadResult> readFile(const QUrl &, qint64) override { return {}; }
    QFuture<AppContracts::FileSaveResult> saveFile(const QString &, const QByteArray &) override { return {}; }
};

} // namespace

class tst_QelCryptoModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyMessageDigests()
    {
        // Empty text is still hashed: the page shows the digests of zero bytes rather than an
        // empty state.
        const QelUtilityContent content = page(hashing({}));
        QCOMPARE(content.meta, u"0 bytes in"_s);
        QCOMPARE(content.inputLabel, u"Text"_s);
        QCOMPARE(content.placeholder, u"Text to hash\u2026 or drop a file here"_s);
        QStringList labels;
        for (const QelOutputRow &row : content.rows)
            labels << row.label;
        // The order matters to other tests too, which read the SHA-256 digest from row 2 by
        // position.
        QCOMPARE(labels, (QStringList{"MD5", "SHA-1", "SHA-256", "SHA-384", "SHA-512", "SHA3-256", "SHA3-512"}));
        QCOMPARE(content.rows[0].value, u"d41d8cd98f00b204e9800998ecf8427e"_s);
        QCOMPARE(content.rows[2].value, u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_s);
        QCOMPARE(content.rows[5].value, u"a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a"_s);
        QelCryptoModel model;
        QCOMPARE(model.content().controls.size(), 4);
        QCOMPARE(model.content().controls[3].label(), u"Hash a file\u2026"_s);
    }

    // Each row writes the checksum of "abc" the way some tool or web page would. A prefix, a file
    // name, capitals or Base64 must not hinder the match.
    void checksumForms_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("meta");
        const QString matches = u"\u2713 Matches SHA-256"_s;
        QTest::newRow("hex") << abcSHA256 << matches;
        QTest::newRow("prefix") << u"sha256:"_s + abcSHA256 << matches;
        QTest::newRow("dash prefix, capitals") << u"SHA-256="_s + abcSHA256.toUpper() << matches;
        QTest::newRow("bsd form") << u"SHA256 (abc.txt) = "_s + abcSHA256 << matches;
        QTest::newRow("coreutils form") << abcSHA256 + u"  abc.txt\n"_s << matches;
        // Turns the 64 hex digits into the 32 raw bytes and encodes those, which gives 44 Base64
        // characters. Encoding the hex text itself would describe a different value.
        QTest::newRow("base64") << QString::fromLatin1(QByteArray::fromHex(abcSHA256.toLatin1()).toBase64()) << matches;
        // The digest ends in d, so this changes its last digit alone. It is still well-formed hex
        // of the right length and is therefore reported as a mismatch, not as unreadable.
        QTest::newRow("one wrong") << abcSHA256.left(63) + u"e"_s << u"\u2717 No digest matches the expected checksum"_s;
        QTest::newRow("not a digest") << u"xyz"_s << u"Expected isn\u2019t a hex or Base64 digest"_s;
        // Sixteen hex digits are 8 bytes, shorter than any listed digest; the smallest, MD5, has
        // 16. Valid hex of a length that no digest has counts as unreadable.
        QTest::newRow("wrong length") << u"0011223344556677"_s << u"Expected isn\u2019t a hex or Base64 digest"_s;
        // Blank expected text counts as none given, so meta falls back to the size of the input, 3
        // bytes for "abc".
        QTest::newRow("only spaces") << u"   "_s << u"3 bytes in"_s;
    }
    void checksumForms()
    {
        QFETCH(QString, expected);
        QFETCH(QString, meta);
        const QelUtilityContent content = page(hashing(u"abc"_s, expected));
        QCOMPARE(content.meta, meta);
        QCOMPARE(content.rows.size(), 7);
        // Only the SHA-256 row may be tagged, and only on a match. The seven digests stay listed
        // whatever the expected text is.
        for (const QelOutputRow &row : content.rows)
            QCOMPARE(bool(row.tag), meta.startsWith(u'\u2713') && row.label == u"SHA-256");
        if (meta.startsWith(u'\u2713'))
            QCOMPARE(content.metaColor, toneColor(QelTone::Green));
        if (meta.startsWith(u"Expected"))
            QCOMPARE(content.metaColor, DesignSystem::CraftelColor::amberInk);
    }

    // With both fields empty the page invites the user to press New. Once either holds something,
    // the message states the required lengths: 62 digits are one byte short, and 25 digits do not
    // even make whole bytes.
    void keyAndIV_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("iv");
        QTest::addColumn<QString>("meta");
        QTest::newRow("none") << QString() << QString() << u"Press New, or paste a 64-hex key and 24-hex IV"_s;
        QTest::newRow("short key") << zeroKey.left(62) << zeroIV << u"Key must be 64 hex chars, IV 24 hex chars"_s;
        QTest::newRow("no iv") << zeroKey << QString() << u"Key must be 64 hex chars, IV 24 hex chars"_s;
        QTest::newRow("odd iv") << zeroKey << zeroIV + u"0"_s << u"Key must be 64 hex chars, IV 24 hex chars"_s;
    }
    void keyAndIV()
    {
        QFETCH(QString, key);
        QFETCH(QString, iv);
        QFETCH(QString, meta);
        const QelUtilityContent content = page(cipher(1, u"hello"_s, key, iv));
        QCOMPARE(content.meta, meta);
        QCOMPARE(content.metaColor, toneColor(QelTone::Red));
        QVERIFY(content.rows.isEmpty());
        QCOMPARE(content.emptyMessage, u"Needs a key and IV"_s);
        QCOMPARE(content.outputLabel, u"AES-256-GCM"_s);
    }

    // NIST GCM test cases 13 and 14: AES-256 under the zero key and IV.
    void nistVectors_data()
    {
        // The sealed bytes are the ciphertext followed by a 16-byte tag. Empty plaintext therefore
        // seals to the tag alone, 16 bytes, and 16 bytes of plaintext seal to 32.
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("sealed");
        QTest::newRow("13") << QByteArray() << QByteArray::fromHex("530f8afbc74536b9a963b4f1c4cb738b");
        QTest::newRow("14") << QByteArray(16, '\0')
                            << QByteArray::fromHex("cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919");
    }
    void nistVectors()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, sealed);
        const QelUtilityContent encrypted = page(cipher(1, QString::fromUtf8(plain)));
        // Empty plaintext also gives both rows, so encrypting nothing is a valid request and not
        // an empty page.
        QCOMPARE(encrypted.rows.size(), 2);
        QCOMPARE(encrypted.rows[0].label, u"Ciphertext + tag"_s);
        QCOMPARE(encrypted.rows[0].value, QString::fromLatin1(sealed.toBase64()));
        QCOMPARE(encrypted.rows[1].value, zeroIV);
        QCOMPARE(encrypted.meta, QString::number(plain.size()) + u" bytes \u2192 "_s + QString::number(sealed.size()) + u" bytes"_s);

        // The encryption above gave standard Base64 with padding. Here the same bytes go in with
        // the URL alphabet and no trailing equals signs, so decryption has to accept that form as
        // well.
        const QelUtilityContent decrypted = page(cipher(2, QString::fromLatin1(sealed.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))));
        QCOMPARE(decrypted.meta, u"Authenticated \u00b7 "_s + QString::number(plain.size()) + u" bytes"_s);
        QCOMPARE(decrypted.metaColor, toneColor(QelTone::Green));
        // Sixteen zero bytes are valid UTF-8 and read as text.
        QCOMPARE(decrypted.rows.value(0).value, QString::fromUtf8(plain));
    }

    // The four inputs fail at different stages: "AAAA" decodes to 3 bytes, too few for a 16-byte
    // tag, "!!!!" is outside the Base64 alphabet, and the last two are well formed but fail
    // authentication.
    void decryptRefusals_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("key");
        const QString sealed = QString::fromLatin1(QByteArray::fromHex("530f8afbc74536b9a963b4f1c4cb738b").toBase64());
        QTest::newRow("short") << u"AAAA"_s << zeroKey;
        QTest::newRow("not base64") << u"!!!!"_s << zeroKey;
        QTest::newRow("other key") << sealed << QString(63, u'0') + u"1"_s;
        QTest::newRow("changed tag") << u"Uw+K+8dFNrmpY7TxxMtzjA=="_s << zeroKey;
    }
    void decryptRefusals()
    {
        QFETCH(QString, input);
        QFETCH(QString, key);
        const QelUtilityContent content = page(cipher(2, input, key));
        // One message serves every cause, so the page does not reveal which part was wrong, and no
        // plaintext is shown.
        QCOMPARE(content.meta, u"Couldn\u2019t decrypt \u2014 check the ciphertext, key and IV"_s);
        QCOMPARE(content.metaColor, toneColor(QelTone::Red));
        QVERIFY(content.rows.isEmpty());
    }

    void binaryPlaintextAsHex()
    {
        QelCryptoModel model;
        model.setMode(1);
        // Fills both key and nonce. The pair must survive the later switch to mode 2, or the text
        // sealed with it could not be opened again.
        model.newKey();
        QCOMPARE(model.key().size(), 64);
        QCOMPARE(model.nonce().size(), 24);
        // Seal bytes that are not UTF-8 by hand through a second page: 0xff 0x00.
        const QelUtilityContent sealed = QelCryptoModel::makeContent(cipher(1, u"\u00ff"_s, model.key(), model.nonce()));
        QByteArray bytes = QByteArray::fromBase64(sealed.rows[0].value.toLatin1());
        // The single character U+00FF takes two bytes in UTF-8, so the sealed data is 2 bytes of
        // ciphertext and 16 of tag.
        QCOMPARE(bytes.size(), 2 + 16);
        model.setMode(2);
        model.setInput(sealed.rows[0].value);
        QCOMPARE(model.content().rows.value(0).label, u"Plaintext"_s);
        QCOMPARE(model.content().rows.value(0).value, u"\u00ff"_s);
    }

    // A second text sealed under a pair whose ciphertext already left the page shares its
    // nonce; the page says so until New key draws a fresh pair.
    void sharedKeyAndIV()
    {
        QelCryptoModel model;
        // The order of steps below is the point: type, retype, share, retype. With GCM, two texts
        // sealed under one key and nonce give away their XOR and weaken the tag, but that matters
        // only once a ciphertext has been handed out.
        model.setMode(1);
        model.setKey(zeroKey);
        model.setNonce(zeroIV);
        model.setInput(u"first"_s);
        const QString warning = u"This key and IV already encrypted other text. Press New for a fresh IV before sharing."_s;
        model.setInput(u"second"_s);
        QVERIFY(model.content().meta != warning); // nothing shared yet
        // This call does more than return the text: it marks the key and IV as used for "second".
        // Reading content() or typing leaves no such mark.
        QVERIFY(model.shareOutput().startsWith(u"Ciphertext + tag: "));
        // The shared text itself raises no warning, since sealing it again gives the same bytes.
        // Its size line reads 6 bytes plus a 16-byte tag, 22 in all.
        QCOMPARE(model.content().meta, u"6 bytes \u2192 22 bytes"_s);
        model.setInput(u"third"_s);
        QCOMPARE(model.content().meta, warning);
        QCOMPARE(model.content().metaColor, DesignSystem::CraftelColor::amberInk);
        // A fresh pair has sealed nothing that was shared, so the warning goes although the text
        // stays "third": 5 + 16 = 21 bytes.
        model.newKey();
        QCOMPARE(model.content().meta, u"5 bytes \u2192 21 bytes"_s);
        QVERIFY(model.key() != zeroKey && model.nonce() != zeroIV);
    }

    void fileStates()
    {
        QelCryptoModel::Inputs inputs = hashing(u"ignored"_s);
        // A file takes the place of the typed text, which is why the input is called "ignored" and
        // hasInput is false below.
        inputs.file = QelCryptoModel::HashedFile{u"big.iso"_s, 2'000, 0.427, {}, std::nullopt};
        QelUtilityContent content = page(inputs);
        // The fraction 0.427 is cut down to 42 percent; rounding would have given 43.
        QCOMPARE(content.meta, u"Hashing\u2026 42%"_s);
        QCOMPARE(content.outputLabel, u"big.iso"_s);
        QVERIFY(!content.hasInput);
        QCOMPARE(content.emptyMessage, u"Hashing big.iso\u2026"_s);
        // An error wins over progress: the fraction is still 0.427, yet the percentage is gone
        // from meta.
        inputs.file->error = u"Couldn\u2019t read the file: denied"_s;
        content = page(inputs);
        QCOMPARE(content.meta, *inputs.file->error);
        QCOMPARE(content.metaColor, toneColor(QelTone::Red));
        QCOMPARE(content.emptyMessage, u"Couldn\u2019t hash big.iso"_s);
        QVERIFY(content.rows.isEmpty());
    }

    // Below the threshold the page follows each key at once; from it, the previous page stands
    // until the background one for the newest text arrives, and a superseded text never shows.
    void largeTextsInTheBackground()
    {
        // Computes the digest straight from the UTF-8 bytes with Qt, so the page is checked
        // against a result that does not come from the model.
        const auto sha256 = [](const QString &text) {
            return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
        };
        QelCryptoModel model;
        QSignalSpy changed(&model, &QelModel::changed);
        // The threshold counts UTF-8 bytes, not characters. This letter takes two bytes, so 74,999
        // of them stay just below it and 75,000 reach it exactly.
        const QString small(QelCryptoModel::backgroundBytes / 2 - 1, u'\u00e9'); // 149,998 bytes
        model.setInput(small);
        QCOMPARE(model.content().rows.value(2).value, sha256(small));

        const QString first(QelCryptoModel::backgroundBytes / 2, u'\u00e9'); // 150,000 bytes
        model.setInput(first);
        // Had the large text been hashed at once, this row would already show its digest. It still
        // belongs to the small text.
        QCOMPARE(model.content().rows.value(2).value, sha256(small));
        const QString second = first + u"x"_s;
        model.setInput(second);
        QCOMPARE(model.content().meta, u"149998 bytes in"_s);
        // Forgets the signals of the edits so far, so that the count below covers just what the
        // background work brings in.
        changed.clear();
        QVERIFY(QTest::qWaitFor([&] { return model.content().rows.value(2).value == sha256(second); }, 10'000));
        QCOMPARE(model.content().meta, u"150001 bytes in"_s);
        // A single signal means the page for the first large text was dropped silently when the
        // second replaced it.
        QCOMPARE(changed.size(), 1);
        // Gives a late result for the first text time to arrive and wrongly take over the page
        // before the digest is checked again.
        QTest::qWait(300);
        QCOMPARE(model.content().rows.value(2).value, sha256(second));

        // Copy Output reads the current text's page even before the background one is in.
        model.setInput(first);
        // outputText works out the page for the current text on the spot, so a copy cannot pick up
        // the digest of the text shown before.
        QVERIFY(model.outputText().contains(sha256(first)));

        // Encryption of a large text goes the same way, starting from the mode's empty page.
        QelCryptoModel cipherModel;
        cipherModel.setMode(1);
        cipherModel.setKey(zeroKey);
        cipherModel.setNonce(zeroIV);
        cipherModel.setInput(first);
        QVERIFY(cipherModel.content().rows.isEmpty());
        QCOMPARE(cipherModel.content().inputLabel, u"Plaintext"_s);
        QVERIFY(QTest::qWaitFor([&] { return cipherModel.content().rows.size() == 2; }, 10'000));
        QCOMPARE(cipherModel.content().meta, u"150000 bytes \u2192 150016 bytes"_s);
    }

    void openPanelWordsAndCancel()
    {
        QelCryptoModel model;
        // The test keeps its own reference to the panel after handing it to the model, to read the
        // recorded words later.
        auto panel = std::make_shared<CancelledPanel>();
        model.setFileAccess(panel);
        model.setInput(u"abc"_s);
        const QString before = model.content().copyText();
        model.chooseFile();
        QVERIFY(panel->shown);
        QCOMPARE(panel->shown->prompt, u"Hash"_s);
        QCOMPARE(panel->shown->message, u"Choose a file to hash. It is read on this computer and never uploaded."_s);
        // Lets the event loop deliver anything that follows the finished future. After a cancel
        // there must be no file and an unchanged page.
        QTest::qWait(20);
        QVERIFY(!model.file());
        QCOMPARE(model.content().copyText(), before);
    }

    void controlsFollowTheModel()
    {
        QelCryptoModel model;
        // The set of controls depends on the mode, so this list is out of date after select(1) and
        // is fetched again. Index 3 is "Hash a file" in hash mode but the action that draws a new
        // pair in encrypt mode.
        QList<QelControl> controls = model.content().controls;
        std::get<QelControl::Segmented>(controls[0].value).select(1);
        QCOMPARE(model.mode(), 1);
        controls = model.content().controls;
        QCOMPARE(controls[1].label(), u"Key"_s);
        std::get<QelControl::Field>(controls[1].value).text.set(u" \tabc \t"_s);
        QCOMPARE(model.key(), u"abc"_s);
        std::get<QelControl::Action>(controls[3].value).perform();
        QCOMPARE(model.nonce().size(), 24);
        // One line break means two rows, ciphertext and IV. The key "abc" typed above would have
        // left the page without rows, so this also shows that the action replaced the key and not
        // just the nonce.
        QCOMPARE(model.content().copyText().count(u'\n'), 1);
    }
};

QTEST_GUILESS_MAIN(tst_QelCryptoModel)
#include "tst_QelCryptoModel.moc"
