/*
 * Checks how OpenAPI descriptions and overviews are presented: Markdown is split into blocks and
 * rendered, links are filtered by scheme, and a specification or a folder of them is summarised in
 * widgets. Block splitting and link checks are called as plain functions with rows of input and
 * expected output. The widget tests build an overview from parsed text, then read its labels, open
 * its groups and click its rows. The groups build their content when opened, so a test has to
 * expand one before looking inside.
 */
#include "ToolFixtures.h"

#include "Engines/OpenAPI/OpenAPIParser.h"
#include "OpenAPIFeature/Explorer/OpenAPIFolder.h"
#include "OpenAPIFeature/Tool/OpenAPIDisclosure.h"
#include "OpenAPIFeature/Tool/OpenAPIDocumentation.h"
#include "OpenAPIFeature/Tool/OpenAPIFolderOverview.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "NativeEditor/CodeEditor.h"

#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

using namespace OpenAPIFeature;
using Block = OpenAPIMarkdown::Block;

// Lets the block lists travel through the test's data table. The macro has to stand at global
// scope, so it comes before the unnamed namespace.
Q_DECLARE_METATYPE(QList<OpenAPIMarkdown::Block>)

namespace {

// These three build expected blocks. The number after the text is the heading level, 0 for
// anything else, and the flag marks code.
Block paragraph(int id, const QString &text) { return {id, text, 0, false}; }
Block heading(int id, const QString &text, int level) { return {id, text, level, false}; }
Block code(int id, const QString &text) { return {id, text, 0, true}; }

OpenAPISpec parsed(const QString &text)
{
    auto spec = OpenAPIParser::parse(text);
    // QVERIFY leaves the enclosing function with a plain return, which a function returning a
    // value does not allow, so it runs inside a lambda. A failure is recorded but does not stop
    // parsed, and the next line then hands back an empty specification instead of reading a
    // missing one.
    [&] { QVERIFY(spec.has_value()); }();
    return spec ? *spec : OpenAPISpec();
}

// Searches all descendants, so tests can check the text without depending on how the labels are
// nested.
QStringList labelTexts(const QWidget &widget)
{
    QStringList texts;
    for (const QLabel *label : widget.findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

} // namespace

class TestOpenAPIDocumentation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseBlocks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Block>>("blocks");
        QTest::newRow("empty") << QString() << QList<Block>{};
        QTest::newRow("level 1") << u"# Title"_qs << QList{heading(0, u"Title"_qs, 1)};
        // Levels are not capped at six as in standard Markdown; seven hashes give level 7.
        QTest::newRow("level 7") << u"####### Deep"_qs << QList{heading(0, u"Deep"_qs, 7)};
        // A heading needs hashes at the very start of the line and a space after them. None of
        // these three lines has both, so they stay together as one paragraph.
        QTest::newRow("not headings") << u"#Tag\n #x\n#"_qs << QList{paragraph(0, u"#Tag\n #x\n#"_qs)};
        // Exactly one space is removed after the hashes, so the second stays in the text.
        QTest::newRow("two spaces") << u"#  Spaced"_qs << QList{heading(0, u" Spaced"_qs, 1)};
        QTest::newRow("two lines") << u"one\ntwo"_qs << QList{paragraph(0, u"one\ntwo"_qs)};
        QTest::newRow("empty line") << u"one\n\ntwo"_qs << QList{paragraph(0, u"one"_qs), paragraph(1, u"two"_qs)};
        // Only a line with no characters at all ends a paragraph. One made of spaces is kept as
        // part of it, unlike the row above.
        QTest::newRow("blank line") << u"one\n  \ntwo"_qs << QList{paragraph(0, u"one\n  \ntwo"_qs)};
        QTest::newRow("heading closes") << u"a\n## H\nb"_qs
                                        << QList{paragraph(0, u"a"_qs), heading(1, u"H"_qs, 2), paragraph(2, u"b"_qs)};
        // The fence may be indented and its language word is dropped, but the code keeps its own
        // indentation and empty lines. It also ends the paragraph before it without a blank line.
        QTest::newRow("indented fence") << u"text\n  ```json\n  {\n\n    x\n```\nafter"_qs
                                        << QList{paragraph(0, u"text"_qs), code(1, u"  {\n\n    x"_qs), paragraph(2, u"after"_qs)};
        QTest::newRow("unterminated") << u"```\na\n\nb"_qs << QList{code(0, u"a\n\nb"_qs)};
        // A fence with nothing inside gives no block, whereas one that is never closed runs to the
        // end of the text.
        QTest::newRow("empty fence") << u"```\n```"_qs << QList<Block>{};
        // Lines are split at the newline only, so the carriage return stays in the text. A line
        // holding just that character is not empty and does not end the paragraph, but a closing
        // fence followed by one still closes.
        QTest::newRow("CR lines") << u"# T\r\none\r\n\r\ntwo\r\n```\r\nc\r\n```\r"_qs
                                  << QList{heading(0, u"T\r"_qs, 1), paragraph(1, u"one\r\n\r\ntwo\r"_qs), code(2, u"c\r"_qs)};
    }
    void parseBlocks()
    {
        QFETCH(QString, text);
        QFETCH(QList<Block>, blocks);
        QCOMPARE(OpenAPIMarkdown::parseBlocks(text), blocks);
    }

