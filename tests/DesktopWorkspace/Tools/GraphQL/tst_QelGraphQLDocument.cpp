/*
 * Checks the GraphQL reader at its three entry points: tokenize() splits text into positioned
 * tokens, summarize() measures a query document, and parseSchema() lists the types of a schema
 * given as SDL or as introspection JSON. Each returns a value or a Failure with a line, a column
 * and a message. Small helpers turn tokens, rows and failures into text, so most expectations are
 * plain strings in data rows. The last tests use nesting, page sizes and texts large enough to
 * reach the reader's limits, and cancel a read.
 */
#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLDocument.h"

#include "HostPlatform/Cancellation.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelGraphQLDocument;
using Kind = Token::Kind;

namespace {

// Writes a failure as "line:column message", both counted from 1, so one string checks the
// position and the wording together.
QString failureText(const Failure &failure)
{
    return QStringLiteral("%1:%2 %3").arg(failure.line).arg(failure.column).arg(failure.message);
}

// The rows one per line as "name kind fields", or the failure.
QString rowsText(const std::expected<QList<TypeRow>, Failure> &read)
{
    // The prefix lets a single expected column hold either rows or a failure.
    if (!read)
        return u"error "_qs + failureText(read.error());
    QStringList lines;
    // A type without fields leaves a space at the end of its line, as in "S TYPE ", and the
    // expected texts contain it.
    for (const TypeRow &row : *read)
        lines.append(row.name + u' ' + row.kind + u' ' + row.fields);
    return lines.join(u'\n');
}

// Writes each token as text@line:column. The closing end token has no text, so it appears as a
// bare position such as @1:1.
QString tokensText(const QList<Token> &tokens)
{
    QStringList parts;
    for (const Token &token : tokens)
        parts.append(QStringLiteral("%1@%2:%3").arg(token.text).arg(token.line).arg(token.column));
    return parts.join(u' ');
}

} // namespace

class tst_QelGraphQLDocument : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokenizes_data();
    void tokenizes();
    void lexerFailures_data();
    void lexerFailures();
    void tokenKinds();
    void summaries();
    void warnings_data();
    void warnings();
    void readerFailures_data();
    void readerFailures();
    void deepNestingFailsInsteadOfOverflowing_data();
    void deepNestingFailsInsteadOfOverflowing();
    void costSaturates();
    void schemaRows_data();
    void schemaRows();
    void schemaFailures_data();
    void schemaFailures();
    void introspection();
    void introspectionReadings_data();
    void introspectionReadings();
    void longIntrospectionReadsInPieces();
    void cancelledIntrospectionStops();
};

void tst_QelGraphQLDocument::tokenizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tokens");
    // Even an empty text gives one token, the end token, so a parser can look at the current token
    // at any time.
    QTest::addRow("empty") << QString() << u"@1:1"_qs;
    QTest::addRow("comment only") << u"  # note"_qs << u"@1:9"_qs;
    // A comma separates like a space and makes no token, but it takes up a column, so b is at 3.
    QTest::addRow("commas") << u"a,b"_qs << u"a@1:1 b@1:3 @1:4"_qs;
    QTest::addRow("three lines") << u"query {\n  user\n}"_qs << u"query@1:1 {@1:7 user@2:3 }@3:1 @3:2"_qs;
    QTest::addRow("CR LF lines") << u"query {\r\n  user\r\n}"_qs << u"query@1:1 {@1:7 user@2:3 }@3:1 @3:2"_qs;
    QTest::addRow("spread") << u"...x"_qs << u"...@1:1 x@1:4 @1:5"_qs;
    // A number ends where its digits end, and a name may follow without a space.
    QTest::addRow("number then name") << u"12ab"_qs << u"12@1:1 ab@1:3 @1:5"_qs;
    // The token holds the characters between the quotes as written, with the backslash still
    // there. Six characters were read, so the end is at column 7.
    QTest::addRow("escaped quote") << uR"("a\"b")"_qs << uR"(a\"b@1:1 @1:7)"_qs;
    // The backslash takes the CR LF pair with it as one column and does not start a new line:
    // quote, a, backslash, break, b, quote and space fill columns 1 to 7, so x is at 1:8.
    QTest::addRow("escaped CR LF is one character") << u"\"a\\\r\nb\" x"_qs << u"a\\\r\nb@1:1 x@1:8 @1:9"_qs;
    // The same text with a letter outside ASCII has to give the same columns.
    QTest::addRow("escaped CR LF outside ASCII") << u"\"é\\\r\nb\" x"_qs << u"é\\\r\nb@1:1 x@1:8 @1:9"_qs;
    QTest::addRow("empty string") << u"\"\" x"_qs << u"@1:1 x@1:4 @1:5"_qs;
    // Six quotes open and close one block string. They are not read as three empty strings.
    QTest::addRow("empty block string") << u"\"\"\"\"\"\""_qs << u"@1:1 @1:7"_qs;
    QTest::addRow("block string over lines") << u"a \"\"\"x\n y\n  \"\"\" b"_qs << u"a@1:1 x\n y\n  @1:3 b@3:7 @3:8"_qs;
    QTest::addRow("byte order mark mid text") << u"a\uFEFFb"_qs << u"a@1:1 b@1:3 @1:4"_qs;
    QTest::addRow("combining mark in a comment is one column") << u"#e\u0301\nx"_qs << u"x@2:1 @2:2"_qs;
    // The emoji is two UTF-16 units but one column: quote 1, emoji 2, quote 3, space 4, x 5.
    QTest::addRow("emoji string counts one column") << u"\"😀\" x"_qs << u"😀@1:1 x@1:5 @1:6"_qs;
}

