/*
 * Checks the view of a pasted curl command on two levels. The first tests call the rules directly
 * with small hand-made reports and cover the request line, tab choice, tab visibility and auth
 * rows. The later ones load a real command into a card fixture, click its tabs and buttons, and
 * look for widgets by object name. The card updates after a click or a new query, so those checks
 * poll instead of reading once.
 */
#include "PasteCardFixture.h"

#include "WorkspaceFeature/Paste/CurlRequestBar.h"
#include "WorkspaceFeature/Paste/CurlRequestRules.h"
#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"

#include <QLabel>
#include <QToolButton>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// The value is derived from the key, so "jwt" gets "jwt-value" and the expected lists can be
// written without a table of values.
PasteRow row(const QString &key, std::optional<QString> action = std::nullopt)
{
    PasteRow made;
    made.key = key;
    made.value = key + u"-value"_s;
    made.action = std::move(action);
    return made;
}

PasteSection rows(const QString &title, QList<PasteRow> list)
{
    return PasteSection{title, PasteSection::Rows{std::move(list)}, std::nullopt, false, std::nullopt};
}

// Flattens rows to "key=value" strings, so order, keys and values are compared together and a
// failure prints readable text.
QStringList keysOf(const QList<PasteRow> &list)
{
    QStringList keys;
    for (const PasteRow &made : list)
        keys.append(made.key + u'=' + made.value);
    return keys;
}

// The body is compact JSON, so its formatted and original forms differ, and the query string in
// the URL shows whether the address is copied whole.
const QString postCommand = u"curl -X POST 'https://api.example.com/v1/items?limit=2' "
                            "-H 'Authorization: Bearer abc.def' -H 'Content-Type: application/json' "
                            "-d '{\"name\":\"Ada\",\"tags\":[1,2]}'"_s;

} // namespace

