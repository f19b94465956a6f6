#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "Engines/CSV/QelCSVTable.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

using namespace DesktopWorkspace;

namespace {

// Holds every inspection until the test lets it go, and echoes the draft's text.
struct Latch
{
    QSemaphore entered;
    QSemaphore release;
    std::atomic<int> calls = 0;

    QelWorkbenchModel::Inspector inspector()
    {
        return [this](ToolKind, const QelWorkbenchDraft &draft) {
            ++calls;
            entered.release();
            release.acquire();
            QelWorkbenchOutput output;
            output.text = draft.text;
            return output;
        };
    }
    // Keeps the event loop turning: the next inspection starts from the main thread.
    bool waitEntered() { return QTest::qWaitFor([this] { return entered.tryAcquire(); }, 5000); }
};

bool waitForEnd(QSignalSpy &ended, int count)
{
    return QTest::qWaitFor([&] { return ended.size() >= count; }, 5000);
}

} // namespace

class TestQelWorkbenchModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void publishesTheInspectedDraft();
    void rowFilterStartsNothing();
    void backToBackRefreshes();
    void cancelledWhileWaiting();
    void draftEditedWhileRunning();
    void regenerate_data();
    void regenerate();
    void applySources_data();
    void applySources();
    void loadMIMEFile_data();
    void loadMIMEFile();
    void unreadableFileHeader();
    void outputExtension_data();
    void outputExtension();
    void csvExtensionFollowsTheDelimiter_data();
    void csvExtensionFollowsTheDelimiter();
    void toggleFlag();
    void outputTextIsTheShownResult();
};

void TestQelWorkbenchModel::publishesTheInspectedDraft()
{
    QelWorkbenchModel model;
    QSignalSpy ended(&model, &QelWorkbenchModel::refreshEnded);
    model.setText(QStringLiteral("a: 1"), ToolKind::yaml);
    model.refresh(ToolKind::yaml);
    QVERIFY(model.isWorking(ToolKind::yaml));
    QVERIFY(waitForEnd(ended, 1));
    QVERIFY(!model.isWorking(ToolKind::yaml));
    QCOMPARE(model.output(ToolKind::yaml).status, QStringLiteral("Valid YAML"));
    QCOMPARE(model.completed().value(ToolKind::yaml), model.draft(ToolKind::yaml));
}

void TestQelWorkbenchModel::rowFilterStartsNothing()
{
    QelWorkbenchModel model;
    Latch latch;
    latch.release.release(10);
    model.setInspector(latch.inspector());
    QSignalSpy ended(&model, &QelWorkbenchModel::refreshEnded);
    model.setText(QStringLiteral("x"), ToolKind::xml);
    model.refresh(ToolKind::xml);
    QVERIFY(waitForEnd(ended, 1));
    model.setField(ToolKind::xml, &QelWorkbenchDraft::search, QStringLiteral("filter"));
    model.refresh(ToolKind::xml);
    QCOMPARE(ended.size(), 2); // at once: nothing to do
    QVERIFY(!model.isWorking(ToolKind::xml));
    QCOMPARE(latch.calls.load(), 1);
}

void TestQelWorkbenchModel::backToBackRefreshes()
{
    QelWorkbenchModel model;
    Latch latch;
    model.setInspector(latch.inspector());
    QStringList published;
    connect(&model, &QelModel::changed, this, [&] {
        const QString text = model.output(ToolKind::xml).text;
        if (!text.isEmpty() && (published.isEmpty() || published.last() != text))
            published.append(text);
    });
    QSignalSpy ended(&model, &QelWorkbenchModel::refreshEnded);
    model.setText(QStringLiteral("first"), ToolKind::xml);
    model.refresh(ToolKind::xml);
    QVERIFY(latch.waitEntered());
    model.setText(QStringLiteral("second"), ToolKind::xml);
    model.refresh(ToolKind::xml);
    // The second waits for the first inspection: no second one runs meanwhile.
    QVERIFY(!latch.entered.tryAcquire(1, 50));
    QCOMPARE(latch.calls.load(), 1);
    latch.release.release();
    QVERIFY(latch.waitEntered());
    QVERIFY(waitForEnd(ended, 1));
    QVERIFY(model.isWorking(ToolKind::xml));
    QVERIFY(published.isEmpty());
    latch.release.release();
    QVERIFY(waitForEnd(ended, 2));
    QCOMPARE(published, QStringList{QStringLiteral("second")});
    QVERIFY(!model.isWorking(ToolKind::xml));
}