void tst_QelGraphQLDocument::tokenizes()
{
    QFETCH(QString, text);
    QFETCH(QString, tokens);
    const auto read = tokenize(text);
    // error() may be read just when there is no value, hence the condition around the message.
    QVERIFY2(read.has_value(), read ? "" : qPrintable(failureText(read.error())));
    QCOMPARE(tokensText(*read), tokens);
}

void tst_QelGraphQLDocument::lexerFailures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("failure");
    // Two dots are no spread. The failure names the first of them, at column 3.
    QTest::addRow("two dots") << u"a .."_qs << u"1:3 unexpected “.”."_qs;
    QTest::addRow("lone minus") << u"-"_qs << u"1:1 unexpected “-”. Expected a number."_qs;
    // A full stop needs a digit after it. The position is that of the stop, not of the number's
    // start.
    QTest::addRow("trailing full stop") << u"1."_qs << u"1:2 unexpected “.”."_qs;
    // An unclosed string is reported where it opens, at column 3, although the line feed that
    // breaks it comes later. The block string below follows the same rule.
    QTest::addRow("string broken by a line feed") << u"x \"ab\ncd\""_qs << u"1:3 the string is not closed."_qs;
    QTest::addRow("unclosed block string") << u"\n  \"\"\"abc"_qs << u"2:3 the string is not closed."_qs;
    QTest::addRow("lone quote at the end") << u"\""_qs << u"1:1 the string is not closed."_qs;
    QTest::addRow("non-ASCII letter") << u"é"_qs << u"1:1 unexpected “é”."_qs;
}

void tst_QelGraphQLDocument::lexerFailures()
{
    QFETCH(QString, text);
    QFETCH(QString, failure);
    const auto read = tokenize(text);
    QVERIFY(!read.has_value());
    QCOMPARE(failureText(read.error()), failure);
}

void tst_QelGraphQLDocument::tokenKinds()
{
    // An exponent letter is enough for a float, so 2e is one even without digits after it. The
    // fraction sign is read as an int.
    const auto read = tokenize(u"-5 1.5 1e3 2e x \"s\" ! ½"_qs);
    QVERIFY(read.has_value());
    QList<Kind> kinds;
    for (const Token &token : *read)
        kinds.append(token.kind);
    QCOMPARE(kinds, (QList<Kind>{Kind::int_, Kind::float_, Kind::float_, Kind::float_, Kind::name, Kind::string,
                                 Kind::punct, Kind::int_, Kind::end}));
}

