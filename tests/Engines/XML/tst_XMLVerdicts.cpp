/*
 * Runs each sample text through three in-process XML readers and through the xmllint program, and
 * requires them to agree. xmllint(), tools(), document() and paste() each reduce one reader's
 * answer to a Verdict, so oneVerdict() can compare them field by field. The rows carry no expected
 * result: xmllint's answer is the expectation, which makes the program a requirement of the test.
 */
#include "Engines/Paste/PasteXML.h"
#include "Engines/XML/QelXML.h"
#include "Engines/XML/QelXMLDocument.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

// The defaults mean "accepted", so a helper returns {} for a well-formed text and fills in the
// fields only for a failure.
struct Verdict
{
    bool wellFormed = true;
    qint64 line = 0;
    QString message; // the parser's description of its first error
};

// xmllint's reading of the same bytes: its first "parser error" line.
Verdict xmllint(const QByteArray &utf8)
{
    QProcess peer;
    peer.start(QStandardPaths::findExecutable(u"xmllint"_s), {u"--noout"_s, u"--nonet"_s, u"-"_s});
    peer.write(utf8);
    // With "-" xmllint reads standard input to its end, so without closing the channel it would
    // wait for more until the timeout.
    peer.closeWriteChannel();
    // Two minutes, in milliseconds. Line -1 keeps a timeout apart from an accepted text, whose
    // line is 0.
    if (!peer.waitForFinished(120'000))
        return {false, -1, u"xmllint did not finish"_s};
    Verdict verdict;
    // The exit status decides the verdict; the text on standard error supplies the line and
    // message alone.
    verdict.wellFormed = peer.exitCode() == 0;
    for (const QString &line : QString::fromUtf8(peer.readAllStandardError()).split(u'\n')) {
        const qsizetype at = line.indexOf(u": parser error : "_s);
        if (!line.startsWith(u"-:"_s) || at < 0)
            continue;
        // In "-:2: parser error : X" the marker is found at 3, so mid(2, 1) is "2"; the marker is
        // 17 characters long, so the message starts at 20.
        verdict.line = line.mid(2, at - 2).toLongLong();
        verdict.message = line.mid(at + 17).trimmed();
        break;
    }
    return verdict;
}

Verdict tools(const QString &text)
{
    const auto parsed = QelXML::parse(text);
    if (parsed)
        return {};
    static const QRegularExpression place(u"^XML line (\\d+): ([^\\n]*)"_s);
    const auto match = place.match(parsed.error().message);
    return {false, match.hasMatch() ? match.captured(1).toLongLong() : 0,
            match.hasMatch() ? match.captured(2) : parsed.error().message};
}

// The tree the XML tools query and format, a document type kept as it is.
Verdict document(const QString &text)
{
    const auto loaded = QelXMLDocument::load(text, QelXMLDocument::DocumentType::kept);
    if (loaded)
        return {};
    // Keeps the first line of the message, since xmllint() takes a single line too.
    return {false, loaded.error().line, loaded.error().message.section(u'\n', 0, 0)};
}

Verdict paste(const QByteArray &utf8)
{
    const auto problem = WorkspaceFeature::PasteXML::parseProblem(utf8);
    if (!problem)
        return {};
    return {false, problem->line, problem->message};
}

} // namespace

class tst_XMLVerdicts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneVerdict_data();
    void oneVerdict();
};

