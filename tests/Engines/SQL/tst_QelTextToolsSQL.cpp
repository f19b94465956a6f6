/*
 * Checks the SQL text tools: the tokenizer sqlTokens, the layout and minifier formatSQL, the word
 * tables they are compared against, and opensSQLStatement, which tells SQL from prose. Most tests
 * are tables of an input and its exact expected result, filled by a slot ending in _data and read
 * by its partner. The two sides meet in literalTokens(), which tokenizes formatted text again to
 * show that no token was lost. The answers of opensSQLStatement are set beside those of the Python
 * library sqlparse, and that part is skipped where the library gives no answer.
 */
#include "Engines/Text/QelTextTools.h"
#include "PeerProgram.h"

#include <QTest>

using namespace DesktopWorkspace;
using QelTextTools::SQLToken;
using Kind = SQLToken::Kind;

// Output lines are written with "⏎" between them, as the layout's examples are read.
static QString lines(const char *text)
{
    // The sign is one UTF-16 unit, so replacing a single character is enough. Decoding as UTF-8
    // comes first because the sign takes three bytes in the source string.
    return QString::fromUtf8(text).replace(u'⏎', u'\n');
}

// What sqlparse (the library behind sqlformat) calls the first statement: SELECT, INSERT,
// UNKNOWN, ...; none when it is not installed.
static std::optional<QString> sqlparseType(const QString &text)
{
    // The statement comes in on standard input, so quotes and line breaks in it need no escaping
    // for the script.
    const QString script = QStringLiteral("import sys, sqlparse\n"
                                          "print(sqlparse.parse(sys.stdin.read())[0].get_type())");
    const auto printed = peerOutput(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script}, text);
    // Without the module, Python fails at the import before it prints, so empty output counts as
    // "not installed" as well.
    if (!printed || printed->isEmpty())
        return std::nullopt;
    // print() ends its output with a line break, which would spoil the comparison with the bare
    // type name.
    return printed->trimmed();
}