void tst_QelGraphQLDocument::summaries()
{
    // Cost counts each field once for each time its parents may yield it: users 1, posts 10, title
    // 10 * 5 = 50, together 61.
    const auto example = summarize(u"query Q($n: Int = 10) { users(first: 10) { posts(first: 5) { title } } }");
    QVERIFY(example.has_value());
    QCOMPARE(example->operations, (QList<Summary::Operation>{{u"query"_qs, u"Q"_qs}}));
    QCOMPARE(example->variables, (QList<Summary::Variable>{{u"n"_qs, u"Int"_qs, true, u"10"_qs, u"10"_qs}}));
    QCOMPARE(example->fields, 3);
    QCOMPARE(example->depth, 3);
    QCOMPARE(example->cost, 61);
    // The order is fixed: warnings about lists come before those about variables. $n is unused
    // because the page size is written as the number 10.
    QCOMPARE(example->warnings,
             (QStringList{u"Nested list posts can be expensive"_qs, u"$n is declared but never used"_qs}));

    const auto shorthand = summarize(u"{ a { b { c } } }");
    QVERIFY(shorthand.has_value());
    // A bare selection set is a query without a name, which is kept apart from an empty name.
    QCOMPARE(shorthand->operations, (QList<Summary::Operation>{{u"query"_qs, std::nullopt}}));
    QCOMPARE(shorthand->fields, 3);
    QCOMPARE(shorthand->depth, 3);
    QCOMPARE(shorthand->cost, 3);
    QVERIFY(shorthand->warnings.isEmpty());

    const auto fragment = summarize(u"query { ...F } fragment F on User { id ... on User @skip(if: $s) { name } }");
    QVERIFY(fragment.has_value());
    QCOMPARE(fragment->fragments, 1);
    // The fields id and name count. The spread and the inline fragment are no fields and add no
    // level, so the depth stays 1.
    QCOMPARE(fragment->fields, 2);
    QCOMPARE(fragment->depth, 1);
    // A variable inside a directive's argument counts as used.
    QCOMPARE(fragment->warnings, QStringList{u"$s is used but not declared"_qs});

    // Types keep their brackets and marks as written. The list value [1 2] shows that commas are
    // optional in values, and the operation's own directive is skipped.
    const auto typed = summarize(u"mutation M($ids: [ID!]!, $x: [[Int]]) @d { a(ids: $ids, x: $x, o: {k: [1 2]}) }");
    QVERIFY(typed.has_value());
    QCOMPARE(typed->variables, (QList<Summary::Variable>{{u"ids"_qs, u"[ID!]!"_qs, false}, {u"x"_qs, u"[[Int]]"_qs, false}}));
    QVERIFY(typed->warnings.isEmpty());
}

void tst_QelGraphQLDocument::warnings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("cost");
    QTest::addColumn<QStringList>("warnings");
    // A variable's value is unknown here, so it multiplies by nothing: users 1 + id 1 = 2.
    QTest::addRow("variable page size adds no factor") << u"{ users(first: $n) { id } }"_qs << qint64(2)
                                                       << QStringList{u"$n is used but not declared"_qs};
    // The search goes on past the variable to the next page size argument: 1 + 20 = 21.
    QTest::addRow("next page size counts") << u"{ users(first: $n, limit: 20) { id } }"_qs << qint64(21)
                                           << QStringList{u"$n is used but not declared"_qs};
    // The warning depends on a numeric page size below the top level and not on its amount, so
    // even 1 triggers it.
    QTest::addRow("nested list of one") << u"{ a { users(first: 1) { id } } }"_qs << qint64(3)
                                        << QStringList{u"Nested list users can be expensive"_qs};
    // At the top level a list adds to the cost, 1 + 10 * 2 = 21, but gives no warning.
    QTest::addRow("top-level list") << u"{ users(first: 10) { id name } }"_qs << qint64(21) << QStringList();
    // The warning uses the field's name posts and not its alias p. The cost is a 1 + posts 1 + id
    // 5 = 7.
    QTest::addRow("alias names the field") << u"{ a { p: posts(first: 5) { id } } }"_qs << qint64(7)
                                           << QStringList{u"Nested list posts can be expensive"_qs};
    // A page size has to be a whole number. A string or a float leaves the cost as if there were
    // none.
    QTest::addRow("string page size") << u"{ users(first: \"5\") { id } }"_qs << qint64(2) << QStringList();
    QTest::addRow("float page size") << u"{ users(first: 5.0) { id } }"_qs << qint64(2) << QStringList();
    // The last value of a repeated argument replaces the earlier ones: 1 + 3 = 4, not 1 + 2 or 1 +
    // 2 * 3.
    QTest::addRow("repeated page size, the last counts") << u"{ users(first: 2, first: 3) { id } }"_qs << qint64(4)
                                                        << QStringList();
    QTest::addRow("non-numeric page size gives way") << u"{ users(first: \"a\", top: 4) { id } }"_qs << qint64(5)
                                                    << QStringList();
    // Nine levels are the first to bring a depth warning. The next row shows that eight are still
    // accepted.
    QTest::addRow("nine levels") << u"{ a { b { c { d { e { f { g { h { i } } } } } } } } }"_qs << qint64(9)
                                 << QStringList{u"Query is 9 levels deep"_qs};
    QTest::addRow("eight levels") << u"{ a { b { c { d { e { f { g { h } } } } } } } }"_qs << qint64(8) << QStringList();
    // Names are sorted by character code, so the capital B comes before a and v, whatever the
    // order of use.
    QTest::addRow("undeclared in name order") << u"{ a(x: $v, y: $B, z: $a) }"_qs << qint64(1)
                                              << QStringList{u"$B is used but not declared"_qs,
                                                             u"$a is used but not declared"_qs,
                                                             u"$v is used but not declared"_qs};
    // Both queries declare $x without using it, but warnings go by name, so there is one.
    QTest::addRow("declared twice, warned once") << u"query A($x: Int) { a } query B($x: Int) { b }"_qs << qint64(2)
                                                 << QStringList{u"$x is declared but never used"_qs};
    // Declarations and uses are gathered over the whole document, so a use in one operation
    // settles a declaration in another.
    QTest::addRow("declared in one, used in another") << u"query A($x: Int) { a } { b(v: $x) }"_qs << qint64(2)
                                                      << QStringList();
}

