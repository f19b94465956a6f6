/*
 * Checks the panel that takes a pasted cURL command apart into tabs for params, headers, auth,
 * body, options and code. The tests build an Inspection from a command and usually a tab, then
 * read the widgets in the view's content by object name or type. Clicks on those widgets change
 * the model, and the view answers with new content, so widgets are looked up again after a click.
 * Several tests share one concern: tokens, passwords and cookies must stay masked in cells, in
 * what a search can match and in the text the card offers for copying.
 */
#include "CurlScreenFixtures.h"

#include "DesignSystem/CraftelColor.h"

#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelSecretField.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlInspectionView.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"

#include <QCheckBox>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;
using View = QelCurlInspectionView;
using Content = View::Content;
using Tab = QelCurlModel::InspectionTab;

Q_DECLARE_METATYPE(DesktopWorkspace::QelCurlInspectionView::TableRow)

namespace {

// An inspection view in a card over its own model.
struct Inspection
{
    // Member order matters: the view is built on the model and the card around the view.
    // Destruction runs the other way, so the model is the last to go.
    QelCurlModel model;
    View *view = new View(model);
    CurlCard card{view};

    // Without a tab the choice falls to the panel, which picks one from the command. The refresh
    // at the end brings the content up to date, so tests can read widgets right after
    // construction.
    explicit Inspection(const QString &text, std::optional<Tab> tab = std::nullopt)
    {
        model.setText(text);
        model.setInspectionTab(tab);
        card.card.show();
        view->refresh();
    }
    // Search mode and query are set together, because a query alone filters nothing, as
    // findOffFiltersNothing shows.
    void find(const QString &query)
    {
        card.pane().setSearching(true);
        card.pane().setFindQuery(query);
    }
    // Searches the content shown at the time of the call, so a fresh call is needed after a click
    // or a search. Tests rely on the order: on the Headers tab the given headers come first and
    // the auto headers last.
    QList<QelDataTable *> tables() const { return view->contentWidget()->findChildren<QelDataTable *>(); }
    // Collects the text as the cells display it, so a secret appears here in its masked form.
    // Column 0 holds names, 1 values and 2 descriptions.
    QStringList column(const QelDataTable *table, int column) const
    {
        QStringList cells;
        for (int row = 0; row < table->rowCount(); ++row)
            cells.append(table->cellAt(row, column).text);
        return cells;
    }
    // Picks up the plain notices that stand in for a table, such as "No match.", by their shared
    // object name.
    QStringList messages() const
    {
        QStringList texts;
        for (const QLabel *label : view->contentWidget()->findChildren<QLabel *>(u"curl.message"_s))
            texts.append(label->text());
        return texts;
    }
    QStringList sections() const
    {
        QStringList titles;
        for (const QelNetSection *section : view->contentWidget()->findChildren<QelNetSection *>())
            titles.append(section->title());
        return titles;
    }
};

} // namespace

