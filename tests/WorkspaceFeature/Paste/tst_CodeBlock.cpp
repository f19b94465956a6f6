/*
 * Feeds values to a code block and checks what its text view and annotation rows then show. A
 * value carries the text, the way to colour it, annotations and callbacks, and setValue() decides
 * whether a new rendering is needed; buildCount() makes that decision visible. Short texts can be
 * checked straight after setValue(), while very long ones arrive later, so those tests poll. Every
 * test starts from an empty document store.
 */
#include "WorkspaceFeature/Paste/CodeBlock.h"

#include "DesignSystem/CraftelColor.h"
#include "Engines/Paste/PasteCodeDocument.h"
#include "Engines/Paste/PasteSample.h"
#include "WorkspaceFeature/Paste/PasteAnnotationRow.h"
#include "WorkspaceFeature/Paste/SelectableResultTextView.h"

#include <QDateTime>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <QToolButton>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

class tst_CodeBlock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before each test function and each data row, so no document stored by
    // an earlier test can be reused.
    void init() { PasteCodeDocument::clearStore(); }
    void annotationKey_data();
    void annotationKey();
    void annotationRowsNeedTextAndAnOpenAction();
    void tokensDecodeInPlaceOthersOpen();
    void sqlWinsOverJSON();
    void prose();
    void actionsAloneDoNotRebuild();
    void queryDuringALongRenderingIsTakenWhenItLands();
    void longTextIsShownPlain();
    void veryLongTextIsRenderedOnThePool();
};

namespace {

// Ranges are half open, and when several cover the column the last one wins. The colour is invalid
// if none covers it.
QColor colourAt(const SelectableResultTextView &view, int line, qsizetype column)
{
    QColor found;
    for (const QTextLayout::FormatRange &range : view.lineFormats(line))
        if (column >= range.start && column < range.start + range.length)
            found = range.format.foreground().color();
    return found;
}

QList<PasteAnnotationRow *> rows(const CodeBlock &block)
{
    return block.findChildren<PasteAnnotationRow *>();
}

} // namespace

void tst_CodeBlock::annotationKey_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("key");
    // The leading spaces are skipped and the text between the quotes is the key. The closing quote
    // must be followed directly by the colon, so the last row of this table, with a space between
    // them, gives an empty key.
    QTest::addRow("member") << u"   \"token\": \"eyJ\","_s << u"token"_s;
    QTest::addRow("no opening quote") << u"token: 1"_s << QString();
    QTest::addRow("no quote and colon") << u"\"token\" = 1"_s << QString();
    QTest::addRow("space before colon") << u"\"a\" : 1"_s << QString();
}

void tst_CodeBlock::annotationKey()
{
    QFETCH(QString, line);
    QFETCH(QString, key);
    QCOMPARE(CodeBlock::annotationKey(line), key);
}

void tst_CodeBlock::annotationRowsNeedTextAndAnOpenAction()
{
    CodeBlock block;
    CodeBlock::Value value;
    value.text = u"{\n  \"token\": \"x\"\n}"_s;
    value.json = true;
    // The 1 is a line index counted from zero, so it points at the token member and not at the
    // opening brace.
    value.annotations = {{1, u"A token"_s, u"x"_s}};
    block.setValue(value);
    // Without onOpen there would be nothing for a row's button to do, so no row is made.
    QVERIFY(rows(block).isEmpty());
    value.onOpen = [](const QString &) {};
    block.setValue(value);
    QCOMPARE(rows(block).size(), 1);
    // Ready-made lines replace the rendering of the text, and the annotation rows go away even
    // though the annotations are still set.
    value.lines = QList<PasteLine>{{u"a"_s}};
    block.setValue(value);
    QVERIFY(rows(block).isEmpty());
}

