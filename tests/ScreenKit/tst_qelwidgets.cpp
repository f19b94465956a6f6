/*
 * Checks the screen kit's widgets and their static helpers. Helpers such as block parsing, line
 * breaking and column widths are compared with worked-out values; widgets are built, often shown,
 * and then asked for their geometry, texts and state. Services such as the clipboard, the recorded
 * pane text and the shell's actions reach a widget through QelEnvironment, so a test sets them on
 * a holder before placing widgets under it. Layout may settle some event loop passes after a
 * change, which is why several checks retry. The last test also saves a picture of a full page in
 * each appearance.
 */
#include "AppContracts/ClipboardService.h"
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/LibraryIcon.h"
#include "Engines/InputRepair/QelInputIssue.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelLineTint.h"
#include "ScreenKit/QelMarkdown.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelRibbon.h"
#include "ScreenKit/QelSecretField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelSelectableCode.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelToolPage.h"
#include "Support/FakeClipboard.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace DesktopWorkspace;
using Block = QelMarkdownBlocks::Block;

// The expected blocks travel through a test data column, which stores its values by meta type; the
// list type gets its own from this element type.
Q_DECLARE_METATYPE(QelMarkdownBlocks::Block)

namespace {
QList<QelCodeLine> jsonLines(const QString &text)
{
    return QelCodeLine::lines(text, QelCodeLine::Json{});
}
} // namespace