void tst_QelGraphQLDocument::warnings()
{
    QFETCH(QString, text);
    QFETCH(qint64, cost);
    QFETCH(QStringList, warnings);
    const auto summary = summarize(text);
    QVERIFY2(summary.has_value(), summary ? "" : qPrintable(failureText(summary.error())));
    QCOMPARE(summary->cost, cost);
    QCOMPARE(summary->warnings, warnings);
}

void tst_QelGraphQLDocument::readerFailures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("failure");
    QTest::addRow("empty selection") << u"{}"_qs << u"1:2 unexpected “}”. Expected a field name."_qs;
    // The end of input is reported one past the last character: three characters, so column 4.
    QTest::addRow("unclosed selection") << u"{ a"_qs << u"1:4 unexpected end of input. Expected “}”."_qs;
    // A schema keyword gets its own message, which sends the user to the right mode.
    QTest::addRow("schema keyword") << u"type Query { a: Int }"_qs
                                    << u"1:1 “type” starts a schema definition. Switch to Schema to inspect it."_qs;
    QTest::addRow("empty variables") << u"query Q() { a }"_qs << u"1:9 unexpected “)”. Expected a variable."_qs;
    QTest::addRow("variable without $") << u"query Q(n: Int) { a }"_qs
                                        << u"1:9 unexpected “n”. Expected a variable such as $id."_qs;
    QTest::addRow("empty arguments") << u"{ a() }"_qs << u"1:5 unexpected “)”. Expected an argument name."_qs;
    QTest::addRow("fragment without on") << u"fragment F User { a }"_qs << u"1:12 unexpected “User”. Expected “on”."_qs;
    QTest::addRow("comments only") << u"# a\n# b"_qs << u"2:4 unexpected end of input. Expected a query."_qs;
    QTest::addRow("stray brace") << u"{ a } }"_qs << u"1:7 unexpected “}”. Expected a query, mutation or fragment."_qs;
    QTest::addRow("unclosed list value") << u"{ a(x: [1"_qs << u"1:10 unexpected end of input. Expected “]”."_qs;
    QTest::addRow("missing colon") << u"{ a(x 1) }"_qs << u"1:7 unexpected “1”. Expected “:”."_qs;
    QTest::addRow("bad value") << u"{ a(x: )) }"_qs << u"1:8 unexpected “)”. Expected a value."_qs;
    QTest::addRow("directive name") << u"{ a @1 }"_qs << u"1:6 unexpected “1”. Expected a directive name."_qs;
    QTest::addRow("lexer failure passes through") << u"{ a(x: -) }"_qs << u"1:8 unexpected “-”. Expected a number."_qs;
    QTest::addRow("later lexer failure wins") << u"{ }\n{ a } \"x"_qs << u"2:7 the string is not closed."_qs;
}

void tst_QelGraphQLDocument::readerFailures()
{
    QFETCH(QString, text);
    QFETCH(QString, failure);
    const auto summary = summarize(text);
    QVERIFY(!summary.has_value());
    QCOMPARE(failureText(summary.error()), failure);
}

