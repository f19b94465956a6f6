#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "HostPlatform/UserDefaults.h"

#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;

class TestQelToolInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogueListsEveryToolButUuidOnce();
    void forToolFallsBack();
    void favorites_data();
    void favorites();
    void saveKeepsTheFirstThree();
    void orderedToolsStartWithFavorites();

private:
    QTemporaryDir m_dir;
};

void TestQelToolInfo::catalogueListsEveryToolButUuidOnce()
{
    const QList<QelToolInfo> &rows = QelToolInfo::ordered();
    QCOMPARE(rows.size(), 52);
    QSet<ToolKind> seen;
    for (const QelToolInfo &row : rows)
        seen.insert(row.id);
    QCOMPARE(seen.size(), 52);
    QVERIFY(!seen.contains(ToolKind::uuid));
    QCOMPARE(QelToolInfo::sections().size(), 6);
    QCOMPARE(QelToolInfo::sections().at(1).title, u"Text & Code");
    QCOMPARE(rows.first().id, ToolKind::json);
    QCOMPARE(rows.last().id, ToolKind::permissions);
    QCOMPARE(QelToolInfo::forTool(ToolKind::curl).name, ToolKind(ToolKind::curl).title());
}

void TestQelToolInfo::forToolFallsBack()
{
    QCOMPARE(QelToolInfo::forTool(ToolKind::uuid).id, ToolKind::generators);
    QCOMPARE(QelToolInfo::forTool(ToolKind::ocr).name, u"Image to Text");
}

void TestQelToolInfo::favorites_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("expected");
    QTest::addRow("absent") << QVariant() << QStringList{u"json"_qs, u"curl"_qs, u"regex"_qs};
    QTest::addRow("cleaned") << QVariant(QStringList{u"uuid"_qs, u"json"_qs, u"json"_qs, u"nope"_qs, u"regex"_qs,
                                                     u"curl"_qs, u"xml"_qs})
                             << QStringList{u"json"_qs, u"regex"_qs, u"curl"_qs};
    QTest::addRow("empty") << QVariant(QStringList{}) << QStringList{};
    QTest::addRow("single") << QVariant(QStringList{u"logs"_qs}) << QStringList{u"logs"_qs};
}

void TestQelToolInfo::favorites()
{
    QFETCH(QVariant, stored);
    QFETCH(QStringList, expected);
    HostPlatform::UserDefaults defaults(m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".ini"_qs));
    if (stored.isValid())
        defaults.setValue(u"favoriteTools"_qs, stored);
    QStringList raw;
    for (ToolKind kind : QelToolInfo::favorites(defaults))
        raw.append(kind.rawValue());
    QCOMPARE(raw, expected);
}

void TestQelToolInfo::saveKeepsTheFirstThree()
{
    HostPlatform::UserDefaults defaults(m_dir.filePath(u"save.ini"_qs));
    QelToolInfo::saveFavorites({ToolKind::xml, ToolKind::jwt, ToolKind::logs, ToolKind::cron}, defaults);
    QCOMPARE(defaults.stringList(u"favoriteTools"_qs), (QStringList{u"xml"_qs, u"jwt"_qs, u"logs"_qs}));
}

void TestQelToolInfo::orderedToolsStartWithFavorites()
{
    HostPlatform::UserDefaults defaults(m_dir.filePath(u"ordered.ini"_qs));
    const auto tools = QelvarWorkspace::orderedTools(defaults);
    QCOMPARE(tools.size(), 52);
    QCOMPARE(tools.at(0).first, ToolKind::json);
    QCOMPARE(tools.at(1).first, ToolKind::curl);
    QCOMPARE(tools.at(2).first, ToolKind::regex);
    QCOMPARE(tools.at(3).first, ToolKind::yaml);
}

QTEST_GUILESS_MAIN(TestQelToolInfo)
#include "tst_qeltoolinfo.moc"
