/*
 * Checks how the settings store turns typed values into JSON entries of a QSettings file and reads
 * them back, also when entries are damaged, unchanged or reset. init() gives each test a new
 * temporary directory, and reopen() syncs the settings and builds new objects on the same path, so
 * values read later have outlived the store that wrote them. Tests write and read typed keys
 * through m_store, and inspect or plant raw entries through m_settings, where names carry a
 * prefix: "editor.fontSize" becomes "quillbox.editor.fontSize".
 */
#include "PersistencePlatform/CraftelSettings.h"
#include "PersistencePlatform/UserDefaultsSettingsStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using AppContracts::SettingsKey;
using PersistencePlatform::CraftelSettings;
using PersistencePlatform::UserDefaultsSettingsStore;

namespace {

// A record stored through its own JSON form.
struct WindowPlace
{
    int x = 0;
    int y = 0;

    QJsonValue toJson() const { return QJsonObject{{QStringLiteral("x"), x}, {QStringLiteral("y"), y}}; }
    static std::optional<WindowPlace> fromJson(const QJsonValue &json)
    {
        // toObject() gives an empty object for any other kind of JSON value, so a string or an
        // array fails the checks below and ends as nullopt.
        const QJsonObject object = json.toObject();
        // Both members are checked first because toInt() would quietly turn a missing or
        // non-numeric one into 0.
        if (!object.value(QStringLiteral("x")).isDouble() || !object.value(QStringLiteral("y")).isDouble())
            return std::nullopt;
        return WindowPlace{object.value(QStringLiteral("x")).toInt(), object.value(QStringLiteral("y")).toInt()};
    }
    // QCOMPARE needs the comparison to check the record after its round trip.
    friend bool operator==(const WindowPlace &, const WindowPlace &) = default;
};

} // namespace