void tst_QelGraphQLDocument::deepNestingFailsInsteadOfOverflowing_data()
{
    QTest::addColumn<QString>("text");
    // Far beyond the limit of 512 levels, and deep enough that a parser calling itself for each
    // level without a limit would run out of stack.
    const qsizetype n = 200000;
    QTest::addRow("selection sets") << (u"{ a "_qs.repeated(n) + u"}"_qs.repeated(n));
    // The brackets are never closed. The depth limit must stop the parser long before it could
    // notice that.
    QTest::addRow("list values") << (u"{ a(x: "_qs + u"["_qs.repeated(n) + u") }"_qs);
    QTest::addRow("object values") << (u"{ a(x: "_qs + u"{k:"_qs.repeated(n) + u") }"_qs);
    QTest::addRow("list types") << (u"query ($v: "_qs + u"["_qs.repeated(n) + u") { a }"_qs);
}

void tst_QelGraphQLDocument::deepNestingFailsInsteadOfOverflowing()
{
    QFETCH(QString, text);
    const auto summary = summarize(text);
    QVERIFY(!summary.has_value());
    // Just the end of the message is compared, since the part before it varies with the token
    // where the limit was met.
    QVERIFY2(summary.error().message.endsWith(u"Expected at most 512 levels of nesting."), qPrintable(summary.error().message));
}

void tst_QelGraphQLDocument::costSaturates()
{
    const QString big = u"9223372036854775807"_qs;
    // arg() puts the largest qint64 into all three places. The cost of a and b alone is already
    // past the maximum, so the sum must stop there instead of wrapping to a negative number.
    const auto summary = summarize(u"{ a(first: %1) { b(first: %1) { c(first: %1) { d } } } }"_qs.arg(big));
    QVERIFY(summary.has_value());
    QCOMPARE(summary->cost, std::numeric_limits<qint64>::max());
}

void tst_QelGraphQLDocument::schemaRows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    QTest::addRow("comments only") << u"# nothing"_qs << QStringList();
    // Fields of the root type show their argument names in brackets. Types of fields and arguments
    // are left out.
    QTest::addRow("root arguments")
        << u"type Query { user(id: ID!, full: Boolean): User users: [User] } type User { id: ID! name: String }"_qs
        << QStringList{u"Query ROOT user(id, full), users"_qs, u"User TYPE id, name"_qs};
    // The schema block comes last and makes Root the root, so Query is an ordinary type here. The
    // roots can thus be settled only after the whole text is read.
    QTest::addRow("schema block names the root")
        << u"type Query { a: Int } type Root { b(x: Int): Int } schema { query: Root }"_qs
        << QStringList{u"Query TYPE a"_qs, u"Root ROOT b(x)"_qs};
    // An extension adds its fields to the row that exists, or makes a new row if there is none.
    QTest::addRow("extend appends, or adds")
        << u"type User { id: ID } extend type User { email: String } extend type Other { x: Int }"_qs
        << QStringList{u"User TYPE id, email"_qs, u"Other TYPE x"_qs};
    // Descriptions, directives and default values are skipped, and so is the optional bar before
    // the first union member. A scalar has no fields, so its row ends in a space.
    QTest::addRow("enum, union, scalar, input")
        << u"\"\"\"Roles\"\"\" enum Role { \"admin\" ADMIN USER @deprecated } union Item = | A | B scalar Date "
           u"input NewUser { name: String, age: Int = 3 } interface Node { id: ID! }"_qs
        << QStringList{u"Role ENUM ADMIN, USER"_qs, u"Item UNION A, B"_qs, u"Date SCALAR "_qs,
                       u"NewUser INPUT name, age"_qs, u"Node INTERFACE id"_qs};
    QTest::addRow("directive adds nothing")
        << u"directive @auth(requires: Role = ADMIN) repeatable on OBJECT | FIELD_DEFINITION"_qs << QStringList();
    QTest::addRow("implements") << u"type A implements B & C { x: Int }"_qs << QStringList{u"A TYPE x"_qs};
    QTest::addRow("second enum adds a row") << u"enum E { A } enum E { B }"_qs
                                            << QStringList{u"E ENUM A"_qs, u"E ENUM B"_qs};
    // Two enums of one name stay two rows, but the fields of type E go to the first row called E,
    // which keeps its kind ENUM. An extension may also come before its type: b stands ahead of a
    // because it was read first.
    QTest::addRow("fields merge into the first of the name")
        << u"enum E { A } enum E { B } type E { x: Int } extend type Query { b(y: Int, z: Int): Int } "
           u"type Query { a(x: Int): Int }"_qs
        << QStringList{u"E ENUM A, x"_qs, u"E ENUM B"_qs, u"Query ROOT b(y, z), a(x)"_qs};
}