class TestQelTextToolsSQL : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each input has two expected results, both with keywords in upper case: the layout on several
    // lines and the minified text on one.
    void layouts_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<QString>("minified");
        // A clause word opens a line at the margin. Items of the select list and a top-level AND
        // go two spaces in.
        QTest::addRow("select list and AND") << "select a, b from t where x = 1 and y = 2"
                                             << lines("SELECT⏎  a,⏎  b⏎FROM t⏎WHERE x = 1⏎  AND y = 2")
                                             << "SELECT a, b FROM t WHERE x = 1 AND y = 2";
        // The name of a known function is put in upper case, and its parenthesis follows without a
        // space.
        QTest::addRow("count(*)") << "select count(*) from t" << lines("SELECT⏎  COUNT(*)⏎FROM t")
                                  << "SELECT COUNT(*) FROM t";
        // Outside a common table expression a sub-query starts at the margin again, and its
        // closing parenthesis stays on its last line.
        QTest::addRow("sub-query") << "SELECT * FROM (SELECT a FROM t) x"
                                   << lines("SELECT⏎  *⏎FROM (⏎SELECT⏎  a⏎FROM t) x")
                                   << "SELECT * FROM (SELECT a FROM t) x";
        // The space between the table name and its column list goes. Commas inside parentheses do
        // not break the line, so both lists stay whole.
        QTest::addRow("insert") << "insert into t (a, b) values (1, 2)"
                                << lines("INSERT INTO t(a, b)⏎VALUES⏎  (1, 2)") << "INSERT INTO t(a, b) VALUES (1, 2)";
        // A semicolon is followed by a blank line in the layout and by one space in the minified
        // text.
        QTest::addRow("two statements") << "select a; select b" << lines("SELECT⏎  a;⏎⏎SELECT⏎  b")
                                        << "SELECT a; SELECT b";
        QTest::addRow("empty") << "" << "" << "";
        QTest::addRow("white") << " \n\t " << "" << "";
        // The layout keeps comments without the white space around them; the minified text drops
        // them, which leaves nothing here.
        QTest::addRow("only a comment") << "  -- note  " << "-- note" << "";
        // An open literal runs to the end of the input, so the two trailing spaces are part of it.
        // The minified text keeps them, the layout trims its end.
        QTest::addRow("unterminated literal") << "select 'abc  " << lines("SELECT⏎  'abc") << "SELECT 'abc  ";
        // The missing end of the comment is supplied; without it, whatever is later added behind
        // the text would be swallowed.
        QTest::addRow("unterminated comment") << "/* open" << "/* open*/" << "";
        QTest::addRow("doubled quote") << "select 'it''s'" << lines("SELECT⏎  'it''s'") << "SELECT 'it''s'";
        // The carriage return belongs to the line break and not to the comment. In the layout the
        // comment moves to a line of its own, so FROM cannot end up inside it.
        QTest::addRow("CRLF line comment") << "select a -- c\r\nfrom t" << lines("SELECT⏎  a⏎-- c⏎FROM t")
                                           << "SELECT a FROM t";
        QTest::addRow("trailing ;") << "select a;" << lines("SELECT⏎  a;") << "SELECT a;";
        // "b, c" has no clause word of its own. The list begun by SELECT still counts after the
        // semicolon, so the comma breaks the line as it would in a select list.
        QTest::addRow("clause kept over ;") << "select a; b, c" << lines("SELECT⏎  a;⏎⏎b,⏎  c") << "SELECT a; b, c";
        // An AND breaks the line only outside parentheses, so "x AND y" stays together. The AND
        // that belongs to BETWEEN is laid out like the others.
        QTest::addRow("AND in parentheses and BETWEEN")
            << "select a where (x and y) and z between 1 and 2"
            << lines("SELECT⏎  a⏎WHERE (x AND y)⏎  AND z BETWEEN 1⏎  AND 2")
            << "SELECT a WHERE (x AND y) AND z BETWEEN 1 AND 2";
        // Phrases are matched on neighbouring tokens. The comment stands between the two words, so
        // LEFT remains an ordinary keyword on the item's line and JOIN opens a clause by itself.
        QTest::addRow("comment splits a phrase") << "select a left /*c*/ join b"
                                                 << lines("SELECT⏎  a LEFT⏎/*c*/⏎JOIN b") << "SELECT a LEFT JOIN b";
        // Since tokens are matched and not text, the three spaces and the tab inside the phrase
        // make no difference. ON does not open a line, so the join condition stays beside its
        // table.
        QTest::addRow("spaced phrase") << "select a from t left   outer\tjoin u on x = y"
                                       << lines("SELECT⏎  a⏎FROM t⏎LEFT OUTER JOIN u ON x = y")
                                       << "SELECT a FROM t LEFT OUTER JOIN u ON x = y";
        // LEFT begins a clause only as part of a join phrase, so here it stays on the line. As a
        // keyword that is not in the function table it keeps a space before the parenthesis.
        QTest::addRow("LEFT as a function") << "select left(a, 1)" << lines("SELECT⏎  LEFT (a, 1)")
                                            << "SELECT LEFT (a, 1)";
        QTest::addRow("leading parenthesis") << "(a)" << "(a)" << " (a)";
        QTest::addRow("qualified star") << "select t.*" << lines("SELECT⏎  t.*") << "SELECT t. *";
        QTest::addRow("nested parentheses") << "select ((a))" << lines("SELECT⏎  ((a))") << "SELECT ((a))";
        QTest::addRow("quoted after a dotted word") << "select t.\"c\"" << lines("SELECT⏎  t. \"c\"")
                                                    << "SELECT t. \"c\"";
        // The two colons are one operator and get a space on both sides, like any comparison.
        QTest::addRow("cast") << "select x::int" << lines("SELECT⏎  x :: int") << "SELECT x :: int";
        // A word that is no keyword joins the parenthesis after it, even if a space was typed
        // between them: my_func (b) becomes my_func(b). Its case is left alone.
        QTest::addRow("call of a non-keyword") << "select upper(a), my_func (b)"
                                               << lines("SELECT⏎  upper(a),⏎  my_func(b)")
                                               << "SELECT upper(a), my_func(b)";
        QTest::addRow("operator on an empty line") << "= x)" << "= x)" << " = x)";
        // The open parenthesis still counts after the semicolon. SELECT starts its line all the
        // same, but the comma is treated as inside parentheses and does not break.
        QTest::addRow("unbalanced parenthesis") << "select (a; select b, c"
                                                << lines("SELECT⏎  (a;⏎⏎SELECT⏎  b, c") << "SELECT (a; SELECT b, c";
        // The prefix belongs to its literal: N 'abc' would be a column alias and a string.
        QTest::addRow("string prefixes") << "select N'abc', e'x', x'FF', b'01' from t where n 'y'"
                                         << lines("SELECT⏎  N'abc',⏎  e'x',⏎  x'FF',⏎  b'01'⏎FROM t⏎WHERE n 'y'")
                                         << "SELECT N'abc', e'x', x'FF', b'01' FROM t WHERE n 'y'";
        // Only the layout's own spaces after "(" go; a literal keeps its spaces.
        QTest::addRow("literal with a parenthesis") << "select f('a(  b'), ( (1))"
                                                    << lines("SELECT⏎  f('a(  b'),⏎  ((1))")
                                                    << "SELECT f('a(  b'), ((1))";
        // Only the prefix letters join a literal. "ab" is an ordinary word, so it is set apart
        // from the string.
        QTest::addRow("two-letter word before a literal") << "select ab'c'" << lines("SELECT⏎  ab 'c'")
                                                          << "SELECT ab 'c'";
        // PostgreSQL reads each run of operator characters as one operator; a space inside one
        // would make another statement, or none.
        QTest::addRow("PostgreSQL operators")
            << "select a from t where p->>'s' = 'x' and tags @> b and doc #>> '{a}' is null and n ~* '^a' and r <@ q"
            << lines("SELECT⏎  a⏎FROM t⏎WHERE p ->> 's' = 'x'⏎  AND tags @> b⏎  AND doc #>> '{a}' IS NULL⏎  AND n ~* '^a'⏎  AND r <@ q")
            << "SELECT a FROM t WHERE p ->> 's' = 'x' AND tags @> b AND doc #>> '{a}' IS NULL AND n ~* '^a' AND r <@ q";
        // A minus right after an operator is a sign and must stay with its number: "=-1" becomes
        // "= -1", not "= - 1".
        QTest::addRow("sign after an operator") << "select a where x=-1 and y<>-2"
                                                << lines("SELECT⏎  a⏎WHERE x = -1⏎  AND y <> -2")
                                                << "SELECT a WHERE x = -1 AND y <> -2";
        // What stands before the minus decides. After a word or a closing parenthesis it subtracts
        // and is spaced on both sides; after a comma it is a sign.
        QTest::addRow("minus between operands") << "select a-1, f(x)-2, -3"
                                                << lines("SELECT⏎  a - 1,⏎  f(x) - 2,⏎  -3")
                                                << "SELECT a - 1, f(x) - 2, -3";
        // The run of operator characters must stop before "--", or "=--" would hide the comment.
        // The 1 has to go on a new line, since on the comment's line it would become part of the
        // comment.
        QTest::addRow("operator before a comment") << "select a where x=--c\n1"
                                                   << lines("SELECT⏎  a⏎WHERE x =⏎--c⏎1")
                                                   << "SELECT a WHERE x = 1";
        // The character after the @ matters: before a letter it starts a parameter name, before
        // ">" it is part of an operator.
        QTest::addRow("parameter after @") << "select @p, a@>b" << lines("SELECT⏎  @p,⏎  a @> b")
                                           << "SELECT @p, a @> b";
        // A bracket follows its word without a space, and commas inside brackets leave the line
        // whole, as they do in parentheses.
        QTest::addRow("array subscripts and constructors") << "select a[1], array['x', 'y'] from t"
                                                           << lines("SELECT⏎  a[1],⏎  array['x', 'y']⏎FROM t")
                                                           << "SELECT a[1], array['x', 'y'] FROM t";
        // No space goes between the star and a comma or semicolon. Both statements are here
        // because the star ends a list item in one and the whole list in the other.
        QTest::addRow("star before a comma") << "select *, a from t; select *;"
                                             << lines("SELECT⏎  *,⏎  a⏎FROM t;⏎⏎SELECT⏎  *;")
                                             << "SELECT *, a FROM t; SELECT *;";
        // Clause words inside a call or a window belong to its expression.
        QTest::addRow("window clause")
            << "select rank() over(partition by m order by n desc) as r from t"
            << lines("SELECT⏎  rank() over(partition BY m ORDER BY n DESC) AS r⏎FROM t")
            << "SELECT rank() over(partition BY m ORDER BY n DESC) AS r FROM t";
        // The first FROM is inside the call and stays on its line; only the second one, outside
        // the parentheses, opens a clause.
        QTest::addRow("FROM inside a call") << "select extract(year from d) from t"
                                            << lines("SELECT⏎  extract(year FROM d)⏎FROM t")
                                            << "SELECT extract(year FROM d) FROM t";
        // A body goes two spaces in and its closing parenthesis returns to the margin with the
        // comma behind it, so each further name starts a line. The main SELECT is outside the
        // bodies and is laid out as usual.
        QTest::addRow("common table expressions")
            << "with a as (select x, y from t where x > 1 and y < 2), b as (select * from a) select * from b"
            << lines("WITH a AS (⏎  SELECT⏎    x,⏎    y⏎  FROM t⏎  WHERE x > 1⏎    AND y < 2⏎),⏎b AS (⏎  SELECT⏎    *⏎  FROM a⏎)⏎SELECT⏎  *⏎FROM b")
            << "WITH a AS (SELECT x, y FROM t WHERE x > 1 AND y < 2), b AS (SELECT * FROM a) SELECT * FROM b";
        // Inside a body a sub-query goes in one more unit, as sqlformat -r indents it, with its
        // ")" under its opening line; one opening on a list item's line goes in past the item.
        QTest::addRow("sub-queries inside a common table expression")
            << "with a as (select x from (select y as x from t where y > 1) s where x in (select z from u) and x > 0), "
               "b as (select (select max(v) from w) as m, n from a) select * from b"
            << lines("WITH a AS (⏎  SELECT⏎    x⏎  FROM (⏎    SELECT⏎      y AS x⏎    FROM t⏎    WHERE y > 1⏎  ) s⏎"
                     "  WHERE x IN (⏎    SELECT⏎      z⏎    FROM u⏎  )⏎    AND x > 0⏎),⏎b AS (⏎  SELECT⏎    (⏎"
                     "      SELECT⏎        MAX(v)⏎      FROM w⏎    ) AS m,⏎    n⏎  FROM a⏎)⏎SELECT⏎  *⏎FROM b")
            << "WITH a AS (SELECT x FROM (SELECT y AS x FROM t WHERE y > 1) s WHERE x IN (SELECT z FROM u) AND x > 0), "
               "b AS (SELECT (SELECT MAX(v) FROM w) AS m, n FROM a) SELECT * FROM b";
        // Parentheses normally keep commas on one line, but a sub-query has a select list of its
        // own, so "a, b" breaks here. With no common table expression around it, the sub-query is
        // not indented as a whole.
        QTest::addRow("sub-query lists break") << "select * from (select a, b from t) x where y in (select c from u)"
                                               << lines("SELECT⏎  *⏎FROM (⏎SELECT⏎  a,⏎  b⏎FROM t) x⏎WHERE y IN (⏎SELECT⏎  c⏎FROM u)")
                                               << "SELECT * FROM (SELECT a, b FROM t) x WHERE y IN (SELECT c FROM u)";
    }

    void layouts()
    {
        QFETCH(QString, input);
        QFETCH(QString, formatted);
        QFETCH(QString, minified);
        // The 0 asks for keywords in upper case, and the last argument chooses between layout and
        // minified text. One input serves both, so each row also shows how the two differ.
        QCOMPARE(QelTextTools::formatSQL(input, 0, false), formatted);
        QCOMPARE(QelTextTools::formatSQL(input, 0, true), minified);
    }

    // 0 means upper case and 1 lower case; 2 keeps the keywords as typed, and so does a number
    // outside that range, such as 7. Column names, quoted names and comments keep their case in
    // all four rows.
    void keywordCase_data()
    {
        QTest::addColumn<int>("keywordCase");
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<QString>("minified");
        QTest::addRow("upper") << 0 << lines("SELECT⏎  MyCol⏎FROM \"Tab\"⏎-- Note") << "SELECT MyCol FROM \"Tab\"";
        QTest::addRow("lower") << 1 << lines("select⏎  MyCol⏎from \"Tab\"⏎-- Note") << "select MyCol from \"Tab\"";
        QTest::addRow("as typed") << 2 << lines("SeLeCt⏎  MyCol⏎fRoM \"Tab\"⏎-- Note") << "SeLeCt MyCol fRoM \"Tab\"";
        QTest::addRow("other value") << 7 << lines("SeLeCt⏎  MyCol⏎fRoM \"Tab\"⏎-- Note")
                                     << "SeLeCt MyCol fRoM \"Tab\"";
    }

    void keywordCase()
    {
        QFETCH(int, keywordCase);
        QFETCH(QString, formatted);
        QFETCH(QString, minified);
        const QString input = QStringLiteral("SeLeCt MyCol fRoM \"Tab\" -- Note");
        QCOMPARE(QelTextTools::formatSQL(input, keywordCase, false), formatted);
        QCOMPARE(QelTextTools::formatSQL(input, keywordCase, true), minified);
    }

    // These rows use the default literal rules, without backslash escapes. Expected tokens hold
    // both kind and text, so a right split with a wrong kind fails too.
    void tokens_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QList<SQLToken>>("tokens");
        QTest::addRow("cast") << "x::int"
                              << QList<SQLToken>{{Kind::word, "x"}, {Kind::symbol, "::"}, {Kind::word, "int"}};
        // A colon, a dollar or an @ may open a word, and a colon or a dot may stand inside one, so
        // "a:b" and "t.col" are one token each.
        QTest::addRow("parameters and qualified names")
            << "a:b :name $1 @p 3.5 t.col"
            << QList<SQLToken>{{Kind::word, "a:b"}, {Kind::word, ":name"}, {Kind::word, "$1"},
                               {Kind::word, "@p"},  {Kind::word, "3.5"},   {Kind::word, "t.col"}};
        QTest::addRow("operators") << "a<>b<=c>=d!=e||f<g"
                                   << QList<SQLToken>{{Kind::word, "a"},    {Kind::symbol, "<>"}, {Kind::word, "b"},
                                                      {Kind::symbol, "<="}, {Kind::word, "c"},    {Kind::symbol, ">="},
                                                      {Kind::word, "d"},    {Kind::symbol, "!="}, {Kind::word, "e"},
                                                      {Kind::symbol, "||"}, {Kind::word, "f"},    {Kind::symbol, "<"},
                                                      {Kind::word, "g"}};
        // Longest runs win, as in "||/", but "=-" is split into two symbols. The layout relies on
        // that to keep the minus with the operand behind it.
        QTest::addRow("operator runs") << "a->>b#>>c!~*d||/e=-f"
                                       << QList<SQLToken>{{Kind::word, "a"},    {Kind::symbol, "->>"}, {Kind::word, "b"},
                                                          {Kind::symbol, "#>>"}, {Kind::word, "c"},   {Kind::symbol, "!~*"},
                                                          {Kind::word, "d"},    {Kind::symbol, "||/"}, {Kind::word, "e"},
                                                          {Kind::symbol, "="},  {Kind::symbol, "-"},   {Kind::word, "f"}};
        // ":name" is one word, but before a digit the colon stands alone, so array slices such as
        // 1:2 do not turn into parameters.
        QTest::addRow("colon before a digit") << ":1"
                                              << QList<SQLToken>{{Kind::symbol, ":"}, {Kind::word, "1"}};
        // The comment ends before the carriage return. The last token has gained its missing end
        // marker, so the text of a token is not in every case a slice of the input.
        QTest::addRow("comments") << "a -- x\r\nb /* y */c /* z"
                                  << QList<SQLToken>{{Kind::word, "a"},          {Kind::comment, "-- x"},
                                                     {Kind::word, "b"},          {Kind::comment, "/* y */"},
                                                     {Kind::word, "c"},          {Kind::comment, "/* z*/"}};
        // A doubled quote stays inside its literal, but a backslash does not protect a quote here.
        // 'e\' is therefore complete, f is a word, and the last quote opens a literal that the end
        // of the input cuts off.
        QTest::addRow("quotes") << "'a''b' \"c\" `d` 'e\\'f'"
                                << QList<SQLToken>{{Kind::quoted, "'a''b'"},
                                                   {Kind::quoted, "\"c\""},
                                                   {Kind::quoted, "`d`"},
                                                   {Kind::quoted, "'e\\'"},
                                                   {Kind::word, "f"},
                                                   {Kind::quoted, "'"}};
        QTest::addRow("non-ASCII word") << u"naïve_été = 1"_qs
                                        << QList<SQLToken>{{Kind::word, u"naïve_été"_qs},
                                                           {Kind::symbol, "="},
                                                           {Kind::word, "1"}};
        // A combining mark joins its base character: "-" with an accent does not start a comment.
        QTest::addRow("combining mark") << u"-\u0301-x"_qs
                                        << QList<SQLToken>{{Kind::symbol, u"-\u0301"_qs},
                                                           {Kind::symbol, "-"},
                                                           {Kind::word, "x"}};
        QTest::addRow("white only") << " \r\n\t" << QList<SQLToken>{};
    }

    void tokens()
    {
        QFETCH(QString, input);
        QFETCH(QList<SQLToken>, tokens);
        QCOMPARE(QelTextTools::sqlTokens(input), tokens);
    }

    // How a dialect writes its literals decides where a token ends: a dollar-quoted body is
    // one literal, E'…' and MySQL strings take backslash escapes, MySQL's /*! … */ is kept.
    void literalTokens_data()
    {
        // The two flags pick the dialect: false and true read as PostgreSQL does, true and false
        // as MySQL does.
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("backslashEscapes");
        QTest::addColumn<bool>("dollarQuotes");
        QTest::addColumn<QList<SQLToken>>("tokens");
        // The semicolons in the body must not come out as symbols, or the body would be split like
        // separate statements.
        QTest::addRow("dollar-quoted body")
            << "AS $$ BEGIN x := 1; END; $$ LANGUAGE" << false << true
            << QList<SQLToken>{{Kind::word, "AS"}, {Kind::quoted, "$$ BEGIN x := 1; END; $$"}, {Kind::word, "LANGUAGE"}};
        // A body opened with a tag ends only at that same tag, so the bare $$ in the middle is
        // content.
        QTest::addRow("tagged body holding $$")
            << "$fn$ a $$ b $fn$;" << false << true
            << QList<SQLToken>{{Kind::quoted, "$fn$ a $$ b $fn$"}, {Kind::symbol, ";"}};
        QTest::addRow("unclosed body runs to the end") << "$$ a; b" << false << true
                                                       << QList<SQLToken>{{Kind::quoted, "$$ a; b"}};
        // A digit cannot begin a tag. Otherwise everything from $1 up to the next dollar could be
        // taken for one literal.
        QTest::addRow("parameters are no dollar quote")
            << "$1 + $2" << false << true
            << QList<SQLToken>{{Kind::word, "$1"}, {Kind::symbol, "+"}, {Kind::word, "$2"}};
        QTest::addRow("no dollar quotes in MySQL") << "$$ a $$" << true << false
                                                   << QList<SQLToken>{{Kind::word, "$$"}, {Kind::word, "a"}, {Kind::word, "$$"}};
        // The colon and the equals sign must stay one token: a space put between them by the
        // layout would break the assignment.
        QTest::addRow("assignment") << "x:=1" << false << true
                                    << QList<SQLToken>{{Kind::word, "x"}, {Kind::symbol, ":="}, {Kind::word, "1"}};
        // The E switches backslash escapes on for its own literal although the flag is off. The
        // plain string after it ends at the quote behind the backslash. The prefix is a separate
        // word token that formatSQL joins to its literal again.
        QTest::addRow("escape string") << "E'it\\'s' 'a\\'" << false << true
                                       << QList<SQLToken>{{Kind::word, "E"}, {Kind::quoted, "'it\\'s'"}, {Kind::quoted, "'a\\'"}};
        // The escapes apply to single and double quotes but not to backticks, so the last name
        // ends right after its backslash. The "--" is inside the string and starts no comment.
        QTest::addRow("MySQL backslash escapes")
            << "'it\\'s -- not a comment', \"a\\\"b\", `c\\`" << true << false
            << QList<SQLToken>{{Kind::quoted, "'it\\'s -- not a comment'"}, {Kind::symbol, ","},
                               {Kind::quoted, "\"a\\\"b\""}, {Kind::symbol, ","}, {Kind::quoted, "`c\\`"}};
        // The token has the kind of a comment, yet literalTokens() also expects it in the minified
        // text, where ordinary comments are dropped: MySQL runs what is inside it.
        QTest::addRow("executable comment")
            << "/*!40101 SET NAMES utf8 */;" << true << false
            << QList<SQLToken>{{Kind::comment, "/*!40101 SET NAMES utf8 */"}, {Kind::symbol, ";"}};
    }

    void literalTokens()
    {
        QFETCH(QString, input);
        QFETCH(bool, backslashEscapes);
        QFETCH(bool, dollarQuotes);
        QFETCH(QList<SQLToken>, tokens);
        // The flags are filled by position, backslash escapes first. Both are bool, so a swap
        // would compile without complaint.
        const QelTextTools::SQLLiterals literals{backslashEscapes, dollarQuotes};
        QCOMPARE(QelTextTools::sqlTokens(input, literals), tokens);
        // Laid out or minified, the text keeps every token.
        QCOMPARE(QelTextTools::sqlTokens(QelTextTools::formatSQL(input, 0, false, literals), literals).size(), tokens.size());
        // Keyword case 2 leaves words as typed, so the whole tokens can be compared. The layout
        // check above puts keywords in upper case and therefore compares only the number of
        // tokens.
        QCOMPARE(QelTextTools::sqlTokens(QelTextTools::formatSQL(input, 2, true, literals), literals), tokens);
    }

    void tables()
    {
        // Pins the size of the table, so a keyword added or removed by accident shows up. A
        // deliberate change needs a new number here.
        QCOMPARE(QelTextTools::sqlKeywords().size(), 63);
        QCOMPARE(QelTextTools::sqlFunctions().size(), 6);
        const auto &clauses = QelTextTools::sqlClauses();
        // The order counts, and the longer phrase comes first. LEFT alone is not listed, which is
        // why it can stay inside a line in layouts_data().
        QCOMPARE(clauses.value("LEFT"), (QList<QStringList>{{"LEFT", "OUTER", "JOIN"}, {"LEFT", "JOIN"}}));
        // With the single word first, UNION would match at once and ALL would be left over as the
        // start of the next line's content.
        QCOMPARE(clauses.value("UNION"), (QList<QStringList>{{"UNION", "ALL"}, {"UNION"}}));
        // ON opens a clause only in ON CONFLICT, so the ON of a join stays on the line of its
        // table.
        QCOMPARE(clauses.value("ON"), (QList<QStringList>{{"ON", "CONFLICT"}}));
        QCOMPARE(clauses.value("SELECT"), (QList<QStringList>{{"SELECT"}}));
    }

    // The sqlparse column is that library's type of the first statement: it names the
    // common statements and calls the rest, prose and Markdown among them, UNKNOWN; sqlformat
    // still lays out every one of them, joining "1. Install" and "2. Run" onto one line.
    void opensStatement_data()
    {
        // The column sql holds the expected answer of opensSQLStatement. Where it is false and the
        // library still names a statement type, the two are known to differ.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sql");
        QTest::addColumn<QString>("sqlparse");
        QTest::addRow("PostgreSQL operators") << QStringLiteral("select payload->>'name' from events where tags @> '{a}'")
                                              << true << QStringLiteral("SELECT");
        QTest::addRow("MySQL upsert") << QStringLiteral("INSERT INTO t (a) VALUES (1) ON DUPLICATE KEY UPDATE a = 1")
                                      << true << QStringLiteral("INSERT");
        QTest::addRow("SQLite pragma") << QStringLiteral("PRAGMA table_info(users);") << true << QStringLiteral("UNKNOWN");
        QTest::addRow("SQL Server variable") << QStringLiteral("DECLARE @n INT = 1;\nSELECT TOP 5 * FROM [dbo].[t];")
                                             << true << QStringLiteral("UNKNOWN");
        // A line opening with # can be a comment in SQL or a heading in Markdown. Here a statement
        // follows it, so the text counts as SQL.
        QTest::addRow("BigQuery dialect line") << QStringLiteral("#standardSQL\nSELECT x FROM `p.d.t`") << true
                                               << QStringLiteral("UNKNOWN");
        QTest::addRow("Snowflake clone") << QStringLiteral("CREATE OR REPLACE TABLE t CLONE s;") << true
                                         << QStringLiteral("CREATE OR REPLACE");
        // Opening parentheses are passed over to reach the first word. The row with a lone
        // parenthesis shows that there must be something behind them.
        QTest::addRow("parenthesised union") << QStringLiteral("(SELECT 1) UNION (SELECT 2)") << true
                                             << QStringLiteral("UNKNOWN");
        QTest::addRow("grant after a comment") << QStringLiteral("-- note\nGRANT SELECT ON t TO reader;") << true
                                               << QStringLiteral("UNKNOWN");
        QTest::addRow("common table expression") << QStringLiteral("with a as (select 1) select * from a") << true
                                                 << QStringLiteral("SELECT");
        // A text of nothing but comments is accepted, although it holds no statement word at all.
        QTest::addRow("comments only") << QStringLiteral("/* nothing yet */") << true << QStringLiteral("UNKNOWN");
        // Together with the next row this shows that the # line does not decide: DELETE FROM
        // follows it here, a sentence follows it there.
        QTest::addRow("MySQL comment line") << QStringLiteral("# nightly cleanup\nDELETE FROM sessions WHERE id < 10;")
                                            << true << QStringLiteral("DELETE");
        QTest::addRow("Markdown heading over prose") << QStringLiteral("# Notes\nInstall the app, then run it") << false
                                                     << QStringLiteral("UNKNOWN");
        QTest::addRow("Markdown steps") << QStringLiteral("# Install\n\n1. Install the app\n2. Run `make`") << false
                                        << QStringLiteral("UNKNOWN");
        QTest::addRow("numbered list") << QStringLiteral("1. Install\n2. Configure") << false << QStringLiteral("UNKNOWN");
        QTest::addRow("bullets") << QStringLiteral("- first\n- second") << false << QStringLiteral("UNKNOWN");
        // The apostrophes in "don't" and "it's" would pair up as one string literal across both
        // lines, so the answer must not depend on finding balanced quotes.
        QTest::addRow("bold note") << QStringLiteral("**Note**: don't run this twice\n> it's slow") << false
                                   << QStringLiteral("UNKNOWN");
        QTest::addRow("prose") << QStringLiteral("Install the app, then run it\nand check the log") << false
                               << QStringLiteral("UNKNOWN");
        // The library looks at the first word and says SELECT; opensSQLStatement also looks at how
        // the text goes on and says no.
        QTest::addRow("a sentence opening with a keyword") << QStringLiteral("Select the rows you want.") << false
                                                           << QStringLiteral("SELECT");
        QTest::addRow("a lone parenthesis") << QStringLiteral("(") << false << QStringLiteral("UNKNOWN");
        // Prose over several lines that opens with a statement's word: a word ending a sentence
        // says so, where a statement holds such a stop only in a string or a comment.
        QTest::addRow("prose over two lines") << u"Select the rows you want\u2026\nThen update the table."_qs << false
                                              << QStringLiteral("SELECT");
        // The stop that gives the prose away is in the middle of a line, so looking at line ends
        // alone would miss it.
        QTest::addRow("prose, a stop mid-text") << QStringLiteral("Update the README. Then tag\nthe release") << false
                                                << QStringLiteral("UPDATE");
        // SHOW can open a statement too. The question mark touches the word before it and so ends
        // a sentence, unlike the separate "?" in the row on qualified names.
        QTest::addRow("prose asking") << QStringLiteral("Show me the logs?\nThe last hour is enough") << false
                                      << QStringLiteral("UNKNOWN");
        // Each full stop and exclamation mark here is inside the string or a comment, so none of
        // them may count as the end of a sentence.
        QTest::addRow("stops inside a string and comments")
            << QStringLiteral("SELECT 'Done. Really!' AS note -- runs nightly. Really!\n/* see the wiki. */ FROM t")
            << true << QStringLiteral("SELECT");
        // None of these marks ends a sentence: the dots in s.t.a stand between names, each "?"
        // stands apart from the word before it, and the last dot follows a digit.
        QTest::addRow("qualified names and placeholders")
            << QStringLiteral("SELECT s.t.a, b\nFROM s.t\nWHERE a LIKE ? AND b = ?\nLIMIT 1.") << true
            << QStringLiteral("SELECT");
        // The sentence comes after the semicolon that ends the statement, so its full stop does
        // not count against the text.
        QTest::addRow("a sentence after the statement") << QStringLiteral("DELETE FROM t;\nThat clears it.") << true
                                                        << QStringLiteral("DELETE");
    }

    void opensStatement()
    {
        QFETCH(QString, text);
        QFETCH(bool, sql);
        QFETCH(QString, sqlparse);
        // Comes before the library is asked, so a machine without sqlparse still checks this
        // answer for every row.
        QCOMPARE(QelTextTools::opensSQLStatement(text), sql);
        const std::optional<QString> peer = sqlparseType(text);
        // QSKIP ends just the current row, so each row is reported as skipped by itself.
        if (!peer)
            QSKIP("sqlparse (python3-sqlparse, behind sqlformat) is not installed");
        // Checks the library and not the tools. If a different sqlparse release names a statement
        // in another way, this line fails while opensSQLStatement is unchanged.
        QCOMPARE(*peer, sqlparse);
    }

    // A multi-row INSERT on one line is one long line of the layout; rows of values must
    // all arrive, each closed without a space before ")".
    void longInsertLine()
    {
        QString sql = QStringLiteral("insert into t (a, b) values ");
        QString expected = QStringLiteral("INSERT INTO t(a, b)\nVALUES\n  ");
        for (int row = 0; row < 2000; ++row) {
            // Both %1 marks are filled by the one arg() call, so row 7 gives (7, 'x7' ). The space
            // before the parenthesis is there on purpose; the expected text below has none.
            const QString values = QStringLiteral("(%1, 'x%1' )").arg(row);
            sql += (row ? QStringLiteral(", ") : QString()) + values;
            // Rows are joined by a comma and a space with no line break, so all 2000 of them end
            // up on the single line under VALUES.
            expected += (row ? QStringLiteral(", ") : QString()) + QStringLiteral("(%1, 'x%1')").arg(row);
        }
        // One comparison of the whole text catches a row that is lost, doubled or out of order,
        // since each row carries its own number.
        QCOMPARE(QelTextTools::formatSQL(sql, 0, false), expected);
    }
};

// Needs no display. The include after it brings in the moc code for the class above, without which
// the test slots could not be found by name.
QTEST_GUILESS_MAIN(TestQelTextToolsSQL)
#include "tst_QelTextToolsSQL.moc"