void TestQelWorkbenchModel::cancelledWhileWaiting()
{
    QelWorkbenchModel model;
    Latch latch;
    model.setInspector(latch.inspector());
    QSignalSpy ended(&model, &QelWorkbenchModel::refreshEnded);
    model.setText(QStringLiteral("first"), ToolKind::xml);
    model.refresh(ToolKind::xml);
    QVERIFY(latch.waitEntered());
    model.setText(QStringLiteral("second"), ToolKind::xml);
    HostPlatform::CancellationToken caller;
    model.refresh(ToolKind::xml, caller);
    caller.cancel();
    latch.release.release();
    QVERIFY(waitForEnd(ended, 2));
    QCOMPARE(latch.calls.load(), 1); // the cancelled refresh started nothing
    QVERIFY(!model.isWorking(ToolKind::xml));
    QVERIFY(model.output(ToolKind::xml).text.isEmpty());
}

void TestQelWorkbenchModel::draftEditedWhileRunning()
{
    QelWorkbenchModel model;
    Latch latch;
    model.setInspector(latch.inspector());
    QSignalSpy ended(&model, &QelWorkbenchModel::refreshEnded);
    model.setText(QStringLiteral("first"), ToolKind::xml);
    model.refresh(ToolKind::xml);
    QVERIFY(latch.waitEntered());
    model.setText(QStringLiteral("edited"), ToolKind::xml);
    latch.release.release();
    QVERIFY(waitForEnd(ended, 1));
    QVERIFY(model.output(ToolKind::xml).text.isEmpty());
    QVERIFY(!model.isWorking(ToolKind::xml));
    QVERIFY(!model.completed().contains(ToolKind::xml));
}

void TestQelWorkbenchModel::regenerate_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("mode");
    QTest::addColumn<qint64>("newMode");
    QTest::addRow("identifiers inspect") << int(ToolKind::identifiers) << qint64(0) << qint64(1);
    QTest::addRow("identifiers ULID") << int(ToolKind::identifiers) << qint64(3) << qint64(3);
    QTest::addRow("other kind") << int(ToolKind::xml) << qint64(0) << qint64(0);
}

void TestQelWorkbenchModel::regenerate()
{
    QFETCH(int, kind);
    QFETCH(qint64, mode);
    QFETCH(qint64, newMode);
    QelWorkbenchModel model;
    const ToolKind tool = ToolKind::Value(kind);
    model.setField(tool, &QelWorkbenchDraft::mode, mode);
    model.regenerate(tool);
    QCOMPARE(model.draft(tool).mode, newMode);
    QCOMPARE(model.draft(tool).nonce, 1);
}

void TestQelWorkbenchModel::applySources_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("field");
    QTest::addRow("input") << int(ToolKind::xml) << "input" << "text";
    QTest::addRow("before") << int(ToolKind::envDiff) << "before" << "text";
    QTest::addRow("after") << int(ToolKind::envDiff) << "after" << "secondary";
    QTest::addRow("variables") << int(ToolKind::graphql) << "variables" << "secondary";
    QTest::addRow("headers") << int(ToolKind::webhook) << "headers" << "secondary";
    QTest::addRow("response") << int(ToolKind::graphql) << "response" << "extra";
    QTest::addRow("sample") << int(ToolKind::graphql) << "sample" << "extra";
    QTest::addRow("schema of jsonSchema") << int(ToolKind::jsonSchema) << "schema" << "secondary";
    QTest::addRow("schema elsewhere") << int(ToolKind::graphql) << "schema" << "extra";
    QTest::addRow("pattern") << int(ToolKind::xml) << "pattern" << "";
}

void TestQelWorkbenchModel::applySources()
{
    QFETCH(int, kind);
    QFETCH(QString, role);
    QFETCH(QString, field);
    QelWorkbenchModel model;
    const ToolKind tool = ToolKind::Value(kind);
    QelWorkbenchDraft before;
    before.text = QStringLiteral("t");
    before.secondary = QStringLiteral("s");
    before.extra = QStringLiteral("e");
    before.query = QStringLiteral("q");
    model.setDraft(before, tool);
    const QelAISource::Role sourceRole = *QelAISource::roleFromRaw(role);
    model.applySources({{sourceRole, QStringLiteral("old")}, {sourceRole, QStringLiteral("new")}}, tool);
    QelWorkbenchDraft expected = before;
    if (field == u"text")
        expected.text = QStringLiteral("new");
    else if (field == u"secondary")
        expected.secondary = QStringLiteral("new");
    else if (field == u"extra")
        expected.extra = QStringLiteral("new");
    QCOMPARE(model.draft(tool), expected);
}

