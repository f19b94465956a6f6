#include "../../HostPlatform/LocalModel/LocalModelTestSupport.h"
#include "PasteCardFixture.h"

#include "Engines/AI/QelAskAI.h"
#include "WorkspaceFeature/Paste/LogTable.h"

#include "ScreenKit/QelPasteEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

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

    explicit Fixture(bool quickPaste)
    {
        if (quickPaste) {
            DesktopWorkspace::QelEnvironment::set<DesktopWorkspace::IsQuickSightKey>(&panel, true);
            DesktopWorkspace::QelEnvironment::set<DesktopWorkspace::QuickPasteLocalModelSettingsKey>(
                &panel, [this] { ++settingsAsked; });
        }
        card = std::make_unique<PasteCardFixture>();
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

    template<typename T = QWidget>
    T *shown(const QString &name) const
    {
        for (T *widget : detail->findChildren<T *>(name))
            if (widget->isVisibleTo(detail))
                return widget;
        return nullptr;
    }
};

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
};

QTEST_MAIN(TestPasteAISetUpNote)
#include "tst_PasteAISetUpNote.moc"
