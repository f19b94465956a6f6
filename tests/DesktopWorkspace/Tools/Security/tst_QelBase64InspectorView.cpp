/*
 * Checks a Base64 inspector at two levels. The free functions are tested without any widget:
 * base64InspectorOutcome turns text, mode and alphabet into an outcome, from which a status or a
 * tinted line is derived. The other tests load text into a QelBase64InspectorModel and read what
 * the view built on it shows. Long texts are worked on in the background, so those tests wait
 * until the view stops working or shows the new input before they compare. FakeFiles stands in for
 * the file service, so saving touches no disk.
 */
#include "DesktopWorkspace/Tools/Security/QelBase64InspectorView.h"

#include "AppContracts/FileAccessService.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Encoding/QelBase64InspectorModel.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPromise>
#include <QTest>

using namespace DesktopWorkspace;

// Lets tintedLine_data use an optional line number as a column type and tintedLine fetch it again.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// Encodes a small image in memory. Tests call this more than once and compare the results byte by
// byte, so it has to give the same bytes on each call.
QByteArray pngBytes()
{
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Standard alphabet with "=" padding, the defaults of toBase64; tests that need the URL-safe form
// call toBase64 themselves.
QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Saves nothing: records what it was asked and answers as told.
class FakeFiles : public AppContracts::FileAccessService
{
public:
    // Set by the test before saving; it decides whether saveFile answers with an error or with
    // success.
    bool fail = false;
    QString name;
    QByteArray bytes;

    // Answers at once with no URL, as if nothing had been chosen.
    QFuture<std::optional<QUrl>> chooseFile(const QList<AppContracts::FileTypeHint> &, bool) override
    {
        return QtFuture::makeReadyFuture(std::optional<QUrl>());
    }
    QFuture<AppContracts::FileReadResult> readFile(const QUrl &, qint64) override
    {
        return QtFuture::makeReadyFuture(AppContracts::FileReadResult(std::unexpected(CoreTypes::CraftelError{})));
    }
    QFuture<AppContracts::FileSaveResult> saveFile(const QString &suggestedName, const QByteArray &data) override
    {
        // Recorded before the answer is chosen, so a test can check the request even when the
        // write is refused.
        name = suggestedName;
        bytes = data;
        // The description is the text that savingAnImage looks for in the alert.
        CoreTypes::CraftelError error;
        error.code = QStringLiteral("file.writeFailed");
        error.underlyingDescription = QStringLiteral("Permission denied");
        return QtFuture::makeReadyFuture(fail ? AppContracts::FileSaveResult(std::unexpected(error))
                                              : AppContracts::FileSaveResult());
    }
};

} // namespace