void tst_QelGraphQLDocument::schemaRows()
{
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    const auto read = parseSchema(text);
    QVERIFY2(read.has_value(), read ? "" : qPrintable(failureText(read.error())));
    QStringList shown;
    for (const TypeRow &row : *read)
        shown.append(row.name + u' ' + row.kind + u' ' + row.fields);
    QCOMPARE(shown, rows);
}

void tst_QelGraphQLDocument::schemaFailures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("failure");
    QTest::addRow("operation") << u"query { a }"_qs << u"1:1 unexpected “query”. Expected a type definition."_qs;
    QTest::addRow("not a name") << u"! x"_qs << u"1:1 unexpected “!”. Expected a type definition."_qs;
    QTest::addRow("unclosed fields") << u"type A { a: Int"_qs << u"1:16 unexpected end of input. Expected “}”."_qs;
    QTest::addRow("unclosed arguments") << u"type A { a(x: Int"_qs << u"1:18 unexpected end of input. Expected “)”."_qs;
    // The arguments are read first, and then the word on is required before the locations.
    QTest::addRow("directive without on") << u"directive @a(x: Int) FIELD"_qs << u"1:22 unexpected “FIELD”. Expected “on”."_qs;
    // After extend, something that is no name asks for a definition keyword. A name that starts no
    // definition, as in the row below, gets the other message.
    QTest::addRow("after extend") << u"extend 1"_qs << u"1:8 unexpected “1”. Expected a definition keyword."_qs;
    // Input fields take no arguments, so a colon has to follow the name directly.
    QTest::addRow("input field arguments") << u"input I { a(x: Int): Int }"_qs << u"1:12 unexpected “(”. Expected “:”."_qs;
    QTest::addRow("unknown keyword after extend") << u"extend query"_qs
                                                  << u"1:8 unexpected “query”. Expected a type definition."_qs;
    // As with queries, the failure from the lexer hides the earlier one from the parser.
    QTest::addRow("later lexer failure wins") << u"query { a }\n\"\"\"open"_qs << u"2:1 the string is not closed."_qs;
}

void tst_QelGraphQLDocument::schemaFailures()
{
    QFETCH(QString, text);
    QFETCH(QString, failure);
    const auto read = parseSchema(text);
    QVERIFY(!read.has_value());
    QCOMPARE(failureText(read.error()), failure);
}

void tst_QelGraphQLDocument::introspection()
{
    // Text that starts with a brace after blanks is read as introspection JSON. User has null
    // fields, so its inputFields are used, and the entry 3 is passed over. The built-in String,
    // the name starting with two underscores and the entry whose name is a number give no row,
    // while a missing kind counts as TYPE.
    const auto read = parseSchema(uR"(  {"data":{"__schema":{"queryType":{"name":"Q"},"mutationType":null,"types":[
        {"kind":"OBJECT","name":"Q","fields":[{"name":"me"},{"name":"users"}]},
        {"kind":"OBJECT","name":"User","fields":null,"inputFields":[{"name":"id"}, 3]},
        {"kind":"INPUT_OBJECT","name":"In","inputFields":[{"name":"a"}]},
        {"kind":"ENUM","name":"Role","enumValues":[{"name":"ADMIN"}]},
        {"kind":"SCALAR","name":"String"},{"kind":"OBJECT","name":"__Type"},{"name":7},
        {"name":"NoKind"}]}}})"_qs);
    QVERIFY2(read.has_value(), read ? "" : qPrintable(failureText(read.error())));
    QCOMPARE(*read, (QList<TypeRow>{{u"Q"_qs, u"ROOT"_qs, u"me, users"_qs},
                                    {u"User"_qs, u"TYPE"_qs, u"id"_qs},
                                    {u"In"_qs, u"INPUT"_qs, u"a"_qs},
                                    {u"Role"_qs, u"ENUM"_qs, u"ADMIN"_qs},
                                    {u"NoKind"_qs, u"TYPE"_qs, QString()}}));

    const auto missing = parseSchema(u"{\"a\": 1}");
    QVERIFY(!missing.has_value());
    // Valid JSON without the types has no place to point to, so the position is 1:1.
    QCOMPARE(failureText(missing.error()),
             u"1:1 no “__schema.types” in this JSON. Paste SDL or an introspection result."_qs);

    // Positions count from the first non-blank character.
    const auto broken = parseSchema(u"\n\n{\n\"a\": 1 \"b\": 2}");
    QVERIFY(!broken.has_value());
    QCOMPARE(broken.error().line, 2);
    // The position belongs in the line and column members, so the message must not repeat it in
    // words.
    QVERIFY2(!broken.error().message.contains(u"line"), qPrintable(broken.error().message));
}

