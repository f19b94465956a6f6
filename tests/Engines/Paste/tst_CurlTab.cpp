#include "Engines/Paste/CurlTab.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

PasteSection rows(const QString &title, QStringList keys)
{
    QList<PasteRow> list;
    for (const QString &key : keys) {
        PasteRow row;
        row.key = key;
        list.append(row);
    }
    return PasteSection{title, PasteSection::Rows{list}, std::nullopt, false, std::nullopt};
}

PasteSection text(const QString &title)
{
    return PasteSection{title, PasteSection::Text{u"x"_s, false}, std::nullopt, false, std::nullopt};
}

PasteReport reportOf(QList<PasteSection> sections)
{
    PasteReport report;
    report.label = u"curl"_s;
    report.sections = std::move(sections);
    return report;
}

QStringList ids(const QList<CurlTab> &tabs)
{
    QStringList list;
    for (const CurlTab &tab : tabs)
        list.append(tab.id + u'=' + tab.title + u':' + (tab.count ? QString::number(*tab.count) : u"-"_s));
    return list;
}

} // namespace

class tst_CurlTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabs_data();
    void tabs();
    void urlParts_data();
    void urlParts();
};

void tst_CurlTab::tabs_data()
{
    QTest::addColumn<PasteReport>("analysed");
    QTest::addColumn<PasteReport>("presented");
    QTest::addColumn<QStringList>("tabs");

    const PasteReport full = reportOf({rows(u"Query · 2"_s, {u"a"_s, u"b"_s}), rows(u"Headers"_s, {u"h"_s}),
                                       rows(u"Cookies"_s, {u"\u2014"_s}), text(u"Body"_s), text(u"fetch()"_s),
                                       rows(u"Flags"_s, {u"\u2014"_s, u"-s"_s})});
    QTest::addRow("every tab") << full << full
                               << QStringList{u"Query=Params:2"_s, u"Headers=Headers:1"_s, u"Cookies=Cookies:0"_s,
                                              u"Body=Body:-"_s, u"Auth=Auth:-"_s, u"fetch()=Code:-"_s,
                                              u"Flags=Flags:2"_s};
    QTest::addRow("bare") << reportOf({}) << reportOf({})
                          << QStringList{u"Headers=Headers:-"_s, u"Auth=Auth:-"_s};
    const PasteReport notRows = reportOf({text(u"Query"_s), text(u"Headers"_s), text(u"Cookies"_s),
                                          text(u"Body size"_s), text(u"Flags"_s)});
    QTest::addRow("sections without rows") << notRows << notRows
                                           << QStringList{u"Headers=Headers:-"_s, u"Auth=Auth:-"_s};
    // Code and Flags stay with the analysed report though the presentation drops them.
    QTest::addRow("presentation left them out") << full << reportOf({rows(u"Headers"_s, {u"h"_s, u"i"_s})})
                                                << QStringList{u"Headers=Headers:2"_s, u"Auth=Auth:-"_s,
                                                               u"fetch()=Code:-"_s, u"Flags=Flags:2"_s};
}

void tst_CurlTab::tabs()
{
    QFETCH(PasteReport, analysed);
    QFETCH(PasteReport, presented);
    QFETCH(QStringList, tabs);
    QCOMPARE(ids(CurlTab::tabs(analysed, presented)), tabs);
}

void tst_CurlTab::urlParts_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("query");

    QTest::addRow("query") << u"https://a.test/p?x=1"_s << u"https://a.test/p"_s << u"?x=1"_s;
    QTest::addRow("two marks") << u"https://a.test/?x=?"_s << u"https://a.test/"_s << u"?x=?"_s;
    QTest::addRow("none") << u"https://a.test/p"_s << u"https://a.test/p"_s << QString();
}

void tst_CurlTab::urlParts()
{
    QFETCH(QString, url);
    QFETCH(QString, base);
    QFETCH(QString, query);
    QCOMPARE(CurlURLParts::split(url), (CurlURLParts{base, query}));
}

QTEST_GUILESS_MAIN(tst_CurlTab)
#include "tst_CurlTab.moc"