void TestQelWorkbenchModel::loadMIMEFile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("digits");
    QTest::addRow("empty") << 0 << 0;
    QTest::addRow("small") << 3 << 6;
    QTest::addRow("larger than the header") << 20000 << 32768;
}

void TestQelWorkbenchModel::loadMIMEFile()
{
    QFETCH(int, size);
    QFETCH(int, digits);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, '\xAB'));
    file.close();
    QelWorkbenchModel model;
    model.loadMIMEFile(QUrl::fromLocalFile(path));
    const QelWorkbenchDraft draft = model.draft(ToolKind::mime);
    QCOMPARE(draft.text.size(), digits);
    if (digits)
        QCOMPARE(draft.text.left(2), QStringLiteral("ab"));
    QCOMPARE(draft.secondary, QString::number(size));
    QCOMPARE(draft.extra, QStringLiteral("sample.bin"));
    QCOMPARE(draft.mode, 1);
}

void TestQelWorkbenchModel::unreadableFileHeader()
{
    QelWorkbenchModel model;
    model.setText(QStringLiteral("kept"), ToolKind::mime);
    model.loadMIMEFile(QUrl::fromLocalFile(QStringLiteral("/nonexistent/file")));
    QCOMPARE(model.draft(ToolKind::mime).text, QStringLiteral("kept"));
    const QelWorkbenchOutput output = model.output(ToolKind::mime);
    QCOMPARE(output.text, QStringLiteral("Could not read the file header."));
    QCOMPARE(output.status, QStringLiteral("Invalid input"));
    QVERIFY(output.isError);
}

void TestQelWorkbenchModel::outputExtension_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("mode");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("extension");
    QTest::addRow("yaml") << int(ToolKind::yaml) << qint64(0) << 0 << "yaml";
    QTest::addRow("yaml to json") << int(ToolKind::yaml) << qint64(1) << 0 << "json";
    QTest::addRow("xml to json") << int(ToolKind::xml) << qint64(2) << 0 << "json";
    QTest::addRow("xml xpath") << int(ToolKind::xml) << qint64(4) << 0 << "txt";
    QTest::addRow("xml") << int(ToolKind::xml) << qint64(1) << 0 << "xml";
    QTest::addRow("csv tsv") << int(ToolKind::csv) << qint64(1) << 0 << "tsv";
    QTest::addRow("csv json") << int(ToolKind::csv) << qint64(2) << 0 << "json";
    QTest::addRow("csv from json") << int(ToolKind::csv) << qint64(3) << 0 << "csv";
    QTest::addRow("toml to json") << int(ToolKind::toml) << qint64(1) << 2 << "json";
    QTest::addRow("toml choice yaml") << int(ToolKind::toml) << qint64(0) << 2 << "yaml";
    QTest::addRow("toml choice out of range") << int(ToolKind::toml) << qint64(0) << 7 << "toml";
    QTest::addRow("graphql response") << int(ToolKind::graphql) << qint64(2) << 0 << "json";
    // The preview's output is HTML.
    QTest::addRow("markdown") << int(ToolKind::markdown) << qint64(0) << 0 << "html";
    QTest::addRow("git patch") << int(ToolKind::gitPatch) << qint64(0) << 0 << "patch";
    QTest::addRow("json logs") << int(ToolKind::jsonLogs) << qint64(0) << 0 << "log";
    QTest::addRow("csv table") << int(ToolKind::csv) << qint64(0) << 0 << "csv";
    QTest::addRow("json logs by trace") << int(ToolKind::jsonLogs) << qint64(1) << 0 << "log";
    QTest::addRow("kubernetes report") << int(ToolKind::kubernetes) << qint64(0) << 0 << "tsv";
    QTest::addRow("json schema report") << int(ToolKind::jsonSchema) << qint64(0) << 0 << "txt";
    QTest::addRow("other") << int(ToolKind::cidr) << qint64(0) << 0 << "txt";
}

