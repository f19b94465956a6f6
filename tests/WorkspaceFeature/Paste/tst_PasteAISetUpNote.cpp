#include "../../HostPlatform/LocalModel/LocalModelTestSupport.h"
#include "PasteCardFixture.h"

#include "Engines/AI/QelAskAI.h"
#include "Engines/AI/Paste/InspectionAIAvailability.h"
#include "HostPlatform/PlatformWords.h"
#include "WorkspaceFeature/Paste/LogTable.h"
#include "WorkspaceFeature/Paste/PasteLogEntryDetail.h"
#include "WorkspaceFeature/Paste/PasteFixWithAIButton.h"

#include "ScreenKit/QelPasteEnvironment.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

const QString log = u"2024-05-01T10:00:00Z INFO started\n"
                    "2024-05-01T10:00:01Z ERROR payment failed: card declined\n"
                    "2024-05-01T10:00:02Z INFO finished\n"_s;

// A card inside a stand-in of the Quick Paste panel (or of Home, which has no way to the
// settings of its own), with the log loaded and one entry expanded.
struct Fixture
{
    QWidget panel;
    int settingsAsked = 0;
    std::unique_ptr<PasteCardFixture> card;
    QWidget *detail = nullptr;
    qint64 entry = 0;

    explicit Fixture(bool quickPaste, PasteAIFixing *fixing = nullptr)
    {
        if (quickPaste) {
            DesktopWorkspace::QelEnvironment::set<DesktopWorkspace::IsQuickSightKey>(&panel, true);
            DesktopWorkspace::QelEnvironment::set<DesktopWorkspace::QuickPasteLocalModelSettingsKey>(
                &panel, [this] { ++settingsAsked; });
        }
        card = std::make_unique<PasteCardFixture>(
            PasteCard::Options{u"Paste anything"_s, 500, true, false, {}}, fixing);
        card->card.setParent(&panel);
        panel.resize(760, 600);
        panel.show();
    }

    bool expand(int line)
    {
        if (!card->load(log))
            return false;
        LogTable *table = card->find<LogTable>(u"logs.table"_s);
        if (!table || table->rows().size() != 3)
            return false;
        entry = table->rows()[line].id;
        table->toggle(entry);
        detail = card->find(u"logs.entryDetail."_s + QString::number(entry));
        return detail != nullptr;
    }

    QStringList chipTitles() const
    {
        QStringList titles;
        for (QPushButton *chip : detail->findChildren<QPushButton *>(u"logs.ai.suggestion"_s))
            if (chip->isVisibleTo(detail))
                titles.append(chip->text());
        return titles;
    }

    template<typename T = QWidget>
    T *shown(const QString &name) const
    {
        for (T *widget : detail->findChildren<T *>(name))
            if (widget->isVisibleTo(detail))
                return widget;
        return nullptr;
    }
};

const QString brokenJSON = u"{\"a\": 1,,"_s;

HostPlatform::UserDefaults &defaults()
{
    return HostPlatform::UserDefaults::standard();
}

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// The model's settings as the test found them, whatever it set.
auto forgetModelSettings()
{
    return qScopeGuard([] {
        defaults().remove(key(HostPlatform::LocalModelSettings::serverURL));
        defaults().remove(key(HostPlatform::LocalModelSettings::modelPath));
        LocalModelTesting::settledReason(HostPlatform::LocalModel::shared());
    });
}

// A loopback address where nothing listens: the test server's, once it has ended.
int freePort()
{
    LocalModelTesting::TestServer probe;
    if (!probe.start(u"scripted"_s))
        return 0;
    const int port = probe.port();
    probe.stop();
    return port;
}

QString urlOf(int port)
{
    return u"http://127.0.0.1:%1"_s.arg(port);
}

// The words a tool tip shows, without the markup a long one wraps in.
QString tipWords(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText().trimmed(); // the lines stand in a block of their own
}

bool logged(const QString &logFile, const QString &line)
{
    QFile file(logFile);
    return file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).split(u'\n').contains(line);
}

} // namespace

