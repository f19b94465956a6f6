/*
 * Checks case conversion, text statistics and line operations, each of which returns a list of
 * label and text pairs. Two helpers split such a list, so that labels and their order are compared
 * once per call and the texts against the row's expected list. Expected texts therefore have to
 * stand in the order of the labels named in the matching slot. Word splitting and line sorting are
 * also checked directly.
 */
#include "Engines/Text/QelTextTools.h"

#include <QTest>

using namespace DesktopWorkspace;
using QelTextTools::Row;

static QStringList labels(const QList<Row> &rows)
{
    QStringList out;
    for (const Row &row : rows)
        out.append(row.first);
    return out;
}

static QStringList values(const QList<Row> &rows)
{
    QStringList out;
    for (const Row &row : rows)
        out.append(row.second);
    return out;
}

class TestQelTextToolsCase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first three texts keep spacing and punctuation; the other six are built from the
    // separate words. Expected lists follow the label order in convertCase().
    void convertCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // The words are read, XML, File2 and Now. A run of capitals gives up its last letter to
        // the lowercase word after it, and a digit stays with the word before it.
        QTest::addRow("readXMLFile2Now")
            << "readXMLFile2Now"
            << QStringList{"READXMLFILE2NOW",    "readxmlfile2now",    "Readxmlfile2now",
                           "readXmlFile2Now",    "ReadXmlFile2Now",    "read_xml_file2_now",
                           "read-xml-file2-now", "READ_XML_FILE2_NOW", "read.xml.file2.now"};
        // In title case a hyphen starts a new word but an underscore does not, hence User_id-List.
        QTest::addRow("acronym before a word")
            << "HTMLParser user_id-list"
            << QStringList{"HTMLPARSER USER_ID-LIST", "htmlparser user_id-list",  "Htmlparser User_id-List",
                           "htmlParserUserIdList",    "HtmlParserUserIdList",     "html_parser_user_id_list",
                           "html-parser-user-id-list", "HTML_PARSER_USER_ID_LIST", "html.parser.user.id.list"};
        // With no words there is nothing to join, so the last six are empty while the first three
        // return the text unchanged.
        QTest::addRow("no letters") << "-- _ ." << QStringList{"-- _ .", "-- _ .", "-- _ .", "", "", "", "", "", ""};
        QTest::addRow("empty") << "" << QStringList{"", "", "", "", "", "", "", "", ""};
        // Capitals outside ASCII set no boundary of their own but stay inside the word.
        QTest::addRow("non-ASCII capitals") << u"éCOLEÉtéÖl"_qs
                                            << QStringList{u"ÉCOLEÉTÉÖL"_qs, u"écoleétéöl"_qs, u"Écoleétéöl"_qs,
                                                           u"écoleétéöl"_qs, u"Écoleétéöl"_qs, u"écoleétéöl"_qs,
                                                           u"écoleétéöl"_qs, u"ÉCOLEÉTÉÖL"_qs, u"écoleétéöl"_qs};
        // The apostrophe separates don and t in the joined forms but starts no new word in title
        // case. wORLD splits after the w because a capital follows a lowercase letter.
        QTest::addRow("spacing kept in title") << "hello  wORLD\tdon't"
                                               << QStringList{"HELLO  WORLD\tDON'T", "hello  world\tdon't",
                                                              "Hello  World\tDon't", "helloWOrldDonT",
                                                              "HelloWOrldDonT",      "hello_w_orld_don_t",
                                                              "hello-w-orld-don-t",  "HELLO_W_ORLD_DON_T",
                                                              "hello.w.orld.don.t"};
    }

    void convertCase()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        const QList<Row> rows = QelTextTools::convertCase(text);
        QCOMPARE(labels(rows), (QStringList{"UPPER", "lower", "Title Case", "camelCase", "PascalCase", "snake_case",
                                            "kebab-case", "CONSTANT_CASE", "dot.case"}));
        QCOMPARE(values(rows), expected);
    }

    void caseWords()
    {
        // The words keep their original case; each style applies its own afterwards.
        QCOMPARE(QelTextTools::caseWords(u"readXMLFile2Now"), (QStringList{"read", "XML", "File2", "Now"}));
        QCOMPARE(QelTextTools::caseWords(u"user_id-list"), (QStringList{"user", "id", "list"}));
    }

    void stats_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Empty text has 0 lines, but a single line feed already makes 2. Without words the
        // reading time is a dash, not zero minutes.
        QTest::addRow("empty") << "" << QStringList{"0", "0", "0", "0", "0", "0", "0", u"\u2014"_qs};
        QTest::addRow("one line feed") << "\n" << QStringList{"1", "0", "1", "1", "0", "2", "0", u"\u2014"_qs};
        // CR LF is one character; é with a combining accent is one character of two units.
        QTest::addRow("clusters") << u"e\u0301 a\r\nb"_qs << QStringList{"5", "3", "8", "7", "3", "2", "1", "~1 min"};
        // U+1F600 takes four UTF-8 bytes and a surrogate pair in UTF-16, yet counts as one
        // character.
        QTest::addRow("emoji") << u"😀"_qs << QStringList{"1", "1", "4", "2", "1", "1", "1", "~1 min"};
        // The terminators cut this into e, g, fine and ok. The last piece is blank and not
        // counted, while the lone dot still counts as the fourth word.
        QTest::addRow("sentences are pieces") << "e.g. fine! ok? ." << QStringList{"16", "13", "16", "16", "4", "1",
                                                                                    "4", "~1 min"};
        QTest::addRow("no terminator") << "  hi " << QStringList{"5", "2", "5", "5", "1", "1", "1", "~1 min"};
    }

    void stats()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        const QList<Row> rows = QelTextTools::stats(text);
        QCOMPARE(labels(rows), (QStringList{"Characters", "Without spaces", "UTF-8 bytes", "UTF-16 units", "Words",
                                            "Lines", "Sentences", "Reading time"}));
        QCOMPARE(values(rows), expected);
    }

    // 230 words make a minute and a started minute counts in full: 460 words give 2, 461 give 3.
    void readingTime_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<QString>("expected");
        QTest::addRow("1") << 1 << "~1 min";
        QTest::addRow("230") << 230 << "~1 min";
        QTest::addRow("231") << 231 << "~2 min";
        QTest::addRow("460") << 460 << "~2 min";
        QTest::addRow("461") << 461 << "~3 min";
    }

    void readingTime()
    {
        QFETCH(int, words);
        QFETCH(QString, expected);
        const QString text = QStringList(words, QStringLiteral("w")).join(u'\n');
        // Relies on the reading time being the last row, which stats() checks by label.
        QCOMPARE(QelTextTools::stats(text).last().second, expected);
    }

    // The expected order is sorted, unique, reversed, trimmed.
    void lineOperations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("empty") << "" << QStringList{"", "", "", ""};
        // Numbers inside lines compare by value, so line2 precedes line10. Lines that differ only
        // in case put the lowercase one first.
        QTest::addRow("numeric and case order")
            << "line10\nLine2\nline2\nline1"
            << QStringList{"line1\nline2\nLine2\nline10", "line10\nLine2\nline2\nline1",
                           "line1\nline2\nLine2\nline10", "line10\nLine2\nline2\nline1"};
        // Unique is exact: case and trailing blanks make lines differ.
        QTest::addRow("unique is exact") << "a\nA\na \na\t\na"
                                         << QStringList{"a\na\nA\na\t\na", "a\nA\na \na\t", "a\na\t\na \nA\na",
                                                        "a\nA\na\na\na"};
        // Only U+0020 is cut at the row's edges: the first line's indentation goes, a tab stays.
        QTest::addRow("edges") << "  b\n\tc  " << QStringList{"\tc  \n  b", "b\n\tc", "\tc  \n  b", "b\nc"};
        // The carriage return belongs to its line, so trimming stops at it and the blank in "b \r"
        // stays. The final line feed leaves an empty last line, which sorting moves to the top.
        QTest::addRow("carriage returns stay") << "b \r\na\r\n"
                                               << QStringList{"\na\r\nb \r", "b \r\na\r\n", "\na\r\nb \r",
                                                              "b \r\na\r\n"};
    }

    void lineOperations()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        const QList<Row> rows = QelTextTools::lineOperations(text);
        QCOMPARE(labels(rows), (QStringList{"Sorted lines", "Unique lines", "Reversed lines", "Trimmed lines"}));
        QCOMPARE(values(rows), expected);
    }

    void sortIsStable()
    {
        QStringList lines{"b", "a2", "a10", "a2", "A2"};
        // Sorts in place. Case only breaks ties, so A2 follows both a2 entries but still comes
        // before a10.
        QelTextTools::sortLines(lines);
        QCOMPARE(lines, (QStringList{"a2", "a2", "A2", "a10", "b"}));
    }
};

QTEST_GUILESS_MAIN(TestQelTextToolsCase)
#include "tst_QelTextToolsCase.moc"
