/*
 * Checks the GraphQL inspector and, in the last tests, the HTML and Markdown pages of the
 * workbench. The GraphQL tests call inspectGraphQL directly and get either an output or an error
 * with a message, while the page tests go through QelWorkbenchModel::inspect, which returns a
 * plain output. The mode of the draft chooses the path: for GraphQL 0 is an operation, 1 a schema
 * and 2 a response, and for HTML 0 formats, 1 minifies and 2 lists entities.
 */
#include "Engines/JSON/QelJSON.h"
#include "DesktopWorkspace/Tools/Workbench/QelGraphQLInspector.h"
#include "DesktopWorkspace/Tools/Workbench/QelMarkupInspectors.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QTest>

using namespace DesktopWorkspace;

namespace {

// For GraphQL, secondary holds the variables as JSON, and extra holds introspection or response
// JSON that is read in place of the document.
QelWorkbenchDraft draftOf(const QString &text, qint64 mode = 0, const QString &secondary = {}, const QString &extra = {})
{
    QelWorkbenchDraft draft;
    draft.text = text;
    draft.mode = mode;
    draft.secondary = secondary;
    draft.extra = extra;
    return draft;
}

using Rows = QList<QStringList>;

const QString operationNote = QStringLiteral("Lexical and delimiter checks; fields are not validated against an executable schema.");
const QString htmlNote = QStringLiteral("HTML is inspected as text and never executed. Mixed-content whitespace is preserved.");

} // namespace

