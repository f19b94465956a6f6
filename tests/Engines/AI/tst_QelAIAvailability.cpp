/*
 * Checks the sentence a user reads when on-device AI can't run, first from a bare reason, then
 * from a model object. The table-driven test feeds each listed reason to aiAvailabilityMessage and
 * compares the answer with the Mac wording passed through PlatformWords::adapt. The last test
 * builds two setups in a temporary folder, one with no model and one with a model, and reads the
 * message once the state has settled. A null reason or a ready model must give no message.
 */
#include "Engines/AI/QelAskAI.h"
#include "HostPlatform/PlatformWords.h"

#include "../../HostPlatform/LocalModel/LocalModelTestSupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;
using HostPlatform::LocalModelReason;

class TestQelAIAvailability : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyReasonHasItsSentence_data()
    {
        QTest::addColumn<LocalModelReason>("reason");
        QTest::addColumn<QString>("original");
        // Three reasons share this sentence, so its text alone doesn't tell a missing model from
        // an invalid one or an unreachable server.
        const QString unavailable = QStringLiteral("On-device AI is unavailable. You can still preview and copy prompts.");
        QTest::addRow("runtime missing") << LocalModelReason::runtimeMissing
                                         << QStringLiteral("On-device AI requires macOS 27 or later. You can still "
                                                           "preview and copy prompts.");
        QTest::addRow("not enough memory") << LocalModelReason::notEnoughMemory
                                           << QStringLiteral("This Mac does not support the on-device model. You can "
                                                             "still preview and copy prompts.");
        QTest::addRow("disabled") << LocalModelReason::disabled
                                  << QStringLiteral("Enable Apple Intelligence in System Settings to run actions on "
                                                    "this Mac.");
        QTest::addRow("loading") << LocalModelReason::loading
                                 << QStringLiteral("The on-device model is not ready. Try again after Apple "
                                                   "Intelligence finishes preparing it.");
        QTest::addRow("not installed") << LocalModelReason::modelNotInstalled << unavailable;
        QTest::addRow("invalid") << LocalModelReason::modelInvalid << unavailable;
        QTest::addRow("unreachable") << LocalModelReason::serverUnreachable << unavailable;
    }
    void everyReasonHasItsSentence()
    {
        QFETCH(LocalModelReason, reason);
        QFETCH(QString, original);
        const std::optional<QString> message = aiAvailabilityMessage(reason);
        QVERIFY(message);
        // The expected side goes through adapt too, so this line would still pass if adapt changed
        // nothing. The word checks below catch a Mac term that slips through.
        QCOMPARE(*message, HostPlatform::PlatformWords::adapt(original));
        // This desktop's words, never the other system's.
        QVERIFY(!message->contains(u"Mac"));
        QVERIFY(!message->contains(u"Apple"));
        QVERIFY(!message->contains(u"System Settings"));
    }

    void noReasonNoMessage() { QCOMPARE(aiAvailabilityMessage(std::nullopt), std::nullopt); }

    void readsTheModelsState()
    {
        QTemporaryDir folder;
        // Nothing creates the folder "empty" before this call, and the two setups use separate
        // .conf files, so they share no settings file.
        auto empty = LocalModelTesting::makeSetup(folder.filePath(QStringLiteral("e.conf")),
                                                  folder.filePath(QStringLiteral("empty")));
        QCOMPARE(LocalModelTesting::settledReason(*empty.model), LocalModelReason::modelNotInstalled);
        QCOMPARE(aiAvailabilityMessage(*empty.model),
                 QStringLiteral("On-device AI is unavailable. You can still preview and copy prompts."));

        const QString data = folder.filePath(QStringLiteral("data"));
        // The model has to be on disk before makeSetup gets the folder. An empty result stops the
        // test here, before it could show up as a wrong state below.
        QVERIFY(!LocalModelTesting::makeModel(data).isEmpty());
        auto ready = LocalModelTesting::makeSetup(folder.filePath(QStringLiteral("r.conf")), data);
        QCOMPARE(LocalModelTesting::settledReason(*ready.model), std::nullopt);
        QCOMPARE(aiAvailabilityMessage(*ready.model), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestQelAIAvailability)
#include "tst_QelAIAvailability.moc"
