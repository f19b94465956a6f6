/*
 * Holds QelXML to its conversions in both directions: XML text to a QelJSON value, and a value to
 * XML text. The reading tests compare the value's compact JSON, so member order counts as well as
 * content, and the failure tests look at the line number and wording of the error. Large generated
 * texts check that reading in pieces agrees with reading whole, and that the key count taken on a
 * loaded document agrees with the parsed value. The remaining slots cover the depth limit,
 * cancellation and the making of element names.
 */
#include "Engines/XML/QelXML.h"
#include "Engines/XML/QelXMLDocument.h"
#include "HostPlatform/Cancellation.h"

#include <QTest>

using namespace DesktopWorkspace;

namespace {

// Stops the whole test program on bad JSON, since that is a mistake in a row and not a result to
// report. The QVERIFY macros are no use here: they return without a value, which a function
// returning QelJSON cannot do.
QelJSON json(const char *text)
{
    auto value = QelJSON::parse(QString::fromUtf8(text));
    if (!value)
        qFatal("bad test JSON: %s", qPrintable(value.error().message));
    return *value;
}

QString compact(const QelJSON &value)
{
    return value.toJSONText();
}

// Puts a document type after the XML declaration, which makes QelXML read the text whole. It
// relies on the declaration being followed by a line break: a text without that sequence comes
// back unchanged. The parameter is a copy, so the caller's text stays as it was.
QString withDocumentType(QString text)
{
    return text.replace(u"?>\n"_qs, u"?>\n<!DOCTYPE r>\n"_qs);
}

} // namespace