class TestQelGraphQLInspector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The second column holds the expected layout or, for a document that is refused, the expected
    // error message.
    void layout_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("layout");

        // Tokens are written with a blank after them, which is why $id comes out as "$ id". An
        // opening brace brings its own blank, starts a new line and indents by two spaces per
        // level.
        QTest::addRow("operation") << "query Q($id: ID!) { user(id: $id) { name } }"
                                   << "query Q ( $ id : ID ! )  {\n  user ( id : $ id )  {\n    name \n  }\n}";
        // No line end or blank is written after a closing brace, so the next token follows it
        // directly.
        QTest::addRow("token after a closing brace") << "{ a { b } c }" << "{\n  a  {\n    b \n  }c \n}";
        // Commas are kept and comments dropped. A string stays one token, so the comma and the
        // line end inside the quotes are left as they are.
        QTest::addRow("comma, comment, strings") << "f(a: \"x, y\", b: \"\"\"p\nq\"\"\") # note\n..." 
                                                 << "f ( a : \"x, y\" , b : \"\"\"p\nq\"\"\" ) ... ";
        QTest::addRow("numbers") << "f(a: -1.5e3, b: 2)" << "f ( a : -1.5e3 , b : 2 )";
        QTest::addRow("closing brace at level zero") << "a } " << "Unbalanced GraphQL delimiters.";
    }
    void layout()
    {
        QFETCH(QString, document);
        QFETCH(QString, layout);
        const auto output = inspectGraphQL(draftOf(document));
        // A failure is accepted here only if its message equals the layout column, so a valid
        // document that gets refused still fails the test.
        if (!output) {
            QCOMPARE(output.error().message, layout);
            return;
        }
        // The expected text is trimmed because the table writes the blank after the last token, as
        // in "... ".
        QCOMPARE(output->text, layout.trimmed());
        QCOMPARE(output->status, u"GraphQL inspected"_qs);
        QCOMPARE(output->columns, (QStringList{u"Variable / type"_qs, u"Value / kind"_qs}));
        QCOMPARE(output->notes, QStringList{operationNote});
    }

    void failures_data()
    {
        QTest::addColumn<QelWorkbenchDraft>("draft");
        QTest::addColumn<QString>("message");

        // Offsets count from zero: the semicolon comes after a brace, a blank and the letter a, so
        // it is at 3.
        QTest::addRow("semicolon") << draftOf("{ a; }") << "Unrecognized GraphQL token at 3.";
        QTest::addRow("single dot") << draftOf("a.b") << "Unrecognized GraphQL token at 1.";
        // A string that is never closed is reported at its opening quote, not at the end of the
        // text.
        QTest::addRow("lone quote") << draftOf("a \"b") << "Unrecognized GraphQL token at 2.";
        QTest::addRow("only unknown characters") << draftOf(";;") << "Unrecognized GraphQL token at 0.";
        // The emoji takes two UTF-16 units: quote 0, emoji 1 and 2, quote 3, blank 4, so the tilde
        // is at 5.
        QTest::addRow("offset in UTF-16 units") << draftOf("\"\U0001F600\" ~") << "Unrecognized GraphQL token at 5.";
        // A backslash does not carry a simple string over a line end, so the string never closes
        // and its opening quote at 0 is reported.
        QTest::addRow("escaped line end") << draftOf("\"a\\\n\"") << "Unrecognized GraphQL token at 0.";
        QTest::addRow("closing brace alone") << draftOf("}") << "Unbalanced GraphQL delimiters.";
        QTest::addRow("parenthesis closed by bracket") << draftOf("f(a]") << "Unbalanced GraphQL delimiters.";
        QTest::addRow("unclosed brace") << draftOf("{ a") << "Unclosed GraphQL delimiter.";
        QTest::addRow("variables array") << draftOf("{ a }", 0, "[1]") << "Variables must be a JSON object.";
        // An empty message tells the test to ask the JSON parser for the wording.
        QTest::addRow("variables not json") << draftOf("{ a }", 0, "{") << QString();
        QTest::addRow("response array") << draftOf("[]", 2) << "A GraphQL response must be an object.";
        // The size of the layout grows with the square of the depth: at two spaces per level, 6000
        // opening braces alone would need 6000 * 6001, about 36 million, blanks.
        QTest::addRow("too deep to lay out") << draftOf(u"{"_qs.repeated(6000) + u"}"_qs.repeated(6000))
                                             << "The GraphQL document is too large or too deeply nested to lay out.";
    }
    void failures()
    {
        QFETCH(QelWorkbenchDraft, draft);
        QFETCH(QString, message);
        const auto output = inspectGraphQL(draft);
        QVERIFY(!output);
        // Parsing the same variables again gives the expected message without fixing the parser's
        // wording in this table.
        if (message.isEmpty()) // the JSON parser's own message
            message = QelJSON::parse(draft.secondary).error().message;
        QCOMPARE(output.error().message, message);
    }

    void rows_data()
    {
        QTest::addColumn<QelWorkbenchDraft>("draft");
        QTest::addColumn<Rows>("rows");

        const QString operation = u"query Q($id: ID!, $b: Int) { user(id: $id, b: $b) { name } c(x: $id) }"_qs;
        QTest::addRow("not supplied") << draftOf(u"query Q($id: ID!) { user(id: $id) { name } }"_qs)
                                      << Rows{{u"$id"_qs, u"not supplied"_qs}};
        // The operation names $id three times and $b twice, yet each gives one row, sorted by
        // name. Supplied values are shown as JSON, so the string keeps its quotes. A supplied
        // variable that the document does not use gets no row.
        QTest::addRow("sorted, once, supplied") << draftOf(operation, 0, u"{\"id\": \"7\", \"extra\": 1}"_qs)
                                                << Rows{{u"$b"_qs, u"not supplied"_qs}, {u"$id"_qs, u"\"7\""_qs}};
        // Blank variables are treated as none given; they do not reach the point of failing as
        // invalid JSON.
        QTest::addRow("white space variables") << draftOf(u"{ a(x: $v) }"_qs, 0, u" \n"_qs) << Rows{{u"$v"_qs, u"not supplied"_qs}};
        // A dollar sign with no name after it is not a variable and is not an error here.
        QTest::addRow("dollar last") << draftOf(u"{ a } $"_qs) << Rows{};
        // Declarations keep the order of the document and are not merged, so User is listed twice.
        QTest::addRow("sdl") << draftOf(u"type User { id: ID } enum E { A } type User { x: Int }"_qs, 1)
                             << Rows{{u"User"_qs, u"SDL declaration"_qs}, {u"E"_qs, u"SDL declaration"_qs},
                                     {u"User"_qs, u"SDL declaration"_qs}};
        QTest::addRow("sdl after variables") << draftOf(u"type Q { a(x: $v): Int }"_qs, 1)
                                             << Rows{{u"$v"_qs, u"not supplied"_qs}, {u"Q"_qs, u"SDL declaration"_qs}};
        // With introspection JSON in extra the rows come from its types, and $v of the document is
        // not listed. A name that is missing or a kind that is not a string shows as "?".
        QTest::addRow("introspection") << draftOf(u"{ a(x: $v) }"_qs, 1, {},
                                                  u"{\"data\":{\"__schema\":{\"types\":[{\"name\":\"Q\",\"kind\":\"OBJECT\"},{\"kind\":1}]}}}"_qs)
                                       << Rows{{u"Q"_qs, u"OBJECT"_qs}, {u"?"_qs, u"?"_qs}};
        // The introspection result may also be the document itself, and __schema may stand at the
        // top without a data object around it.
        QTest::addRow("introspection at the top") << draftOf(u"{\"__schema\":{\"types\":[{\"name\":\"S\",\"kind\":\"SCALAR\"}]}}"_qs, 1)
                                                  << Rows{{u"S"_qs, u"SCALAR"_qs}};
        QTest::addRow("introspection without types") << draftOf(u"{ a(x: $v) }"_qs, 1, {}, u"{}"_qs) << Rows{};
    }
    void rows()
    {
        QFETCH(QelWorkbenchDraft, draft);
        QFETCH(Rows, rows);
        const auto output = inspectGraphQL(draft);
        // The condition keeps error() from being read when the call has succeeded.
        QVERIFY2(output, output ? "" : qPrintable(output.error().message));
        QCOMPARE(output->rows, rows);
    }

    void response()
    {
        const QString text = u"{\"data\":{\"user\":null,\"n\":[1]},\"errors\":[{\"message\":\"Denied\"},{\"code\":7}]}"_qs;
        // The response is taken from the document or, when extra is filled, from there. The word
        // "ignored" is not JSON, so the second draft would fail if the document were read.
        for (const QelWorkbenchDraft &draft : {draftOf(text, 2), draftOf(u"ignored"_qs, 2, {}, text)}) {
            const auto output = inspectGraphQL(draft);
            QVERIFY(output);
            // Fields of data come first with the JSON type of their value, then the errors. An
            // error without a message is shown as compact JSON.
            QCOMPARE(output->rows, (Rows{{u"user"_qs, u"null"_qs}, {u"n"_qs, u"array"_qs}, {u"Error"_qs, u"Denied"_qs},
                                         {u"Error"_qs, u"{\"code\":7}"_qs}}));
            QCOMPARE(output->status, u"GraphQL response inspected"_qs);
            QCOMPARE(output->columns, (QStringList{u"Field"_qs, u"Type / error"_qs}));
            QVERIFY(output->notes.isEmpty());
            QVERIFY(output->text.startsWith(u"{\n  \"data\": {\n    \"user\": null,"));
        }
        // The dispatcher never asks the inspector about an empty document.
        QCOMPARE(QelWorkbenchModel::inspect(ToolKind::graphql, draftOf({}, 2, {}, text)), QelWorkbenchOutput{});
    }

    void html_data()
    {
        QTest::addColumn<QelWorkbenchDraft>("draft");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");

        QTest::addRow("format") << draftOf(u"<div><p>a</p></div>"_qs) << "HTML formatted" << "<div>\n  <p>a</p>\n</div>";
        QTest::addRow("minify") << draftOf(u"<div>\n  <p>a</p>\n</div>\n"_qs, 1) << "HTML minified" << "<div><p>a</p></div>";
        // An entity used twice is listed once, and the list is sorted: "#" comes before "a", so
        // &#x41; leads although &amp; is first in the text.
        QTest::addRow("entities") << draftOf(u"&amp; x &#x41; &amp;"_qs, 2) << "2 entities" << u"&#x41; \u2192 A\n&amp; \u2192 &"_qs;
        QTest::addRow("no entities") << draftOf(u"<p>plain</p>"_qs, 2) << "0 entities" << "";
    }
    void html()
    {
        QFETCH(QelWorkbenchDraft, draft);
        QFETCH(QString, status);
        QFETCH(QString, text);
        const QelWorkbenchOutput output = QelWorkbenchModel::inspect(ToolKind::html, draft);
        QCOMPARE(output.status, status);
        QCOMPARE(output.text, text);
        QVERIFY(!output.isError);
        QVERIFY(!output.html);
        if (draft.mode == 2) {
            QCOMPARE(output.columns, (QStringList{u"Entity"_qs, u"Decoded"_qs}));
            // The expected count is read from the first character of the status, so table rows for
            // this mode must stay below ten entities.
            QCOMPARE(output.rows.size(), status.front().digitValue());
            QVERIFY(output.notes.isEmpty());
        } else {
            QVERIFY(output.rows.isEmpty());
            QCOMPARE(output.notes, QStringList{htmlNote});
        }
    }

    // The source text is handed back untouched, and the preview goes into the separate html field,
    // where the javascript link target must not survive.
    void markdownPage()
    {
        const QelWorkbenchOutput output = QelWorkbenchModel::inspect(ToolKind::markdown, draftOf(u"[x](javascript:alert(1))"_qs));
        QCOMPARE(output.text, u"[x](javascript:alert(1))"_qs);
        QCOMPARE(output.status, u"Offline sanitized preview"_qs);
        // This has to come before the next check, which dereferences the optional preview.
        QVERIFY(output.html);
        QVERIFY(!output.html->contains(u"javascript"));
        QVERIFY(output.columns.isEmpty() && output.rows.isEmpty() && output.notes.isEmpty() && !output.isError);
    }
};

QTEST_GUILESS_MAIN(TestQelGraphQLInspector)
#include "tst_QelGraphQLInspector.moc"
