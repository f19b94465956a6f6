/*
 * Checks a store of named settings kept in a file: values survive a reopen, typed reads give
 * nothing for an absent or unfitting value, and each write is announced by a signal. Every test
 * uses a file in its own temporary directory, so no test sees another's values.
 */
#include "HostPlatform/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using HostPlatform::UserDefaults;

class TestUserDefaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesSurviveAReopen();
    void absentAndMistypedValuesReadAsNothing();
    void writesAreAnnounced();
};

void TestUserDefaults::valuesSurviveAReopen()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"defaults.ini"_qs);
    {
        // The block ends this object before the file is opened again, so the values below are read
        // back from the file.
        UserDefaults defaults(file);
        defaults.setValue(u"favoriteTools"_qs, QStringList{u"json"_qs});
        defaults.setValue(u"kitbench.editor.wrap"_qs, true);
        defaults.setValue(u"kitbench.editor.fontSize"_qs, 12.5);
        defaults.setValue(u"empty"_qs, QStringList{});
    }
    UserDefaults reopened(file);
    QCOMPARE(reopened.stringList(u"favoriteTools"_qs), QStringList{u"json"_qs});
    QCOMPARE(reopened.boolValue(u"kitbench.editor.wrap"_qs), true);
    QCOMPARE(reopened.doubleValue(u"kitbench.editor.fontSize"_qs), 12.5);
    QVERIFY(reopened.contains(u"empty"_qs));
    // The fallback differs from the expected list, so an empty list that was lost and reads as
    // absent would fail here.
    QCOMPARE(reopened.stringList(u"empty"_qs).value_or(QStringList{u"x"_qs}), QStringList{});
}

void TestUserDefaults::absentAndMistypedValuesReadAsNothing()
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(u"defaults.ini"_qs));
    QVERIFY(!defaults.stringList(u"favoriteTools"_qs));
    QVERIFY(!defaults.boolValue(u"kitbench.editor.wrap"_qs));
    defaults.setValue(u"kitbench.editor.wrap"_qs, u"sometimes"_qs);
    // The text is neither a truth value nor a number, so both reads give nothing instead of false
    // or 0.
    QVERIFY(!defaults.boolValue(u"kitbench.editor.wrap"_qs));
    QVERIFY(!defaults.doubleValue(u"kitbench.editor.wrap"_qs));
}

void TestUserDefaults::writesAreAnnounced()
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(u"defaults.ini"_qs));
    QSignalSpy changed(&defaults, &UserDefaults::changed);
    defaults.setValue(u"a"_qs, 1);
    defaults.remove(u"a"_qs);
    QCOMPARE(changed.size(), 2);
    // The second signal comes from remove() and carries the key, just as a write does.
    QCOMPARE(changed.at(1).at(0).toString(), u"a");
    QVERIFY(!defaults.contains(u"a"_qs));
}

QTEST_GUILESS_MAIN(TestUserDefaults)
#include "tst_userdefaults.moc"