    void headingSizes_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<qreal>("size");
        QTest::newRow("1") << 1 << 19.0;
        QTest::newRow("2") << 2 << 17.0;
        QTest::newRow("3") << 3 << 15.0;
        // Sizes stop shrinking at level 4, so the deeper levels, 7 included, share 14.
        QTest::newRow("4") << 4 << 14.0;
        QTest::newRow("7") << 7 << 14.0;
    }
    void headingSizes()
    {
        QFETCH(int, level);
        QFETCH(qreal, size);
        QCOMPARE(OpenAPIMarkdown::headingSize(level), size);
        OpenAPIMarkdown view(QString(level, u'#') + u" Head"_qs);
        const QTextBlock block = view.document()->firstBlock();
        QCOMPARE(block.text(), u"Head"_qs);
        // Reads the font from the first run of text in the rendered document, so it checks what is
        // displayed rather than only the size table.
        const QFont font = block.begin().fragment().charFormat().font();
        const QFont expected = DesignSystem::CraftelFont::system(size, QFont::DemiBold);
        QCOMPARE(font.pointSizeF(), expected.pointSizeF());
        QCOMPARE(font.weight(), QFont::DemiBold);
    }

    void markupStaysText()
    {
        OpenAPIMarkdown view(u"An <img src=\"http://x/y.png\"> and **bold** [link](https://example.com)"_qs);
        // Markdown marks for bold and links are consumed, but HTML in a description stays as
        // literal characters.
        QCOMPARE(view.document()->toPlainText(), u"An <img src=\"http://x/y.png\"> and bold link"_qs);
        // Literal text is written out with its bracket escaped, so an unescaped tag here would
        // mean that a real image had been inserted.
        QVERIFY(!view.document()->toHtml().contains(u"<img"_qs));
    }

    void linkPolicy_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << u"https://example.com"_qs << true;
        // QUrl lower-cases the scheme, so upper-case spellings are treated the same. A relative
        // address has no scheme and is refused.
        QTest::newRow("HTTP") << u"HTTP://example.com"_qs << true;
        QTest::newRow("mailto") << u"mailto:a@b.c"_qs << true;
        QTest::newRow("ftp") << u"ftp://example.com"_qs << false;
        QTest::newRow("file") << u"file:///etc/passwd"_qs << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_qs << false;
        QTest::newRow("relative") << u"docs/page"_qs << false;
    }
    void linkPolicy()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        QCOMPARE(OpenAPIMarkdown::isOpenable(QUrl(url)), opens);
    }

    void overviewWithTags()
    {
        const OpenAPISpec spec = parsed(petStoreSpec());
        OpenAPIOverview overview(spec, petStoreSpec());
        // The declared tags account for one of the two dividers; the specification without tags
        // further down has only one.
        QCOMPARE(overview.dividerCount(), 2);
        const QStringList labels = labelTexts(overview);
        QVERIFY(labels.contains(u"Pet Store"_qs));
        QVERIFY(labels.contains(u"2.1.0"_qs));
        QVERIFY(labels.contains(u"OAS 3.0.3"_qs));
        QVERIFY(labels.contains(u"pets"_qs));
        QVERIFY(labels.contains(u"store"_qs));
        QCOMPARE(overview.metadataGroup()->title(), u"API metadata & security"_qs);
        QCOMPARE(overview.sourceGroup()->title(), u"Full specification"_qs);
        // The source lives in an editor only while its group is open.
        QVERIFY(!overview.sourceGroup()->content());
        overview.sourceGroup()->setExpanded(true);
        auto *editor = overview.sourceGroup()->content()->findChild<NativeEditor::CodeEditor *>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), petStoreSpec());
        // The language follows from the text: it does not begin with a brace, so it is shown as
        // YAML.
        QCOMPARE(editor->configuration().language, NativeEditor::EditorLanguage::yaml);
        QCOMPARE(editor->height(), 380);
        overview.sourceGroup()->setExpanded(false);
        // Gives the event loop one pass before the content is expected to be gone, since removal
        // may be completed by a posted event.
        QTest::qWait(0);
        QVERIFY(!overview.sourceGroup()->content());
        overview.metadataGroup()->setExpanded(true);
        auto *metadata = overview.metadataGroup()->content()->findChild<NativeEditor::CodeEditor *>();
        // The metadata is shown as JSON even though this specification was written in YAML.
        QVERIFY(metadata->text().startsWith(u'{'));
        QCOMPARE(metadata->configuration().language, NativeEditor::EditorLanguage::json);
    }

    void overviewWithoutTagsOrVersion()
    {
        // The leading space is deliberate. isJSON looks at the very first character, so this text
        // is not JSON until it is trimmed.
        const QString source = u" {\"openapi\":\"3.1.0\",\"info\":{\"title\":\"Bare\"},\"paths\":{}}"_qs;
        OpenAPIOverview overview(parsed(source), source);
        QCOMPARE(overview.dividerCount(), 1);
        QStringList badges;
        for (const QString &text : labelTexts(overview))
            if (text.startsWith(u"OAS"))
                badges.append(text);
        QCOMPARE(badges, QStringList{u"OAS 3.1.0"_qs});
        QVERIFY(!OpenAPIOverview::isJSON(source));
        QVERIFY(OpenAPIOverview::isJSON(source.trimmed()));
    }

    void folderRowsAndSkipped()
    {
        OpenAPIFolder folder;
        folder.name = u"specs"_qs;
        // The empty string stands where the source text would go; the overview takes its title and
        // endpoint count from the parsed specification.
        folder.files.append({u"nested/billing.json"_qs, QString(), parsed(petStoreSpec())});
        folder.skipped.append({u"broken.yaml"_qs, u"Bad indentation."_qs});
        QStringList selected;
        OpenAPIFolderOverview overview(folder, [&](const QString &id) { selected.append(id); }, DesignSystem::CraftelColor::accent);
        const QStringList labels = labelTexts(overview);
        QVERIFY(labels.contains(u"specs"_qs));
        // The five are get and post on /pets, get on /pets/{petId}, patch on /orders and options
        // on /health. The wording stays plural even for one file.
        QVERIFY(labels.contains(u"1 OpenAPI files · 5 endpoints"_qs));
        // The row is found by an object name that ends in the file's id, slash included, while its
        // accessible name is the title of the specification.
        QWidget *row = overview.findChild<QWidget *>(u"openapi.folder.nested/billing.json"_qs);
        QVERIFY(row);
        QCOMPARE(row->accessibleName(), u"Pet Store"_qs);
        QTest::mouseClick(row, Qt::LeftButton);
        QCOMPARE(selected, QStringList{u"nested/billing.json"_qs});

        auto *skipped = overview.findChild<OpenAPIDisclosure *>(u"openapi.folder.skipped"_qs);
        QVERIFY(skipped);
        QCOMPARE(skipped->title(), u"1 files skipped"_qs);
        QVERIFY(!skipped->isExpanded());
        skipped->setExpanded(true);
        // The group starts closed, so it is expanded before its content is read. Each skipped file
        // gives its path first and then the reason.
        const QStringList entries = labelTexts(*skipped->content());
        QCOMPARE(entries, (QStringList{u"broken.yaml"_qs, u"Bad indentation."_qs}));

        OpenAPIFolder clean = folder;
        clean.skipped.clear();
        OpenAPIFolderOverview without(clean, [](const QString &) {}, DesignSystem::CraftelColor::accent);
        // With nothing skipped the group is left out altogether, not shown empty.
        QVERIFY(!without.findChild<OpenAPIDisclosure *>());
    }
};

// Widgets need a full QApplication, so this test cannot use the variant without a GUI.
QTEST_MAIN(TestOpenAPIDocumentation)
#include "tst_openapidocumentation.moc"