void tst_QelGraphQLDocument::introspectionReadings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rows");
    // At each level the last member of a name wins: B over A, OBJECT over ENUM, null over the
    // field list. With fields null the row falls back to inputFields, which gives z.
    QTest::addRow("the later of two members counts")
        << uR"({"__schema":{"types":[{"name":"A","name":"B","kind":"ENUM","kind":"OBJECT",
               "fields":[{"name":"x","name":"y"}],"fields":null,"inputFields":[{"name":"z"}]}]}})"_qs
        << u"B TYPE z"_qs;
    // The schema inside data is preferred to the one beside it, even though it comes later in the
    // text.
    QTest::addRow("data before __schema")
        << uR"({"__schema":{"types":[{"name":"Top"}]},"data":{"__schema":{"types":[{"name":"Data"}]}}})"_qs
        << u"Data TYPE "_qs;
    // If data holds no schema, the one at the top is used. The second data member does not upset
    // that.
    QTest::addRow("data without __schema")
        << uR"({"data":{"x":1},"__schema":{"types":[{"name":"S"}]},"data":{"y":[]}})"_qs << u"S TYPE "_qs;
    // The type list may also stand at the top without any wrapper. The root's name arrives after
    // the types, so rows cannot be marked while they are being read.
    QTest::addRow("types at the top, root after them")
        << uR"({"types":[{"kind":"OBJECT","name":"T"},{"kind":"OBJECT","name":"U"}],"queryType":{"name":"T"}})"_qs
        << u"T ROOT \nU TYPE "_qs;
    // The second queryType has no name. It replaces the first one completely, so A is no longer
    // the root.
    QTest::addRow("a later root replaces")
        << uR"({"__schema":{"queryType":{"name":"A"},"types":[{"kind":"OBJECT","name":"A"}],"queryType":{"x":1}}})"_qs
        << u"A TYPE "_qs;
    QTest::addRow("names with escapes")
        << uR"({"__schema":{"types":[{"name":"A\u0062","kind":"OBJ\u0045CT","fields":[{"n\u0061me":"f"}]}]}})"_qs
        << u"Ab TYPE f"_qs;
    // Members that are not needed must still be stepped over correctly, whatever they contain. Of
    // the possible types just P has a text name.
    QTest::addRow("strings, numbers and literals")
        << uR"({"__schema":{"types":[{"name":"E","description":"😀 é \"q\" \\ \/ \b\f\n\r\t \uD83D\uDE00",
               "x":[-0.5e+3,0,1E-2,true,false,null,{},[]], "kind":"UNION", "possibleTypes":[3,{"name":1},{"name":"P"}]}]}})"_qs
        << u"E UNION P"_qs;
    QTest::addRow("unknown kind kept") << uR"({"__schema":{"types":[{"name":"W","kind":"WIDGET"}]}})"_qs
                                       << u"W WIDGET "_qs;
    // Half of a surrogate pair is no valid character, but it does not stop the read.
    QTest::addRow("lone surrogate in a description")
        << (uR"({"__schema":{"types":[{"name":"L","description":")"_qs + QChar(0xD800) + uR"("}]}})"_qs)
        << u"L TYPE "_qs;
    // JSON has its own limit of 256 levels, lower than the 512 for GraphQL text, and 300 brackets
    // exceed it.
    QTest::addRow("nesting past the limit")
        << (uR"({"__schema":{"types":[{"name":"D","x":)"_qs + u"["_qs.repeated(300) + u"]"_qs.repeated(300) + u"}]}}"_qs)
        << u"error 1:1 Nesting is deeper than 256 levels"_qs;
    QTest::addRow("trailing comma") << uR"({"__schema":{"types":[{"name":"A"},]}})"_qs
        << u"error 1:1 Unexpected token ']', \"{\"__schema\":{\"types\":[{\"name\":\"A\"},]}}\" is not valid JSON"_qs;
    // The object closes at column 25 and a space follows, so the x is at 27.
    QTest::addRow("text after the object") << uR"({"__schema":{"types":[]}} x)"_qs
        << u"error 1:27 Unexpected non-whitespace character after JSON"_qs;
    // The 0 is a complete number by itself. The failure is at the 1 after it, where a comma or a
    // brace was due.
    QTest::addRow("leading zero") << uR"({"__schema":{"types":[{"name":"A","x":01}]}})"_qs
        << u"error 1:40 Expected ',' or '}' after property value"_qs;
    // The position is that of the character after the backslash, not of the backslash.
    QTest::addRow("bad escape") << uR"({"__schema":{"types":[{"name":"A","d":"\x"}]}})"_qs
        << u"error 1:41 Bad escaped character"_qs;
    QTest::addRow("control character") << uR"({"__schema":{"types":[{"name":"A)"_qs + QChar(1) + uR"("}]}})"_qs
                                        << u"error 1:33 Bad control character in string literal"_qs;
    // Types of the wrong kind are treated like missing ones and give the same message.
    QTest::addRow("types not an array") << uR"({"__schema":{"types":{"name":"A"}}})"_qs
        << u"error 1:1 no “__schema.types” in this JSON. Paste SDL or an introspection result."_qs;
}

