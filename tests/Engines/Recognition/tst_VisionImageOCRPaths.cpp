/*
 * Checks when a recognised text is read a second time and which of the two readings is kept. A
 * scoring function rates how much a text looks like JSON, and secondReading() gets a first reading
 * together with a recognizer that returns a prepared transcript and counts how often it is asked.
 * The count shows whether a second reading was made at all; the text and notes that come back show
 * which one won.
 */
#include "Engines/Recognition/VisionImageOCRPaths.h"

#include <QtTest>

using namespace WorkspaceFeature;
using namespace WorkspaceFeature::OCRPipeline;

namespace {

// An analyser whose transcript is canned; no line reading.
class TranscriptRecognizer final : public Recognizer
{
public:
    // Left without a value, this makes transcript() report a failure of the analyser.
    std::optional<QString> text;
    // Counted on each call, successful or not, so that a skipped second reading can be told from a
    // rejected one.
    int transcripts = 0;

    QSet<int> supportedRevisions() const override { return {2, 3}; }
    int defaultRevision() const override { return 3; }
    std::optional<QList<RecognizedLine>> perform(const QImage &, const TextRequest &, const CancelProbe &) override
    {
        return std::nullopt;
    }
    std::optional<QString> transcript(const QImage &, const CancelProbe &) override
    {
        ++transcripts;
        return text;
    }
    void warmUp() override {}
};

VisionImageOCR::Recognition first(const QString &text, bool isTable = false)
{
    VisionImageOCR::Recognition recognition;
    recognition.text = text;
    recognition.isTable = isTable;
    // One note is always present. With an empty list, a result that lost its notes would look the
    // same as one that kept them.
    recognition.notes = {{OCRNote::Kind::corrected, std::nullopt, QStringLiteral("x"), QStringLiteral("first")}};
    return recognition;
}

} // namespace

class TestVisionImageOCRPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jsonLikeness_data();
    void jsonLikeness();
    void secondReading_data();
    void secondReading();
};

void TestVisionImageOCRPaths::jsonLikeness_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("score");
    QTest::addRow("prose") << "The build finished without errors today." << 0;
    QTest::addRow("one key and a number") << "The build finished with \"code\": 0 today." << 10;
    // Doubtful spacing lowers the score below zero, so a score other than 0 does not by itself
    // mean the text looks like JSON.
    QTest::addRow("space before a comma") << "apples , pears" << -4;
    // The lost closing quote lets "info , " stand as the value and hides the next key.
    QTest::addRow("record with a stray space") << R"({"id": 1, "level": "info , "ok": true})" << 16;
    QTest::addRow("space before a colon and quote") << R"(x :"y")" << -4;
}

void TestVisionImageOCRPaths::jsonLikeness()
{
    QFETCH(QString, text);
    QFETCH(int, score);
    QCOMPARE(VisionImageOCR::jsonLikeness(text), score);
}

void TestVisionImageOCRPaths::secondReading_data()
{
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<bool>("isTable");
    // A QVariant, because an invalid one can stand for an analyser that fails, which a plain
    // string could not express.
    QTest::addColumn<QVariant>("transcript");
    QTest::addColumn<int>("transcripts");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("keepsFirstNotes");
    const QString prose = QStringLiteral("The build finished without errors today.");
    const QString damaged = QStringLiteral("status \"code\": 0 and more");
    const QString object = QStringLiteral("{\"code\": 0}");
    // A perfectly good object is on offer here, yet no transcript may be requested: the first text
    // alone settles it.
    QTest::addRow("prose is not read again") << prose << false << QVariant(object) << 0 << prose << true;
    QTest::addRow("a table is not read again") << damaged << true << QVariant(object) << 0 << damaged << true;
    QTest::addRow("JSON-like text taken when it parses better") << damaged << false << QVariant(object) << 1 << object << false;
    QTest::addRow("a space before a comma is doubtful too") << QStringLiteral("apples , pears") << false << QVariant(object) << 1
                                                             << object << false;
    // The analyser is asked once, but its answer is no better as JSON, so the first text stays and
    // its notes with it.
    QTest::addRow("no better parse keeps the first") << damaged << false << QVariant(QStringLiteral("status code 0")) << 1
                                                     << damaged << true;
    QTest::addRow("analyser failure keeps the first") << damaged << false << QVariant() << 1 << damaged << true;
}

void TestVisionImageOCRPaths::secondReading()
{
    QFETCH(QString, firstText);
    QFETCH(bool, isTable);
    QFETCH(QVariant, transcript);
    QFETCH(int, transcripts);
    QFETCH(QString, expected);
    QFETCH(bool, keepsFirstNotes);
    TranscriptRecognizer recognizer;
    if (transcript.isValid())
        recognizer.text = transcript.toString();
    const VisionImageOCR::Recognition reading = first(firstText, isTable);
    const VisionImageOCR::SecondReading result = VisionImageOCR::secondReading(recognizer, reading, {});
    QCOMPARE(recognizer.transcripts, transcripts);
    QCOMPARE(result.text, expected);
    // Notes belong to the text they describe, so they must be kept exactly when the first reading
    // is kept. The comparison's result is itself compared with the expected flag.
    QCOMPARE(result.notes == reading.notes, keepsFirstNotes);
}

QTEST_GUILESS_MAIN(TestVisionImageOCRPaths)
#include "tst_VisionImageOCRPaths.moc"
