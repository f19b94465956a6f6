/*
 * Tests the text view that shows a result, marks the matches of a query and lets the user select.
 * Everything goes in through one value passed to apply(), and the view has to work out what
 * changed: nothing, the current match, the query, or the text and font. Counters for updates,
 * resets and layouts show how much work each change caused, while backgroundAt reads the marks
 * actually set. Short texts are marked by the time apply() returns; long ones are searched in the
 * background, so those checks poll until the view stops searching.
 */
#include "WorkspaceFeature/Paste/SelectableResultTextView.h"

#include "ScreenKit/QelPasteEnvironment.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

class tst_SelectableResultTextView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameValueDoesNoWork();
    void steppingTheCurrentMatch();
    void queryChangeKeepsTextAndSelection();
    void fontChangeResetsButKeepsSelection();
    void matchesAreCaselessAndCapped();
    void longTextIsSearchedOffTheMainThread();
    void currentMatchIsRevealed();
    void escapeAndPasteGoToTheOwner();
    void measuring();
    void styledRunsThatDoNotSpellTheTextAreIgnored();
};

namespace {

// The current occurrence counts from zero, and monospaced is always on, so a test that needs the
// other font changes the value afterwards.
SelectableResultTextView::Value valueOf(const QString &text, const QString &query = {},
                                        std::optional<int> current = std::nullopt)
{
    SelectableResultTextView::Value value;
    value.text = text;
    value.query = query;
    value.currentOccurrence = current;
    value.monospaced = true;
    return value;
}

// The background colour painted at a text offset, if any.
QColor backgroundAt(const SelectableResultTextView &view, qsizetype offset)
{
    const QList<qsizetype> &starts = view.lineStarts();
    const int line = int(std::upper_bound(starts.cbegin(), starts.cend(), offset) - starts.cbegin()) - 1;
    const qsizetype column = offset - starts[line];
    QColor found;
    // There is no early exit, so where ranges overlap the last one decides. An offset without a
    // mark yields an invalid colour.
    for (const QTextLayout::FormatRange &range : view.lineFormats(line))
        if (column >= range.start && column < range.start + range.length && range.format.hasProperty(QTextFormat::BackgroundBrush))
            found = range.format.background().color();
    return found;
}

} // namespace

void tst_SelectableResultTextView::sameValueDoesNoWork()
{
    SelectableResultTextView view;
    view.apply(valueOf(u"a\nb"_s, u"a"_s, 0));
    // The count is read after the first apply, so only work done for the repeated value would
    // raise it.
    const int updates = view.updateCount();
    view.apply(valueOf(u"a\nb"_s, u"a"_s, 0));
    QCOMPARE(view.updateCount(), updates);
}

void tst_SelectableResultTextView::steppingTheCurrentMatch()
{
    SelectableResultTextView view;
    const QString text = u"ab ab\nab\nab ab"_s;
    // The matches start at 0, 3, 6, 9 and 12, so occurrence 2 is at offset 6 and stepping to 3
    // moves the current mark to offset 9.
    view.apply(valueOf(text, u"ab"_s, 2));
    view.setSelectedRange(1, 3);
    const int resets = view.resetCount();
    const QColor yellow = backgroundAt(view, 0);
    const QColor orange = backgroundAt(view, 6);
    QVERIFY(yellow.isValid());
    QVERIFY(orange.isValid());
    QVERIFY(yellow != orange);
    view.apply(valueOf(text, u"ab"_s, 3));
    QCOMPARE(backgroundAt(view, 6), yellow);
    QCOMPARE(backgroundAt(view, 9), orange);
    QCOMPARE(backgroundAt(view, 12), yellow);
    // Stepping only recolours. A reset here would mean the text was set again, which would put the
    // selection at risk.
    QCOMPARE(view.resetCount(), resets);
    QCOMPARE(view.selectedRange(), (DesignSystem::NumberedTextView::Range{1, 3}));
}

void tst_SelectableResultTextView::queryChangeKeepsTextAndSelection()
{
    SelectableResultTextView view;
    view.apply(valueOf(u"alpha beta"_s, u"alpha"_s));
    view.setSelectedRange(2, 4);
    const int resets = view.resetCount();
    view.apply(valueOf(u"alpha beta"_s, u"beta"_s));
    QCOMPARE(view.resetCount(), resets);
    QVERIFY(!backgroundAt(view, 0).isValid());
    // Offset 6 is where "beta" starts; the old mark on "alpha" must be gone as well.
    QVERIFY(backgroundAt(view, 6).isValid());
    QCOMPARE(view.selectedRange(), (DesignSystem::NumberedTextView::Range{2, 4}));
}