void tst_QelGraphQLDocument::introspectionReadings()
{
    QFETCH(QString, text);
    QFETCH(QString, rows);
    QCOMPARE(rowsText(parseSchema(text)), rows);
}

namespace {

// A long introspection result and its rows, made side by side. Its stretches that look like
// the start of a type but are not (type references, text in descriptions) fall at every
// place the reader might cut it.
std::pair<QString, QString> longIntrospection(qsizetype size)
{
    // The size counts UTF-16 units and is a lower bound: the loop ends once it is reached, and the
    // closing brackets come on top.
    QString text = uR"({"data":{"__schema":{"queryType":{"name":"T0"},"types":[ )"_qs;
    QStringList rows;
    for (int i = 0; text.size() < size; ++i) {
        // Every fifth type starts on a new line and the others follow a space, so the reader
        // cannot rely on one kind of separator.
        if (i > 0)
            text += i % 5 ? u", "_qs : u",\n"_qs;
        const QString name = u"T%1"_qs.arg(i);
        if (i % 3 == 1) {
            // The description holds escaped text that looks like the end of one type and the start
            // of the next. A reader that cuts the text without regard to strings would split it
            // here.
            text += uR"({"kind":"ENUM","name":"%1","description":"not a type: },{\"kind\":1 \"}, {\"kind\"",)"
                    uR"("enumValues":[{"name":"A"},{"name":"B"}]})"_qs.arg(name);
            rows.append(name + u" ENUM A, B"_qs);
        } else {
            // The field's type and the interfaces are objects that begin with a kind, just as a
            // type does, but they sit deeper. The name fills %1 and the index %2, so T2 has the
            // fields id and n2.
            text += uR"({"kind":"OBJECT","name":"%1","fields":[{"name":"id","type":{"kind":"SCALAR","name":"ID"}},)"
                    uR"({"name":"n%2"}],"interfaces":[{"kind":"INTERFACE","name":"I"},{"kind":"INTERFACE","name":"J"}]})"_qs
                        .arg(name)
                        .arg(i);
            // queryType names T0, so the first row alone is the root.
            rows.append(name + (i == 0 ? u" ROOT id, n"_qs : u" TYPE id, n"_qs) + QString::number(i));
        }
    }
    text += u" ]}}}"_qs;
    return {text, rows.join(u'\n')};
}

} // namespace

void tst_QelGraphQLDocument::longIntrospectionReadsInPieces()
{
    const auto [text, rows] = longIntrospection(6'000'000);
    // Rows must come out complete and in order, so a type lost, doubled or split where the text
    // was cut would show.
    QCOMPARE(rowsText(parseSchema(text)), rows);
    // Malformed far from its start, the array fails as the whole text does.
    QString broken = text;
    // The text is the same on each run, so the mark lands in the same place. Inside a quoted
    // string it would be valid JSON, so a change to the generator or the size can move it to where
    // nothing breaks.
    broken.insert(broken.size() * 3 / 4, u'!');
    QVERIFY(!parseSchema(broken).has_value());
}

void tst_QelGraphQLDocument::cancelledIntrospectionStops()
{
    const QString text = longIntrospection(6'000'000).first;
    const HostPlatform::CancellationToken token;
    // Cancelled before the read starts, so the result does not depend on timing.
    token.cancel();
    // parseSchema() takes no token. It learns of the cancellation through this scope, which must
    // therefore be alive during the call.
    const HostPlatform::CancellationScope scope(token);
    // Cancelling leaves by an exception and is not returned as a Failure, so it cannot be mistaken
    // for a fault in the text.
    QVERIFY_THROWS_EXCEPTION(HostPlatform::Cancelled, parseSchema(text));
}

QTEST_GUILESS_MAIN(tst_QelGraphQLDocument)
#include "tst_QelGraphQLDocument.moc"