class TestQelXML : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("expected");
        // Attributes keep the start tag's order, as xmllint and the other converters keep it.
        QTest::addRow("attributes in document order, then text")
            << "<a lang=\"en\" id=\"1\">x</a>" << "{\"a\":{\"@lang\":\"en\",\"@id\":\"1\",\"#text\":\"x\"}}";
        // The array takes the place of the first item, so item comes before total although the
        // second item follows it.
        QTest::addRow("repeated children become an array")
            << "<r><item>1</item><total>3</total><item>2</item></r>" << "{\"r\":{\"item\":[\"1\",\"2\"],\"total\":\"3\"}}";
        QTest::addRow("whitespace leaf") << "<a>  \n </a>" << "{\"a\":\"\"}";
        QTest::addRow("attributes and whitespace") << "<a x=\"1\">  </a>" << "{\"a\":{\"@x\":\"1\"}}";
        // The pieces " a " and " b " are joined first and trimmed afterwards, which leaves the two
        // inner blanks. The joined text goes after the child elements, even though some of it came
        // before them.
        QTest::addRow("mixed content") << "<a> a <b/> b </a>" << "{\"a\":{\"b\":\"\",\"#text\":\"a  b\"}}";
        // Inside CDATA nothing is decoded, so &amp; stays as five characters, unlike in the next
        // row.
        QTest::addRow("CDATA") << "<a><![CDATA[<b>&amp;</b>]]></a>" << "{\"a\":\"<b>&amp;</b>\"}";
        QTest::addRow("predefined entities") << "<a>&lt;&amp;&#65;</a>" << "{\"a\":\"<&A\"}";
        QTest::addRow("prefixes kept") << "<x:a xmlns:x=\"urn:x\"><x:b>1</x:b></x:a>"
                                       << "{\"x:a\":{\"@xmlns:x\":\"urn:x\",\"x:b\":\"1\"}}";
        QTest::addRow("comments and instructions leave no trace")
            << "<?xml version=\"1.0\"?><!-- c --><a><?pi x?>1</a>" << "{\"a\":\"1\"}";
        // The text is already a QString, so decoding is over before the parser sees it; following
        // the declared encoding would garble the é.
        QTest::addRow("declared encoding is ignored") << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>é</a>"
                                                      << "{\"a\":\"é\"}";
        QTest::addRow("doctype without entities") << "<!DOCTYPE a><a>1</a>" << "{\"a\":\"1\"}";
        QTest::addRow("scalars stay strings") << "<a><n>1</n><b>true</b></a>" << "{\"a\":{\"n\":\"1\",\"b\":\"true\"}}";
    }

    void read()
    {
        QFETCH(QString, xml);
        QFETCH(QString, expected);
        const auto value = QelXML::parse(xml);
        QVERIFY2(value, value ? "" : qPrintable(value.error().message));
        QCOMPARE(compact(*value), expected);
    }

    void readFailures_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("prefix");
        QTest::addRow("unclosed tag") << "<a>\n<b>\n</a>" << "XML line 3: ";
        QTest::addRow("empty") << "" << "XML line 1: ";
        QTest::addRow("two roots") << "<a/><b/>" << "XML line 1: ";
        QTest::addRow("internal entity") << "<!DOCTYPE a [\n<!ENTITY x \"boom\">\n]><a>&x;</a>"
                                         << "XML line 2: Entity declarations are not supported";
        QTest::addRow("billion laughs")
            << "<!DOCTYPE l [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><l>&b;</l>"
            << "XML line 1: Entity declarations are not supported";
        QTest::addRow("external entity") << "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>"
                                         << "XML line 1: Entity declarations are not supported";
        QTest::addRow("undeclared entity") << "<a>&nbsp;</a>" << "XML line 1: ";
        QTest::addRow("not XML") << "hello" << "XML line 1: ";
    }

    void readFailures()
    {
        QFETCH(QString, xml);
        QFETCH(QString, prefix);
        const auto value = QelXML::parse(xml);
        QVERIFY(!value);
        QVERIFY2(value.error().message.startsWith(prefix), qPrintable(value.error().message));
        QVERIFY(value.error().message.size() >= prefix.size());
        // Some rows give just the line prefix, so this makes sure that an explanation follows it.
        QVERIFY(!value.error().message.endsWith(u": "));
    }

    // The key count taken on the document is the value's, whatever becomes an object, a
    // string, an array or "#text"; none where the value is refused for its depth.
    void memberCountIsTheValues_data()
    {
        QTest::addColumn<QString>("text");
        // Builds depth elements around one more, so the result is depth + 1 levels deep. That is
        // why the deepest accepted row passes maximumDepth - 1 and the refused one maximumDepth.
        const auto nested = [](int depth) {
            return QString(u"<a>"_qs).repeated(depth) + u"<b k=\"v\"/>"_qs + QString(u"</a>"_qs).repeated(depth);
        };
        QTest::newRow("empty root") << u"<r/>"_qs;
        QTest::newRow("root text") << u"<r> text </r>"_qs;
        QTest::newRow("root attribute") << u"<r a=\"1\"/>"_qs;
        QTest::newRow("namespaces, prefixes, repeats and text")
            << u"<r xmlns:p=\"urn:p\" xmlns=\"urn:d\" a=\"1\"><p:x>1</p:x><x/><x>2</x> text <p:x b=\"2\"><y/></p:x></r>"_qs;
        // U+00A0 and U+2003 are not white space in XML's own grammar, so the count and the value
        // have to agree on whether text made of them is blank.
        QTest::newRow("blank and no-break text") << u"<r>\n  <a/>\u00a0\t<b>\u2003</b>\n</r>"_qs;
        QTest::newRow("text beyond ASCII") << u"<r><a/>\u00e9</r>"_qs;
        QTest::newRow("CDATA, comments and instructions")
            << u"<?xml version=\"1.0\"?><!--c--><r><!-- c --><?p d?><a><![CDATA[ x ]]><b/></a><c><![CDATA[  ]]></c></r><!--e-->"_qs;
        QTest::newRow("deepest the value takes") << nested(QelXML::maximumDepth - 1);
        QTest::newRow("too deep") << nested(QelXML::maximumDepth);
        QString large = u"<r xmlns:p=\"urn:p\">\n"_qs;
        for (int i = 0; i < 100'000; ++i) {
            // The first arg fills both places marked %1, and the second then fills %2.
            large += u"  <item id=\"%1\"><name>Item %1</name><p:price>%2</p:price></item>\n"_qs.arg(i).arg(i % 40);
            // Names that turn up for the first time deep in the text, one with a namespace
            // declared on the spot, have to be counted although the earlier items never showed
            // them.
            if (i == 70'000)
                large += u"  <late k=\"v\"><p:late/>x</late><q:z xmlns:q=\"urn:q\"/>\n"_qs;
        }
        large += u"</r>\n"_qs;
        QTest::newRow("large, read in pieces") << large;
    }

    void memberCountIsTheValues()
    {
        QFETCH(QString, text);
        const auto document = QelXMLDocument::load(text);
        // Has to hold for the too deep row as well: loading a document does not apply the depth
        // limit, which is left to memberCount and parse.
        QVERIFY(document);
        const auto value = QelXML::parse(text);
        const std::optional<qsizetype> count = QelXML::memberCount(*document);
        // Checks that both refuse or both accept. A mismatch ends the test here, so count can be
        // dereferenced below once value is known to be there.
        QCOMPARE(bool(count), bool(value));
        if (value)
            QCOMPARE(*count, QelJSON::memberCount(*value));
    }

    void nestingIsCapped()
    {
        const auto nested = [](int depth) {
            QString text;
            for (int i = 0; i < depth; ++i)
                text += QStringLiteral("<a>\n");
            for (int i = 0; i < depth; ++i)
                text += QStringLiteral("</a>");
            return text;
        };
        QVERIFY(QelXML::parse(nested(QelXML::maximumDepth)));
        const auto tooDeep = QelXML::parse(nested(QelXML::maximumDepth + 1));
        QVERIFY(!tooDeep);
        QCOMPARE(tooDeep.error().message, QStringLiteral("XML line 257: Elements are nested deeper than 256 levels"));
        // Far past the limit the parser still has to return an error, and not run out of stack.
        QVERIFY(!QelXML::parse(nested(100'000)));
    }

    // A large text is read in pieces; with a document type in front it is read whole (the
    // pieces need a plain prolog): both readings give the same value.
    void largeTextReadInPiecesGivesTheWholeValue()
    {
        QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<r a=\"1\" xmlns:p=\"urn:p\">\n");
        for (int i = 0; i < 100'000; ++i) {
            text += QStringLiteral("  <item id=\"%1\"><name>Item %1</name><p:price>%2</p:price></item>\n").arg(i).arg(i % 40);
            // Text directly under the root and the first late element come in the middle of the
            // items. Another late and a CDATA section follow after item 90000, so the array and
            // the root's text both have to be gathered from places far apart.
            if (i == 60'000)
                text += QStringLiteral("  root text <late k=\"v\">x</late> more\n");
            if (i == 90'000)
                text += QStringLiteral("  <late>y</late><![CDATA[ cdata ]]>\n");
        }
        text += QStringLiteral("</r>\n");
        // A shorter text could be read whole in both calls below, and comparing them would then
        // prove nothing about the pieces.
        QVERIFY(text.size() > 5'000'000);
        const auto pieces = QelXML::parse(text);
        const auto whole = QelXML::parse(withDocumentType(text));
        QVERIFY(pieces && whole);
        QCOMPARE(pieces->find(u"r")->find(u"item")->size(), 100'000);
        QVERIFY(compact(*pieces) == compact(*whole));
        // A piece that is not well-formed: the whole reading's error.
        const QString broken = QString(text).replace(u"<name>Item 80000</name>"_qs, u"<name>Item 80000</nam>"_qs);
        const auto failed = QelXML::parse(broken);
        QVERIFY(!failed);
        const int line = int(broken.first(broken.indexOf(u"Item 80000")).count(u'\n')) + 1;
        QCOMPARE(failed.error().message,
                 u"XML line %1: Opening and ending tag mismatch: name line %1 and nam"_qs.arg(line));
    }

    void cancelledReadStops()
    {
        QString text = QStringLiteral("<r>");
        for (int i = 0; i < 10'000; ++i)
            text += QStringLiteral("<i/>");
        text += QStringLiteral("</r>");
        HostPlatform::CancellationToken token;
        // Cancelled before parsing starts, so the outcome does not depend on timing. parse takes
        // no token; it learns of this one through the scope, which therefore has to live until the
        // call is over.
        token.cancel();
        HostPlatform::CancellationScope scope(token);
        // Cancellation leaves parse as an exception, unlike malformed XML, which comes back as an
        // error value.
        QVERIFY_THROWS_EXCEPTION(HostPlatform::Cancelled, (void)QelXML::parse(text));
    }

    void write_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("xml");
        const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        QTest::addRow("single member is the root")
            << "{\"user\":{\"@id\":7,\"name\":\"A & B\",\"tags\":[\"x\",\"y\"],\"none\":null}}"
            << declaration
                   + "<user id=\"7\">\n  <name>A &amp; B</name>\n  <tags>x</tags>\n  <tags>y</tags>\n  <none/>\n</user>";
        QTest::addRow("two members are wrapped") << "{\"a\":1,\"b\":true}"
                                                 << declaration + "<root>\n  <a>1</a>\n  <b>true</b>\n</root>";
        // Written as the root, this array would give two root elements, which XML does not allow,
        // so it gets a wrapper although the object has a single member.
        QTest::addRow("single member array is wrapped")
            << "{\"i\":[1,2]}" << declaration + "<root>\n  <i>1</i>\n  <i>2</i>\n</root>";
        QTest::addRow("text with children") << "{\"p\":{\"#text\":\"hi\",\"b\":\"x\"}}"
                                            << declaration + "<p>\n  hi\n  <b>x</b>\n</p>";
        QTest::addRow("sanitised names") << "{\"1st name\":\"x\"}" << declaration + "<_1st_name>x</_1st_name>";
        // The number goes into the element as it was written.
        QTest::addRow("number text") << "{\"n\":1.0}" << declaration + "<n>1.0</n>";
        // An attribute cannot hold elements, so the array goes in as its compact JSON, with the
        // quotes escaped.
        QTest::addRow("array attribute") << "{\"a\":{\"@v\":[\"q\"]}}" << declaration + "<a v=\"[&quot;q&quot;]\"/>";
        QTest::addRow("scalar root") << "5" << declaration + "<root>5</root>";
        QTest::addRow("empty object") << "{}" << declaration + "<root/>";
        // A list once gave one root element per entry, or none when empty.
        QTest::addRow("array root") << "[1,{\"a\":2}]"
                                    << declaration + "<root>\n  <item>1</item>\n  <item>\n    <a>2</a>\n  </item>\n</root>";
        QTest::addRow("empty array root") << "[]" << declaration + "<root/>";
        // Not the same as an empty object: the member is there, so the root is opened and closed
        // on separate lines, but an empty array writes no element between them.
        QTest::addRow("member holding empty array") << "{\"a\":[]}" << declaration + "<root>\n</root>";
    }

    void write()
    {
        QFETCH(QString, json);
        QFETCH(QString, xml);
        // The leading :: is needed because the fetched variable json hides the function of that
        // name.
        QCOMPARE(QelXML::render(::json(json.toUtf8().constData())), xml);
    }

    void writtenDocumentsReadBack_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addRow("array") << "[1,[2,3],{\"a\":[]}]";
        QTest::addRow("object") << "{\"x\":{\"@k\":\"v\",\"y\":[\"1\",\"2\"],\"#text\":\"t\"}}";
        QTest::addRow("empty array") << "[]";
    }

    void writtenDocumentsReadBack()
    {
        QFETCH(QString, json);
        const QString xml = QelXML::render(::json(json.toUtf8().constData()));
        const auto back = QelXML::parse(xml);
        QVERIFY2(back, back ? "" : qPrintable(back.error().message + "\n" + xml));
        // Only asks that the output parses and has one root. The values are not compared, since
        // reading turns numbers into strings and cannot tell an empty array from an empty element.
        QCOMPARE(back->members().size(), size_t(1));
    }

    void deepValuesRender()
    {
        // Built from the inside out, each turn wrapping the value so far in an object. Its 5,000
        // levels go well beyond QelXML::maximumDepth: that limit binds reading, while rendering
        // has to take any depth tried here.
        QelJSON value(QStringLiteral("leaf"));
        for (int i = 0; i < 5'000; ++i)
            value = QelJSON(QelJSON::Object{{QStringLiteral("a"), value}});
        const QString xml = QelXML::render(value);
        QVERIFY(xml.endsWith(QStringLiteral("</a>")));
        // Each object has a single member, so the outermost a is itself the root and no wrapper is
        // added.
        QCOMPARE(xml.count(QStringLiteral("<a>")), 5'000);
    }

    void elementNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::addRow("plain") << "name" << "name";
        // The space is replaced by an underscore, but the leading digit is kept and gets an
        // underscore in front, since a name cannot start with a digit.
        QTest::addRow("digit first") << "1st name" << "_1st_name";
        QTest::addRow("dot first") << ".x" << "_.x";
        QTest::addRow("empty") << "" << "_";
        // The emoji takes two UTF-16 units; replacing unit by unit would give two underscores.
        QTest::addRow("emoji is one character") << "a😀b" << "a_b";
        // XML itself would allow é in a name; elementName replaces it all the same.
        QTest::addRow("non-ASCII letter") << "é" << "_";
    }

    void elementNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(QelXML::elementName(name), expected);
    }
};

// Runs the slots without creating an application object, so a test added here that needs an event
// loop would need another main macro.
QTEST_APPLESS_MAIN(TestQelXML)
#include "tst_QelXML.moc"
