/*
 * Tests cutting a large XML text before children of its root and joining the separately parsed
 * pieces into one tree. The cut points come from rootChildCuts, and parseInPieces takes them
 * together with a parsing callback, for which parsePiece is used here. A joined tree has to
 * serialise exactly like one parsed in a single go. Texts that cannot be cut, or whose cuts fall
 * inside an element or a CDATA section, must give no result instead of a wrong tree.
 */
#include "Engines/XML/XMLPieces.h"

#include <QTest>

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

using namespace WorkspaceFeature;

namespace {

// Items under a root, with `extra` after the item at the middle and `prolog`/`epilogue`
// around the root.
QByteArray document(const QByteArray &prolog, const QByteArray &item, const QByteArray &extra,
                    const QByteArray &epilogue, int items = 2000)
{
    QByteArray text = prolog + "<r xmlns:p=\"urn:p\">\n";
    for (int i = 0; i < items; ++i) {
        text += QByteArray(item).replace("#", QByteArray::number(i));
        if (i == items / 2)
            text += extra;
    }
    return text + "</r>" + epilogue;
}

// Returns a tree that the caller must free, or null if the piece is not well-formed. With `names`
// given, names are interned in a dictionary below the shared one; with null the context keeps its
// own.
xmlDocPtr parsePiece(QByteArrayView piece, xmlDictPtr names)
{
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (names) {
        xmlDictFree(context->dict);
        context->dict = xmlDictCreateSub(names);
        // libxml2 compares these names by address and took them from the dictionary just released,
        // so they must be looked up again in the new one. The last argument is the length of the
        // string.
        context->str_xml = xmlDictLookup(context->dict, BAD_CAST "xml", 3);
        context->str_xmlns = xmlDictLookup(context->dict, BAD_CAST "xmlns", 5);
        context->str_xml_ns = xmlDictLookup(context->dict, XML_XML_NAMESPACE, 36);
    }
    // Some rows are meant to produce broken pieces, so errors and warnings are kept off the
    // output; the result alone tells what happened.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr doc = xmlCtxtReadMemory(context, piece.data(), int(piece.size()), nullptr, "UTF-8", options);
    if (doc && !context->wellFormed) {
        xmlFreeDoc(doc);
        doc = nullptr;
    }
    xmlFreeParserCtxt(context);
    return doc;
}

QByteArray serialized(xmlDocPtr doc)
{
    xmlChar *bytes = nullptr;
    int size = 0;
    xmlDocDumpMemory(doc, &bytes, &size);
    QByteArray text(reinterpret_cast<const char *>(bytes), size);
    // The library allocated this buffer, so it goes back through xmlFree, after the byte array has
    // copied it.
    xmlFree(bytes);
    return text;
}

} // namespace

class TestXMLPieces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cuts_data();
    void cuts();
    void joinedIsTheWholeParse_data();
    void joinedIsTheWholeParse();
};

void TestXMLPieces::cuts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("pieces"); // 0: not cut
    const QByteArray item = "  <i n=\"#\"><v>Item #</v></i>\n";
    QTest::newRow("declaration and indented children") << document("<?xml version=\"1.0\"?>\n", item, "", "\n") << 8;
    // The comment before the first child contains something that looks like a tag. Taking it for
    // the first child would make the cuts look for the wrong name.
    QTest::newRow("comment and text before the first child")
        << document("<!-- c -->", "<i>#</i>", "", "", 4000).replace("<r xmlns:p=\"urn:p\">\n", "<r>lead <!-- <x> -->")
        << 8;
    QTest::newRow("doctype") << document("<!DOCTYPE r [<!ENTITY e \"x\">]>\n", item, "", "") << 0;
    QTest::newRow("empty root") << QByteArray("<?xml version=\"1.0\"?><r a=\"1\"/>") << 0;
    QTest::newRow("root without children") << QByteArray("<r>only text</r>") << 0;
}

