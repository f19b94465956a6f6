/*
 * Checks the status code page in two layers. The static functions of the view are tested on bare
 * drafts: derive() turns search text, chosen class and stored selection into results, a selected
 * code and status texts, and choosingCategory() returns a changed draft. The remaining tests put a
 * draft in a model, build the view on it and read the copied output or the drawn widgets. A typed
 * code acts as a jump that overrides the usual filtering, and many of the cases turn on that.
 */
#include "NetworkFixtures.h"

#include "ScreenKit/QelEmptyState.h"
#include "DesktopWorkspace/Tools/Network/QelHTTPStatusView.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QLabel>
#include <QTest>

using namespace DesktopWorkspace;

// Registers the draft type with Qt's metatype system for the "input" column. The macro has to
// stand at global scope, hence the full name, and before the test data that uses the type.
Q_DECLARE_METATYPE(DesktopWorkspace::QelWorkbenchDraft)

namespace {

// The page stores its state in general-purpose fields: the class as digits in extra, where empty
// means every class, and the selected code as digits in secondary.
QelWorkbenchDraft draft(const QString &text, const QString &category = {}, const QString &selected = {})
{
    QelWorkbenchDraft d;
    d.text = text;
    d.extra = category;
    d.secondary = selected;
    return d;
}

// Keeps the order of the results, so the comparisons also fail when the right codes are listed in
// the wrong order.
QList<qint64> codesOf(const QList<QelHTTPStatusReference::Code> &codes)
{
    QList<qint64> found;
    for (const auto &code : codes)
        found.append(code.code);
    return found;
}

} // namespace