// Qt Test runs a slot once per row of the slot with the same name and "_data" added. Apart from
// the application-wide appearance the slots share no state, so a new one can stand anywhere among
// them.
class TestQelWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aCodeViewGoneTakesItsRecordedTextAlong()
    {
        // A card outlives the views it shows: the text recorded from one that is gone is not
        // kept behind the next, while a text recorded from elsewhere stays.
        QWidget card;
        // Locals are destroyed in reverse order, so the pane goes before the card. Both views are
        // therefore deleted inside the test, while the pane they record into still exists.
        QelPaneState pane;
        QelEnvironment::set<QelPaneStateKey>(&card, &pane);
        auto *layout = new QVBoxLayout(&card);
        auto *code = new QelCodeView(jsonLines(QStringLiteral("{\"a\": 1}")));
        // The view was built without a parent; joining the card's layout puts it below the card,
        // where it can find the pane. The text is recorded by the time this call returns.
        layout->addWidget(code);
        QCOMPARE(pane.value(), std::optional<QString>(QStringLiteral("{\"a\": 1}")));
        delete code;
        QCOMPARE(pane.value(), std::nullopt);

        auto *other = new QelCodeView(jsonLines(QStringLiteral("[1]")));
        layout->addWidget(other);
        // Replaces the text "[1]" with one the view did not record, so deleting the view must
        // leave it alone.
        pane.setValue(QStringLiteral("typed"));
        delete other;
        QCOMPARE(pane.value(), std::optional<QString>(QStringLiteral("typed")));
    }

    void markdownBlocks_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QList<Block>>("expected");
        QTest::addRow("crlf splits, lone cr does not") << "a\r\nb\rc"
                                                       << QList<Block>{Block::paragraph("a"), Block::paragraph("b\rc")};
        // Dashes right under a text line make it a level 2 heading instead of a rule; equals signs
        // make level 1.
        QTest::addRow("setext") << "Title\n===\nSub\n---"
                                << QList<Block>{Block::heading(1, "Title"), Block::heading(2, "Sub")};
        // With spaces between them the dashes no longer underline the text, so the paragraph stays
        // and a rule follows.
        QTest::addRow("spaced dashes are a rule") << "Text\n- - -"
                                                  << QList<Block>{Block::paragraph("Text"), Block::rule()};
        // The closing run of "#" is no part of the heading, as cmark reads it.
        QTest::addRow("atx") << "##Word\n## Title ##\n####### x\n  # Indented"
                             << QList<Block>{Block::paragraph("##Word"), Block::heading(2, "Title"),
                                             Block::paragraph("####### x"), Block::heading(1, "Indented")};
        // Two leading spaces put a bullet at depth 1. The parser leaves "[x]" and "[ ]" in the
        // item's text, and a number keeps its own ending, "1." or "2)".
        QTest::addRow("lists") << "  - [x] done\n1. [ ] open\n2) two\n\u2022 dot"
                               << QList<Block>{Block::bullet("[x] done", 1), Block::numbered("1.", "[ ] open"),
                                               Block::numbered("2)", "two"), Block::bullet("dot", 0)};
        // The last line starts with stars too, but must become neither a rule nor a bullet.
        QTest::addRow("rules and bold") << "***\n___\n**bold**"
                                        << QList<Block>{Block::rule(), Block::rule(), Block::paragraph("**bold**")};
        // A run of blank lines gives one gap, and so does a blank line at the start.
        QTest::addRow("gaps collapse") << "\na\n\n\n\nb"
                                       << QList<Block>{Block::gap(), Block::paragraph("a"), Block::gap(), Block::paragraph("b")};
        // An empty source counts as one blank line, so the result is a gap and not an empty list.
        QTest::addRow("empty") << "" << QList<Block>{Block::gap()};
        QTest::addRow("indented paragraph") << "   keep" << QList<Block>{Block::paragraph("   keep")};
        // One marker is taken off per parse; the inner one stays in the text for the view to
        // handle as a nested quotation.
        QTest::addRow("quote") << "> > nested" << QList<Block>{Block::quote("> nested")};
        // A fence closes on a run at least as long as the one that opened it. Four backticks open
        // here, so the two lines with three are code and the line with five ends it. The word
        // after the opening run is the language.
        QTest::addRow("fences") << "````js\n```\n```py\n`````\nafter"
                                << QList<Block>{Block::codeBlock("```\n```py", "js"), Block::paragraph("after")};
        // Without a closing fence the code runs to the end of the source, its indentation kept.
        QTest::addRow("unclosed fence") << "~~~\n  kept\nrest" << QList<Block>{Block::codeBlock("  kept\nrest", "")};
        // The line of dashes yields the alignments and no row: plain dashes mean left, a colon at
        // the end means right. The table ends at the first line that is not part of it.
        DesignSystem::MarkdownTable table;
        table.headers = QStringList{"a", "b"};
        table.rows = {QStringList{"1", "2"}};
        table.alignments = {DesignSystem::MarkdownTable::Alignment::left, DesignSystem::MarkdownTable::Alignment::right};
        QTest::addRow("table") << "| a | b |\n|---|--:|\n| 1 | 2 |\nafter"
                               << QList<Block>{Block::tableBlock(table), Block::paragraph("after")};
    }

    void markdownBlocks()
    {
        QFETCH(QString, source);
        QFETCH(QList<Block>, expected);
        QCOMPARE(QelMarkdownBlocks::parse(source), expected);
    }

    void markdownInlineAndView()
    {
        // An image is not loaded but replaced by its alternative text.
        QVERIFY(QelMarkdownBlocks::inlineHtml("see ![logo](x.png)").contains("[image: logo]"));
        QVERIFY(QelMarkdownBlocks::inlineHtml("[site](https://example.com)").contains("href=\"https://example.com\""));
        QVERIFY(QelMarkdownBlocks::inlineHtml("a `code` b").contains("background-color"));
        QelMarkdownBlocks view("# T\n- [x] done\n```json\n{\"a\":1}\n```", 13);
        // Heading, item and fenced code give one widget each, in source order, so the indexes
        // below depend on this source.
        QCOMPARE(view.blockWidgets().size(), 3);
        QVERIFY(qobject_cast<QelCodeBlock *>(view.blockWidgets()[2]));
        // The box of a task item is a label of its own, found by its object name, and "[x]" turns
        // into the ticked mark.
        const auto marks = view.blockWidgets()[1]->findChildren<QLabel *>("markdown.mark");
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks[0]->text(), QStringLiteral("\u2611"));
        // "> > text" nests a quotation in one: two bars, the text without its markers.
        QelMarkdownBlocks nested("> > nested", 13);
        QCOMPARE(nested.blockWidgets().size(), 1);
        const auto labels = nested.blockWidgets()[0]->findChildren<QLabel *>();
        QCOMPARE(labels.size(), 1);
        // The label holds HTML, so a marker left in the text would show up as its escaped form.
        QVERIFY(labels[0]->text().contains(QStringLiteral("nested")) && !labels[0]->text().contains(QStringLiteral("&gt;")));
        // The search through the whole tree finds one label and the search among direct children
        // one widget, so the outer quotation holds the inner one and nothing beside it.
        QCOMPARE(nested.blockWidgets()[0]->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    }

    // Wrapped blocks in a scroll area are as tall as their text at the width they have: a
    // paragraph, an item, a nested item or a quote never shows fewer lines than it has, nor
    // stands in a blank band, and the column ends with its last block.
    void markdownBlocksFitTheirWidth_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addRow("paragraph") << u"A paragraph "_qs + u"that wraps across the view "_qs.repeated(8);
        QTest::addRow("numbered item") << u"1. An item "_qs + u"that wraps across the view "_qs.repeated(8);
        QTest::addRow("nested item") << u"  - A nested item "_qs + u"that wraps across the view "_qs.repeated(8);
        QTest::addRow("quote") << u"> A quote "_qs + u"that wraps across the view "_qs.repeated(8);
        QTest::addRow("heading") << u"## A heading "_qs + u"that wraps across the view "_qs.repeated(4);
    }

    void markdownBlocksFitTheirWidth()
    {
        QFETCH(QString, line);
        QScrollArea area;
        area.setWidgetResizable(true);
        // The blocks are empty when first shown and get their source afterwards, so the heights
        // have to be right after a later change and not just at the first layout.
        auto *blocks = new QelMarkdownBlocks({}, 13);
        area.setWidget(blocks);
        area.resize(360, 400);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QString source;
        for (int i = 0; i < 60; ++i)
            source += line + u"\n"_qs;
        blocks->setSource(source);
        // Counts the wrapping labels whose height does not suit their text. With 48 needed and a
        // font height of 16, heights from 48 to 63 pass, 47 cuts text off and 64 leaves a blank
        // line.
        const auto misfits = [&] {
            int count = 0;
            for (QLabel *label : blocks->findChildren<QLabel *>()) {
                // A label that does not wrap has no height that depends on its width, so it is
                // left out.
                if (!label->wordWrap())
                    continue;
                const int needed = label->heightForWidth(label->width());
                if (label->height() < needed || label->height() >= needed + label->fontMetrics().height())
                    ++count;
            }
            return count;
        };
        // The last block's bottom edge in the column's coordinates. When it equals the column's
        // height, there is no blank band below.
        const auto lastBottom = [&] {
            QWidget *last = blocks->blockWidgets().last();
            return last->mapTo(blocks, QPoint(0, last->height())).y();
        };
        // Going wider and then narrower makes the texts need fewer lines and then more, so heights
        // left over from the previous width would show in either direction.
        for (const int width : {360, 600, 300}) {
            area.resize(width, 400);
            // A resize may take several layout passes to reach the labels, hence the retries.
            QTRY_COMPARE(misfits(), 0);
            QTRY_COMPARE(blocks->height(), lastBottom());
        }
    }

    // A text that grows at its end keeps the views of the blocks before its last.
    void markdownBlocksKeepTheUnchangedBlocks()
    {
        QelMarkdownBlocks view(u"# Title\n\nFirst paragraph.\n\n- an item\n\nThe last"_qs, 13);
        const QList<QWidget *> before = view.blockWidgets();
        // Three gaps stand between the heading, the two paragraphs and the item, which makes
        // seven.
        QCOMPARE(before.size(), 7);
        view.setSource(view.source() + u" words."_qs);
        const QList<QWidget *> after = view.blockWidgets();
        QCOMPARE(after.size(), 7);
        // Compares pointers, so the first six must be the very same widgets and not equal new
        // ones.
        QCOMPARE(after.first(6), before.first(6));
        QVERIFY(after.last() != before.last());
        QVERIFY(after.last()->findChild<QLabel *>() || qobject_cast<QLabel *>(after.last()));
        // Here the change is in the first block, so its view has to be replaced. The shorter
        // source has a heading, a gap and a paragraph.
        view.setSource(u"# Other\n\nFirst paragraph."_qs);
        QCOMPARE(view.blockWidgets().size(), 3);
        QVERIFY(!before.contains(view.blockWidgets().first()));
    }

    // Asked to, a code block scrolls a line wider than itself sideways, and is as tall as its
    // code and the bar; a block not asked to is laid out as before. A vertical wheel turn over
    // the code goes on to the view around it.
    void codeBlockScrollsSideways()
    {
        const QString code = u"short\n"_qs + u"a_long_line_of_code("_qs + u"argument, "_qs.repeated(20) + u")"_qs;
        QScrollArea outer;
        outer.setWidgetResizable(true);
        auto *column = new QWidget;
        auto *stack = new QVBoxLayout(column);
        // Holds the block that is not asked to scroll. It is never shown, so just the size hints
        // of that block are compared.
        QWidget other;
        auto *plain = new QelCodeBlock(code, u"python"_qs, &other);
        auto *scrolling = new QelCodeBlock(code, u"python"_qs);
        // Creates the scroll area; without this call sidewaysScroll() returns null, as the plain
        // block shows.
        scrolling->scrollSideways();
        stack->addWidget(scrolling);
        // Twenty labels make the column taller than the 240-point view, so there is something
        // around the code to scroll vertically.
        for (int i = 0; i < 20; ++i)
            stack->addWidget(new QLabel(u"filler"_qs));
        outer.setWidget(column);
        outer.resize(320, 240);
        outer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&outer));
        QVERIFY(!plain->sidewaysScroll());
        QScrollArea *scroll = scrolling->sidewaysScroll();
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->horizontalScrollBar()->maximum() > 0);
        QVERIFY(scroll->horizontalScrollBar()->isVisible());
        // The long line must not widen the block beyond the view; the label inside the scroll area
        // keeps its full width instead.
        QVERIFY(scrolling->width() <= outer.viewport()->width());
        QLabel *body = scrolling->codeLabel();
        QVERIFY(body->width() >= body->sizeHint().width());
        // The scroll area takes the code's height plus the bar's, so the bar does not cover the
        // last line.
        QTRY_COMPARE(scroll->height(), body->sizeHint().height() + scroll->horizontalScrollBar()->height());
        // The plain block is as wide as its longest line.
        QCOMPARE(plain->minimumSizeHint().width(), plain->codeLabel()->sizeHint().width());

        // The code leaves a vertical turn unused; the application hands an unused turn of the
        // wheel to the widget's parents.
        const QPoint at = scroll->viewport()->rect().center();
        // The two points after the positions are the pixel delta, left empty, and the angle delta,
        // where 120 is one notch. This one turns down, the later one sideways.
        QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll->viewport(), &wheel);
        // The flag is the thing to check: an event left unaccepted is what lets the surrounding
        // view have the turn.
        QVERIFY(!wheel.isAccepted());
        QCOMPARE(scroll->horizontalScrollBar()->value(), 0);
        QWheelEvent sideways(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll->viewport(), &sideways);
        // A negative horizontal delta moves the view to the right, so the bar's value rises from
        // 0.
        QVERIFY(scroll->horizontalScrollBar()->value() > 0);

        // A short code needs no bar and no room for one.
        scrolling->setCode(u"short"_qs);
        // The pointers taken earlier are still used here, so setCode() has to keep the same label
        // and scroll area.
        QTRY_VERIFY(!scroll->horizontalScrollBar()->isVisible());
        QTRY_COMPARE(scroll->height(), body->sizeHint().height());
    }

    void codeBlockDisplayAndCopy()
    {
        // JSON is laid out when the language is empty or "json" in either case. With another
        // language, or when the text does not parse, it comes back unchanged.
        QCOMPARE(QelCodeBlock::displayText("{\"a\":[1,2]}", ""), QStringLiteral("{\n  \"a\": [\n    1,\n    2\n  ]\n}"));
        QCOMPARE(QelCodeBlock::displayText("{\"a\":1}", "JSON"), QStringLiteral("{\n  \"a\": 1\n}"));
        QCOMPARE(QelCodeBlock::displayText("{\"a\":1}", "js"), QStringLiteral("{\"a\":1}"));
        QCOMPARE(QelCodeBlock::displayText("{broken", ""), QStringLiteral("{broken"));

        // Declared before the holder and so destroyed after it, the clipboard outlives the block
        // that copies to it.
        FakeClipboard clipboard;
        QWidget holder;
        QelEnvironment::set<QelClipboardKey>(&holder, &clipboard);
        auto *block = new QelCodeBlock("{\"a\":1}", "", &holder);
        QCOMPARE(block->copyButton()->text(), QStringLiteral("Copy"));
        block->copy();
        // The copy is the text as displayed, with its line breaks, and not the source that was
        // passed in.
        QCOMPARE(clipboard.text, std::optional<QString>("{\n  \"a\": 1\n}"));
        QCOMPARE(block->copyButton()->text(), QStringLiteral("Copied"));
        // New code has not been copied yet, so the button goes back to its first label.
        block->setCode("x");
        QCOMPARE(block->copyButton()->text(), QStringLiteral("Copy"));
    }

    void flowRowLines()
    {
        const QList<QSizeF> three{{50, 20}, {50, 20}, {50, 20}};
        // Spacing 6, least line height 28, width 110. Two items take 50 + 6 + 50 = 106 and fit; a
        // third would need 162 and starts a new line. The items are 20 tall, so the least height
        // applies.
        const auto lines = QelFlowRow::makeLines(three, 6, 28, 110);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].indices, (QList<int>{0, 1}));
        QCOMPARE(lines[0].width, 106.0);
        QCOMPARE(lines[0].height, 28.0);
        QCOMPARE(lines[1].indices, QList<int>{2});
        // An item wider than the row makes a line of its own.
        QCOMPARE(QelFlowRow::makeLines({{200, 10}, {10, 10}}, 6, 0, 100).size(), 2);
        // 28 + 6 + 30 = 64: the spacing goes between the lines, not after the last.
        QCOMPARE(QelFlowRow::totalHeight({{{0}, 10, 28}, {{1}, 10, 30}}, 6, 0), 64.0);
        // A row without items still keeps the least height of one line.
        QCOMPARE(QelFlowRow::totalHeight({}, 6, 28), 28.0);
    }

    void flexColumns()
    {
        // The first column takes half of the full 600, the second its fixed 120, and the third
        // what is left after two gaps of 8: 600 - 300 - 120 - 16 = 164.
        QCOMPARE(QelFlexColumns::columnWidths({}, {std::nullopt, 120.0}, {0.5, std::nullopt}, 8, 3, 600),
                 (QList<qreal>{300, 120, 164}));
    }

    void flexColumnsKeepTheirMinimums_data()
    {
        QTest::addColumn<QList<qreal>>("widths");
        QTest::addColumn<QList<qreal>>("minimums");
        QTest::addColumn<QList<qreal>>("raised");
        QTest::addRow("all above") << QList<qreal>{300, 400} << QList<qreal>{100, 200} << QList<qreal>{300, 400};
        // The second column lacks 460 - 365 = 95, which the first gives up: 330 - 95 = 235, still
        // above its minimum of 150.
        QTest::addRow("one below, room beside") << QList<qreal>{330, 365} << QList<qreal>{150, 460}
                                                << QList<qreal>{235, 460};
        // The first column lacks 100. The others have 200 and 100 to spare, so they give two
        // thirds and one third of it: 300 - 66.67 and 300 - 33.33.
        QTest::addRow("taken in proportion to the room") << QList<qreal>{100, 300, 300} << QList<qreal>{200, 100, 200}
                                                         << QList<qreal>{200, 233.33, 266.67};
        // The minimums add up to 650 but there are 600. The first column drops to its minimum and
        // the second gets the remaining 350, so the total width stays the same.
        QTest::addRow("not enough room") << QList<qreal>{300, 300} << QList<qreal>{250, 400}
                                         << QList<qreal>{250, 350};
    }
    void flexColumnsKeepTheirMinimums()
    {
        QFETCH(QList<qreal>, widths);
        QFETCH(QList<qreal>, minimums);
        QFETCH(QList<qreal>, raised);
        const QList<qreal> result = QelFlexColumns::raisedToMinimums(widths, minimums);
        QCOMPARE(result.size(), raised.size());
        // The expected widths are rounded to two decimals, so an exact comparison would fail on
        // the thirds.
        for (int i = 0; i < result.size(); ++i)
            QVERIFY2(std::abs(result[i] - raised[i]) < 0.01, qPrintable(QString::number(result[i])));
    }

    void kvListCopiesWholeValue()
    {
        FakeClipboard clipboard;
        QWidget holder;
        QelEnvironment::set<QelClipboardKey>(&holder, &clipboard);
        const QString longValue(2500, u'v');
        // Sections and gaps count as rows, so rowAt(1) is "Long", rowAt(3) "Alias" and rowAt(4)
        // "Fixed". "Alias" shows "y" but carries "x" as the text to copy, and "Fixed" may not be
        // copied.
        auto *list = new QelKVList({QelKV::section("Token"), QelKV::row("Long", longValue), QelKV::gap(),
                                    QelKV::row("Alias", "y", false, std::nullopt, true, QString("x")),
                                    QelKV::row("Fixed", "z", false, std::nullopt, false)},
                                   120, true, &holder);
        holder.show();
        QCOMPARE(list->rowAt(1)->copyGlyph(), QStringLiteral("copy"));
        QCOMPARE(list->rowAt(4)->copyGlyph(), QString());
        QCOMPARE(list->rowAt(4)->accessibleDescription(), QString());
        list->rowAt(1)->performCopy();
        // The value must arrive whole, however much of it the row has room to show.
        QCOMPARE(clipboard.text->size(), 2500);
        QCOMPARE(list->rowAt(1)->copyGlyph(), QStringLiteral("copied"));
        list->rowAt(3)->performCopy();
        QCOMPARE(clipboard.text, std::optional<QString>("x"));
        // Copying from another row takes the mark off this one, so it points to what the clipboard
        // holds now.
        QCOMPARE(list->rowAt(1)->copyGlyph(), QStringLiteral("copy"));
        QCOMPARE(list->rowAt(3)->copyGlyph(), QStringLiteral("copied"));
        // On a row that may not be copied this does nothing, so the clipboard keeps the "x" from
        // before.
        list->rowAt(4)->performCopy();
        QCOMPARE(clipboard.text, std::optional<QString>("x"));
    }

    void toneRangesAndTints()
    {
        const auto red = toneRanges("a\nb", QelCodeLine::Plain{QelTone::Red});
        // Ranges are counted over the whole text, one range per line and without the line break:
        // "b" starts at 2, after "a" and the break.
        QCOMPARE(red.size(), 2);
        QCOMPARE(red[0].location, 0);
        QCOMPARE(red[1].location, 2);
        QCOMPARE(red[1].length, 1);
        // Ink needs no range of its own.
        QVERIFY(toneRanges("a\nb", QelCodeLine::Plain{QelTone::Ink}).isEmpty());
        const auto example = toneRanges("{}\n// note", QelCodeLine::ExampleJson{});
        // The comment starts after "{}" and the line break, at 3, and "// note" is 7 characters
        // long.
        QVERIFY(std::any_of(example.begin(), example.end(), [](const QelHighlight &h) {
            return h.location == 3 && h.length == 7 && h.foreground == QelTone(QelTone::Dim3);
        }));
        // A text this long gets no ranges at all.
        QVERIFY(toneRanges(QString(200001, u'a'), QelCodeLine::Plain{QelTone::Red}).isEmpty());

        QelSelectableCode code(jsonLines("1\n2\n3\n4"), {}, true);
        // Tints are keyed by line index from 0, the colours of line numbers by line number from 1.
        // Error on index 0 and hit on index 3 therefore colour numbers 1 and 4, while added and
        // deleted lines leave theirs alone.
        applyLineTints({{0, QelLineTint::error}, {1, QelLineTint::add}, {2, QelLineTint::deleted}, {3, QelLineTint::hit}}, code);
        QCOMPARE(code.lineTints().size(), 4);
        QCOMPARE(code.lineNumberColors().keys().size(), 2);
        QVERIFY(code.lineNumberColors().contains(1) && code.lineNumberColors().contains(4));
        // An empty set clears both the tints and the number colours of the call before.
        applyLineTints({}, code);
        QVERIFY(code.lineTints().isEmpty() && code.lineNumberColors().isEmpty());
    }

    void selectableCodeFindAndRebuild()
    {
        QelSelectableCode code(QelCodeLine::lines("abab AB", QelCodeLine::Plain{QelTone::Ink}), {}, true);
        int reported = -1;
        code.setOnFindCount([&](int count) { reported = count; });
        // The search ignores case and finds matches at 0, 2 and 5. An index outside the range is
        // held to the nearest end, not wrapped: 7 gives 2, where wrapping would give 1, and -4
        // gives 0.
        code.setFind("ab", 7);
        QCOMPARE(code.findCount(), 3);
        QCOMPARE(code.currentMatch(), std::optional(2));
        // The count may reach the callback after setFind() has returned, so it is waited for,
        // while findCount() is right at once.
        QTRY_COMPARE(reported, 3);
        code.setFind("ab", -4);
        QCOMPARE(code.currentMatch(), std::optional(0));
        code.setFind("", 0);
        QCOMPARE(code.findCount(), 0);
        QTRY_COMPARE(reported, 0);

        // Setting equal lines again must not rebuild the document.
        const int rebuilds = code.rebuildCount();
        code.setLines(code.lines());
        QCOMPARE(code.rebuildCount(), rebuilds);
        // 4001 lines are past the colouring limit; 4000 are not.
        const QelCodeLine::Kind red = QelCodeLine::Plain{QelTone::Red};
        // 3999 breaks make 4000 lines; the next check has one more. The one after it has a single
        // line, so there it is the length that stops the colouring.
        QVERIFY(!QelSelectableCode::colourRuns(QelCodeLine::lines(QString("x\n").repeated(3999) + "x", red), 12).isEmpty());
        QVERIFY(QelSelectableCode::colourRuns(QelCodeLine::lines(QString("x\n").repeated(4000) + "x", red), 12).isEmpty());
        QVERIFY(QelSelectableCode::colourRuns(QelCodeLine::lines(QString(200001, u'x'), red), 12).isEmpty());
        QVERIFY(!QelSelectableCode::colourRuns(QelCodeLine::lines("x\ny", QelCodeLine::Plain{QelTone::Red}), 12).isEmpty());
        // The token's text differs from the line's, so its positions would be wrong; such a line
        // is left uncoloured.
        QelCodeLine wrong{1, "abc", QelCodeLine::Tokens{{{"xyz", QelTone::Red}}}};
        QVERIFY(QelSelectableCode::colourRuns({wrong}, 12).isEmpty());

        // Content-sized code measures once per width.
        QelSelectableCode block(jsonLines("{}"), {12.5, 20, 44, 14, {}, 0, 10, 10}, false);
        const int first = block.heightForWidth(300);
        QCOMPARE(block.heightForWidth(300), first);
        QCOMPARE(block.measureCount(), 1);
        // One line of 20 with 10 above and 10 below is the least the block can need.
        QVERIFY(first >= 10 + 20 + 10);
        block.setLines(jsonLines("{}\n[]"));
        block.heightForWidth(300);
        // The width is the same as before, so the second measurement comes from the new lines.
        QCOMPARE(block.measureCount(), 2);
    }

    void barsAndPages()
    {
        QelQueryBar regular(false);
        QelQueryBar ribbon(true);
        QCOMPARE(regular.height(), 48);
        QCOMPARE(ribbon.height(), 61);
        // The ribbon bar sets this on itself, so controls placed in it can tell where they are.
        QVERIFY(QelEnvironment::find<QelRibbonKey>(&ribbon));
        QelQueryBarPage barPage(true);
        barPage.bar()->addControl(new QelQueryField("Query", "search", 28), 1);
        barPage.setContent(new QWidget);
        barPage.resize(400, 300);
        barPage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&barPage));
        QCOMPARE(barPage.bar()->height(), 61);
        // The content gets the rest of the page: 300 less the bar's 61 leaves about 239.
        QVERIFY(barPage.content()->height() > 200);

        QWidget ribbonHolder;
        QelEnvironment::set<QelRibbonKey>(&ribbonHolder, true);
        auto *separator = new QelBarSeparator(&ribbonHolder);
        QCOMPARE(separator->sizeHint(), QSize(9, 30));
        // Without a ribbon above it the separator is shorter, 18 instead of 30.
        QCOMPARE(QelBarSeparator().sizeHint(), QSize(9, 18));
        QelMoreMenu more("More actions");
        QCOMPARE(more.sizeHint(), QSize(28, 26));
        QCOMPARE(more.toolTip(), QStringLiteral("More actions"));

        QelToolPage page;
        page.addToolbarItem(new QelBarIcon("search", "Search", "Search"));
        page.setContent(new QWidget);
        page.resize(600, 300);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // 44 is a line of 28 with 8 above and below.
        QCOMPARE(page.toolbarRow()->height(), 44);
        // Nothing above this page offers shell actions, so it has none.
        QVERIFY(!page.shellActions());

        // An inline page keeps its items alive: a status line in it still posts.
        QWidget card;
        auto *issue = new QelInputIssue(&card);
        QelEnvironment::set<QelInputIssueKey>(&card, issue);
        auto *inlinePage = new QelToolPage(28, true, &card);
        inlinePage->addToolbarItem(new QelStatus("Valid", DesignSystem::CraftelColor::tertiaryText));
        card.show();
        QCOMPARE(issue->status(), std::optional<QString>("Valid"));
        // The items live in a container of no size instead of a tool bar row, which keeps the
        // status alive without taking room.
        QCOMPARE(inlinePage->toolbarItems()->size(), QSize(0, 0));
        QVERIFY(!inlinePage->toolbarRow());

        QelPopupChip chip("Format", std::nullopt, false);
        // Option 1 is the chosen one, so "B" carries an icon and "A" does not.
        qelFillPopupOptions(chip.menu(), {"A", "B"}, 1, {});
        QCOMPARE(chip.menu()->actions().size(), 2);
        QVERIFY(chip.menu()->actions()[0]->icon().isNull());
        QVERIFY(!chip.menu()->actions()[1]->icon().isNull());
        // One help text is given for two icons. The first segment uses it; the second has none and
        // is labelled with the library name of its icon.
        QelSegmented *segI = qelSegI({"search", "copy"}, {"Find"}, 0, {});
        QCOMPARE(segI->items()[0].help, std::optional<QString>("Find"));
        QCOMPARE(segI->items()[1].label, DesignSystem::LibraryIcon::libraryName("copy"));
        // Built without a parent, so the test has to delete it.
        delete segI;
    }

    void shellActions()
    {
        QWidget shell;
        int made = 0;
        // The environment holds a function and not a widget, because each place that shows the
        // actions needs its own copy. The counter tells how many were made.
        QelEnvironment::set<QelShellActionsKey>(&shell, [&made](QWidget *parent) {
            ++made;
            return new QelMoreMenu("More actions", parent);
        });
        auto *page = new QelToolPage(36, false, &shell);
        (new QVBoxLayout(&shell))->addWidget(page);
        // Without margins the page is as wide as the shell, so the widths set below apply to the
        // page itself.
        shell.layout()->setContentsMargins(0, 0, 0, 0);
        page->addToolbarItem(new QelBarIcon("search", "Search", "Search"));
        auto *trailing = new QWidget;
        auto *row = new QHBoxLayout(trailing);
        row->addWidget(new QelShellActionsSlot);
        row->addWidget(new QelShellActionsSlot); // two slots still give one bar
        auto *withSlot = new QelCardHeader("Output", 0, trailing);
        auto *withoutSlot = new QelCardHeader("Input", 0, nullptr);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->addWidget(withSlot);
        column->addWidget(withoutSlot);
        page->setContent(content);
        shell.resize(700, 400);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QVERIFY(page->shellActions());
        QCOMPARE(page->toolbarRow()->height(), 52); // a 36-point line and 8 above and below
        QVERIFY(withSlot->hasShellSlot());
        QVERIFY(withSlot->shellActions());
        QVERIFY(!withoutSlot->shellActions());
        // One for the page's tool bar and one for the header with slots; the header without a slot
        // asks for none.
        QCOMPARE(made, 2);

        // A tool bar too wide for the page wraps; the shell's actions stay at the right end.
        for (int i = 0; i < 12; ++i)
            page->addToolbarItem(new QelPopupChip(QStringLiteral("Option %1").arg(i), std::nullopt, false));
        shell.resize(500, 400);
        QTest::qWait(20);
        // On top of the single line's 52 there must be at least two more lines at 42 each, 136 in
        // all.
        QVERIFY2(page->toolbarRow()->height() >= 52 + 2 * 42, qPrintable(QString::number(page->toolbarRow()->height())));
        QVERIFY(page->shellActions()->geometry().right() > page->toolbarItems()->geometry().right());
        // The chips are found in the order they were added, so this is the one on the last line;
        // its bottom edge shows whether that line is cut off.
        const QWidget *last = page->toolbarItems()->findChildren<QelPopupChip *>().last();
        QVERIFY(last->geometry().bottom() <= page->toolbarItems()->height());
    }

    void renderPage_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    void renderPage()
    {
        QFETCH(bool, dark);
        auto &appearance = DesignSystem::CraftelAppearance::instance();
        // The appearance belongs to the whole application. It is set before the page is built,
        // since resolve() below turns the surface colour into a fixed one for the palette.
        appearance.setChoice(dark ? DesignSystem::CraftelAppearanceChoice::dark : DesignSystem::CraftelAppearanceChoice::light);

        QelToolPage page;
        page.setAutoFillBackground(true);
        QPalette background = page.palette();
        background.setColor(QPalette::Window, DesignSystem::CraftelColor::surface.resolve());
        page.setPalette(background);
        auto *icon = new QelBarIcon("search", "Search", "Search");
        icon->setOn(true);
        page.addToolbarItem(icon);
        page.addToolbarItem(new QelBarIcon("copy", "Copy", "Copy"));
        page.addToolbarItem(new QelBarSeparator);
        auto *chip = new QelPopupChip("JSON", QString("tune"), true);
        page.addToolbarItem(chip);
        page.addToolbarItem(new QelPopupChip("Indent", std::nullopt, false));
        page.addToolbarItem(qelSegT({"Tree", "Table", "Raw"}, 1, {}));
        auto *query = new QelQueryField("Filter rows", "search", 28);
        query->setFixedFieldWidth(180);
        page.addToolbarItem(query);
        page.addToolbarItem(new QelMoreMenu("More actions"));

        auto *content = new QWidget;
        auto *columns = new QHBoxLayout(content);
        auto *left = new QVBoxLayout;
        auto *right = new QVBoxLayout;
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);
        auto *table = new QelDataTable(QelTableColumn::columns("60px minmax(0,1fr) 90px", {"Line", "Message", "Size"}, {0}, {2}), 30, true);
        QList<QelTableRow> rows;
        // Far more rows than the table has room for. The size column stays in int range, as i * 37
        // is below 3.7 million before the remainder is taken.
        for (int i = 0; i < 100000; ++i)
            rows.append({i, {QString::number(i + 1), QStringLiteral("Request %1 finished with a long message that is cut").arg(i), QString::number(i * 37 % 1000)}});
        table->setRows(rows);
        table->setSelectable(true);
        // Ids start at 0 and the printed numbers at 1, so this selects the row numbered 3.
        table->setSelectedId(2);
        table->setMinimumHeight(190);
        left->addWidget(table);
        auto *badges = new QHBoxLayout;
        // The kind's value picks the text, so the five texts must stay in the order of the kinds;
        // a further kind needs a further text or the index runs past the list.
        for (QelBadge::Kind kind : QelBadge::allKinds)
            badges->addWidget(new QelBadge(QStringList{"OK", "ERR", "WARN", "INFO", "12"}[int(kind)], kind));
        badges->addStretch(1);
        left->addLayout(badges);
        left->addWidget(new QelKVList({QelKV::section("CLAIMS"), QelKV::row("Issuer", "https://auth.example.com", true),
                                       QelKV::row("Expires", "2026-12-19 01:15"), QelKV::gap(),
                                       QelKV::row("Status", "valid", false, DesignSystem::CraftelColor::success)},
                                      110, true));
        left->addWidget(new QelKVRow("Secret", new QelMaskedValue("sk_live_51HxSecretValue", true, 8, 15), 110,
                                     QString("sk_live_51HxSecretValue")));
        auto *secret = new QelSecretField("API key", "key", std::nullopt, 15);
        secret->setText("hunter2");
        left->addWidget(secret);
        left->addWidget(inlineErrorRow(QString("Unexpected token } at line 3, column 5")));
        left->addStretch(1);
        // Tints count lines from 0, so the hit falls on "name" and the error on "ok".
        auto *code = new QelCodeView(jsonLines("{\n  \"name\": \"quillbox\",\n  \"count\": 52,\n  \"ok\": true\n}"),
                                     {{1, QelLineTint::hit}, {3, QelLineTint::error}});
        code->setMinimumHeight(150);
        right->addWidget(code);
        // One source with most kinds of block, so headings, items, a quotation, a rule, a table
        // and code can be looked at together in the picture.
        right->addWidget(new QelMarkdownBlocks(
            "## Notes\nSome *emphasis*, **strong**, `code` and a [link](https://example.com).\n- [x] done item\n  - nested\n1. first\n> quoted\n---\n| Key | Value |\n|---|--:|\n| a | 1 |\n```json\n{\"a\":1}\n```",
            13));
        right->addStretch(1);
        page.setContent(content);
        page.resize(1100, 760);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QImage image = page.grab().toImage();
        QVERIFY(!image.isNull());
        // The name differs by appearance, so the dark run does not overwrite the light picture.
        const QString path = QDir::temp().filePath(QStringLiteral("quillbox-widgets-%1.png").arg(dark ? "dark" : "light"));
        QVERIFY(image.save(path));
        // The page background follows the appearance.
        const QColor corner = image.pixelColor(image.width() - 3, image.height() - 3);
        // Lightness runs from 0 to 255; below 128 counts as dark, and that has to agree with the
        // row's flag.
        QCOMPARE(corner.lightness() < 128, dark);
        // The setting outlives this test, so it is put back to light.
        appearance.setChoice(DesignSystem::CraftelAppearanceChoice::light);
    }
};

// Starts the tests with an application object, which widgets need. The class is declared in a
// source file, so its moc output has to be included here.
QTEST_MAIN(TestQelWidgets)
#include "tst_qelwidgets.moc"