void tst_CodeBlock::tokensDecodeInPlaceOthersOpen()
{
    const QString token = PasteSamples::sampleJWT(QDateTime::currentDateTimeUtc());
    CodeBlock block;
    QStringList opened;
    CodeBlock::Value value;
    value.text = u"{\n  \"token\": \"%1\",\n  \"other\": \"plain\"\n}"_s.arg(token);
    value.json = true;
    // The first annotation holds a real token and can be decoded in place; the second is plain
    // text and has to go to onOpen.
    value.annotations = {{1, u"JWT"_s, token}, {2, u"Text"_s, u"plain words"_s}};
    value.onOpen = [&](const QString &text) { opened.append(text); };
    block.setValue(value);
    // Rows are fetched again for each check, so no pointer is held across a rebuild.
    QCOMPARE(rows(block).front()->openButton()->toolTip(), u"Show the decoded claims below"_s);
    QCOMPARE(rows(block).front()->openButton()->objectName(), u"paste.annotation.open"_s);
    QTest::mouseClick(rows(block).front()->openButton(), Qt::LeftButton);
    QCOMPARE(block.decodedLines(), QSet<int>{1});
    QCOMPARE(rows(block).front()->openButton()->accessibleName(), u"Hide"_s);
    QCOMPARE(rows(block).front()->openButton()->toolTip(), u"Hide the decoded claims"_s);
    // openAnnotation() takes the annotation's index and toggles, so a second call on the same
    // token hides the claims again.
    block.openAnnotation(0);
    QVERIFY(block.decodedLines().isEmpty());
    block.openAnnotation(1);
    QCOMPARE(opened, QStringList{u"plain words"_s});
    QVERIFY(block.decodedLines().isEmpty());
    QCOMPARE(block.findChild<QLabel *>(u"paste.annotation.key"_s)->text(), u"token"_s);
}

void tst_CodeBlock::sqlWinsOverJSON()
{
    CodeBlock block;
    CodeBlock::Value value;
    value.text = u"select 1\n  from t"_s;
    value.json = true;
    value.sql = true;
    block.setValue(value);
    // Both flags are set, and the keyword colour on "select" shows that SQL is chosen.
    QCOMPARE(colourAt(*block.textView(), 0, 0), QColor(DesignSystem::CraftelColor::syntaxKey));
    // Every line takes the colours of its own runs.
    QCOMPARE(colourAt(*block.textView(), 1, 2), QColor(DesignSystem::CraftelColor::syntaxKey));
    // Column 1 is the second leading space, just before "from" at column 2, so a run shifted by
    // one would be noticed here.
    QCOMPARE(colourAt(*block.textView(), 1, 1), QColor(DesignSystem::CraftelColor::primaryText));
    value.sql = false;
    block.setValue(value);
    QCOMPARE(colourAt(*block.textView(), 0, 0), QColor(DesignSystem::CraftelColor::syntaxPunctuation));
}