void tst_XMLVerdicts::oneVerdict_data()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("element") << u"<a/>"_s;
    QTest::addRow("attributes and text") << u"<a x=\"1\" y='2'>t</a>"_s;
    QTest::addRow("declaration") << u"<?xml version=\"1.0\"?>\n<a/>"_s;
    // Both UTF-8 bytes of é are also valid Latin-1 characters, so the declared encoding does not
    // break the text.
    QTest::addRow("declared Latin-1, written UTF-8") << u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>é</a>"_s;
    QTest::addRow("CDATA") << u"<a><![CDATA[x < y & z]]></a>"_s;
    QTest::addRow("comment and instruction") << u"<!-- c --><?pi x?><a/>"_s;
    QTest::addRow("namespaces") << u"<p:a xmlns:p=\"urn:p\"><p:b/></p:a>"_s;
    QTest::addRow("undeclared prefix") << u"<p:a/>"_s;
    QTest::addRow("predefined and numeric references") << u"<a>&amp;&lt;&#65;&#x42;</a>"_s;
    QTest::addRow("doctype without a subset") << u"<!DOCTYPE a><a/>"_s;
    QTest::addRow("doctype with an element declaration") << u"<!DOCTYPE a [<!ELEMENT a ANY>]><a/>"_s;
    QTest::addRow("external doctype") << u"<!DOCTYPE a SYSTEM \"http://example.invalid/a.dtd\"><a/>"_s;
    QTest::addRow("nested") << u"<a>\n  <b>\n    <c/>\n  </b>\n</a>"_s;
    QTest::addRow("unicode names") << u"<größe wert=\"ü\"/>"_s;
    QTest::addRow("mismatched tags") << u"<a>\n<b></a>"_s;
    QTest::addRow("unclosed root") << u"<a>\n<b/>"_s;
    QTest::addRow("bare ampersand") << u"<a>x & y</a>"_s;
    QTest::addRow("undefined entity") << u"<a>&nbsp;</a>"_s;
    QTest::addRow("unquoted attribute") << u"<a x=1/>"_s;
    QTest::addRow("duplicate attribute") << u"<a x=\"1\" x=\"2\"/>"_s;
    QTest::addRow("two roots") << u"<a/>\n<b/>"_s;
    QTest::addRow("text after the root") << u"<a/>tail"_s;
    QTest::addRow("name starting with a digit") << u"<1a/>"_s;
    QTest::addRow("unclosed comment") << u"<a><!-- c</a>"_s;
    QTest::addRow("double hyphen in a comment") << u"<a><!-- a -- b --></a>"_s;
    QTest::addRow("unclosed CDATA") << u"<a><![CDATA[x</a>"_s;
    QTest::addRow("less-than in an attribute") << u"<a x=\"<\"/>"_s;
    QTest::addRow("declaration not first") << u"\n\n<a/><?xml version=\"1.0\"?>"_s;
    QTest::addRow("control character") << u"<a>\u0001</a>"_s;
    QTest::addRow("unterminated attribute") << u"<a x=\"1/>"_s;
    QTest::addRow("end tag alone") << u"</a>"_s;
    QTest::addRow("bad character reference") << u"<a>&#xZZ;</a>"_s;
    QTest::addRow("error on a later line") << u"<a>\n<b>\n<c>\n</b>\n</a>"_s;
}

// The paste path, the XML tools and their document tree read with one libxml2 set-up, so
// they give xmllint's verdict and the line of its first error; the tools word it as the parser
// does, the paste report in its own words where it has them.
void tst_XMLVerdicts::oneVerdict()
{
    QFETCH(QString, text);
    // A missing xmllint fails the test rather than skipping it, as there is nothing else to
    // compare with.
    QVERIFY2(!QStandardPaths::findExecutable(u"xmllint"_s).isEmpty(), "xmllint (libxml2-utils) is the reference");
    const QByteArray utf8 = text.toUtf8();
    const Verdict peer = xmllint(utf8);
    const Verdict pasted = paste(utf8);
    const Verdict tool = tools(text);
    const Verdict tree = document(text);
    // QCOMPARE leaves the function at the first difference, so the verdicts come before the lines:
    // a wrong verdict is reported as such.
    QCOMPARE(pasted.wellFormed, peer.wellFormed);
    QCOMPARE(tool.wellFormed, peer.wellFormed);
    QCOMPARE(pasted.line, peer.line);
    QCOMPARE(tool.line, peer.line);
    QCOMPARE(tool.message, peer.message);
    QCOMPARE(tree.wellFormed, peer.wellFormed);
    QCOMPARE(tree.line, peer.line);
    QCOMPARE(tree.message, peer.message);
}

QTEST_GUILESS_MAIN(tst_XMLVerdicts)
#include "tst_XMLVerdicts.moc"
