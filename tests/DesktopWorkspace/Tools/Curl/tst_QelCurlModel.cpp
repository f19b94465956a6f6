/*
 * Checks how QelCurlModel turns the text of a curl command into a parsed view, generated code,
 * labels and inspection rows. Each test makes its own model, feeds it through setters such as
 * setText and setFormat, and reads the results back, while QSignalSpy counts the changed notices.
 * Small commands are ready as soon as the setter returns. Large ones are built in the background,
 * so those tests wait with the QTRY macros, which keep the event loop running until the result
 * arrives.
 */
#include "DesktopWorkspace/Tools/Curl/QelCurlModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

// Encodes one part of a JWT: base64url without the trailing padding. The result is plain ASCII, so
// fromLatin1 loses nothing.
QString segment(const QByteArray &json)
{
    return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A token that expires in the near future, so its expiry text moves every second.
QString liveToken()
{
    // Two minutes ahead, so the token is still valid after the 1.1 second wait in
    // oneBuildPerTextAndFormat.
    const qint64 exp = QDateTime::currentSecsSinceEpoch() + 120;
    return segment(R"({"alg":"HS256"})") + QStringLiteral(".")
        + segment(QByteArray(R"({"exp":)") + QByteArray::number(exp) + "}") + QStringLiteral(".c2ln");
}

} // namespace

class TestQelCurlModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textResetsDependentState()
    {
        QelCurlModel model;
        model.setText("curl u://h");
        model.setClosedTokens({"a"});
        model.setShowsRawBody(true);
        // Attached after the setters above, so their notices are not counted.
        QSignalSpy spy(&model, &QelModel::changed);
        // Setting the same text again must do nothing: no notice, and the closed tokens and the
        // raw body flag stay as they were.
        model.setText("curl u://h");
        QCOMPARE(spy.count(), 0);
        QCOMPARE(model.closedTokens(), QSet<QString>{"a"});
        QVERIFY(model.showsRawBody());
        // One notice for the whole change, sent once the parsed view is the new text's.
        QStringList seen;
        connect(&model, &QelModel::changed, this, [&] { seen.append(model.parsed().request.url); });
        model.setText("curl u://h2");
        QVERIFY(model.closedTokens().isEmpty());
        QVERIFY(!model.showsRawBody());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(seen, QStringList{"u://h2"});
        model.setFormat(2);
        // The repeated format is ignored, so the count goes from 1 to 2 and not to 3.
        model.setFormat(2);
        QCOMPARE(spy.count(), 2);
        // A new handler is announced like any other change, although the text and the format stay
        // the same.
        model.setOnOpenJWT([](const QString &) {});
        QCOMPARE(spy.count(), 3);
    }

    void oneBuildPerTextAndFormat()
    {
        QelCurlModel model;
        model.setText("curl u://h -H 'Authorization: Bearer " + liveToken() + "'");
        const QelCurlParsed &first = model.parsed();
        // Copied by value, so the old expiry text is still there to compare with after the model
        // has built again.
        const QString expiry = first.headers[0].token->expiry;
        const QelCurlParsed *address = &first;
        // Longer than one second, so a second build would give another expiry text. The same text
        // at the same address shows that parsed() and authInfo() work from the build already made.
        QTest::qWait(1100);
        QCOMPARE(model.parsed().headers[0].token->expiry, expiry);
        QCOMPARE(&model.parsed(), address);
        QCOMPARE(model.authInfo().kind, QelCurlAuthInfo::Kind::bearer);
        // A new format does cause a new build, which works out the expiry again from the current
        // time.
        model.setFormat(1);
        QVERIFY(model.parsed().headers[0].token->expiry != expiry);
    }

    void formatChangesOutput()
    {
        QelCurlModel model;
        model.setText("curl 'u://h/p?a=1' -d x=1");
        QCOMPARE(model.copyLabel(), "Copy cURL");
        QCOMPARE(model.outputText(), model.text());
        QCOMPARE(model.snippetExtension(), "sh");
        // Kept to show that the fetch code stays the same whichever format is selected.
        const QString fetch = model.parsed().fetchCode;
        model.setFormat(2);
        QVERIFY(model.parsed().code.startsWith("import requests"));
        QCOMPARE(model.parsed().fetchCode, fetch);
        QCOMPARE(model.copyLabel(), "Copy Python");
        QCOMPARE(model.outputText(), model.parsed().code);
        QCOMPARE(model.snippetExtension(), "py");
        QCOMPARE(model.copyText(), model.parsed().code);
        model.setFormat(1);
        QCOMPARE(model.snippetExtension(), "js");
        model.setFormat(3);
        QCOMPARE(model.copyLabel(), "Copy HTTPie");
        QCOMPARE(model.snippetExtension(), "sh");
        // The open quote makes parsing fail. Format 3 is still selected, yet the label falls back
        // to cURL and the output to the text as typed.
        model.setText("curl 'x");
        QCOMPARE(model.copyLabel(), "Copy cURL");
        QCOMPARE(model.outputText(), "curl 'x");
        // Blank text gives an error that is present but empty, which differs from the nullopt of a
        // command that parsed. The output keeps the blanks.
        model.setText("  ");
        QCOMPARE(model.parsed().error, QString(""));
        QCOMPARE(model.outputText(), "  ");
    }

    void quoteFixWritesText()
    {
        QelCurlModel model;
        // The trailing blanks and the newline are dropped before the quote is added, otherwise
        // they would end up inside the URL.
        model.setText("curl 'https://h/  \n");
        model.setClosedTokens({"t"});
        model.fixMissingQuote();
        QCOMPARE(model.text(), "curl 'https://h/'");
        QVERIFY(model.closedTokens().isEmpty());
        QVERIFY(!model.parsed().error);
        // With no quote missing, the call leaves the text alone, so it can be repeated.
        model.fixMissingQuote();
        QCOMPARE(model.text(), "curl 'https://h/'");
    }

    void inspection()
    {
        QelCurlModel model;
        // One command feeds several tabs: the query gives params, Accept is the one header
        // counted, -m is the one option row, and -u gives both the Basic fact and the one secret.
        model.setText("curl 'u://h?a=1' -H 'Accept: x' -m 10 -u ann:secret-pw");
        QCOMPARE(model.effectiveTab(), QelCurlInspectionTab::params);
        QCOMPARE(model.tabCount(QelCurlInspectionTab::headers), 1);
        QCOMPARE(model.rows(QelCurlInspectionTab::options).size(), 1);
        QCOMPARE(model.statusLine().facts, (QStringList{"GET", "Basic"}));
        QCOMPARE(model.highlightedLines(QelCurlInspectionTab::params), QList<int>{1});
        QCOMPARE(model.secrets().size(), 1);
        model.setInspectionTab(QelCurlInspectionTab::code);
        // Code targets are numbered apart from the formats: 3 is Go here, while setFormat(3)
        // selects HTTPie.
        model.setCodeTarget(3);
        QVERIFY(model.code().startsWith("package main"));
        QCOMPARE(model.statusLine().text, "cURL → Go net/http");
        QCOMPARE(model.autoHeaders().size(), 2);
    }

    void largeCommandBuildsInBackground()
    {
        QelCurlModel first;
        // The body of 200,000 characters is what sends the build to the background. Until it is
        // done, a model with no earlier view reports an empty error, and nullopt follows once the
        // command has parsed.
        first.setText("curl u://h -d '" + QString(200'000, u'a') + "'");
        QCOMPARE(first.parsed().error, QString(""));
        QTRY_COMPARE(first.parsed().error, std::nullopt);

        QelCurlModel model;
        model.setText("curl u://h -d x=1");
        QCOMPARE(model.parsed().request.method, "POST");
        const QString big = "curl u://h -d '" + QString(200'000, u'a') + "'";
        QSignalSpy spy(&model, &QelModel::changed);
        model.setText(big);
        // The previous view stands until the new one is published.
        QCOMPARE(model.parsed().request.data, QStringList{"x=1"});
        QVERIFY(model.isBuilding());
        QTRY_VERIFY(!model.isBuilding());
        QCOMPARE(model.parsed().request.data.front().size(), 200'000);
        // A format change on a large command also has to be waited for.
        model.setFormat(1);
        QTRY_VERIFY(model.parsed().code.startsWith("const res"));
        // A small text is built at once again, so its URL is read without waiting.
        model.setText("curl u://small");
        QCOMPARE(model.parsed().request.url, "u://small");
    }

    // The Code tab's status of a large command is counted with its code off the main thread:
    // it is the status of the code shown, and follows a new target or text, never an older one.
    void largeCommandCodeStatus()
    {
        QelCurlModel model;
        model.setInspectionTab(QelCurlModel::InspectionTab::code);
        model.setText("curl u://h -H 'A: b' -d '" + QString(200'000, u'a') + "'");
        QTRY_VERIFY(!model.isBuilding());
        QCOMPARE(model.statusLine(), QelCurlInspection::codeStatus(model.code(), 0));
        // The fetch program: its headers are A and the form type curl sends with a text body.
        QCOMPARE(model.statusLine().facts, QStringList{"9 lines"});
        // Checked without a wait: whatever code is shown at this moment, the status line must be
        // the one computed from that code and target 3.
        model.setCodeTarget(3);
        QCOMPARE(model.statusLine(), QelCurlInspection::codeStatus(model.code(), 3));
        QCOMPARE(model.statusLine().text, "cURL → Go net/http");
        // A body of another letter, so the last check can tell the new code from that of the
        // earlier text.
        model.setText("curl u://h -d '" + QString(200'000, u'c') + "'");
        QTRY_VERIFY(!model.isBuilding());
        QCOMPARE(model.statusLine(), QelCurlInspection::codeStatus(model.code(), 3));
        QVERIFY(model.code().contains(QString(200'000, u'c')));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestQelCurlModel)
#include "tst_QelCurlModel.moc"