void tst_CodeBlock::prose()
{
    CodeBlock block;
    CodeBlock::Value value;
    value.text = u"{\"a\": 1}"_s;
    value.json = false;
    value.prose = true;
    value.wraps = false;
    block.setValue(value);
    SelectableResultTextView *view = block.textView();
    QVERIFY(view->lineFormats(0).isEmpty());
    // wraps is false, yet prose still wraps at the widget's width. It also gets the wider margin
    // of 14 instead of 12.
    QCOMPARE(view->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(view->parentWidget()->layout()->contentsMargins(), QMargins(14, 14, 14, 14));
    value.prose = false;
    block.setValue(value);
    QCOMPARE(view->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(view->parentWidget()->layout()->contentsMargins(), QMargins(12, 12, 12, 12));
}

void tst_CodeBlock::actionsAloneDoNotRebuild()
{
    CodeBlock block;
    CodeBlock::Value value;
    value.text = u"a"_s;
    block.setValue(value);
    const int builds = block.buildCount();
    int escapes = 0;
    // A changed callback must take effect without a new rendering; the Escape key below proves
    // that the new one is called.
    value.onEscape = [&] { ++escapes; };
    block.setValue(value);
    QCOMPARE(block.buildCount(), builds);
    QTest::keyClick(block.textView(), Qt::Key_Escape);
    QCOMPARE(escapes, 1);
    // A new query or current match keeps the rendering: the text view marks them.
    value.query = u"a"_s;
    value.currentOccurrence = 0;
    block.setValue(value);
    QCOMPARE(block.buildCount(), builds);
    QCOMPARE(block.textView()->query(), u"a"_s);
    QCOMPARE(block.textView()->currentOccurrence(), std::optional<int>(0));
    // Wrapping does belong to the rendering, so flipping it costs exactly one build.
    value.wraps = !value.wraps;
    block.setValue(value);
    QCOMPARE(block.buildCount(), builds + 1);
}

void tst_CodeBlock::queryDuringALongRenderingIsTakenWhenItLands()
{
    CodeBlock block;
    CodeBlock::Value value;
    value.json = true;
    // Each line has 18 characters, so the text is over two million characters long and its
    // rendering is still under way when the query is set.
    QStringList lines(120'000, u"  \"name\": \"value\","_s);
    value.text = u"{\n"_s + lines.join(u'\n') + u"\n}"_s;
    block.setValue(value);
    value.query = u"NAME"_s;
    value.currentOccurrence = 5;
    block.setValue(value);
    // The second setValue() joins the rendering already running instead of starting another.
    QCOMPARE(block.buildCount(), 1);
    QTRY_COMPARE(block.textView()->appliedText().size(), value.text.size());
    QCOMPARE(block.textView()->query(), u"NAME"_s);
    QCOMPARE(block.textView()->currentOccurrence(), std::optional<int>(5));
    // Upper case NAME matches the lower case keys. There are 120,000 of them, but the marked
    // ranges stop at 10,000.
    QTRY_COMPARE(block.textView()->matchRanges().size(), 10'000);
}

void tst_CodeBlock::longTextIsShownPlain()
{
    CodeBlock block;
    CodeBlock::Value value;
    value.json = true;
    // Exactly 200,000 characters are still coloured; the one space added below takes the text over
    // the limit.
    value.text = u"1"_s + QString(200'000 - 1, u' ');
    block.setValue(value);
    QVERIFY(!block.textView()->lineFormats(0).isEmpty());
    value.text += u' ';
    block.setValue(value);
    QVERIFY(block.textView()->lineFormats(0).isEmpty());
    // 4001 lines of one character make only 8001 characters, so here it is the number of lines
    // that turns colouring off.
    QStringList lines(4001, u"1"_s);
    value.text = lines.join(u'\n');
    block.setValue(value);
    QVERIFY(block.textView()->lineFormats(0).isEmpty());
}

void tst_CodeBlock::veryLongTextIsRenderedOnThePool()
{
    CodeBlock block;
    CodeBlock::Value value;
    value.text = QStringList(300'000, u"line of text"_s).join(u'\n');
    block.setValue(value);
    // The text, about 3.9 million characters, is not there when setValue() returns. QTRY_COMPARE
    // runs the event loop so that the result can arrive.
    QVERIFY(block.textView()->appliedText().isEmpty());
    QTRY_COMPARE(block.textView()->appliedText(), value.text);

    // Only the newest value is shown, however late an older rendering arrives.
    CodeBlock::Value longer = value;
    longer.text += u"\nmore"_s;
    block.setValue(longer);
    CodeBlock::Value shortText;
    shortText.text = u"short"_s;
    block.setValue(shortText);
    // The short text is applied at once, while the longer one may still be rendering.
    QCOMPARE(block.textView()->appliedText(), u"short"_s);
    // Gives the outdated rendering time to finish; if it were not discarded, it would replace the
    // short text now.
    QTest::qWait(300);
    QCOMPARE(block.textView()->appliedText(), u"short"_s);
}

QTEST_MAIN(tst_CodeBlock)
#include "tst_CodeBlock.moc"