class TestQelHTTPStatusView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void derive_data()
    {
        QTest::addColumn<QelWorkbenchDraft>("input");
        QTest::addColumn<qint64>("category");
        QTest::addColumn<QList<qint64>>("codes");
        QTest::addColumn<qint64>("selected"); // 0 for none
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("facts");
        // With no search and no class the page lists only these 14 common codes, while the status
        // counts all 64.
        QTest::addRow("empty") << draft({}) << qint64(0)
                               << QList<qint64>{200, 201, 204, 301, 304, 400, 401, 403, 404, 409, 429, 500, 502, 503} << qint64(0)
                               << "64 codes" << QStringList{"Showing common codes"};
        // The draft names no class, but the jump picks one: 404 gives 3. Class numbers are one
        // below the first digit of their codes, as 4 for the 5xx row below shows.
        QTest::addRow("exact code") << draft(u"404"_qs) << qint64(3) << QList<qint64>{404} << qint64(404)
                                    << "404 Not Found" << QStringList{"Client error"};
        // 1xx codes have no class number of their own, so this jump selects 101 and leaves the
        // class at 0.
        QTest::addRow("informational by prefix") << draft(u"101"_qs) << qint64(0) << QList<qint64>{101} << qint64(101)
                                                 << "101 Switching Protocols" << QStringList{"Informational"};
        // Here the stored class stays in force: 101 lies outside it, so neither a result nor a
        // selection remains.
        QTest::addRow("informational outside the class") << draft(u"101"_qs, u"1"_qs) << qint64(1) << QList<qint64>{} << qint64(0)
                                                         << "0 results" << QStringList{};
        QTest::addRow("no match") << draft(u"zzz"_qs) << qint64(0) << QList<qint64>{} << qint64(0) << "0 results" << QStringList{};
        // The search reaches beyond names: 408, Request Timeout, is listed though "too" is not in
        // its name. Only with the stored 429 among the results does the status name a code instead
        // of a count.
        QTest::addRow("stored selection among results") << draft(u"too"_qs, {}, u"429"_qs) << qint64(0)
                                                        << QList<qint64>{408, 413, 414, 425, 429, 431} << qint64(429)
                                                        << "429 Too Many Requests" << QStringList{"Client error"};
        // A stored code that the search does not list is not selected, and the status falls back
        // to the count, here in the singular.
        QTest::addRow("stored selection not among results") << draft(u"teapot"_qs, {}, u"429"_qs) << qint64(0)
                                                            << QList<qint64>{418} << qint64(0) << "1 result" << QStringList{};
        // Choosing a class lists all of its codes, not just the common ones: 11 here against the 3
        // on the empty page.
        QTest::addRow("class chosen") << draft({}, u"4"_qs) << qint64(4)
                                      << QList<qint64>{500, 501, 502, 503, 504, 505, 506, 507, 508, 510, 511} << qint64(0)
                                      << "11 results" << QStringList{};
    }
    void derive()
    {
        QFETCH(QelWorkbenchDraft, input);
        QFETCH(qint64, category);
        QFETCH(QList<qint64>, codes);
        QFETCH(qint64, selected);
        QFETCH(QString, status);
        QFETCH(QStringList, facts);
        const QelHTTPStatusView::Derived derived = QelHTTPStatusView::derive(input);
        QCOMPARE(derived.category, category);
        QCOMPARE(codesOf(derived.results), codes);
        // 0 stands for no selection in the rows, as no status code has that value.
        QCOMPARE(derived.selected ? derived.selected->code : 0, selected);
        QCOMPARE(derived.statusText(), status);
        QCOMPARE(derived.statusFacts(), facts);
    }

    void emptyTitles()
    {
        // Digits are reported as a missing code, anything else as a search without a match.
        QCOMPARE(QelHTTPStatusView::derive(draft(u"101"_qs, u"1"_qs)).emptyTitle(), u"No status code 101"_qs);
        QCOMPARE(QelHTTPStatusView::derive(draft(u"zzz"_qs)).emptyTitle(), QString::fromUtf8("No match for “zzz”"));
        // a pasted page is quoted by its first line, cut short
        QCOMPARE(QelHTTPStatusView::derive(draft(u"zzz first line\nHTTP/1.1 200 OK\nServer: x\n"_qs)).emptyTitle(),
                 QString::fromUtf8("No match for “zzz first line…”"));
        // The cut falls after 40 characters, so 20 of the 60 are dropped. The quote above is only
        // 14 long and still gets the ellipsis, because further lines were left out.
        QCOMPARE(QelHTTPStatusView::derive(draft(QString(60, u'q'))).emptyTitle(),
                 QString::fromUtf8("No match for “") + QString(40, u'q') + QString::fromUtf8("…”"));
    }

    void choosingAClassLeavesAJump()
    {
        // A typed code brings its own class, so it has to be cleared or it would override the
        // class just chosen. A word such as "not" can be searched within any class and is kept.
        QCOMPARE(QelHTTPStatusView::choosingCategory(draft(u"404"_qs), 2).text, QString());
        QCOMPARE(QelHTTPStatusView::choosingCategory(draft(u"404"_qs), 2).extra, u"2"_qs);
        QCOMPARE(QelHTTPStatusView::choosingCategory(draft(u"not"_qs), 0).text, u"not"_qs);
        // Class 0 is stored as an empty string, the same as in a draft where no class was ever
        // chosen.
        QCOMPARE(QelHTTPStatusView::choosingCategory(draft(u"not"_qs, u"3"_qs), 0).extra, QString());
    }

    // Copy Output takes what the page shows: the typed code's detail under the reason phrase
    // that RFC 9110 (and RFC 6585 for 429) gives it, or the table of a search, whose class
    // words are the RFC's section titles.
    void copyOutputAgreesWithTheRFCs_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("lines");
        QTest::addRow("413") << u"413"_qs << QStringList{u"413 Content Too Large"_qs};
        QTest::addRow("422") << u"422"_qs << QStringList{u"422 Unprocessable Content"_qs};
        QTest::addRow("308") << u"308"_qs << QStringList{u"308 Permanent Redirect"_qs};
        // The space and the line end around the number are ignored, so a code pasted with them is
        // still a jump.
        QTest::addRow("429") << u" 429\n"_qs << QStringList{u"429 Too Many Requests"_qs};
        // Only the listed rows are required; a further row in the copied table would not fail the
        // test.
        QTest::addRow("redirection class")
            << u"redirect"_qs
            << QStringList{u"Code\tName\tMeaning"_qs, u"301\tMoved Permanently"_qs, u"302\tFound"_qs, u"303\tSee Other"_qs,
                           u"307\tTemporary Redirect"_qs, u"308\tPermanent Redirect"_qs};
    }
    void copyOutputAgreesWithTheRFCs()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, lines);
        QelWorkbenchModel model;
        model.setDraft(draft(query), ToolKind::httpStatus);
        // Never shown: building the view is enough for it to hand its output to the model, where
        // the next line reads it. Declared after the model, it is also destroyed before it.
        QelHTTPStatusView view(model);
        // Splitting an empty string still gives one entry, so first() is valid even with no output
        // and the test fails on the comparison.
        const QStringList copied = model.shownOutput(ToolKind::httpStatus).value_or(QString()).split(u'\n');
        // The first line must match whole, but the others only by their start, as table rows go on
        // with a tab and the meaning.
        QCOMPARE(copied.first(), lines.first());
        for (const QString &line : lines)
            QVERIFY2(std::any_of(copied.begin(), copied.end(), [&](const QString &row) { return row.startsWith(line); }),
                     qPrintable(line));
    }

    void pageShowsTheDetail()
    {
        QelWorkbenchModel model;
        model.setDraft(draft(u"418"_qs), ToolKind::httpStatus);
        QelHTTPStatusView view(model);
        view.resize(1000, 700);
        view.show();
        QVERIFY(view.detail());
        const QStringList texts = shownTexts(view.detail());
        QVERIFY(texts.contains(u"Reserved (the teapot)."_qs));
        QVERIFY(texts.contains(u"Retry?"_qs));
        QVERIFY(texts.contains(u"Not without changes"_qs));
        QVERIFY(texts.contains(u"RFC 9110"_qs));
        QVERIFY(!texts.contains(u"Look for"_qs));
        // A click while the jump is in effect keeps the jump's code.
        Q_EMIT view.table()->rowSelected(400);
        // Still empty, so the 400 from the click was not stored as the selection.
        QCOMPARE(model.draft(ToolKind::httpStatus).secondary, QString());
        model.setDraft(draft(u"zzz"_qs), ToolKind::httpStatus);
        QVERIFY(view.emptyState());
        QCOMPARE(static_cast<QelEmptyState *>(view.emptyState())->titleLabel()->text(), QString::fromUtf8("No match for “zzz”"));
    }

    // The table and the detail wrap their long texts already: no Wrap toggle that changes nothing.
    void barHasNoWrap()
    {
        QelWorkbenchModel model;
        model.setDraft(draft(u"418"_qs), ToolKind::httpStatus);
        QelHTTPStatusView view(model);
        view.resize(1000, 700);
        view.show();
        // Waits until the window is on screen, so that the toggle is looked for in a finished page
        // and not before the bar is built.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(!view.findChild<QWidget *>(u"pane.output.wrap"_qs));
    }

    // The detail column is narrow: the longest name takes a second line, whole.
    void longNameIsShownWhole()
    {
        QelWorkbenchModel model;
        model.setDraft(draft(u"511"_qs), ToolKind::httpStatus);
        QelHTTPStatusView view(model);
        view.resize(1000, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *name = view.detail()->findChild<QLabel *>(u"httpStatus.detail.name"_qs);
        QVERIFY(name);
        QCOMPARE(name->text(), u"Network Authentication Required"_qs);
        // The label may get its size from a later layout pass, and measuring at width 0 would say
        // nothing about the text.
        QTRY_VERIFY(name->width() > 0);
        const QRect room = name->contentsRect();
        // Measures the name wrapped at the label's own width. The result can exceed the room: in
        // height when too few lines fit, in width when a single word is too long.
        const QRect needed = name->fontMetrics().boundingRect(room, Qt::TextWordWrap, name->text());
        QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(needed.width()).arg(needed.height()).arg(room.width()).arg(room.height())));
        // Text that fits its label could still be cut off by the column, so the label's right edge
        // is also checked in the column's coordinates.
        QVERIFY(name->mapTo(view.detail(), QPoint(name->width(), 0)).x() <= view.detail()->width());
    }
};

QTEST_MAIN(TestQelHTTPStatusView)
#include "tst_QelHTTPStatusView.moc"
