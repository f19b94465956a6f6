/*
 * Checks a Markdown preview widget from outside: each test parses source into a document, builds a
 * preview over it and inspects the child widgets or the counters it reports. Rows are found by
 * object name, made from the preview's prefix and a zero-based block number, so the helpers below
 * serve every kind of block. Covered are paging, search, the current match, link opening, row
 * copying and block styling. Clipboard and URL handlers are shared by the whole process, so those
 * tests read or restore them on the spot.
 */
#include "WorkspaceFeature/Paste/MarkdownPreview.h"
#include "WorkspaceFeature/Paste/PasteRoundedFill.h"
#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"
#include "WorkspaceFeature/Paste/PasteValueTableView.h"

#include "DesignSystem/CraftelFont.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// The blank line between the texts makes each one a block of its own, so text(i) ends up as block
// i.
QString paragraphs(int count, const std::function<QString(int)> &text)
{
    QStringList blocks;
    for (int i = 0; i < count; ++i)
        blocks.append(text(i));
    return blocks.join(u"\n\n"_s);
}

// Gives null for a block that has no row yet; the paging test relies on this to prove that block
// 100 is still held back.
QWidget *row(const MarkdownPreview &preview, qint64 block)
{
    return preview.findChild<QWidget *>(MarkdownPreview::rowID(u"Preview"_s, block));
}

QLabel *textOf(const MarkdownPreview &preview, qint64 block)
{
    QWidget *at = row(preview, block);
    return at ? at->findChild<QLabel *>(u"paste.markdown.text"_s) : nullptr;
}

// The row is dereferenced unchecked, so ask only about blocks already within the limit. A row
// counts as marked when its fill holds a value.
bool marked(const MarkdownPreview &preview, qint64 block)
{
    return static_cast<PasteRoundedFill *>(row(preview, block))->fill().has_value();
}

// Expected sizes go through the same font factory as the design system's, so comparisons hold
// whatever the screen's pixel to point ratio.
qreal pointsOf(qreal pixels)
{
    return DesignSystem::CraftelFont::system(pixels).pointSizeF();
}

// Sends the row an Enter event before looking for its button, as a pointer moving in would. A
// failed check in here returns from this helper only, not from the calling test.
void copyRow(const MarkdownPreview &preview, qint64 block)
{
    QWidget *at = row(preview, block);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(at, &enter);
    // Only direct children count, so a copy button nested deeper in the row's content, such as in
    // a table, is not picked; value(0) gives null when there is none.
    auto *button = at->findChildren<PasteRowCopyButton *>(Qt::FindDirectChildrenOnly).value(0);
    QVERIFY(button);
    QCOMPARE(button->toolTip(), u"Copy row"_s);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Catches what the preview hands to the system to open.
class LinkCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    // QDesktopServices calls this by its name as a string, so it must stay a slot named "open"
    // taking a QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

class tst_MarkdownPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesOfAHundred();
    void queryNarrowsAndCounts_data();
    void queryNarrowsAndCounts();
    void currentMatchIsShown();
    void matchesArePainted();
    void linksOpenOnlyForTheWeb_data();
    void linksOpenOnlyForTheWeb();
    void copyRowCopiesTheSource();
    void blockLooks();
};

void tst_MarkdownPreview::pagesOfAHundred()
{
    const MarkdownDocument document(paragraphs(250, [](int i) { return u"Block %1"_s.arg(i); }));
    QCOMPARE(document.blocks.size(), 250);
    MarkdownPreview preview(document, u"Preview"_s, QString(), std::nullopt);
    auto *more = preview.findChild<QPushButton *>(u"paste.markdown.more"_s);
    QCOMPARE(preview.rowCount(), 100);
    QVERIFY(row(preview, 99) && !row(preview, 100));
    QCOMPARE(more->text(), u"More (100/250 blocks)"_s);
    QVERIFY(more->isVisibleTo(&preview));
    more->click();
    QCOMPARE(preview.rowCount(), 200);
    QCOMPARE(more->text(), u"More (200/250 blocks)"_s);
    more->click();
    QCOMPARE(preview.rowCount(), 250);
    QVERIFY(!more->isVisibleTo(&preview));
}