class TestQelBase64InspectorView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void status_data()
    {
        QTest::addColumn<QString>("input");
        // Mode 0 decodes and mode 1 encodes.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("urlSafe");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("facts");
        QTest::addRow("empty decode") << QString() << 0 << false << u"No input"_qs << QStringList();
        QTest::addRow("empty encode") << QString() << 1 << false << u"No input"_qs << QStringList();
        // The letter h takes one byte in UTF-8 and the accented e two, so 3 bytes become one full
        // group of 4 characters without padding.
        QTest::addRow("encoded") << u"h\u00e9"_qs << 1 << true << u"Encoded"_qs
                                 << QStringList{u"URL-safe alphabet"_qs, u"3 bytes \u2192 4 chars"_qs};
        // The hyphen belongs to the URL-safe alphabet, which is off here. It has index 2, and
        // columns count from 1, hence column 3.
        QTest::addRow("bad character") << u"ab-c"_qs << 0 << false << u"Invalid character"_qs << QStringList{u"Column 3"_qs};
        // Five characters leave one over after a group of four. Its 6 bits cannot fill a byte, so
        // the length is at fault and no column is named.
        QTest::addRow("bad padding") << u"aGVsb"_qs << 0 << false << u"Bad padding"_qs << QStringList();
        // Seven characters leave three over, enough for two more bytes, so the missing "=" is
        // accepted and merely mentioned in the facts.
        QTest::addRow("decoded") << u"aGVsbG8"_qs << 0 << false << u"Decoded"_qs
                                 << QStringList{u"Standard alphabet"_qs, u"no padding"_qs};
        // The size is taken from the bytes themselves, because the length of a PNG depends on the
        // encoder.
        QTest::addRow("image") << base64(pngBytes()) << 0 << false << u"Decoded image"_qs
                               << QStringList{u"PNG"_qs, QString::number(pngBytes().size()) + u" bytes"_qs};
    }
    void status()
    {
        QFETCH(QString, input);
        QFETCH(int, mode);
        QFETCH(bool, urlSafe);
        QFETCH(QString, text);
        QFETCH(QStringList, facts);
        const QelJWTStatus status = base64InspectorStatus(base64InspectorOutcome(input, mode, urlSafe));
        QCOMPARE(status.text, text);
        QCOMPARE(status.facts, facts);
    }

    // The tint marks the line of the character the decoder rejected, whatever the mode
    // accepts, and nothing when the decoder names no character.
    void tintedLine_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<std::optional<int>>("line");
        // Lines count from 0 here, unlike the columns in the status facts.
        QTest::addRow("single line") << u"ab-c"_qs << std::optional(0);
        QTest::addRow("hyphen on line 2") << u"aGVs\nbG-8"_qs << std::optional(1);
        QTest::addRow("data prefix") << u"data:text/plain;base64,\nab!c"_qs << std::optional(1);
        QTest::addRow("bad padding") << u"aGVsb\nbG8="_qs << std::optional<int>();
        QTest::addRow("valid") << u"aGVsbG8="_qs << std::optional<int>();
    }
    void tintedLine()
    {
        QFETCH(QString, input);
        QFETCH(std::optional<int>, line);
        QCOMPARE(base64InspectorTintedLine(base64InspectorOutcome(input, 0, false)), line);
    }

    void pageShowsWhatTheTextIs()
    {
        QelBase64InspectorModel model;
        QString opened;
        // The callback writes to a local by reference, so that local is declared before the view
        // and outlives it.
        QelBase64InspectorView view(model, [&](const QString &text) { opened = text; }, std::make_shared<FakeFiles>());
        view.resize(900, 600);
        view.show();
        QVERIFY(view.findChild<QelEmptyState *>());
        QCOMPARE(view.editor()->placeholder(), u"Paste Base64, Base64URL or a data: URI\u2026"_qs);

        model.load(base64(R"({"a":1})"));
        auto *open = view.findChild<QelPushButton *>(u"base64Inspector.openJSON"_qs);
        QVERIFY(open);
        open->click();
        // The button hands over the decoded JSON reformatted with two-space indents, not the
        // compact text that was encoded.
        QCOMPARE(opened, u"{\n  \"a\": 1\n}"_qs);

        model.load(u"ab!c"_qs);
        // Looked up again after the load; isError tells this failure page from the one shown for
        // empty input.
        auto *failure = view.findChild<QelEmptyState *>();
        QVERIFY(failure && failure->isError());
        QCOMPARE(failure->titleLabel()->text(), u"Not valid Base64"_qs);

        // No new text is loaded: switching the mode alone turns the failure into a successful
        // encoding.
        model.setMode(1);
        QCOMPARE(view.editor()->placeholder(), u"Text to encode\u2026"_qs);
        QCOMPARE(view.verdict().text, u"Encoded"_qs);
    }

    void savingAnImage_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::addRow("saved") << false;
        QTest::addRow("write refused") << true;
    }
    void savingAnImage()
    {
        QFETCH(bool, fail);
        // The test keeps its own share of the service, so it can read what was recorded after the
        // view has used it.
        auto files = std::make_shared<FakeFiles>();
        files->fail = fail;
        QelBase64InspectorModel model;
        QelBase64InspectorView view(model, {}, files);
        model.load(base64(pngBytes()));
        QVERIFY(view.findChild<QelPushButton *>(u"base64Inspector.saveImage"_qs));
        view.saveImage();
        QCOMPARE(files->name, u"Decoded.png"_qs);
        // The original bytes have to be saved; an image that was decoded and encoded again could
        // differ from them.
        QCOMPARE(files->bytes, pngBytes());
        // The alert must exist exactly when the write was refused. The comparison is retried,
        // because the alert may come only after the event loop has run.
        QTRY_COMPARE(view.findChild<QMessageBox *>(u"base64Inspector.saveAlert"_qs) != nullptr, fail);
        if (fail)
            QVERIFY(view.findChild<QMessageBox *>(u"base64Inspector.saveAlert"_qs)->text().contains(u"Permission denied"));
    }

    // A long paste's alphabet is read with its decode off the main thread; the flag ends as a
    // short paste's would, and the outcome shown was decoded with it.
    void longPasteReadsItsAlphabetInTheBackground_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        // Three such bytes split into the 6-bit values 62, 63, 47 and 59, written "+/v7" in the
        // standard alphabet and "-_v7" in the URL-safe one. 60,000 bytes give 80,000 characters
        // with no padding.
        const QByteArray bytes(60'000, '\xfb'); // "+/" in the standard alphabet, "-_" in the URL-safe
        // In this row and the next the flag starts out wrong for the text, so passing requires
        // that the background read changes it.
        QTest::addRow("URL-safe") << QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding)) << false << true;
        QTest::addRow("standard") << base64(bytes) << true << false;
        // The letter x repeated encodes to "eHh4" over and over, which is the same in both
        // alphabets, so the flag stays as it was.
        QTest::addRow("neither keeps it") << base64(QByteArray(60'000, 'x')) << true << true;
    }
    void longPasteReadsItsAlphabetInTheBackground()
    {
        QFETCH(QString, text);
        QFETCH(bool, before);
        QFETCH(bool, after);
        QelBase64InspectorModel model;
        model.setUrlSafe(before);
        QelBase64InspectorView view(model, {});
        model.load(text);
        // Checked before the event loop runs again: the read is pending and the flag still has its
        // old value.
        QVERIFY(model.readsAlphabet());
        QCOMPARE(model.urlSafe(), before);
        QTRY_VERIFY(!view.isWorking() && !model.readsAlphabet());
        QCOMPARE(model.urlSafe(), after);
        QCOMPARE(view.shown().input, text);
        QCOMPARE(view.shown().urlSafe, after);
        QCOMPARE(view.verdict().text, u"Decoded"_qs);
    }

    void alphabetReadForAnOlderStateIsDropped()
    {
        const QByteArray bytes(60'000, '\xfb');
        const QString urlSafe = QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
        QelBase64InspectorModel model;
        QelBase64InspectorView view(model, {});
        // The user's choice made while the read runs stands.
        model.load(urlSafe);
        // Setting the flag cancels the effect of the pending read. The text then goes through the
        // standard alphabet, which rejects its very first character.
        model.setUrlSafe(false);
        QTRY_VERIFY(!view.isWorking());
        QCOMPARE(model.urlSafe(), false);
        QCOMPARE(view.shown().urlSafe, false);
        QCOMPARE(view.verdict().text, u"Invalid character"_qs);
        // A newer paste replaces the read of the one before it.
        model.load(base64(bytes));
        // Loaded with no event loop in between, so the first read is still pending. The final flag
        // and input must both belong to this second text.
        model.load(urlSafe);
        QTRY_VERIFY(!view.isWorking() && !model.readsAlphabet());
        QCOMPARE(model.urlSafe(), true);
        QCOMPARE(view.shown().input, urlSafe);
        QCOMPARE(view.verdict().text, u"Decoded"_qs);
        // Encode and back before the encoding lands: the decode shown stays.
        model.setMode(1);
        model.setMode(0);
        // That nothing changes gives no condition to wait for, so a fixed pause gives a late
        // encoding time to arrive and be noticed.
        QTest::qWait(200);
        QVERIFY(!view.isWorking());
        QCOMPARE(view.shown().mode, 0);
        QCOMPARE(view.verdict().text, u"Decoded"_qs);
    }

    void largeInputsLandFromTheBackground()
    {
        QelBase64InspectorModel model;
        QelBase64InspectorView view(model, {});
        model.load(base64(QByteArray(60'000, 'x')));
        // The input shown equals the model's only once the background decode has landed, so this
        // is the wait for the result.
        QTRY_COMPARE(view.shown().input, model.input());
        QCOMPARE(view.verdict().text, u"Decoded"_qs);
        QVERIFY(!view.isWorking());
    }
};

QTEST_MAIN(TestQelBase64InspectorView)
#include "tst_QelBase64InspectorView.moc"
