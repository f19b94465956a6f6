/*
 * Checks how the inspector turns a pasted HTTP message into a parsed result, a status line, a
 * masked header table and copied text. The table-driven tests feed text to HTTP::parse and pass
 * the result to static functions of the view, so they need no window. The page tests build a Page,
 * which puts a draft in a model, builds the view on it and reads back what is shown; later changes
 * go through the model or the pane, as they would in use. One credential runs through both sample
 * messages, so a single search for it shows whether masking held in the output, the find filter or
 * the drawn labels.
 */
#include "NetworkFixtures.h"

#include "DesignSystem/CraftelColor.h"

#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelSecretField.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Network/QelHTTPInspectorView.h"
#include "DesktopWorkspace/Tools/Network/QelNetCodeBlock.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QSignalSpy>
#include "DesignSystem/NumberedTextView.h"

#include <QTest>

using namespace DesktopWorkspace;
namespace HTTP = QelHTTPInspector;

namespace {

// Shared by both messages, so that a test can look for this exact string, or its first few
// characters, wherever it must not turn up.
const QString credential = QStringLiteral("c2OgffE0MENif4GmRYEw");
// The entity tag in If-None-Match is here for the "conditional" note that the request page adds to
// it, and the JSON body for the body fact in the status line.
const QString request = u"POST /v1/orders HTTP/1.1\nHost: api.a.test\nAuthorization: Bearer "_qs + credential
    + u"\nIf-None-Match: \"v7\"\n\n{\"id\": 7}"_qs;
// Zero requests remaining is what produces the "None left" note and the danger colour checked
// further down.
const QString response = u"HTTP/1.1 429 Too Many Requests\nAuthorization: Bearer "_qs + credential
    + u"\nX-RateLimit-Remaining: 0\nRetry-After: 30\n\n<html></html>"_qs;

// Member order matters: members are destroyed in reverse, so the window goes first and takes the
// view, its child, with it, while the model and the clipboard that the view may still use are
// alive.
struct Page
{
    QelWorkbenchModel model;
    FakeClipboard clipboard;
    QWidget window;
    // Owned by the window through Qt's parent link; deleting it here as well would free it twice.
    QelHTTPInspectorView *view;

    // Tests read the view straight after construction without waiting, so the text must be short
    // enough to be parsed at once. A mode of 0 accepts requests and responses alike; 2 accepts
    // responses only.
    explicit Page(const QString &text, qint64 mode = 0)
    {
        // Set before the view exists, so that a lookup made while the view is being built already
        // finds the fake.
        QelEnvironment::set<QelClipboardKey>(&window, &clipboard);
        QelWorkbenchDraft draft;
        draft.text = text;
        draft.mode = mode;
        model.setDraft(draft, ToolKind::http);
        view = new QelHTTPInspectorView(model, &window);
        window.resize(1200, 800);
        window.show();
    }
};

} // namespace