void tst_MarkdownPreview::queryNarrowsAndCounts_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("visible");
    QTest::addColumn<QString>("more");
    // Every other block says "needle"; every fifth says "Café".
    QTest::newRow("ascii") << u"NEEDLE"_s << 125 << u"More (100/125 blocks)"_s;
    QTest::newRow("accented capital finds the bare lower case") << u"CAFÉ"_s << 50 << QString();
    QTest::newRow("bare finds the accented") << u"cafe"_s << 50 << QString();
    QTest::newRow("none") << u"absent"_s << 0 << QString();
}

void tst_MarkdownPreview::queryNarrowsAndCounts()
{
    QFETCH(QString, query);
    QFETCH(int, visible);
    QFETCH(QString, more);
    const MarkdownDocument document(paragraphs(250, [](int i) {
        // Odd numbers get "needle", 125 of the 250; multiples of five get the cafe suffix, 50 of
        // them. Block 5 has both, block 0 only the suffix.
        return (i % 2 ? u"needle %1"_s : u"hay %1"_s).arg(i) + (i % 5 ? QString() : u" at the cafe"_s);
    }));
    MarkdownPreview preview(document, u"Preview"_s, query, std::nullopt);
    QCOMPARE(preview.visibleCount(), visible);
    // Matches are paged like the whole document: 125 matches give 100 rows, while 50 or 0 fit on
    // the first page and leave the title empty.
    QCOMPARE(preview.rowCount(), std::min(visible, 100));
    QCOMPARE(preview.moreTitle(), more);
}

void tst_MarkdownPreview::currentMatchIsShown()
{
    const MarkdownDocument document(paragraphs(250, [](int i) { return u"Block %1"_s.arg(i); }));
    // Block numbers start at zero, so 179 is the 180th block.
    const QString anchor180 = MarkdownPreview::rowID(u"Preview"_s, 179);
    // The anchor the view starts with shows nothing more.
    MarkdownPreview started(document, u"Preview"_s, QString(), anchor180);
    started.setCurrent(anchor180);
    QCOMPARE(started.limit(), 100);

    MarkdownPreview preview(document, u"Preview"_s, QString(), std::nullopt);
    // An anchor with another preview's prefix is ignored, even though its row number would fit
    // here.
    preview.setCurrent(u"Other#row179"_s);
    QCOMPARE(preview.limit(), 100);
    preview.setCurrent(anchor180);
    // The limit grows just far enough to include the match, to 180, and not to the next full
    // hundred.
    QCOMPARE(preview.limit(), 180);
    QCOMPARE(preview.rowCount(), 180);
    QCOMPARE(preview.moreTitle(), u"More (180/250 blocks)"_s);
    QVERIFY(marked(preview, 179));
    QVERIFY(!marked(preview, 178));
    // Leaving the match, or going back up, never takes rows away.
    preview.setCurrent(std::nullopt);
    QVERIFY(!marked(preview, 179));
    preview.setCurrent(MarkdownPreview::rowID(u"Preview"_s, 3));
    QCOMPARE(preview.limit(), 180);
    QVERIFY(marked(preview, 3));
}

void tst_MarkdownPreview::matchesArePainted()
{
    const MarkdownInlineText text = MarkdownInline::parse(u"A **Café** and a cafe [link](https://cafe.example)"_s);
    const QString html = MarkdownPreview::inlineHTML(text, u"cafe"_s);
    // Case and accents are ignored, so "Café" and "cafe" both count; the "cafe" in the link's
    // target does not, which makes two and not three.
    QCOMPARE(html.count(u"background-color"_s), 2);
    QVERIFY(html.contains(u"<b><span style=\"background-color:"_s));
    // Found only in the link's target: the block stays, nothing is painted.
    const MarkdownDocument document(u"See [the notes](https://example.test/zebra) here"_s);
    MarkdownPreview preview(document, u"Preview"_s, u"zebra"_s, std::nullopt);
    QCOMPARE(preview.visibleCount(), 1);
    QVERIFY(!textOf(preview, 0)->text().contains(u"background-color"_s));
    // At most so many matches are painted per block.
    const MarkdownInlineText many{QString(6000, u'a'), {}};
    // The 6000 single-letter matches have to outnumber highlightLimit, or the cap would not be
    // what sets the count.
    QCOMPARE(MarkdownPreview::inlineHTML(many, u"a"_s).count(u"background-color"_s), MarkdownPreview::highlightLimit);
}