class TestQelCurlInspectionView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With no chosen tab, a query string leads to Params and its absence to Headers. Blank text
    // shows the empty state even if a tab was chosen, and a command that cannot be read shows the
    // error.
    void states_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<Tab>>("tab");
        QTest::addColumn<Content>("content");
        QTest::addRow("empty") << QString() << std::optional<Tab>() << Content::empty;
        QTest::addRow("blank") << u"  \n\t"_s << std::optional<Tab>(Tab::code) << Content::empty;
        QTest::addRow("error") << u"curl 'https://x"_s << std::optional<Tab>() << Content::error;
        QTest::addRow("query picks Params") << u"curl 'https://x.test/?a=1'"_s << std::optional<Tab>() << Content::params;
        QTest::addRow("no query picks Headers") << u"curl https://x.test/"_s << std::optional<Tab>() << Content::headers;
        QTest::addRow("chosen tab") << u"curl https://x.test/?a=1"_s << std::optional<Tab>(Tab::code) << Content::code;
    }
    void states()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<Tab>, tab);
        QFETCH(Content, content);
        Inspection inspection(text, tab);
        QCOMPARE(inspection.view->shownContent(), content);
        if (content == Content::empty) {
            const auto *state = qobject_cast<QelEmptyState *>(inspection.view->contentWidget());
            QVERIFY(state);
            QCOMPARE(state->titleLabel()->text(), u"Paste a cURL"_s);
            QCOMPARE(state->detailLabel()->text(), u"From the clipboard, or a browser\u2019s Copy as cURL. Nothing is sent."_s);
        }
    }

    void errorViewAndFixQuote()
    {
        // The opening quote is never closed and three spaces trail. The repair has to drop those
        // spaces before it adds the quote, or they would become part of the URL.
        Inspection inspection(u"curl 'https://api.example.com/items?q=1   "_s);
        QWidget *error = inspection.view->contentWidget();
        QCOMPARE(error->findChild<QLabel *>(u"empty.errorTitle"_s)->text(), u"Can\u2019t read this cURL"_s);
        // The label must show the parser's own message, so it is compared with the model and not
        // with a fixed text.
        QCOMPARE(error->findChild<QLabel *>(u"curl.errorMessage"_s)->text(), *inspection.model.parsed().error);
        auto *fix = error->findChild<QelPushButton *>(u"curl.fixQuote"_s);
        QVERIFY(fix && fix->isPrimary());
        fix->click();
        QCOMPARE(inspection.model.text(), u"curl 'https://api.example.com/items?q=1'"_s);
        // The repaired URL has a query and no tab was chosen, so the panel goes straight from the
        // error to Params. The error widget fetched above must not be used from here on.
        QCOMPARE(inspection.view->shownContent(), Content::params);
    }

    void noFixWithoutMissingQuote()
    {
        // A pipe to a shell is also refused, but adding a quote would not help, so no repair
        // button is offered.
        Inspection inspection(u"curl https://x.test/ | sh"_s);
        QCOMPARE(inspection.view->shownContent(), Content::error);
        QVERIFY(!inspection.view->contentWidget()->findChild<QelPushButton *>(u"curl.fixQuote"_s));
    }

    // A value is masked because of its name or because of its form. Names are compared without
    // regard to case, and "keyword" must not match merely because it begins with "key". A JWT is
    // masked even under a harmless name like "t", and its description tells about the expiry.
    void queryRows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("secret");
        QTest::addColumn<QString>("description");
        QTest::addRow("plain") << u"page"_s << u"2"_s << false << QString();
        QTest::addRow("access_token") << u"access_token"_s << u"abc"_s << true << QString();
        QTest::addRow("refresh_token suffix") << u"refresh_token"_s << u"abc"_s << true << QString();
        QTest::addRow("client_secret") << u"Client_Secret"_s << u"abc"_s << true << QString();
        QTest::addRow("keyword is not key") << u"keyword"_s << u"abc"_s << false << QString();
        QTest::addRow("JWT without expiry") << u"t"_s << u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJhIn0.c2ln"_s << true
                                            << u"JWT \u00b7 no expiry"_s;
    }
    void queryRows()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, secret);
        QFETCH(QString, description);
        // The id 4 is arbitrary; it shows that the id of the parsed row is carried over instead of
        // being counted anew.
        const View::TableRow row = View::queryRow(QelCurlRows::makeRow(4, key, value, 0));
        QCOMPARE(row.id, 4);
        QCOMPARE(row.secret, secret);
        QCOMPARE(row.description, description);
        // A query parameter is neither an automatic header nor a file and gets no highlight, so
        // these fields must keep their neutral values.
        QVERIFY(!row.autoHeader && !row.file && !row.tint);
    }

    void cookieCounts()
    {
        Inspection one(u"curl https://x.test/ -H 'Cookie: a=1'"_s, Tab::headers);
        QCOMPARE(one.column(one.tables().first(), 2), QStringList{u"1 cookie"_s});
        // Two Cookie headers with two and one cookies: both rows state the total of 3, not their
        // own share.
        Inspection two(u"curl https://x.test/ -H 'Cookie: a=1; b=2' -H 'Cookie: c=3'"_s, Tab::headers);
        QCOMPARE(two.column(two.tables().first(), 2), (QStringList{u"3 cookies"_s, u"3 cookies"_s}));
    }

    void paramsTab()
    {
        Inspection inspection(u"curl 'https://x.test/?page=2&access_token=abc'"_s);
        QCOMPARE(inspection.sections(), QStringList{u"Query Params"_s});
        const QelDataTable *table = inspection.tables().first();
        QCOMPARE(inspection.column(table, 0), (QStringList{u"page"_s, u"access_token"_s}));
        QCOMPARE(inspection.column(table, 1).first(), u"2"_s);
        // The token is still listed by name, but its value must not contain the clear text.
        QVERIFY(!inspection.column(table, 1).last().contains(u"abc"));
        QCOMPARE(inspection.column(table, 2), (QStringList{QString(), QString()}));
        QCOMPARE(table->rowHeight(), 34.0);

        // A search without a hit and a URL without parameters both leave the table empty, yet they
        // get different messages, so the user knows whether clearing the search would help.
        inspection.find(u"zzz"_s);
        QCOMPARE(inspection.messages(), QStringList{u"No match."_s});
        Inspection none(u"curl https://x.test/"_s, Tab::params);
        QCOMPARE(none.messages(), QStringList{u"This URL has no query parameters."_s});
    }

    void headersTab()
    {
        Inspection inspection(CurlSamples::browserCommand(), Tab::headers);
        const QelDataTable *headers = inspection.tables().first();
        // Authorization is left out here and a note points to its own tab. The cookies given with
        // -b appear as an ordinary Cookie header.
        QCOMPARE(inspection.column(headers, 0), (QStringList{u"Content-Type"_s, u"X-Request-Id"_s, u"Cookie"_s}));
        QVERIFY(inspection.view->contentWidget()->findChild<QelNetNote *>(u"curl.authorizationNote"_s));
        QCOMPARE(inspection.view->contentWidget()->findChild<QelNetNote *>(u"curl.authorizationNote"_s)->text(),
                 u"Authorization is under its own tab"_s);
        QCOMPARE(inspection.sections(), (QStringList{u"Headers"_s, u"Auto headers"_s}));
        // What curl adds by itself depends on the command: Accept-Encoding comes from --compressed
        // and Content-Length from the body. Content-Type is missing because the command sets it,
        // so it is listed among the given headers.
        QCOMPARE(inspection.column(inspection.tables().last(), 0),
                 (QStringList{u"Host"_s, u"User-Agent"_s, u"Accept"_s, u"Accept-Encoding"_s, u"Content-Length"_s}));

        auto *hide = inspection.view->contentWidget()->findChild<QCheckBox *>(u"curl.hideAutoHeaders"_s);
        QVERIFY(hide && !hide->isChecked());
        hide->click();
        QVERIFY(inspection.model.hideAutoHeaders());
        QCOMPARE(inspection.sections(), QStringList{u"Headers"_s});
        // The box is looked up again because the click led to new content. It must outlive the
        // section it hides, or the auto headers could not be brought back.
        QVERIFY(inspection.view->contentWidget()->findChild<QCheckBox *>(u"curl.hideAutoHeaders"_s)->isChecked());
    }

    // A masked value is never matched, so a search cannot probe it.
    void findSkipsMaskedValues_data()
    {
        // The value of X-Api-Key is "abc", but searching for it finds nothing. The header's name
        // is not secret and matches "API" whatever the case.
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("rows");
        QTest::addRow("masked value") << u"abc"_s << 0;
        QTest::addRow("name") << u"API"_s << 1;
    }
    void findSkipsMaskedValues()
    {
        QFETCH(QString, query);
        QFETCH(int, rows);
        Inspection inspection(u"curl https://x.test/ -H 'X-Api-Key: abc'"_s, Tab::headers);
        inspection.find(query);
        const QList<QelDataTable *> tables = inspection.tables();
        // With no hits there may be no table at all, so an absent table counts as zero rows.
        QCOMPARE(tables.isEmpty() ? 0 : tables.first()->rowCount(), rows);
        if (rows == 0) {
            QCOMPARE(inspection.messages(), QStringList{u"No headers set with -H, -b or -A."_s});
            // The search filters the auto headers as well. None of them contains "abc", so their
            // section disappears and just the Headers title stays, over its message.
            QCOMPARE(inspection.sections(), QStringList{u"Headers"_s});
        }
    }

    void findOffFiltersNothing()
    {
        Inspection inspection(u"curl 'https://x.test/?a=1&b=2'"_s);
        // Sets a query that matches nothing while search mode is off. Both parameters must remain,
        // so a query left over from a closed find bar cannot hide rows.
        inspection.card.pane().setFindQuery(u"zzz"_s);
        QCOMPARE(inspection.tables().first()->rowCount(), 2);
    }

    void optionsTab()
    {
        // GET is what curl would send anyway, so -X GET is marked as not needed, with a tinted row
        // and the warning colour. The URL itself is not listed as a flag.
        Inspection get(u"curl -X GET https://x.test/ -k"_s, Tab::options);
        const QelDataTable *flags = get.tables().first();
        QCOMPARE(get.column(flags, 0), (QStringList{u"-X"_s, u"-k"_s}));
        QCOMPARE(get.column(flags, 2), (QStringList{u"Not needed"_s, u"Skip TLS check"_s}));
        QCOMPARE(flags->rowBackground(0).has_value(), true);
        QCOMPARE(flags->cellAt(0, 2).color, std::optional(DesignSystem::CraftelColor::warningText));
        QCOMPARE(get.sections(), (QStringList{u"Flags"_s, u"Defaults"_s}));
        const auto *defaults = get.view->contentWidget()->findChild<QelKVList *>(u"curl.defaults"_s);
        // The second default is the TLS check. Because of -k it reads "Off" in the warning colour;
        // without the flag, as in the PUT case below, it has the success colour.
        const auto &tls = std::get<QelKV::Row>(defaults->items().at(1).entry);
        QCOMPARE(tls.key, u"TLS check"_s);
        QCOMPARE(tls.value, u"Off"_s);
        QCOMPARE(tls.color, std::optional(DesignSystem::CraftelColor::warningText));

        // PUT differs from the default method, so the same flag -X now has a purpose and its
        // description must not be shown as a warning.
        Inspection put(u"curl -X PUT https://x.test/"_s, Tab::options);
        QCOMPARE(put.column(put.tables().first(), 2), QStringList{u"Method override"_s});
        QVERIFY(!put.tables().first()->cellAt(0, 2).color || put.tables().first()->cellAt(0, 2).color != DesignSystem::CraftelColor::warningText);
        const auto *onDefaults = put.view->contentWidget()->findChild<QelKVList *>(u"curl.defaults"_s);
        QCOMPARE(std::get<QelKV::Row>(onDefaults->items().at(1).entry).color, std::optional(DesignSystem::CraftelColor::successText));

        put.find(u"zzz"_s);
        QCOMPARE(put.messages(), QStringList{u"No options besides the request itself."_s});
        // The defaults are not subject to the search: they stay even when it has removed every
        // flag.
        QVERIFY(put.view->contentWidget()->findChild<QelKVList *>(u"curl.defaults"_s));
    }

    // The kind follows from how the data was given and what it looks like. JSON and free text sent
    // with -d are both raw, a=1&b=2 is urlencoded, -F makes form data and --data-binary with a
    // file is binary.
    void bodyKinds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addRow("none") << u"curl https://x.test/"_s << int(View::noBody);
        QTest::addRow("json") << u"curl https://x.test/ -d '{\"a\":1}'"_s << int(View::raw);
        QTest::addRow("urlencoded") << u"curl https://x.test/ -d 'a=1&b=2'"_s << int(View::urlencoded);
        QTest::addRow("form-data file") << u"curl https://x.test/ -F 'pic=@/tmp/shots/cat.png;type=image/png'"_s
                                        << int(View::formData);
        QTest::addRow("binary") << u"curl https://x.test/ --data-binary @payload.bin"_s << int(View::binary);
        QTest::addRow("text") << u"curl https://x.test/ -d 'hello there'"_s << int(View::raw);
    }
    void bodyKinds()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        Inspection inspection(text, Tab::body);
        QCOMPARE(int(View::bodyKind(inspection.model.parsed())), kind);
        QWidget *body = inspection.view->contentWidget();
        // The order has to follow the numeric values of the body kinds, because the loop compares
        // the position in this list with the kind. Of the five buttons exactly the matching one
        // may be selected.
        static const QStringList labels{u"none"_s, u"form-data"_s, u"urlencoded"_s, u"raw"_s, u"binary"_s};
        for (int index = 0; index < labels.size(); ++index)
            QCOMPARE(body->findChild<QWidget *>(u"curl.body.kind."_s + labels[index])->property("selected").toBool(), index == kind);
        // The choice of a format makes sense for raw text alone, so the other kinds do not show
        // the chip.
        QCOMPARE(bool(body->findChild<QelPopupChip *>(u"curl.body.format"_s)), kind == View::raw);
        if (kind == View::noBody) {
            const auto *state = body->findChild<QelEmptyState *>();
            QCOMPARE(state->titleLabel()->text(), u"No body"_s);
            QVERIFY(state->standardButtons().isEmpty());
        }
    }

    void beautifyAndOriginal()
    {
        Inspection inspection(u"curl https://x.test/ -d '{\"a\":1}'"_s, Tab::body);
        auto *flip = inspection.view->contentWidget()->findChild<QAbstractButton *>(u"curl.body.raw"_s);
        // The button's text names what a click will do, while its accessible description names the
        // state now shown. Formatted text therefore offers "Original", and after the click raw
        // text offers "Beautify".
        QCOMPARE(flip->text(), u"Original"_s);
        QCOMPARE(flip->accessibleDescription(), u"Formatted"_s);
        QCOMPARE(inspection.view->contentWidget()->findChild<QelPopupChip *>(u"curl.body.format"_s)->title(), u"JSON"_s);
        auto *code = inspection.view->contentWidget()->findChild<QelCodeView *>(u"curl.body.text"_s);
        // The one-line body {"a":1} is laid out on three lines: the opening brace, the member and
        // the closing brace.
        QCOMPARE(code->lines().size(), 3);
        QVERIFY(std::holds_alternative<QelCodeLine::Json>(code->lines().first().kind));
        flip->click();
        QVERIFY(inspection.model.showsRawBody());
        flip = inspection.view->contentWidget()->findChild<QAbstractButton *>(u"curl.body.raw"_s);
        QCOMPARE(flip->text(), u"Beautify"_s);
        QCOMPARE(flip->accessibleDescription(), u"Raw"_s);
        code = inspection.view->contentWidget()->findChild<QelCodeView *>(u"curl.body.text"_s);
        // The raw view gives back the body as it was typed, on one line and as plain text without
        // JSON colouring.
        QCOMPARE(code->lines().size(), 1);
        QCOMPARE(code->lines().first().text, u"{\"a\":1}"_s);
        QVERIFY(std::holds_alternative<QelCodeLine::Plain>(code->lines().first().kind));

        Inspection text(u"curl https://x.test/ -d 'hello'"_s, Tab::body);
        QCOMPARE(text.view->contentWidget()->findChild<QelPopupChip *>(u"curl.body.format"_s)->title(), u"Text"_s);
        // Text that is not JSON has no second form to switch to, so the button is left out.
        QVERIFY(!text.view->contentWidget()->findChild<QAbstractButton *>(u"curl.body.raw"_s));
    }

    // A body too long to lay out shows its beginning over a note whose whole size is counted
    // on the pool; a tab left before the count lands drops it.
    void largeBodyNote()
    {
        const QString body = QString(600'000, u'a');
        Inspection inspection(u"curl https://x.test/ -d '"_s + body + u"'"_s, Tab::body);
        // Building such a long command does not finish at once, so the test spins the event loop
        // until the model is done before it looks for the note.
        QTRY_VERIFY(!inspection.model.isBuilding());
        // Looks the label up on each call, since a pointer from an earlier content could be
        // dangling after a tab change.
        const auto note = [&] { return inspection.view->contentWidget()->findChild<QLabel *>(u"curl.largeNote"_s); };
        QVERIFY(note());
        // The note may first stand without the full size, so this waits for the final wording. A
        // plain comparison would depend on how fast the count is.
        QTRY_COMPARE(note()->text(), QelLargeTextPreview::note(inspection.model.bodyText()));

        inspection.model.setInspectionTab(Tab::code);
        inspection.view->refresh();
        inspection.model.setInspectionTab(Tab::headers);
        inspection.view->refresh();
        // Leaves time for a late count to land after the tab has changed; it must not bring the
        // note back or touch a label that is gone.
        QTest::qWait(50);
        QVERIFY(!note());
    }

    void formRows()
    {
        Inspection file(u"curl https://x.test/ -F 'pic=@/tmp/shots/cat.png;type=image/png' -F 'name=tom'"_s, Tab::body);
        const QelDataTable *table = file.tables().first();
        // For a file part the value is the bare file name, without its folder, and the type goes
        // into the description. A plain field keeps its value and has no description.
        QCOMPARE(file.column(table, 1), (QStringList{u"cat.png"_s, u"tom"_s}));
        QCOMPARE(file.column(table, 2), (QStringList{u"image/png"_s, QString()}));
        // The same part, written with @, is a file row when the second argument is true and an
        // ordinary one when it is false.
        QVERIFY(View::formRow(file.model.parsed().form.first(), true).file);
        QVERIFY(!View::formRow(file.model.parsed().form.first(), false).file);
        // Form values that are not masked can be searched, so "tom" finds the second field by its
        // value.
        file.find(u"tom"_s);
        QCOMPARE(file.tables().first()->rowCount(), 1);

        // curl joins repeated -d pieces with an ampersand. The result has no equals sign, so it is
        // shown as raw text and not as a table.
        Inspection pieces(u"curl https://x.test/ -d a -d b"_s, Tab::body);
        QCOMPARE(pieces.view->contentWidget()->findChild<QelCodeView *>(u"curl.body.text"_s)->lines().first().text, u"a&b"_s);
    }

    void codeTab()
    {
        Inspection inspection(CurlSamples::browserCommand(), Tab::code);
        QWidget *code = inspection.view->contentWidget();
        // The position in this list is the model's codeTarget: fetch is 0 and preselected, Python
        // requests is 2.
        const QStringList titles{u"fetch"_s, u"axios"_s, u"Python requests"_s, u"Go net/http"_s,
                                 u"Swift URLSession"_s, u"Rust reqwest"_s, u"HTTPie"_s};
        for (int index = 0; index < titles.size(); ++index)
            QCOMPARE(code->findChild<QAbstractButton *>(u"curl.code."_s + titles[index])->isChecked(), index == 0);
        auto *python = code->findChild<QAbstractButton *>(u"curl.code.Python requests"_s);
        python->click();
        QCOMPARE(inspection.model.codeTarget(), 2);
        QVERIFY(inspection.view->contentWidget()->findChild<QAbstractButton *>(u"curl.code.Python requests"_s)->isChecked());

        auto *view = inspection.view->contentWidget()->findChild<QelCodeView *>(u"curl.code.text"_s);
        const QString text = inspection.model.code();
        // Without this check the loop below would pass on code with no marked line at all.
        QVERIFY(!view->tints().isEmpty());
        // The keys of the tints are line numbers of the generated code, counted from zero. Each
        // marked line must be one that mentions the authorization or the cookies, the places where
        // this command carries its credentials.
        for (auto it = view->tints().cbegin(); it != view->tints().cend(); ++it) {
            QCOMPARE(it.value(), QelLineTint::hit);
            const QString line = text.split(u'\n').at(it.key()).toLower();
            QVERIFY(line.contains(u"authorization") || line.contains(u"cookie"));
        }

        auto *env = inspection.view->contentWidget()->findChild<QCheckBox *>(u"curl.code.env"_s);
        // Replacing secrets by environment variables is on from the start, so clear credentials in
        // the snippet are something the user has to ask for.
        QVERIFY(env->isChecked());
        env->click();
        QVERIFY(!inspection.model.envSecrets());
    }

    // A secret reaches neither a label, a table cell, an accessible name nor the card's copy.
    void secretsNeverShownInTheClear_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::addRow("params") << Tab::params;
        QTest::addRow("headers") << Tab::headers;
        QTest::addRow("auth") << Tab::auth;
    }
    void secretsNeverShownInTheClear()
    {
        QFETCH(Tab, tab);
        Inspection inspection(CurlSamples::browserCommand(), tab);
        // Gathers the texts of the whole view and not just of the content widget, so a secret in a
        // surrounding part would be caught as well.
        const QStringList texts = shownTexts(inspection.view);
        // Looking for the first 30 characters catches a shortened token as well as the whole one.
        QVERIFY(!anyContains(texts, CurlSamples::liveJWT.left(30)));
        QVERIFY(!anyContains(texts, u"9d8f7e6a5b4c"_s));
        QVERIFY(!anyContains(texts, u"abc123"_s));
        // A masked field can be opened by the user, but it has to start closed.
        for (const QelMaskedValue *masked : inspection.view->findChildren<QelMaskedValue *>())
            QVERIFY(!masked->isRevealed());
    }

    void recordsTheTabText()
    {
        Inspection inspection(u"curl 'https://x.test/?a=1&b=2&token=s3cr3tvalue'"_s);
        // The card holds one "name: value" line per parameter, with no line break at the end. The
        // secret goes in exactly as its cell shows it, which maskedCell computes here too.
        QCOMPARE(inspection.card.pane().value(),
                 std::optional(u"a: 1\nb: 2\ntoken: "_s + View::maskedCell(u"s3cr3tvalue"_s)));
        inspection.model.setInspectionTab(Tab::body);
        // A command without a body records an empty string, not the absence of a value. No refresh
        // is called, so the record must follow the tab change by itself.
        QCOMPARE(inspection.card.pane().value(), std::optional(QString()));
        inspection.model.setInspectionTab(Tab::options);
        QCOMPARE(inspection.card.pane().value(), std::optional(inspection.model.copyText()));
    }

    // The card's copy never carries a masked value in the clear.
    void copyKeepsSecretsMasked_data()
    {
        QTest::addColumn<Tab>("tab");
        QTest::addRow("params") << Tab::params;
        QTest::addRow("headers") << Tab::headers;
        QTest::addRow("auth") << Tab::auth;
    }
    void copyKeepsSecretsMasked()
    {
        QFETCH(Tab, tab);
        Inspection inspection(CurlSamples::browserCommand(), tab);
        const QString copied = inspection.card.pane().value().value_or(QString());
        // An empty copy would pass the three checks below without proving anything.
        QVERIFY(!copied.isEmpty());
        QVERIFY(!copied.contains(CurlSamples::liveJWT.left(30)));
        QVERIFY(!copied.contains(u"9d8f7e6a5b4c"));
        QVERIFY(!copied.contains(u"abc123"));
    }

    void authTab()
    {
        Inspection bearer(CurlSamples::browserCommand(), Tab::auth);
        QWidget *auth = bearer.view->contentWidget();
        QCOMPARE(auth->findChild<QLabel *>(u"curl.auth.title"_s)->text(), u"Bearer Token"_s);
        QCOMPARE(auth->findChild<QLabel *>(u"curl.auth.label"_s)->text(), u"Token"_s);
        const auto *claims = auth->findChild<QelKVList *>(u"curl.auth.claims"_s);
        QStringList keys;
        for (const QelKV &item : claims->items())
            keys.append(std::get<QelKV::Row>(item.entry).key);
        // The list starts with alg from the token's header and goes on with the payload's claims
        // in their own order. The header's typ is left out.
        QCOMPARE(keys, (QStringList{u"alg"_s, u"sub"_s, u"name"_s, u"exp"_s}));
        const auto &exp = std::get<QelKV::Row>(claims->items().last().entry);
        QCOMPARE(exp.color, std::optional(DesignSystem::CraftelColor::successText));
        // Copying gives the bare number from the token, whereas the displayed value adds a
        // readable part after the dot.
        QCOMPARE(exp.copyValue, std::optional(u"1999999999"_s));
        QVERIFY(exp.value.startsWith(u"1999999999 \u00b7 "));
        QString opened;
        // The handler gets the token in full, although the tab shows it masked: the next tool
        // needs the real text to decode it.
        bearer.model.setOnOpenJWT([&](const QString &token) { opened = token; });
        bearer.view->contentWidget()->findChild<QAbstractButton *>(u"curl.auth.openJWT"_s)->click();
        QCOMPARE(opened, CurlSamples::liveJWT);

        Inspection basic(u"curl -u alice:s3cret https://x.test/"_s, Tab::auth);
        // The user name is no secret and is shown as typed. The password after the colon must
        // appear nowhere in the view.
        QCOMPARE(basic.view->contentWidget()->findChild<QelNetValueField *>(u"curl.auth.username"_s)->shownText(), u"alice"_s);
        QVERIFY(basic.view->contentWidget()->findChild<QelNetValueField *>(u"curl.auth.sentAs"_s));
        QVERIFY(!anyContains(shownTexts(basic.view), u"s3cret"_s));

        Inspection none(u"curl https://x.test/"_s, Tab::auth);
        QCOMPARE(none.view->contentWidget()->findChild<QLabel *>(u"curl.auth.title"_s)->text(), u"No Auth"_s);
        QVERIFY(anyContains(shownTexts(none.view), u"No credentials in this command."_s));

        Inspection apiKey(u"curl https://x.test/ -H 'X-Api-Key: abc'"_s, Tab::auth);
        // For an API key the label takes the name of the header that carries it, where a bearer
        // token is simply called "Token".
        QCOMPARE(apiKey.view->contentWidget()->findChild<QLabel *>(u"curl.auth.label"_s)->text(), u"X-Api-Key"_s);
    }
};

// These tests create real widgets and therefore need the full QApplication that QTEST_MAIN sets
// up; the guiless variant would not do.
QTEST_MAIN(TestQelCurlInspectionView)
#include "tst_QelCurlInspectionView.moc"
