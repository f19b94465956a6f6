/*
 * Exercises the stored record of the local response mode and the small value types used with it.
 * Each run gets its own defaults file, and a record reaches it either as raw bytes or through
 * save(). It is then read back through a settings object built on the same defaults, or as JSON
 * through stored(). The last test needs no file and covers the JSON form of a message and the
 * error texts.
 */
#include "Engines/AI/QelAskAI.h"
#include "HostPlatform/UserDefaults.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;

class TestQelAskAISettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. The counter gives every run
    // its own name, d1.conf, then d2.conf, so a record from one row cannot leak into the next
    // although the folder is shared.
    void init() { QVERIFY(m_folder.isValid()); m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_folder.filePath(QStringLiteral("d%1.conf").arg(++m_count))); }

    void storedRecords_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<std::optional<QelLocalResponseMode>>("mode");
        const std::optional<QelLocalResponseMode> none;
        // A record without a mode is valid and means that none is chosen. It is also the form
        // save() writes for a default configuration.
        QTest::addRow("provider only") << QByteArray(R"({"provider":"local"})") << none;
        QTest::addRow("null mode") << QByteArray(R"({"provider":"local","localMode":null})") << none;
        QTest::addRow("balanced") << QByteArray(R"({"provider":"local","localMode":"balanced"})")
                                  << std::optional(QelLocalResponseMode::balanced);
        QTest::addRow("extra keys ignored") << QByteArray(R"({"provider":"local","localMode":"detailed","x":1})")
                                            << std::optional(QelLocalResponseMode::detailed);
        // The mode counts only under the provider "local". This row and "no provider" both carry a
        // mode that has to be dropped.
        QTest::addRow("other provider") << QByteArray(R"({"provider":"cloud","localMode":"fast"})") << none;
        QTest::addRow("unknown mode") << QByteArray(R"({"provider":"local","localMode":"huge"})") << none;
        QTest::addRow("no provider") << QByteArray(R"({"localMode":"fast"})") << none;
        QTest::addRow("not JSON") << QByteArray("local") << none;
    }
    void storedRecords()
    {
        QFETCH(QByteArray, stored);
        QFETCH(std::optional<QelLocalResponseMode>, mode);
        // The record goes in before the settings object is built, so the test covers what a new
        // object reads.
        m_defaults->setValue(QString::fromLatin1(QelAskAISettings::storageKey), stored);
        const QelAskAISettings settings(*m_defaults);
        QCOMPARE(settings.configuration().localMode, mode);
        // An unreadable record stays until a save replaces it.
        QCOMPARE(m_defaults->value(QString::fromLatin1(QelAskAISettings::storageKey)).toByteArray(), stored);
    }

    void saveWritesTheRecordAndNotifiesOnlyOfChanges()
    {
        QelAskAISettings settings(*m_defaults);
        QSignalSpy changed(&settings, &QelAskAISettings::configurationChanged);
        // A default configuration equals the one already held, so no signal is due, yet the record
        // must still be written.
        QVERIFY(settings.save(QelAskAIConfiguration{}).has_value());
        QCOMPARE(changed.count(), 0);
        // With no mode chosen the localMode key is left out, not written as null.
        QCOMPARE(stored(), QJsonObject({{QStringLiteral("provider"), QStringLiteral("local")}}));

        QelAskAIConfiguration balanced;
        balanced.localMode = QelLocalResponseMode::balanced;
        QVERIFY(settings.save(balanced).has_value());
        QCOMPARE(changed.count(), 1);
        // QJsonObject returns its keys sorted, so localMode comes first whatever the order of
        // writing.
        QCOMPARE(stored().keys(), (QStringList{QStringLiteral("localMode"), QStringLiteral("provider")}));
        QVERIFY(settings.save(balanced).has_value());
        QCOMPARE(changed.count(), 1);
        // A second object on the same defaults must find the mode in the record, not in the first
        // object's memory.
        QCOMPARE(QelAskAISettings(*m_defaults).configuration(), balanced);
    }

    void saveFailsWhenTheFileCannotBeWritten()
    {
        // A folder where the settings file should be: no one can write the file, root included.
        const QString blocked = m_folder.filePath(QStringLiteral("blocked.conf"));
        QVERIFY(QDir().mkpath(blocked));
        HostPlatform::UserDefaults defaults(blocked);
        QelAskAISettings settings(defaults);
        QelAskAIConfiguration detailed;
        detailed.localMode = QelLocalResponseMode::detailed;
        const auto saved = settings.save(detailed);
        QVERIFY(!saved.has_value());
        // A failed save must not leave the unsaved mode in memory, or the settings would differ
        // from what is stored.
        QCOMPARE(settings.configuration().localMode, std::nullopt);
    }

    void messagesAndErrors()
    {
        // A role alone makes no message.
        QCOMPARE(QelAskAIMessage::fromJson({{QStringLiteral("role"), QStringLiteral("user")}}), std::nullopt);
        const QelAskAIMessage message{QStringLiteral("assistant"), QStringLiteral("hi")};
        QCOMPARE(QelAskAIMessage::fromJson(message.toJson()), message);
        QCOMPARE(QelAskAIError::unavailable(QStringLiteral("Local AI requires macOS 27 or later.")).description(),
                 QStringLiteral("Local AI requires macOS 27 or later."));
        QCOMPARE(QelAskAIError::invalidResponse().description(),
                 QStringLiteral("The on-device model did not return a usable answer."));
        QCOMPARE(QelAskAIError::responseTooLarge().description(),
                 QStringLiteral("The on-device model's answer exceeded the size limit."));
    }

private:
    QJsonObject stored() const
    {
        // A missing or unreadable value gives an empty object here, so a comparison fails instead
        // of the test crashing.
        return QJsonDocument::fromJson(m_defaults->value(QString::fromLatin1(QelAskAISettings::storageKey)).toByteArray())
            .object();
    }

    // Declared before m_defaults and so destroyed after it: the folder is removed only once the
    // defaults object is gone.
    QTemporaryDir m_folder;
    int m_count = 0;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
};

QTEST_GUILESS_MAIN(TestQelAskAISettings)
#include "tst_QelAskAISettings.moc"