class TestCurlRequestView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestLine()
    {
        PasteReport report;
        report.label = u"curl"_s;
        report.summary = u"POST https://a.example/x?y=1"_s;
        // The method comes from the "Method" highlight and not from the summary: with no highlight
        // it is GET in the info tone, although the summary begins with POST.
        QCOMPARE(CurlRequestRules::requestLine(report),
                 (CurlRequestRules::RequestLine{u"GET"_s, PasteTone::info, u"https://a.example/x?y=1"_s}));
        report.highlights.append({u"Method"_s, u"DELETE"_s, PasteTone::bad});
        QCOMPARE(CurlRequestRules::requestLine(report).method, u"DELETE"_s);
        QCOMPARE(CurlRequestRules::requestLine(report).tone, PasteTone::bad);
        // A summary of one word has no address after the method, so the URL is empty.
        report.summary = u"nothing"_s;
        QCOMPARE(CurlRequestRules::requestLine(report).url, QString());
    }

    void selectedTab_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<std::optional<QString>>("chosen");
        QTest::addColumn<QString>("expected");
        const QStringList both = {u"Headers"_s, u"Body"_s};
        QTest::newRow("chosen and present") << both << std::optional(u"Body"_s) << u"Body"_s;
        QTest::newRow("nothing chosen") << both << std::optional<QString>() << u"Headers"_s;
        // A chosen tab that no longer exists falls back to the first tab present, here "Auth" and
        // not a fixed name.
        QTest::newRow("chosen tab gone") << QStringList{u"Auth"_s, u"Headers"_s} << std::optional(u"Body"_s)
                                         << u"Auth"_s;
        // Only an empty tab list gives the fixed "Headers", so callers always get a usable id.
        QTest::newRow("no tabs") << QStringList() << std::optional(u"Body"_s) << u"Headers"_s;
    }
    void selectedTab()
    {
        QFETCH(QStringList, ids);
        QFETCH(std::optional<QString>, chosen);
        QFETCH(QString, expected);
        QList<CurlTab> tabs;
        for (const QString &id : ids)
            tabs.append({id, id, std::nullopt});
        QCOMPARE(CurlRequestRules::selectedTab(tabs, chosen), expected);
    }

    void tabsHideOnlyForARealQuery_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("shows");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("spaces and tabs") << u" \t "_s << true;
        QTest::newRow("text") << u" ab "_s << false;
        // Spaces and tabs count as blank, but a line break does not, so it hides the tabs as text
        // would.
        QTest::newRow("line break") << u"\n"_s << false;
    }
    void tabsHideOnlyForARealQuery()
    {
        QFETCH(QString, query);
        QFETCH(bool, shows);
        QCOMPARE(CurlRequestRules::showsTabs(query), shows);
    }

    void authRows_data()
    {
        QTest::addColumn<PasteReport>("report");
        QTest::addColumn<QStringList>("expected");
        PasteReport none;
        // The "none" highlight becomes the row "Type=No auth". A report with no highlights at all,
        // like the last case in this table, gives the same row.
        none.highlights = {{u"Auth"_s, u"none"_s, PasteTone::dim}};
        QTest::newRow("no auth") << none << QStringList{u"Type=No auth"_s};

        PasteReport bearer;
        bearer.highlights = {{u"Auth"_s, u"Bearer"_s, PasteTone::info}, {u"Token"_s, u"abc"_s, PasteTone::warn}};
        // The section is found by the start of its title, so "Headers · 3" counts, and only the
        // first match is read: the Authorization row of the second one must not appear twice.
        // Header names match in any case but keep their spelling. Accept is dropped as unrelated
        // to auth.
        bearer.sections = {rows(u"Headers · 3"_s, {row(u"AUTHORIZATION"_s), row(u"Accept"_s), row(u"X-Api-Key"_s)}),
                           rows(u"Headers (again)"_s, {row(u"Authorization"_s)}),
                           rows(u"Cookies"_s, {row(u"session"_s), row(u"jwt"_s, u"eyJ"_s)})};
        QTest::newRow("first headers and acting cookies")
            << bearer
            << QStringList{u"Type=Bearer"_s, u"Token=abc"_s, u"AUTHORIZATION=AUTHORIZATION-value"_s,
                           u"X-Api-Key=X-Api-Key-value"_s, u"jwt=jwt-value"_s};

        PasteReport textFirst;
        // The first headers section holds text and no rows. The search stops there instead of
        // going on to the next section, which does have an Authorization row.
        textFirst.sections = {PasteSection{u"Headers raw"_s, PasteSection::Text{u"x"_s}, std::nullopt, false, std::nullopt},
                              rows(u"Headers"_s, {row(u"Authorization"_s)})};
        QTest::newRow("first headers section not rows") << textFirst << QStringList{u"Type=No auth"_s};
    }
    void authRows()
    {
        QFETCH(PasteReport, report);
        QFETCH(QStringList, expected);
        const QList<PasteRow> made = CurlRequestRules::authRows(report);
        QCOMPARE(keysOf(made), expected);
        // The missing-auth row is dimmed, while a real type uses the normal foreground tone; the
        // key is dim in both cases.
        QCOMPARE(made.first().tone, made.first().value == u"No auth" ? PasteTone::dim : PasteTone::fg);
        QCOMPARE(made.first().keyTone, PasteTone::dim);
    }

    void bodyTabShowsRawBodyAndBack()
    {
        PasteCardFixture f;
        QVERIFY(f.load(postCommand));
        auto *urlBar = f.find<CurlURLBar>(u"curl.urlBar"_s);
        QVERIFY(urlBar);
        QCOMPARE(f.find<QLabel>(u"curl.method"_s)->text(), u"POST"_s);
        QVERIFY(f.find(u"curl.tabBar"_s));

        QTest::mouseClick(f.find<QAbstractButton>(u"curl.tab.Body"_s), Qt::LeftButton);
        // The tab's content is built after the click returns, so it is polled for.
        QTRY_VERIFY(f.find(u"curl.tab:Body"_s));
        QCOMPARE(f.card.curlTab(), std::optional(u"Body"_s));
        QVERIFY(f.find<PasteRowCopyButton>(u"curl.copyBody"_s));
        auto *toggle = f.find<QToolButton>(u"curl.body.formatJSON"_s);
        QVERIFY(toggle);
        // The accessible name says what a click will do, and the description says what is shown
        // now. Both must swap together.
        QCOMPARE(toggle->accessibleName(), u"Show original body"_s);
        QCOMPARE(toggle->accessibleDescription(), u"JSON"_s);
        QVERIFY(f.find(u"paste.code:Body"_s));

        QTest::mouseClick(toggle, Qt::LeftButton);
        QTRY_VERIFY(f.card.rawJSONBodies().contains(u"Body"_s));
        // The toggle is looked up anew, because the earlier pointer may belong to a widget that
        // the update replaced.
        QTRY_VERIFY(f.find<QToolButton>(u"curl.body.formatJSON"_s)
                    && f.find<QToolButton>(u"curl.body.formatJSON"_s)->accessibleDescription() == u"Raw"_s);
        QCOMPARE(f.find<QToolButton>(u"curl.body.formatJSON"_s)->accessibleName(), u"Format body as JSON"_s);
        QCOMPARE(f.card.matchIndex(), 0);
        // With the raw form on, the report itself carries the body as it was typed, so copying
        // gives the compact JSON too.
        QCOMPARE(f.card.presentation()->report.sections.last().resolvedCopyText(),
                 u"{\"name\":\"Ada\",\"tags\":[1,2]}"_s);
    }

    void authTabAndCopiedURL()
    {
        PasteCardFixture f;
        QVERIFY(f.load(postCommand));
        QVERIFY(f.find<QAbstractButton>(u"curl.tab.Auth"_s));
        QTest::mouseClick(f.find<QAbstractButton>(u"curl.tab.Auth"_s), Qt::LeftButton);
        QTRY_VERIFY(f.find(u"paste.rows:Auth"_s));
        QVERIFY(f.find<QToolButton>(u"curl.copyURL"_s));
        QTest::mouseClick(f.find<QToolButton>(u"curl.copyURL"_s), Qt::LeftButton);
        // The copy goes to the fixture's own clipboard object. The shell quotes around the address
        // are gone, but its query string is kept.
        QCOMPARE(f.clipboard.written, u"https://api.example.com/v1/items?limit=2"_s);
        QTRY_COMPARE(f.find<QToolButton>(u"curl.copyURL"_s)->accessibleDescription(), u"Copied"_s);
    }

    void searchHidesTabsAndShowsSections()
    {
        PasteCardFixture f;
        QVERIFY(f.load(postCommand));
        f.session.setSearchVisible(true);
        f.session.setQuery(u"  \t"_s);
        // That nothing changes cannot be polled for, so a short wait gives a wrong update the time
        // to show up.
        QTest::qWait(20);
        QVERIFY(f.find(u"curl.tabBar"_s));
        f.session.setQuery(u"Ada"_s);
        QTRY_VERIFY(!f.find(u"curl.tabBar"_s));
        QVERIFY(f.find(u"paste.section:Body"_s));
        // No tab was clicked here, and searching must not pick one on its own.
        QCOMPARE(f.card.curlTab(), std::nullopt);
    }
};

QTEST_MAIN(TestCurlRequestView)
#include "tst_CurlRequestView.moc"