// QtTest runs each private slot as a test and takes the rows for a slot from the one with the same
// name plus "_data". Each page test builds its own Page, so no draft or filter carries over to the
// next.
class TestQelHTTPInspectorView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void status_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("facts");
        QTest::addColumn<QString>("inlineError");
        QTest::addRow("empty") << "" << "" << QStringList{} << "";
        QTest::addRow("request") << request << "Request" << QStringList{"POST", "3 headers", "JSON body"} << "";
        // Without a Content-Type the body still counts as text, and the header count covers names
        // of no special meaning.
        QTest::addRow("response") << "HTTP/1.1 404 Not Found\nA: 1\nB: 2\nC: 3\n\n<p>"
                                  << "Response" << QStringList{"404", "3 headers", "Text body"} << "";
        // A count of one takes the singular, and a message that ends after its headers gets no
        // body fact at all.
        QTest::addRow("one header") << "HTTP/1.1 204\nA: 1" << "Response" << QStringList{"204", "1 header"} << "";
        // Credentials for any origin, which browsers refuse: the status counts the warning.
        QTest::addRow("a warning") << "HTTP/1.1 200 OK\nAccess-Control-Allow-Origin: *\nAccess-Control-Allow-Credentials: true"
                                   << "Response" << QStringList{"200", "2 headers", "1 warning"} << "";
        QTest::addRow("malformed header") << "GET / HTTP/1.1\nHost example.com" << "Malformed header" << QStringList{"Line 2"}
                                          << "Line 2: malformed header";
    }
    void status()
    {
        QFETCH(QString, text);
        QFETCH(QString, status);
        QFETCH(QStringList, facts);
        QFETCH(QString, inlineError);
        const HTTP::Result result = HTTP::parse(text, 0);
        const QelHTTPInspectorView::Status line = QelHTTPInspectorView::status(result);
        QCOMPARE(line.text, status);
        QCOMPARE(line.facts, facts);
        // An absent inline error compares as an empty string, so the rows write "" where no error
        // is expected.
        QCOMPARE(QelHTTPInspectorView::inlineError(result).value_or(QString()), inlineError);
    }

    // Copy Output gives the message as it was pasted, over the family of start lines, line ends
    // and bodies: its line ends (CR LF stays CR LF) and no reason the status line didn't write
    // (HTTP/2 has none), though the screen names the code.
    void copyKeepsTheMessageAsPasted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reasonShown");
        // Each line end gives 4 versions x 3 reasons x 3 bodies = 36 responses and one request, so
        // 74 rows in all.
        for (const QString &end : {u"\r\n"_qs, u"\n"_qs}) {
            const QString ends = end == u"\n" ? u"LF"_qs : u"CRLF"_qs;
            for (const QString &version : {u"HTTP/1.0"_qs, u"HTTP/1.1"_qs, u"HTTP/2"_qs, u"HTTP/2.0"_qs}) {
                for (const QString &reason : {u""_qs, u" OK"_qs, u" Fine By Me"_qs}) {
                    // The null string stands for "no body" and is told apart with isNull(); the
                    // text body ends in a line end of its own, which the copy has to keep.
                    for (const QString &body : {QString(), u"{\"id\":7}"_qs, u"line one"_qs + end + u"line two"_qs + end}) {
                        QString text = version + u" 200"_qs + reason + end + u"Content-Type: application/json"_qs + end
                                       + u"X-Trace: a b"_qs;
                        // The first line end closes the last header and the second makes the blank
                        // line before the body. Without a body the text stops right after the last
                        // header, with no line end that the copy could add or lose unnoticed.
                        if (!body.isNull())
                            text += end + end + body;
                        // A written reason carries its leading space, which sliced(1) drops: "
                        // Fine By Me" is shown as "Fine By Me". With no reason the screen falls
                        // back to the standard phrase for 200, "OK".
                        QTest::addRow("%s %s%s, %s body", qPrintable(ends), qPrintable(version), qPrintable(reason),
                                      body.isNull() ? "no" : body.startsWith(u'{') ? "JSON" : "text")
                            << text << (reason.isEmpty() ? u"OK"_qs : reason.sliced(1));
                    }
                }
            }
            // A request has no reason phrase; the null value is never compared, because get_if
            // finds no Response in the message.
            QTest::addRow("%s request", qPrintable(ends))
                << u"PUT /a?b=1 HTTP/1.1"_qs + end + u"Host: a.test"_qs + end + end + u"x=1"_qs + end << QString();
        }
    }
    void copyKeepsTheMessageAsPasted()
    {
        QFETCH(QString, text);
        QFETCH(QString, reasonShown);
        const HTTP::Result result = HTTP::parse(text, 0);
        QCOMPARE(QelHTTPInspectorView::outputText(result), text);
        if (const auto *response = std::get_if<HTTP::Response>(&std::get<HTTP::Message>(result).kind))
            QCOMPARE(response->reason, reasonShown);
    }

    // A chunked body is copied as the screen shows it: its data, the trailer after the headers.
    void chunkedBodyIsCopiedDecoded()
    {
        // Sizes 7 and 9 join into the 16 characters "MozillaDeveloper". Size 0 ends the data, so
        // the Expires line after it is a trailer and not body text.
        const QString text = u"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7\r\nMozilla\r\n9\r\nDeveloper\r\n"
                             u"0\r\nExpires: never\r\n\r\n"_qs;
        QCOMPARE(QelHTTPInspectorView::outputText(HTTP::parse(text, 0)),
                 u"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nExpires: never\r\n\r\nMozillaDeveloper"_qs);
    }

    // Copy Output holds what the table shows: the credential masked, the scheme word kept.
    void outputTextMasksCredentialsAsShown()
    {
        const QString text = QelHTTPInspectorView::outputText(HTTP::parse(request, 0));
        // The 7 is the length of "Bearer ", the part left readable. The literal before it already
        // ends in that word, so sliced(7) takes only the masked remainder and the test need not
        // spell out what a mask looks like.
        QCOMPARE(text, u"POST /v1/orders HTTP/1.1\nHost: api.a.test\nAuthorization: Bearer "_qs
                           + QelMaskedValue::maskedText(u"Bearer "_qs + credential, 7).sliced(7)
                           + u"\nIf-None-Match: \"v7\"\n\n{\"id\": 7}"_qs);
        // Needed beside the comparison above, whose expected text comes from the masking function
        // itself: if that returned the credential unchanged, both sides would still agree.
        QVERIFY(!text.contains(credential));
        QCOMPARE(QelHTTPInspectorView::outputText(HTTP::Empty{}), QString());
    }

    void findNeverMatchesASecret_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("kept");
        QTest::addRow("empty keeps all") << "" << QStringList{"Authorization", "X-RateLimit-Remaining", "Retry-After"};
        // A partial secret must find nothing either; otherwise typing it piece by piece would
        // reveal whether each guess was right.
        QTest::addRow("secret value") << credential.left(8) << QStringList{};
        QTest::addRow("name of a secret") << "author" << QStringList{"Authorization"};
        // The note is text worked out from the header's value, 0, and is not in the message, so
        // this row shows that the search covers notes too.
        QTest::addRow("note, any case") << "none LEFT" << QStringList{"X-RateLimit-Remaining"};
        QTest::addRow("plain value") << "30" << QStringList{"Retry-After"};
    }
    void findNeverMatchesASecret()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, kept);
        const HTTP::Result result = HTTP::parse(response, 0);
        // A reference into result, which therefore has to stay alive in a named variable for as
        // long as the headers are read.
        const auto &message = std::get<HTTP::Message>(result);
        QStringList names;
        for (const HTTP::Header &header : QelHTTPInspectorView::visibleHeaders(message.headers, query))
            names.append(header.name);
        QCOMPARE(names, kept);
    }

    void emptyDraftShowsTheEmptyState()
    {
        // Braces are needed here: with parentheses the line would declare a function named page.
        Page page{QString()};
        auto *empty = qobject_cast<QelEmptyState *>(page.view->resultPane());
        QVERIFY(empty);
        QCOMPARE(empty->titleLabel()->text(), u"Paste a request or response"_qs);
        // With nothing pasted there is no kind to choose, so the mode switch is absent; the
        // failure test below finds it present.
        QVERIFY(!page.view->findChild<QWidget *>(u"http.mode"_qs));
    }

    void failureTintsTheLine()
    {
        Page page(u"GET / HTTP/1.1\nHost example.com"_qs);
        // Failures use the same widget class as the empty page, so isError() is what tells them
        // apart.
        auto *failure = qobject_cast<QelEmptyState *>(page.view->resultPane());
        QVERIFY(failure && failure->isError());
        QCOMPARE(failure->titleLabel()->text(), u"Malformed header"_qs);
        QVERIFY(page.view->findChild<QWidget *>(u"http.mode"_qs));
    }

    void requestMasksTheCredentialAndSaysSo()
    {
        Page page(request);
        QVERIFY(page.view->findChild<QWidget *>(u"http.authNote"_qs));
        auto *masked = page.view->findChild<QelMaskedValue *>();
        QVERIFY(masked);
        QVERIFY(masked->shownText().startsWith(u"Bearer "));
        QVERIFY(!masked->shownText().contains(credential));
        // The editor still holds the credential as pasted, so it is passed along as the part to
        // leave out of the search.
        const QStringList texts = shownTexts(page.view, page.view->editor());
        QVERIFY(!anyContains(texts, credential));
        QVERIFY(anyContains(texts, u"\"v7\" \u00b7 conditional"_qs));
        // The card's copy text is the message as pasted.
        QCOMPARE(page.view->outputCard()->pane()->value(), std::optional<QString>(QelHTTPInspectorView::outputText(HTTP::parse(request, 0))));
    }

    void responseMasksInTheTableWithoutTheNote()
    {
        Page page(response);
        QVERIFY(!page.view->findChild<QWidget *>(u"http.authNote"_qs));
        QelDataTable *table = page.view->headerTable();
        QVERIFY(table);
        QCOMPARE(table->model()->rowCount(), 3);
        // Column 1 holds the value and column 2 the note, with rows in the order of the message:
        // row 0 is Authorization, row 1 X-RateLimit-Remaining.
        QVERIFY(table->cellAt(0, 1).text.startsWith(u"Bearer "));
        QVERIFY(!table->cellAt(0, 1).text.contains(credential));
        QCOMPARE(table->cellAt(1, 2).text, u"None left"_qs);
        QCOMPARE(table->cellAt(1, 1).color, std::optional(DesignSystem::CraftelColor::dangerText));
        QVERIFY(!anyContains(shownTexts(page.view, page.view->editor()), credential));
    }

    void findFilterKeepsTheTableAndTheCount()
    {
        Page page(response);
        QelPaneState *pane = page.view->outputCard()->pane();
        pane->setSearching(true);
        pane->setFindQuery(credential.left(6));
        // Fetched after the query is set, so the check looks at the table that the filtered view
        // really has.
        QelDataTable *table = page.view->headerTable();
        QVERIFY(table);
        // No row matches part of the credential, yet the table stays in place and the heading
        // counts all 3 headers of the message, not the 0 left by the filter.
        QCOMPARE(table->model()->rowCount(), 0);
        const QStringList texts = shownTexts(page.view, page.view->editor());
        QVERIFY(texts.contains(u"Headers \u00b7 3"_qs));
    }

    void hiddenInputLeavesTheOutputFollowingTheDraft()
    {
        Page page{QString()};
        page.view->setInputShown(false);
        QVERIFY(page.view->inputCard()->isHidden());
        QVERIFY(page.view->outputCard()->isVisible());
        // The text is set on the model, not typed, so the result must come from the view following
        // the draft and not from the hidden editor.
        page.model.setText(response, ToolKind::http);
        QVERIFY(std::holds_alternative<HTTP::Message>(page.view->shown().result));
        page.view->setInputShown(true);
        QVERIFY(page.view->inputCard()->isVisible());
    }

    void modeSwitchRefusesTheOtherKind()
    {
        Page page(request);
        // The text is a well-formed request; it is the chosen mode that makes the result Invalid.
        // Nothing is offered for copying, and the switch stays on screen so that the choice can be
        // undone.
        page.model.setField(ToolKind::http, &QelWorkbenchDraft::mode, qint64(2));
        QCOMPARE(page.view->shown().outputText, QString());
        const auto *invalid = std::get_if<HTTP::Invalid>(&page.view->shown().result);
        QVERIFY(invalid);
        QCOMPARE(invalid->title, u"This is a request"_qs);
        QVERIFY(page.view->findChild<QWidget *>(u"http.mode"_qs));
    }

    // The line the message names is the line marked, after blank lines too.
    void badStatusLineIsTheMarkedLine()
    {
        // The leading line end makes the status line number 2; counting from the first non-blank
        // line would give 1 and tint the wrong line.
        Page page(u"\nHTTP/1.1 abc OK\nServer: x\n"_qs);
        const auto *invalid = std::get_if<HTTP::Invalid>(&page.view->shown().result);
        QVERIFY(invalid);
        QCOMPARE(invalid->line, 2);
        const auto tints = page.view->editor()->textView()->lineTints(); // counted from 1
        QCOMPARE(tints.keys(), QList<int>{2});
    }

    void longBodiesAreCut_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<QString>("more");
        QTest::addRow("450") << 450 << 400 << QString::fromUtf8("… 50 more lines");
        QTest::addRow("401") << 401 << 400 << QString::fromUtf8("… 1 more lines");
        QTest::addRow("exactly 400") << 400 << 400 << "";
        // Joining zero lines gives an empty string, which is still drawn as one empty line.
        QTest::addRow("empty") << 0 << 1 << "";
    }
    void longBodiesAreCut()
    {
        QFETCH(int, lines);
        QFETCH(int, drawn);
        QFETCH(QString, more);
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text.append(QString::number(i));
        // The last argument is the cap: with 450 lines, 400 are drawn and the remaining 50 are
        // only counted in moreText().
        const QelNetCodeBlock block(text.join(u'\n'), QelCodeLine::Json{}, 400);
        QCOMPARE(block.shownLines().size(), drawn);
        QCOMPARE(block.moreText(), more);
    }

    void largeInputsParseInTheBackground()
    {
        QString big = u"HTTP/1.1 200 OK\nContent-Type: application/json\n\n["_qs;
        while (big.size() < 40'000)
            big += u"{\"n\": 1},"_qs;
        // The loop leaves a trailing comma, so an empty object has to come before the bracket for
        // the array to be valid JSON.
        big += u"{}]"_qs;
        Page page{QString()};
        page.model.setText(big, ToolKind::http);
        // The previous (empty) result stays until the background result lands.
        QVERIFY(std::holds_alternative<HTTP::Empty>(page.view->shown().result));
        // The finished parse can only reach the view through the event loop, which this macro
        // keeps running while it waits.
        QTRY_VERIFY(std::holds_alternative<HTTP::Message>(page.view->shown().result));
        QCOMPARE(std::get<HTTP::Message>(page.view->shown().result).bodyKind, u"JSON"_qs);
    }

    void highlights_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QList<int>>>("ranges"); // location, length, tone
        QTest::addRow("empty") << "" << QList<QList<int>>{};
        // The blank lines count towards the offsets: GET starts at 2 and the version at 2 + 3 + 1
        // + 6 + 1 = 13. The path gets no highlight.
        QTest::addRow("leading blank lines, request")
            << "\n\nGET /items HTTP/1.1" << QList<QList<int>>{{2, 3, QelTone::Keyword}, {13, 8, QelTone::Keyword}};
        QTest::addRow("status line") << "HTTP/1.1 404 Not Found"
            << QList<QList<int>>{{0, 8, QelTone::Keyword}, {9, 3, QelTone::Number}, {13, 9, QelTone::String}};
        QTest::addRow("request without version") << "GET /x" << QList<QList<int>>{{0, 3, QelTone::Keyword}};
        // "Content-Type: text/plain" fills 6 to 29 and "nocolon" 31 to 37, so X is at 39. The line
        // without a colon is skipped and does not stop the highlighting after it.
        QTest::addRow("header and a line without colon")
            << "GET /\nContent-Type: text/plain\nnocolon\nX: 1"
            << QList<QList<int>>{{0, 3, QelTone::Keyword}, {6, 12, QelTone::Key}, {39, 1, QelTone::Key}};
        // "GET /" and its two-character line end take 7 places, so A is at 7, where a lone LF
        // would put it at 6.
        QTest::addRow("CRLF shifts by one per line")
            << "GET /\r\nA: 1\r\n" << QList<QList<int>>{{0, 3, QelTone::Keyword}, {7, 1, QelTone::Key}};
        QTest::addRow("json body") << "GET /\n\n{\"a\":1}"
            << QList<QList<int>>{{0, 3, QelTone::Keyword}, {7, 1, QelTone::Punctuation}, {8, 3, QelTone::Key},
                                 {11, 1, QelTone::Punctuation}, {12, 1, QelTone::Number}, {13, 1, QelTone::Punctuation}};
    }
    void highlights()
    {
        QFETCH(QString, text);
        QFETCH(QList<QList<int>>, ranges);
        QList<QList<int>> found;
        for (const QelHighlight &highlight : httpInputHighlights(text))
            found.append({int(highlight.location), int(highlight.length), int(highlight.foreground->kind)});
        // Compares order as well as content, so highlights have to come in the order of the text.
        QCOMPARE(found, ranges);
    }

    void highlightCap()
    {
        QString text = u"GET / HTTP/1.1\n\n"_qs;
        // The head is 16 characters long, so 199,984 fill it up to exactly 200,000, the longest
        // text still highlighted. One more character turns highlighting off altogether, even for
        // the start line.
        text += QString(200'000 - text.size(), u'a');
        QVERIFY(!httpInputHighlights(text).isEmpty());
        text += u'a';
        QVERIFY(httpInputHighlights(text).isEmpty());
    }
};

// Q_OBJECT in a source file needs the .moc file included below, as no header exists for moc to
// process separately.
QTEST_MAIN(TestQelHTTPInspectorView)
#include "tst_QelHTTPInspectorView.moc"