void TestXMLPieces::cuts()
{
    QFETCH(QByteArray, text);
    QFETCH(int, pieces);
    const auto cuts = XMLPieces::rootChildCuts(text, 8);
    QCOMPARE(cuts ? int(cuts->count()) : 0, pieces);
    if (!cuts)
        return;
    // The list holds one more entry than there are pieces: piece k runs from entry k to entry k +
    // 1, with 0 first and the text's length last.
    QCOMPARE(cuts->starts.front(), 0);
    QCOMPARE(cuts->starts.back(), text.size());
    QVERIFY(std::is_sorted(cuts->starts.begin(), cuts->starts.end()));
    // Every cut is just before a start tag of the root's first child's name, and the pieces
    // together are the text.
    QByteArray joined;
    for (qsizetype k = 0; k < cuts->count(); ++k) {
        if (k > 0)
            QVERIFY2(text.sliced(cuts->starts[size_t(k)]).startsWith("<i"), qPrintable(QString::number(k)));
        const QByteArray piece = cuts->piece(text, k);
        QVERIFY(k == 0 || piece.startsWith(cuts->head));
        QVERIFY(k + 1 == cuts->count() || piece.endsWith(cuts->tail));
        // Takes off what was added to make a piece stand alone. Of eight pieces the first has only
        // the tail added, the last only the head, and the six between have both.
        joined += piece.sliced(k > 0 ? cuts->head.size() : 0,
                               piece.size() - (k > 0 ? cuts->head.size() : 0) - (k + 1 < cuts->count() ? cuts->tail.size() : 0));
    }
    QCOMPARE(joined, text);
}

void TestXMLPieces::joinedIsTheWholeParse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("joins");
    const QByteArray item = "  <i n=\"#\"><v>Item #</v><p:t/></i>\n";
    const QByteArray late = "  <w a=\"1\">late <q:z xmlns:q=\"urn:q\" p:b=\"2\"/></w>\n";
    QTest::newRow("late names") << document("<?xml version=\"1.0\"?>\n<!-- head -->\n", item, late, "") << true;
    QTest::newRow("epilogue after the root")
        << document("<?xml version=\"1.0\"?>\n", item, late, "\n<!-- tail --><?done now?>\n") << true;
    // Every line looks like a root child, so some cuts land inside an element.
    QTest::newRow("cuts inside elements") << document("", "  <i>\n  <i n=\"#\"/>\n  </i>\n", "", "") << false;
    // A cut in the CDATA section leaves a piece that is not well-formed.
    QTest::newRow("cut inside CDATA") << document("", "<![CDATA[\n  <i n=\"#\">\n]]>\n  <i/>\n", "", "").replace(
        "<r xmlns:p=\"urn:p\">\n", "<r xmlns:p=\"urn:p\">\n  <i/>\n")
                                       << false;
}

// Parses the text once as a whole for reference, then joins it in both name modes, which must
// succeed or fail alike.
void TestXMLPieces::joinedIsTheWholeParse()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, joins);
    const auto cuts = XMLPieces::rootChildCuts(text, 12);
    QVERIFY(cuts);
    xmlDocPtr whole = parsePiece(text, nullptr);
    QVERIFY(whole);
    const QByteArray expected = serialized(whole);
    xmlFreeDoc(whole);
    for (const auto names : {XMLPieces::Names::ownPerPiece, XMLPieces::Names::shared}) {
        auto joined = XMLPieces::parseInPieces(text, *cuts, 4, parsePiece, names);
        QCOMPARE(bool(joined), joins);
        if (!joined)
            continue;
        QCOMPARE(serialized(joined->document()), expected);
        // The walk starts at the root's end because its last pointer and the parent pointers of
        // nodes from later pieces need mending when trees are joined. Text after the last item is
        // skipped.
        xmlNodePtr last = joined->root()->last;
        while (last && last->type != XML_ELEMENT_NODE)
            last = last->prev;
        QVERIFY(last);
        QCOMPARE(last->parent, joined->root());
        if (names == XMLPieces::Names::shared) {
            // The same name has the same address in the first piece and the last.
            xmlNodePtr first = joined->root()->children;
            while (first->type != XML_ELEMENT_NODE)
                first = first->next;
            // Compared as plain pointers, because equal spelling would not show that the
            // dictionary is shared.
            QCOMPARE(static_cast<const void *>(first->name), static_cast<const void *>(last->name));
        }
    }
}

QTEST_GUILESS_MAIN(TestXMLPieces)
#include "tst_XMLPieces.moc"