void tst_MarkdownPreview::linksOpenOnlyForTheWeb_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https in capitals") << u"HTTPS://example.test/a"_s << true;
    QTest::newRow("http") << u"http://example.test"_s << true;
    QTest::newRow("mailto") << u"mailto:someone@example.test"_s << true;
    QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("ftp") << u"ftp://example.test"_s << false;
    QTest::newRow("no scheme") << u"notes.md"_s << false;
}

void tst_MarkdownPreview::linksOpenOnlyForTheWeb()
{
    QFETCH(QString, link);
    QFETCH(bool, opens);
    QCOMPARE(MarkdownPreview::opensLink(link), opens);
    LinkCatcher catcher;
    // The refused schemes are caught too, so a file or ftp link opened by mistake would be counted
    // here instead of launching something on the machine.
    for (const QString &scheme : {u"https"_s, u"http"_s, u"mailto"_s, u"file"_s, u"ftp"_s})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    const MarkdownDocument document(u"A [link]("_s + link + u")"_s);
    MarkdownPreview preview(document, u"Preview"_s, QString(), std::nullopt);
    QLabel *label = textOf(preview, 0);
    // Refused links are still drawn as anchors; the decision falls when one is activated.
    QVERIFY(label->text().contains(u"<a href"_s));
    // Emitting the label's signal stands in for a click, with no need to know where the link is
    // laid out.
    Q_EMIT label->linkActivated(link);
    QCOMPARE(catcher.opened.size(), opens ? 1 : 0);
    // The catcher lives on this function's stack, so the handlers must be removed before it goes.
    for (const QString &scheme : {u"https"_s, u"http"_s, u"mailto"_s, u"file"_s, u"ftp"_s})
        QDesktopServices::unsetUrlHandler(scheme);
}

void tst_MarkdownPreview::copyRowCopiesTheSource()
{
    const QString table = u"| a | b |\n|---|---|\n| 1 | 2 |"_s;
    const MarkdownDocument document(u"- **bold** item\n\n"_s + table);
    MarkdownPreview preview(document, u"Preview"_s, QString(), std::nullopt);
    copyRow(preview, 0);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"- **bold** item"_s);
    copyRow(preview, 1);
    // The table's Markdown comes back exactly, pipes and divider line included, although the row
    // shows it in a table view.
    QCOMPARE(QGuiApplication::clipboard()->text(), table);
    QVERIFY(row(preview, 1)->findChild<PasteValueTableView *>());
}

void tst_MarkdownPreview::blockLooks()
{
    // Blocks in order: three headings (0 to 2), the list item (3), the fence without a language
    // (4) and the json fence (5).
    const MarkdownDocument document(u"# One\n\n#### Four\n\n###### Six\n\n      - deep\n\n```\nplain code\n```\n\n```json\n{}\n```"_s);
    MarkdownPreview preview(document, u"Preview"_s, QString(), std::nullopt);
    QCOMPARE(textOf(preview, 0)->font().pointSizeF(), pointsOf(22));
    QCOMPARE(textOf(preview, 0)->font().weight(), QFont::Bold);
    QCOMPARE(textOf(preview, 1)->font().pointSizeF(), pointsOf(14));
    QCOMPARE(textOf(preview, 1)->font().weight(), QFont::DemiBold);
    // Levels four and six share one size, 14 pixels.
    QCOMPARE(textOf(preview, 2)->font().pointSizeF(), pointsOf(14));
    const auto &list = std::get<MarkdownDocument::List>(document.blocks[3].kind);
    // Six leading spaces make this item level 3, even with no parent items above it; std::get
    // throws if the block is not a list.
    QCOMPARE(list.level, 3);
    QWidget *item = textOf(preview, 3)->parentWidget();
    // The indent is the left margin of the layout around the label, not part of its text.
    QCOMPARE(item->layout()->contentsMargins().left(), 48);
    QVERIFY(!row(preview, 4)->findChild<QLabel *>(u"paste.markdown.language"_s));
    QCOMPARE(row(preview, 5)->findChild<QLabel *>(u"paste.markdown.language"_s)->text(), u"json"_s);
}

// Both Q_OBJECT classes are declared in this source file, so its moc output has to be included
// below them.
QTEST_MAIN(tst_MarkdownPreview)
#include "tst_MarkdownPreview.moc"