class tst_UserDefaultsSettingsStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The store works on a raw pointer to this object, so it has to be gone before the settings
    // are replaced or destroyed. The declaration order ensures the same when the test object goes.
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<UserDefaultsSettingsStore> m_store;

    // Each test gets a settings file of its own, never the user's.
    void reopen()
    {
        // The order counts: the store lets go of the settings first, then sync() writes pending
        // changes out, and only then are both rebuilt.
        m_store.reset();
        if (m_settings)
            m_settings->sync();
        m_settings = std::make_unique<QSettings>(m_dir->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        m_store = std::make_unique<UserDefaultsSettingsStore>(m_settings.get());
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // With no settings left, reopen() skips its sync and starts directly on the file in the
        // new directory.
        m_settings.reset();
        reopen();
    }

    void cleanup()
    {
        // Taken down from user to used. QSettings writes unsaved changes when it is destroyed, so
        // the directory must still exist at that moment.
        m_store.reset();
        m_settings.reset();
        m_dir.reset();
    }

    void freshStoreReadsDefaults()
    {
        QCOMPARE(m_store->value(CraftelSettings::editorFontSize), 13.0);
        QCOMPARE(m_store->value(CraftelSettings::editorShowLineNumbers), true);
        QCOMPARE(m_store->value(CraftelSettings::editorWrapLines), false);
        QCOMPARE(m_store->value(CraftelSettings::appearance), QStringLiteral("dark"));
        QCOMPARE(m_store->value(CraftelSettings::lastSelectedTool), std::nullopt);
        QVERIFY(m_settings->allKeys().isEmpty()); // reading writes nothing
    }

    void valueIsStoredAsAJSONDocument()
    {
        m_store->set(QStringLiteral("light"), CraftelSettings::appearance);
        m_store->set(14.5, CraftelSettings::editorFontSize);
        // An empty optional is stored as the document null, so the entry exists and still reads
        // back as nullopt.
        m_store->set(std::nullopt, CraftelSettings::lastSelectedTool);
        reopen();
        const QVariant stored = m_settings->value(QStringLiteral("quillbox.app.appearance"));
        // The entry is a byte array holding JSON, so a string keeps its quotes: light is stored as
        // seven bytes, not five.
        QCOMPARE(stored.typeId(), QMetaType::QByteArray);
        QCOMPARE(stored.toByteArray(), QByteArray("\"light\""));
        QCOMPARE(m_settings->value(QStringLiteral("quillbox.editor.fontSize")).toByteArray(), QByteArray("14.5"));
        QCOMPARE(m_settings->value(QStringLiteral("quillbox.app.lastSelectedTool")).toByteArray(), QByteArray("null"));
        QCOMPARE(m_store->value(CraftelSettings::appearance), QStringLiteral("light"));
        QCOMPARE(m_store->value(CraftelSettings::editorFontSize), 14.5);
        QCOMPARE(m_store->value(CraftelSettings::lastSelectedTool), std::nullopt);
        m_store->set(QStringLiteral("json"), CraftelSettings::lastSelectedTool);
        QCOMPARE(m_store->value(CraftelSettings::lastSelectedTool), std::optional<QString>(QStringLiteral("json")));
    }

    void valueTypesRoundTrip()
    {
        const SettingsKey<int> count{QStringLiteral("count"), 1};
        const SettingsKey<QStringList> favourites{QStringLiteral("favorites"), {}};
        const SettingsKey<QByteArray> blob{QStringLiteral("blob"), {}};
        const SettingsKey<WindowPlace> place{QStringLiteral("place"), {}};
        const SettingsKey<qint64> big{QStringLiteral("big"), 0};
        m_store->set(-42, count);
        m_store->set({QStringLiteral("json"), QStringLiteral("jwt")}, favourites);
        // The length is given because the data starts with a zero byte, where a C string would
        // end. The byte 0xff never occurs in UTF-8, so the blob cannot pass through as plain text.
        m_store->set(QByteArray("\0\xff bytes", 8), blob);
        m_store->set(WindowPlace{10, -20}, place);
        // This is 2^53 + 1, the first whole number a double cannot hold. A way through double
        // would bring back 9007199254740992.
        m_store->set(Q_INT64_C(9007199254740993), big);
        reopen();
        QCOMPARE(m_store->value(count), -42);
        QCOMPARE(m_store->value(favourites), (QStringList{QStringLiteral("json"), QStringLiteral("jwt")}));
        QCOMPARE(m_store->value(blob), QByteArray("\0\xff bytes", 8));
        QCOMPARE(m_store->value(place), (WindowPlace{10, -20}));
        QCOMPARE(m_store->value(big), Q_INT64_C(9007199254740993));
    }

    void undecodableValuesReadAsTheDefault_data()
    {
        QTest::addColumn<QVariant>("stored");
        // The first two rows plant entries that are no byte arrays, though 14 would be a fine font
        // size; the others are byte arrays that do not hold exactly one JSON number.
        QTest::addRow("a string, not a document") << QVariant(QStringLiteral("14"));
        QTest::addRow("a number, not a document") << QVariant(14);
        QTest::addRow("a string document") << QVariant(QByteArray("\"big\""));
        QTest::addRow("a Boolean document") << QVariant(QByteArray("true"));
        QTest::addRow("not JSON") << QVariant(QByteArray("fourteen"));
        QTest::addRow("empty") << QVariant(QByteArray());
        // Placed between brackets this becomes the valid array [14,15], so parsing alone does not
        // refuse it; the number of elements matters too.
        QTest::addRow("two values") << QVariant(QByteArray("14,15"));
        QTest::addRow("an array") << QVariant(QByteArray("[14]"));
        // Between brackets this reads [14],[15], which is not one JSON document.
        QTest::addRow("broken out of the wrapping") << QVariant(QByteArray("14],[15"));
    }

    void undecodableValuesReadAsTheDefault()
    {
        QFETCH(QVariant, stored);
        // Written past the store and under the full name, because a typed set() could not produce
        // such an entry.
        m_settings->setValue(QStringLiteral("quillbox.editor.fontSize"), stored);
        QCOMPARE(m_store->value(CraftelSettings::editorFontSize), 13.0);
        // The next write replaces what did not decode.
        m_store->set(15.0, CraftelSettings::editorFontSize);
        QCOMPARE(m_store->value(CraftelSettings::editorFontSize), 15.0);
    }

    void integersRefuseFractions()
    {
        const SettingsKey<int> count{QStringLiteral("count"), 7};
        m_settings->setValue(QStringLiteral("quillbox.count"), QByteArray("2.5"));
        // 2.5 would lose its fraction, and 1e12 is whole but far above the int limit of
        // 2147483647. Both give the default 7 instead of a cut value.
        QCOMPARE(m_store->value(count), 7);
        m_settings->setValue(QStringLiteral("quillbox.count"), QByteArray("1e12"));
        QCOMPARE(m_store->value(count), 7);
        m_settings->setValue(QStringLiteral("quillbox.count"), QByteArray("3"));
        QCOMPARE(m_store->value(count), 3);
    }

    void unencodableValueChangesNothing()
    {
        m_store->set(16.0, CraftelSettings::editorFontSize);
        // The spy starts after the first write, so it counts only the two refused ones.
        QSignalSpy spy(m_store.get(), &AppContracts::SettingsStore::changed);
        // JSON has no form for NaN or infinity. Such a write must leave the earlier 16.0 in place
        // and stay silent.
        m_store->set(std::nan(""), CraftelSettings::editorFontSize);
        m_store->set(INFINITY, CraftelSettings::editorFontSize);
        QCOMPARE(m_store->value(CraftelSettings::editorFontSize), 16.0);
        QCOMPARE(spy.count(), 0);
    }

    void changeSignalNamesTheKey()
    {
        QSignalSpy spy(m_store.get(), &AppContracts::SettingsStore::changed);
        m_store->set(true, CraftelSettings::editorWrapLines);
        m_store->set(true, CraftelSettings::editorWrapLines); // unchanged: no signal
        m_store->set(false, CraftelSettings::editorWrapLines);
        // Three writes, two signals: false to true, the repeated true, then true to false.
        QCOMPARE(spy.count(), 2);
        // The signal carries the key's own name, without the store's prefix.
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("editor.wrapLines"));
    }

    void resetRemovesOnlyPrefixedKeys()
    {
        m_store->set(QStringLiteral("light"), CraftelSettings::appearance);
        m_settings->setValue(QStringLiteral("quillbox.anything"), 1);
        m_settings->setValue(QStringLiteral("other.app.appearance"), QByteArray("\"light\""));
        // Starts with the same letters but lacks the dot that ends the prefix, so a reset must
        // leave it alone.
        m_settings->setValue(QStringLiteral("quillboxapp"), 2);
        QSignalSpy spy(m_store.get(), &AppContracts::SettingsStore::changed);
        m_store->resetAll();
        QStringList remaining = m_settings->allKeys();
        // Sorted on both sides, as neither the order of the keys nor that of the signals is part
        // of what is tested.
        remaining.sort();
        QCOMPARE(remaining, (QStringList{QStringLiteral("other.app.appearance"), QStringLiteral("quillboxapp")}));
        QCOMPARE(m_store->value(CraftelSettings::appearance), QStringLiteral("dark"));
        QStringList reported;
        for (const QList<QVariant> &arguments : std::as_const(spy))
            reported.append(arguments.at(0).toString());
        reported.sort();
        // The entry planted past the store is reported as well: the reset goes by what the file
        // holds under the prefix, not by known keys.
        QCOMPARE(reported, (QStringList{QStringLiteral("anything"), QStringLiteral("app.appearance")}));
    }

    void otherPrefixKeepsItsOwnKeys()
    {
        // Both stores share one QSettings object, so only the prefix keeps the 20.0 and the 12.0
        // apart.
        UserDefaultsSettingsStore other(m_settings.get(), QStringLiteral("kitbench."));
        other.set(20.0, CraftelSettings::editorFontSize);
        m_store->set(12.0, CraftelSettings::editorFontSize);
        QVERIFY(m_settings->contains(QStringLiteral("kitbench.editor.fontSize")));
        other.resetAll();
        QCOMPARE(other.value(CraftelSettings::editorFontSize), 13.0);
        QCOMPARE(m_store->value(CraftelSettings::editorFontSize), 12.0);
    }
};

QTEST_GUILESS_MAIN(tst_UserDefaultsSettingsStore)
#include "tst_UserDefaultsSettingsStore.moc"
