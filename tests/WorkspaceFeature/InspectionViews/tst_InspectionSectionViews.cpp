/*
 * Checks that the section views handed to a paste card through its options appear for the right
 * content and last as long as they should. Each test builds a HostedCard, which wires a session to
 * fake services, and drives it by loading text and waiting for a newer analysis. The widgets are
 * then looked up by object name or type in the card, as the session and the card share no other
 * test hook.
 */
#include "../Paste/Session/PasteSessionFakes.h"

#include "WorkspaceFeature/InspectionViews/InspectionSectionViews.h"
#include "WorkspaceFeature/InspectionViews/RegexPasteTester.h"
#include "WorkspaceFeature/InspectionViews/SQLVisualView.h"
#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// A card whose host hands it the regex tester and the SQL statement view.
struct HostedCard
{
    FakeClipboard clipboard;
    FakeTimers timers;
    FakeRecognizer recognizer;
    // The session and the card keep working with the members above them, so the declaration order
    // matters: the fakes are built first and destroyed last.
    PasteSession session{QString(), {&clipboard, &recognizer, &PasteAIFixing::unavailable(), &timers}};
    PasteCard card{session, clipboard, [] {
                       PasteCard::Options options;
                       options.maxResultHeight = 500;
                       options.sectionViews = inspectionSectionViews();
                       return options;
                   }()};

    HostedCard()
    {
        card.resize(640, 600);
        card.show();
    }
    bool load(const QString &text, std::optional<PasteKind> kind = std::nullopt)
    {
        // Read before the content is replaced, so that the wait below cannot be satisfied by the
        // result of an earlier load.
        const int analysis = session.analysisRevision();
        session.replaceContent(text, kind);
        return QTest::qWaitFor([&] {
            QWidget *result = card.findChild<QWidget *>(u"paste.result"_s);
            return session.analysisRevision() > analysis && result && result->isVisibleTo(&card);
        }, 20'000);
    }
    bool shows(const QString &name) const
    {
        QWidget *widget = card.findChild<QWidget *>(name);
        return widget && widget->isVisibleTo(&card);
    }
};

} // namespace

class TestInspectionSectionViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sqlIsListedByStatement()
    {
        HostedCard host;
        QVERIFY(host.load(u"SELECT id FROM users;\nDELETE FROM sessions;"_s, PasteKind::sql));
        QTRY_VERIFY_WITH_TIMEOUT(host.shows(u"paste.sqlStatements"_s), 10'000);
        QVERIFY(!host.shows(u"paste.scroll"_s));
        auto *statements = host.card.findChild<SQLVisualView *>();
        QCOMPARE(statements->report().label, u"SQL"_s);
        QTRY_COMPARE(statements->visibleStatementIds().size(), 2);

        // The same card now gets JSON with no kind given, so the statement list must give way to
        // the ordinary scroll area.
        QVERIFY(host.load(u"{\"a\": 1}"_s));
        QVERIFY(!host.shows(u"paste.sqlStatements"_s));
        QVERIFY(host.shows(u"paste.scroll"_s));
    }

    void regexTesterKeepsItsTextForTheSameLoad()
    {
        HostedCard host;
        QVERIFY(host.load(u"/a+b/g"_s));
        QCOMPARE(host.session.report()->label, u"Regex"_s);
        QTRY_VERIFY(host.card.findChild<RegexPasteTester *>());
        auto *tester = host.card.findChild<RegexPasteTester *>();
        QVERIFY(tester->isVisibleTo(&host.card));
        tester->editor()->setPlainText(u"aab ab"_s);
        QTRY_COMPARE_WITH_TIMEOUT(tester->header(), u"2 matches"_s, 10'000);

        // Redrawing the result for the same load keeps the tester and its text.
        const int presented = host.card.memo().computations();
        // Flipping this setting redraws the result without loading new text; the computation count
        // shows that the redraw took place.
        host.session.setHidesSecrets(!host.session.hidesSecrets());
        QTRY_VERIFY(host.card.memo().computations() > presented);
        // Leaves the event loop time to carry out a late replacement or deletion before the
        // pointer is compared.
        QTest::qWait(20);
        QCOMPARE(host.card.findChild<RegexPasteTester *>(), tester);
        QCOMPARE(tester->editor()->toPlainText(), u"aab ab"_s);

        // A new load gives a fresh tester.
        QVERIFY(host.load(u"/c+/"_s));
        // An empty editor tells the fresh tester from the old one, which held "aab ab". A pointer
        // comparison would not do, as a new widget may reuse a freed address.
        QTRY_VERIFY(host.card.findChild<RegexPasteTester *>()
                    && host.card.findChild<RegexPasteTester *>()->editor()->toPlainText().isEmpty());
        QCOMPARE(host.card.findChildren<RegexPasteTester *>().size(), 1);
    }
};

QTEST_MAIN(TestInspectionSectionViews)
#include "tst_InspectionSectionViews.moc"