class TestPasteAISetUpNote : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private Q_SLOTS:
    // Settings and the model's data folder of this test alone: no model, until one is set up.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(u"config"_s).toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_home.filePath(u"data"_s).toLocal8Bit());
        QVERIFY(LocalModelTesting::settledReason(HostPlatform::LocalModel::shared()).has_value());
    }

    void withoutAModelTheEntrySaysHowToSetOneUp_data()
    {
        QTest::addColumn<bool>("quickPaste");
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("says");
        QTest::addRow("Quick Paste, an error") << true << 1 << true;
        QTest::addRow("Quick Paste, no error") << true << 0 << false; // nothing would be offered there
        QTest::addRow("Home, an error") << false << 1 << false;       // the AI button says it there
    }
    void withoutAModelTheEntrySaysHowToSetOneUp()
    {
        QFETCH(bool, quickPaste);
        QFETCH(int, line);
        QFETCH(bool, says);
        const std::optional<QString> sentence = DesktopWorkspace::askAISetUpSentence();
        QVERIFY(sentence && !sentence->isEmpty());
        Fixture f(quickPaste);
        QVERIFY(f.expand(line));
        QVERIFY(!f.shown(u"logs.explain."_s + QString::number(f.entry)));
        QVERIFY(!f.shown<QLineEdit>(u"logs.ai.question"_s));
        auto *text = f.shown<QLabel>(u"ai.setUp.text"_s);
        auto *link = f.shown<QPushButton>(u"ai.setUp.link"_s);
        QCOMPARE(bool(text), says);
        QCOMPARE(bool(link), says);
        if (!says)
            return;
        // The same line and link as the AI button and the palette offer.
        QCOMPARE(text->text(), *sentence);
        QCOMPARE(link->text(), u"Set up a local model for Ask AI…"_s);
        QCOMPARE(f.settingsAsked, 0);
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(f.settingsAsked, 1);
    }

    void withAModelTheEntryOffersExplainAndQuestions()
    {
        LocalModelTesting::TestServer server;
        if (!server.start(u"scripted"_s))
            QSKIP("the loopback test server needs node");
        HostPlatform::UserDefaults::standard().setValue(QString::fromLatin1(HostPlatform::LocalModelSettings::serverURL),
                                                        server.url());
        const auto forget = qScopeGuard([] {
            HostPlatform::UserDefaults::standard().remove(QString::fromLatin1(HostPlatform::LocalModelSettings::serverURL));
        });
        QCOMPARE(LocalModelTesting::settledReason(HostPlatform::LocalModel::shared()), std::nullopt);
        QVERIFY(!DesktopWorkspace::askAISetUpSentence());
        Fixture f(true);
        QVERIFY(f.expand(1));
        QVERIFY(f.shown(u"logs.explain."_s + QString::number(f.entry)));
        QVERIFY(f.shown<QLineEdit>(u"logs.ai.question"_s));
        QVERIFY(!f.shown(u"ai.setUp"_s));
        QCOMPARE(f.settingsAsked, 0);
    }

    // A model file chosen but unusable is named for what is wrong with it, with the way to
    // the settings where another is chosen.
    void aModelFileProblemIsNamed_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addRow("missing") << u"missing"_s;
        QTest::addRow("a folder") << u"folder"_s;
        QTest::addRow("not GGUF") << u"notGGUF"_s;
    }
    void aModelFileProblemIsNamed()
    {
        QFETCH(QString, problem);
        QTemporaryDir files;
        const QString dataFolder = HostPlatform::LocalModel::shared().dataFolder();
        QString path = files.filePath(u"absent.gguf"_s);
        QString sentence = HostPlatform::PlatformWords::localModelMissing(path, dataFolder);
        if (problem == u"folder") {
            path = files.filePath(u"models"_s);
            QVERIFY(QDir().mkpath(path));
            sentence = HostPlatform::PlatformWords::localModelIsFolder(path, dataFolder);
        } else if (problem == u"notGGUF") {
            path = files.filePath(u"notes.gguf"_s);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a model at all");
            file.close();
            sentence = HostPlatform::PlatformWords::localModelInvalid(dataFolder);
        }
        const auto forget = forgetModelSettings();
        defaults().setValue(key(HostPlatform::LocalModelSettings::modelPath), path);
        QVERIFY(LocalModelTesting::settledReason(HostPlatform::LocalModel::shared()).has_value());
        Fixture f(true);
        QVERIFY(f.expand(1));
        QVERIFY(!f.shown(u"logs.explain."_s + QString::number(f.entry)));
        auto *text = f.shown<QLabel>(u"ai.setUp.text"_s);
        QVERIFY(text);
        QCOMPARE(text->text(), sentence);
        auto *link = f.shown<QPushButton>(u"ai.setUp.link"_s);
        QVERIFY(link);
        QVERIFY(!f.shown(u"ai.setUp.retry"_s));
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(f.settingsAsked, 1);
    }

    // A server that does not answer, or one still loading its model: the entry says which, with
    // Try again; once the server answers, Try again brings Explain and the questions into the
    // same open entry.
    void aModelNotAnsweringSaysWhyWithTryAgain_data()
    {
        QTest::addColumn<QString>("mode"); // of the server first found there; none: nothing listens
        QTest::addColumn<HostPlatform::LocalModelReason>("reason");
        QTest::addRow("unreachable") << QString() << HostPlatform::LocalModelReason::serverUnreachable;
        QTest::addRow("loading") << u"loading"_s << HostPlatform::LocalModelReason::loading;
    }
    void aModelNotAnsweringSaysWhyWithTryAgain()
    {
        QFETCH(QString, mode);
        QFETCH(HostPlatform::LocalModelReason, reason);
        const int port = freePort();
        if (!port)
            QSKIP("the loopback test server needs node");
        LocalModelTesting::TestServer first;
        if (!mode.isEmpty())
            QVERIFY(first.start(mode, {}, {u"--port"_s, QString::number(port)}));
        const auto forget = forgetModelSettings();
        HostPlatform::LocalModel &model = HostPlatform::LocalModel::shared();
        defaults().setValue(key(HostPlatform::LocalModelSettings::serverURL), urlOf(port));
        QTRY_COMPARE_WITH_TIMEOUT(model.unavailableReason(), std::optional(reason), 10000);

        Fixture f(true);
        QVERIFY(f.expand(1));
        const QPointer<QWidget> detail = f.detail;
        QVERIFY(!f.shown(u"logs.explain."_s + QString::number(f.entry)));
        QVERIFY(!f.shown<QLineEdit>(u"logs.ai.question"_s));
        auto *text = f.shown<QLabel>(u"ai.setUp.text"_s);
        QVERIFY(text);
        QCOMPARE(text->text(), localModelUnavailableSentence(reason, model.dataFolder()));
        QVERIFY(!f.shown(u"ai.setUp.link"_s));
        auto *retry = f.shown<QPushButton>(u"ai.setUp.retry"_s);
        QVERIFY(retry);
        QCOMPARE(retry->text(), u"Try again"_s);

        first.stop();
        LocalModelTesting::TestServer answering;
        QVERIFY(answering.start(u"scripted"_s, {}, {u"--port"_s, QString::number(port)}));
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f.shown(u"logs.explain."_s + QString::number(f.entry)), 10000);
        QVERIFY(detail); // the entry stayed open
        QVERIFY(f.shown<QLineEdit>(u"logs.ai.question"_s));
        QTRY_VERIFY(!f.shown(u"ai.setUp"_s));
        QCOMPARE(f.settingsAsked, 0);
    }

    // The server going away while an answer shows in the entry (it died mid-answer) swaps
    // Explain for the note, and leaves the entry open with the answer and its own Try again.
    // Back again, Explain and the questions return as the user left them: the chip used stays
    // gone, the question typed and the answer stay.
    void anAnswerShownStaysWhenTheServerGoes_data()
    {
        QTest::addColumn<bool>("comesBack");
        QTest::addRow("goes") << false;
        QTest::addRow("goes and comes back") << true;
    }
    void anAnswerShownStaysWhenTheServerGoes()
    {
        QFETCH(bool, comesBack);
        const int port = freePort();
        if (!port)
            QSKIP("the loopback test server needs node");
        auto server = std::make_unique<LocalModelTesting::TestServer>();
        QVERIFY(server->start(u"scripted"_s, {}, {u"--port"_s, QString::number(port)}));
        const auto forget = forgetModelSettings();
        HostPlatform::LocalModel &model = HostPlatform::LocalModel::shared();
        defaults().setValue(key(HostPlatform::LocalModelSettings::serverURL), urlOf(port));
        QTRY_COMPARE_WITH_TIMEOUT(model.unavailableReason(), std::nullopt, 10000);
        PasteLogEntryDetail::setExplanationFactory([](const InspectionAIRequest &, std::function<void()>, QWidget *parent) {
            return new QLabel(u"Half an answer"_s, parent);
        });
        const auto unlink = qScopeGuard([] { PasteLogEntryDetail::setExplanationFactory({}); });

        Fixture f(true);
        QVERIFY(f.expand(1));
        const QPointer<QWidget> detail = f.detail;
        QTRY_VERIFY_WITH_TIMEOUT(f.chipTitles().size() == 3, 20000);
        const QString used = f.chipTitles().first();
        QTest::mouseClick(f.shown<QPushButton>(u"logs.ai.suggestion"_s), Qt::LeftButton);
        QTRY_COMPARE(f.chipTitles().size(), 2); // the new row shows once laid out
        const QStringList left = f.chipTitles();
        QVERIFY(!left.contains(used));
        f.shown<QLineEdit>(u"logs.ai.question"_s)->setText(u"why was it declined?"_s);
        auto *explain = f.shown<QAbstractButton>(u"logs.explain."_s + QString::number(f.entry));
        QVERIFY(explain);
        QTest::mouseClick(explain, Qt::LeftButton);
        QTRY_VERIFY(f.shown(u"logs.explanation"_s));
        const QPointer<QWidget> answer = f.shown(u"logs.explanation"_s);

        server.reset();
        model.recheck();
        QTRY_VERIFY_WITH_TIMEOUT(f.shown(u"ai.setUp.retry"_s), 10000);
        QVERIFY(detail);
        QVERIFY(answer && answer->isVisibleTo(detail));
        QVERIFY(!f.shown(u"logs.explain."_s + QString::number(f.entry)));
        QVERIFY(f.chipTitles().isEmpty());
        if (!comesBack)
            return;

        LocalModelTesting::TestServer answering;
        QVERIFY(answering.start(u"scripted"_s, {}, {u"--port"_s, QString::number(port)}));
        QTest::mouseClick(f.shown<QPushButton>(u"ai.setUp.retry"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f.shown(u"logs.explain."_s + QString::number(f.entry)), 10000);
        QVERIFY(detail);
        QTRY_VERIFY(!f.shown(u"ai.setUp"_s));
        QVERIFY(answer && answer->isVisibleTo(detail));
        // Chips asked for anew would come from the model in a while: wait for some, then compare.
        QTRY_VERIFY_WITH_TIMEOUT(!f.chipTitles().isEmpty(), 20000);
        QCOMPARE(f.chipTitles(), left);
        QCOMPARE(f.shown<QLineEdit>(u"logs.ai.question"_s)->text(), u"why was it declined?"_s);
    }

    // Quick Paste's Fix with AI stays on a broken paste while the model cannot fix it: its
    // tooltip says why, and a press has the card say it, with the way on.
    void theCardsFixSaysWhyTheModelCannotFix_data()
    {
        QTest::addColumn<bool>("server"); // one set that does not answer; else no model at all
        QTest::addRow("no model") << false;
        QTest::addRow("server not answering") << true;
    }
    void theCardsFixSaysWhyTheModelCannotFix()
    {
        QFETCH(bool, server);
        const auto forget = forgetModelSettings();
        HostPlatform::LocalModel &model = HostPlatform::LocalModel::shared();
        int port = 0;
        if (server) {
            port = freePort();
            if (!port)
                QSKIP("the loopback test server needs node");
            defaults().setValue(key(HostPlatform::LocalModelSettings::serverURL), urlOf(port));
            QTRY_COMPARE_WITH_TIMEOUT(model.unavailableReason(), std::optional(HostPlatform::LocalModelReason::serverUnreachable),
                                      10000);
        }
        const std::optional<QString> sentence = appleIntelligenceUnavailableMessage(model);
        QVERIFY(sentence);
        if (!server)
            QCOMPARE(sentence, DesktopWorkspace::askAISetUpSentence());

        Fixture f(true, &PasteAIFixing::local());
        QVERIFY(f.card->load(brokenJSON));
        auto *fix = f.card->find<PasteFixWithAIButton>(u"ai.fix"_s);
        QVERIFY(fix);
        // The long sentence wraps in the tip, its words as they are.
        QVERIFY(Qt::mightBeRichText(fix->toolTip()));
        QCOMPARE(tipWords(fix->toolTip()), u"Repair the input so it parses\n"_s + *sentence);
        QCOMPARE(fix->accessibleDescription(), u"Repair the input so it parses\n"_s + *sentence);
        QVERIFY(!f.card->find(u"ai.fix.setUp"_s)); // said only when asked
        QTest::mouseClick(fix, Qt::LeftButton);
        QTRY_VERIFY(f.card->find(u"ai.fix.setUp"_s));
        QCOMPARE(f.card->find<QLabel>(u"ai.setUp.text"_s)->text(), *sentence);
        QVERIFY(!f.card->session.isFixingWithAI());
        if (!server) {
            QVERIFY(!f.card->find(u"ai.setUp.retry"_s));
            QTest::mouseClick(f.card->find<QPushButton>(u"ai.setUp.link"_s), Qt::LeftButton);
            QCOMPARE(f.settingsAsked, 1);
            return;
        }
        QVERIFY(!f.card->find(u"ai.setUp.link"_s));
        // The server comes up where it was looked for: Try again asks for the fix once more.
        QTemporaryDir logs;
        const QString log = logs.filePath(u"server.log"_s);
        LocalModelTesting::TestServer answering;
        QVERIFY(answering.start(u"scripted"_s, {}, {u"--port"_s, QString::number(port), u"--log"_s, log}));
        QTest::mouseClick(f.card->find<QPushButton>(u"ai.setUp.retry"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(logged(log, u"request POST /v1/chat/completions"_s), 10000);
        QTRY_VERIFY(!f.card->find(u"ai.fix.setUp"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!f.card->session.isFixingWithAI(), 20000);
        QCOMPARE(f.card->find<PasteFixWithAIButton>(u"ai.fix"_s)->toolTip(), u"Repair the input so it parses"_s);
    }
};

QTEST_MAIN(TestPasteAISetUpNote)
#include "tst_PasteAISetUpNote.moc"