void tst_SelectableResultTextView::fontChangeResetsButKeepsSelection()
{
    SelectableResultTextView view;
    view.apply(valueOf(u"one two one"_s, u"one"_s));
    // The second number is a length, not an end: start 4 and length 3 select "two".
    view.setSelectedRange(4, 3);
    const int resets = view.resetCount();
    const qreal monospacedRow = view.rowHeight();
    auto proportional = valueOf(u"one two one"_s, u"one"_s);
    proportional.monospaced = false;
    view.apply(proportional);
    // A new font calls for exactly one reset, after which both the selection and the marks must be
    // back in place.
    QCOMPARE(view.resetCount(), resets + 1);
    QVERIFY(!view.font().fixedPitch() || view.font() != QFont());
    QVERIFY(view.rowHeight() != monospacedRow);
    QCOMPARE(view.selectedRange(), (DesignSystem::NumberedTextView::Range{4, 3}));
    QVERIFY(backgroundAt(view, 8).isValid());
}

void tst_SelectableResultTextView::matchesAreCaselessAndCapped()
{
    SelectableResultTextView view;
    view.apply(valueOf(u"Éclair e\u0301 E"_s, u"e"_s));
    // Case and accents are ignored. The letter at 7 is followed by a separate accent mark, which
    // belongs to the match and makes its length 2.
    QCOMPARE(view.matchRanges(), (QList<PasteCodeDocument::Range>{{0, 1}, {7, 2}, {10, 1}}));
    view.apply(valueOf(QString(12'000, u'x'), u"X"_s));
    QCOMPARE(view.matchRanges().size(), SelectableResultTextView::matchLimit);
}

void tst_SelectableResultTextView::longTextIsSearchedOffTheMainThread()
{
    QStringList lines;
    // One line in every thousand holds "needle Other", which makes 40 of them; the other 39,960
    // hold "line", more than the match limit.
    for (int i = 0; i < 40'000; ++i)
        lines.append(i % 1'000 == 7 ? u"  needle Other %1"_s.arg(i) : u"  line %1"_s.arg(i));
    const QString text = lines.join(u'\n');
    QVERIFY(text.size() >= SelectableResultTextView::backgroundSearchMinimum);
    SelectableResultTextView view;
    view.apply(valueOf(text, u"needle"_s, 2));
    // A search that ends before its continuation is attached lands at once.
    if (view.isSearching())
        QVERIFY(view.matchRanges().isEmpty());
    // A newer query overtakes the search in flight: only its own occurrences land.
    view.apply(valueOf(text, u"oTHER"_s, 3));
    QTRY_VERIFY(!view.isSearching());
    // The expected ranges come from calling the search directly on the whole text, so the
    // background result must be identical to them.
    const QList<PasteCodeDocument::Range> expected = PasteCodeDocument::caselessOccurrences(text, u"oTHER", SelectableResultTextView::matchLimit);
    QCOMPARE(expected.size(), 40);
    QCOMPARE(view.matchRanges(), expected);
    QCOMPARE(backgroundAt(view, expected[3].start), QColor(0xFF9500));
    QCOMPARE(backgroundAt(view, expected[2].start), QColor(0xFFCC00));
    // "needle" belonged to the overtaken query, so nothing it found may leave a mark.
    QVERIFY(!backgroundAt(view, text.indexOf(u"needle")).isValid());
    // Stepping while nothing is searched marks at once.
    view.apply(valueOf(text, u"oTHER"_s, 2));
    // Only the current match changed, so the known ranges are used again and no new search starts.
    QVERIFY(!view.isSearching());
    QCOMPARE(backgroundAt(view, expected[2].start), QColor(0xFF9500));
    QCOMPARE(backgroundAt(view, expected[3].start), QColor(0xFFCC00));

    // Thousands of marks are set a share per turn; in the end every match is marked and
    // nothing else.
    view.apply(valueOf(text, u"LINE"_s, 7'000));
    QTRY_VERIFY(!view.matchRanges().isEmpty());
    // The ranges arrive together, but their marks may still be missing at this point, so the
    // colours are checked only after the next wait.
    const QList<PasteCodeDocument::Range> many = view.matchRanges();
    QCOMPARE(many.size(), SelectableResultTextView::matchLimit);
    QTRY_VERIFY(!view.isSearching());
    QCOMPARE(backgroundAt(view, many[7'000].start), QColor(0xFF9500));
    // Samples from both ends and from between, leaving out 7,000, which has the current match's
    // colour.
    for (const qsizetype at : {qsizetype(0), qsizetype(1), qsizetype(5'499), qsizetype(8'200), many.size() - 1})
        QCOMPARE(backgroundAt(view, many[at].start), QColor(0xFFCC00));
    // One past the character after the last match falls on the line's number, which must stay
    // unmarked.
    QVERIFY(!backgroundAt(view, many.back().start + many.back().length + 1).isValid());
    QVERIFY(!backgroundAt(view, expected[3].start).isValid());
}

void tst_SelectableResultTextView::currentMatchIsRevealed()
{
    QScrollArea outer;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *spacer = new QWidget;
    spacer->setMinimumHeight(900);
    layout->addWidget(spacer);
    auto *view = new SelectableResultTextView;
    view->setMaximumShownHeight(200);
    layout->addWidget(view);
    outer.setWidget(content);
    outer.setWidgetResizable(true);
    outer.resize(400, 300);
    outer.show();
    QStringList lines(400, u"line"_s);
    lines[350] = u"needle"_s;
    view->apply(valueOf(lines.join(u'\n'), u"needle"_s, 0));
    QTRY_VERIFY(view->verticalScrollBar()->value() > 300);
    // The match's row lies inside the outer scroll view's visible area.
    QTRY_VERIFY([&] {
        // Worked out again on each poll, because scrolling either area moves the row. The point is
        // mapped to the outer viewport before it is compared with that viewport's rectangle.
        const QRect row = view->offsetRect(view->matchRanges().front().start);
        const QPoint at = view->viewport()->mapTo(outer.viewport(), row.center());
        return outer.viewport()->rect().contains(at);
    }());
}

void tst_SelectableResultTextView::escapeAndPasteGoToTheOwner()
{
    QWidget card;
    int cardEscapes = 0;
    DesktopWorkspace::QelEnvironment::set<DesktopWorkspace::PasteEscapeKey>(&card, [&] { ++cardEscapes; });
    auto *view = new SelectableResultTextView(&card);
    int pastes = 0;
    auto value = valueOf(u"text"_s);
    value.onPaste = [&] { ++pastes; };
    view->apply(value);
    // With no handler in its value, the view passes Escape to the one found in the environment,
    // here the card's.
    QTest::keyClick(view, Qt::Key_Escape);
    QCOMPARE(cardEscapes, 1);
    int ownEscapes = 0;
    value.onEscape = [&] { ++ownEscapes; };
    // The text is unchanged, yet the new handler must take effect; from then on it gets the key
    // and the card does not.
    view->apply(value);
    QTest::keyClick(view, Qt::Key_Escape);
    QCOMPARE(ownEscapes, 1);
    QCOMPARE(cardEscapes, 1);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pastes, 1);
    // Ctrl+V only calls the owner's handler; the shown text stays as it was.
    QCOMPARE(view->text(), u"text"_s);
}

void tst_SelectableResultTextView::measuring()
{
    SelectableResultTextView view;
    view.apply(valueOf(u"short\nlines\nhere"_s));
    const int layouts = view.layoutCount();
    const QSizeF fast = view.measuredSize(true, 400);
    QCOMPARE(view.layoutCount(), layouts); // plain monospaced lines that fit are counted, not laid out
    // Three lines give three row heights, rounded up, with 20 as the least height.
    QCOMPARE(fast.height(), std::max<qreal>(20, std::ceil(3 * view.rowHeight())));
    view.measuredSize(true, 400);
    // Only this call lays anything out: the repeated wrapped measure above it adds nothing to the
    // count.
    view.measuredSize(false, 10);
    QCOMPARE(view.layoutCount(), layouts + 1);
    view.measuredSize(false, 99);
    QCOMPARE(view.layoutCount(), layouts + 1); // one entry serves every width without wrapping
    auto long_ = valueOf(QString(300, u'w') + u" end"_s);
    view.apply(long_);
    // A single long line wraps into more rows at 200 than at 4,000, so the narrow height must be
    // the greater.
    const qreal narrow = view.measuredSize(true, 200).height();
    const qreal wide = view.measuredSize(true, 4000).height();
    QVERIFY(narrow > wide);
    // Asks for twenty more widths in between; the height for 200 must come out the same
    // afterwards, whether remembered or measured again.
    for (int width = 100; width < 120; ++width)
        view.measuredSize(true, width);
    QVERIFY(view.measuredSize(true, 200).height() == narrow);
}

void tst_SelectableResultTextView::styledRunsThatDoNotSpellTheTextAreIgnored()
{
    SelectableResultTextView view;
    auto value = valueOf(u"{}"_s);
    // Both strings are two characters long, so comparing lengths would not reveal the mismatch;
    // the characters themselves have to agree.
    value.styledText = PasteStyledText{u"[]"_s, {{0, 2, PasteTone::punct}}, {}};
    view.apply(value);
    QVERIFY(view.lineFormats(0).isEmpty());
}

QTEST_MAIN(tst_SelectableResultTextView)
#include "tst_SelectableResultTextView.moc"
