// Renders a sample tool page (header with actions, cards, badges, status banners, a segmented
// control, the line-numbered text view with colouring and tinted lines, a Markdown table and an
// empty state) to PNG beside the test binary (design-sheets/), in the light and the dark
// appearance, so it can be looked at; checks only that each sheet was drawn and written.
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelSectionLabel.h"
#include "DesignSystem/EmptyState.h"
#include "DesignSystem/MarkdownTable.h"
#include "DesignSystem/MarkdownTableView.h"
#include "DesignSystem/NumberedTextView.h"
#include "DesignSystem/ToolBadge.h"
#include "DesignSystem/ToolCard.h"
#include "DesignSystem/ToolIcon.h"
#include "DesignSystem/ToolPageLayout.h"
#include "DesignSystem/ToolPrimaryAction.h"
#include "DesignSystem/ToolSecondaryAction.h"
#include "DesignSystem/ToolSegmented.h"
#include "DesignSystem/ToolStatus.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

using namespace DesignSystem;

namespace {

// Builds the page from the top down: the action row, then a content column with two cards side by
// side, a line of badges and icons, four status banners and the empty-state card. Some colours are
// resolved here, while the page is being built, so the appearance has to be chosen before the
// call.
QWidget* makePage()
{
    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    actionRow->addWidget(new ToolSegmented(QStringLiteral("Layout"), 1,
                                           {{0, QStringLiteral("Tree")}, {1, QStringLiteral("Raw")},
                                            {2, QStringLiteral("Table")}, {3, QStringLiteral("Minified")}},
                                           QStringLiteral("json.layout.")));
    actionRow->addWidget(new ToolSecondaryAction(QStringLiteral("Copy JSON")));
    actionRow->addWidget(new ToolSecondaryAction(QStringLiteral("Clear")));
    actionRow->addWidget(new ToolPrimaryAction(QStringLiteral("Format"), QString(), CoreTypes::ToolKind::json));
    // Disabled so that the sheet shows a primary action in both states, next to the enabled
    // Format.
    auto* disabled = new ToolPrimaryAction(QStringLiteral("Decode"), QString(), CoreTypes::ToolKind::jwt);
    disabled->setEnabled(false);
    actionRow->addWidget(disabled);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // This row has no parent yet: the cards added to it get theirs when column->addLayout(row, 3)
    // puts it into the content widget's layout.
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* editor = new NumberedTextView;
    editor->setFrameShape(QFrame::NoFrame);
    // Lines end in CRLF, and each ending counts as two characters in the offsets below. The last
    // CRLF opens an empty seventh line, hence the "7 lines" in the card header.
    const QString json = QStringLiteral("{\r\n  \"name\": \"Quillbox\",\r\n  \"tools\": 52,\r\n  \"local\": true,\r\n"
                                        "  \"tags\": [\"json\", \"jwt\", \"diff\"]\r\n}\r\n");
    editor->setText(json);
    editor->setFont(QFont(QStringLiteral("monospace"), 10));
    QTextCharFormat key, string, number, keyword;
    key.setForeground(QColor(CraftelColor::syntaxKey));
    string.setForeground(QColor(CraftelColor::syntaxString));
    number.setForeground(QColor(CraftelColor::syntaxNumber));
    keyword.setForeground(QColor(CraftelColor::syntaxKeyword));
    // Each run is a start, a length and a format, quotes included. The first line takes offsets 0
    // to 2 and the indent 3 and 4, so "name" starts at 5 with 6 characters and "Quillbox" at 13
    // with 10. An edit to the sample text shifts every run after it.
    editor->setFormatRuns(0, json.size(),
                          {{5, 6, key}, {13, 10, string}, {28, 7, key}, {37, 2, number}, {44, 7, key}, {53, 4, keyword},
                           {62, 6, key}, {71, 6, string}, {79, 5, string}, {86, 6, string}});
    editor->setLineTints({{3, CraftelColor::successFill.resolve()}, {5, CraftelColor::dangerFill.resolve()}});
    editor->setLineNumberColors({{5, CraftelColor::danger.resolve()}});
    auto* input = new ToolCard(QStringLiteral("Input"), editor);
    input->setTrailing(QStringLiteral("7 lines"));
    auto* badges = new QWidget;
    auto* badgeRow = new QHBoxLayout(badges);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    badgeRow->addWidget(new ToolBadge(QStringLiteral("JSON"), ToolBadge::Tone::accent));
    badgeRow->addWidget(new ToolBadge(QStringLiteral("valid"), ToolBadge::Tone::success));
    input->setHeaderAccessory(badges);
    row->addWidget(input, 1);

    // The delimiter row sets the alignment: :-- is left, :-: centred, --: right. The three body
    // rows carry bold, code, an image, emphasis, a link and struck-out text, to show inline markup
    // inside cells.
    const auto table = MarkdownTable::parse(
        QStringLiteral("| Tool | Kind | Size |\n|:--|:-:|--:|\n| **JSON** | `format` | 1.2 KB |\n"
                       "| JWT ![logo](x.png) | *decode* | 512 B |\n| [Diff](https://example.com) | ~~compare~~ | 24 KB |")
            .split(u'\n'),
        0);
    auto* padded = new QWidget;
    auto* paddedLayout = new QVBoxLayout(padded);
    paddedLayout->setContentsMargins(12, 12, 12, 12);
    paddedLayout->addWidget(new MarkdownTableView(table->table, 13));
    // Takes up the height left over, so the table stays at the top of its card.
    paddedLayout->addStretch(1);
    auto* output = new ToolCard(QStringLiteral("Output"), padded);
    output->setTrailing(QStringLiteral("Copy"));
    // The handler does nothing. The Input card sets trailing text without a handler, so the sheet
    // holds both forms.
    output->setOnTrailing([] {});
    row->addWidget(output, 1);
    // Stretch 3 here against 2 for the empty-state card shares spare height three to two; the
    // badge line and the banners have no stretch of their own.
    column->addLayout(row, 3);

    auto* badgeLine = new QHBoxLayout;
    badgeLine->setSpacing(8);
    badgeLine->addWidget(new CraftelSectionLabel(QStringLiteral("Badges")));
    // Walking allTones puts a tone added to that list on the sheet without an edit here, labelled
    // with its raw value.
    for (const auto tone : ToolBadge::allTones)
        badgeLine->addWidget(new ToolBadge(ToolBadge::rawValue(tone), tone));
    badgeLine->addWidget(new ToolBadge(QStringLiteral("a long badge that keeps its width"), ToolBadge::Tone::neutral));
    badgeLine->addSpacing(16);
    for (const auto glyph : {ToolGlyph::json, ToolGlyph::jwt, ToolGlyph::diff, ToolGlyph::openAPI, ToolGlyph::crypto,
                             ToolGlyph::curl, ToolGlyph::logs, ToolGlyph::timestamp, ToolGlyph::checkCircle})
        badgeLine->addWidget(new ToolIcon(glyph, 24, ToolIcon::Surface::light));
    auto* tinted = new ToolIcon(ToolGlyph::xCircle, 24, ToolIcon::Surface::light, false, QColor(0xFF3B30));
    badgeLine->addWidget(tinted);
    badgeLine->addStretch(1);
    column->addLayout(badgeLine);

    column->addWidget(new ToolStatus(QStringLiteral("Ready."), ToolStatus::Tone::neutral));
    column->addWidget(new ToolStatus(QStringLiteral("Valid JSON: 5 keys, 7 lines."), ToolStatus::Tone::success));
    column->addWidget(new ToolStatus(QStringLiteral("Duplicate key \"name\" at line 3; the last value wins, as in "
                                                    "JavaScript engines. The message is long so that it wraps onto a "
                                                    "second line rather than being cut."),
                                     ToolStatus::Tone::warning));
    column->addWidget(new ToolStatus(QStringLiteral("Unexpected token } in JSON at position 41 (line 5 column 1)"),
                                     ToolStatus::Tone::error));
    auto* empty = new ToolCard(QStringLiteral("History"),
                               new EmptyState(QStringLiteral("No history yet"),
                                              QStringLiteral("Formatted documents appear here."), QStringLiteral("clock")));
    column->addWidget(empty, 2);

    return new ToolPageLayout(CoreTypes::ToolKind::json, QStringLiteral("Format, validate and convert JSON documents."),
                              actions, content);
}

} // namespace