void TestQelWorkbenchModel::outputExtension()
{
    QFETCH(int, kind);
    QFETCH(qint64, mode);
    QFETCH(int, choice);
    QFETCH(QString, extension);
    QelWorkbenchDraft draft;
    draft.mode = mode;
    draft.choice = choice;
    QCOMPARE(QelWorkbenchModel::outputExtension(ToolKind::Value(kind), draft), extension);
}

// The CSV viewer's table is copied with the delimiter it was read with, detected or chosen.
void TestQelWorkbenchModel::csvExtensionFollowsTheDelimiter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("mode");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("extension");
    const QString tabs = u"id\tname\n1\tAda\n2\tLin"_qs;
    QTest::addRow("tabs detected") << tabs << qint64(0) << 0 << u"tsv"_qs;
    QTest::addRow("commas detected") << u"id,name\n1,Ada"_qs << qint64(0) << 0 << u"csv"_qs;
    QTest::addRow("semicolons detected") << u"id;name\n1;Ada"_qs << qint64(0) << 0 << u"csv"_qs;
    QTest::addRow("tabs read as commas") << tabs << qint64(0) << int(QelCSVDelimiter::comma) << u"csv"_qs;
    QTest::addRow("commas read as tabs") << u"id,name\n1,Ada"_qs << qint64(0) << int(QelCSVDelimiter::tab) << u"tsv"_qs;
    QTest::addRow("TSV mode, comma chosen") << tabs << qint64(1) << int(QelCSVDelimiter::comma) << u"csv"_qs;
    QTest::addRow("tabs as JSON") << tabs << qint64(2) << 0 << u"json"_qs;
}

void TestQelWorkbenchModel::csvExtensionFollowsTheDelimiter()
{
    QFETCH(QString, text);
    QFETCH(qint64, mode);
    QFETCH(int, choice);
    QFETCH(QString, extension);
    QelWorkbenchDraft draft;
    draft.text = text;
    draft.mode = mode;
    draft.choice = choice;
    QCOMPARE(QelWorkbenchModel::outputExtension(ToolKind::csv, draft), extension);
}

void TestQelWorkbenchModel::toggleFlag()
{
    QelWorkbenchModel model;
    model.toggleFlag(ToolKind::csv, QStringLiteral("csv.header"), true);
    QCOMPARE(model.draft(ToolKind::csv).flags.value(QStringLiteral("csv.header")), false);
    model.toggleFlag(ToolKind::csv, QStringLiteral("csv.header"), true);
    QCOMPARE(model.draft(ToolKind::csv).flags, (QMap<QString, bool>{{QStringLiteral("csv.header"), true}}));
}

void TestQelWorkbenchModel::outputTextIsTheShownResult()
{
    QelWorkbenchModel model;
    // Without a screen: the current draft's inspection, worked out at once, nothing for a failure.
    model.setText(QStringLiteral("a: 1"), ToolKind::yaml);
    QCOMPARE(model.outputText(ToolKind::yaml), QStringLiteral("a: 1"));
    model.setText(QStringLiteral("a: [1"), ToolKind::yaml);
    QCOMPARE(model.outputText(ToolKind::yaml), QString());

    // A screen's report wins; Save Output waits while the screen works on a newer input.
    QObject first;
    auto *shown = new QelShownOutput(model, ToolKind::yaml, &first);
    shown->report(QStringLiteral("old"), false);
    QCOMPARE(model.outputText(ToolKind::yaml), QStringLiteral("old"));
    QFuture<QString> saved = model.outputWhenSettled(ToolKind::yaml);
    QVERIFY(!saved.isFinished());
    shown->report(QStringLiteral("new"));
    QVERIFY(saved.isFinished());
    QCOMPARE(saved.result(), QStringLiteral("new"));

    // A screen built anew reports before the old one goes: the old one's leaving forgets nothing.
    auto second = std::make_unique<QObject>();
    (new QelShownOutput(model, ToolKind::yaml, second.get()))->report(QStringLiteral("second"));
    delete shown;
    QCOMPARE(model.outputText(ToolKind::yaml), QStringLiteral("second"));
    second.reset();
    QCOMPARE(model.shownOutput(ToolKind::yaml), std::nullopt);
    QCOMPARE(model.outputText(ToolKind::yaml), QString());
}

QTEST_GUILESS_MAIN(TestQelWorkbenchModel)
#include "tst_QelWorkbenchModel.moc"