// Runs page() once for each row of page_data(), so each appearance gets its own page and its own
// PNG.
class TestToolSheets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void page_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }
    void page()
    {
        QFETCH(bool, dark);
        // Chosen before makePage(), which resolves colours as it builds; the page is made anew for
        // each row, so none carry over.
        CraftelAppearance::instance().setChoice(dark ? CraftelAppearanceChoice::dark : CraftelAppearanceChoice::light);
        std::unique_ptr<QWidget> page(makePage());
        page->resize(1200, 900);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QCoreApplication::processEvents();
        // Sized from the page, not from the 1200 by 900 asked for, because the shown window may
        // end up with another size.
        QImage image(page->size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it is cleared before anything is drawn on it.
        image.fill(Qt::transparent);
        // The empty region means the whole widget. DrawChildren replaces the default flags, so the
        // window background is not forced into the image, and spots that no widget paints stay
        // transparent.
        page->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QDir dir(QCoreApplication::applicationDirPath());
        // mkpath() also succeeds when the folder is already there, so the test can run again;
        // save() then overwrites the earlier PNG.
        QVERIFY(dir.mkpath(QStringLiteral("design-sheets")));
        QVERIFY(dir.cd(QStringLiteral("design-sheets")));
        QVERIFY(image.save(dir.filePath(QStringLiteral("tool-page-%1.png").arg(dark ? u"dark" : u"light"))));
    }
};

QTEST_MAIN(TestToolSheets)
#include "tst_toolsheets.moc"
