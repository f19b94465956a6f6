/*
 * Checks how reply text is split into prose and code parts, and how the widgets showing those
 * parts behave. The parsing cases are table rows that feed one comparison, with the two small
 * builders below making the expected parts. The widget cases build a view directly, change its
 * text, click its copy button or resize it, and then read back part views, notes, clipboard
 * content or rendered pixels. The last case builds a whole result panel and looks for the replies
 * and code cards inside it.
 */
#include "AppContracts/ClipboardService.h"
#include "DesignSystem/CraftelSectionLabel.h"
#include "DesktopWorkspace/AskAI/QelAskAIReply.h"
#include "DesktopWorkspace/AskAI/QelAskAIReplyParts.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelMarkdown.h"
#include "HostPlatform/ByteCountFormatter.h"
#include "Support/FakeClipboard.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

// The second field tells the two kinds of part apart: false here, true for code. Prose leaves the
// language empty.
QelAskAIReplyPart prose(int id, const QString &text)
{
    return {id, false, text, {}};
}

QelAskAIReplyPart code(int id, const QString &text, const QString &language = {})
{
    return {id, true, text, language};
}

} // namespace

// Lets Qt's meta-type system carry the list, which the "parts" column needs both when a row stores
// it and when QFETCH reads it back.
Q_DECLARE_METATYPE(QList<QelAskAIReplyPart>)

class TestQelAskAIReply : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows share one model: the text is cut at each run of three backticks, and a segment's
    // position is its id, so even ids are prose and odd ids are code. An empty prose segment is
    // dropped but still uses its id, which is why a text that starts with a fence yields its code
    // as id 1.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QelAskAIReplyPart>>("parts");
        // The two lengths sit on either side of the limit: 39 characters still count as a
        // language, while 40 turn the line into the first line of the code.
        const QString label39(39, u'a');
        const QString label40(40, u'a');
        QTest::newRow("empty") << QString() << QList<QelAskAIReplyPart>{};
        QTest::newRow("prose trimmed of line breaks only")
            << u"\n\r\n  hello\t\n\u2028"_qs << QList{prose(0, u"  hello\t"_qs)};
        QTest::newRow("only line breaks") << u"\n\n\r"_qs << QList<QelAskAIReplyPart>{};
        QTest::newRow("worked case") << u"Run this:\n```sh\nls -la\n```\nDone."_qs
                                     << QList{prose(0, u"Run this:"_qs), code(1, u"ls -la"_qs, u"sh"_qs), prose(2, u"Done."_qs)};
        QTest::newRow("only a fenced block") << u"```json\n{}\n```"_qs << QList{code(1, u"{}"_qs, u"json"_qs)};
        QTest::newRow("unclosed fence keeps its final line feed")
            << u"```py\nprint(1)\n"_qs << QList{code(1, u"print(1)\n"_qs, u"py"_qs)};
        QTest::newRow("39-character label") << (u"```"_qs + label39 + u"\nx\n```"_qs) << QList{code(1, u"x"_qs, label39)};
        QTest::newRow("40-character label is code")
            << (u"```"_qs + label40 + u"\nx\n```"_qs) << QList{code(1, label40 + u"\nx"_qs)};
        QTest::newRow("label with a comma is code") << u"```a,b\nx\n```"_qs << QList{code(1, u"a,b\nx"_qs)};
        QTest::newRow("label with a colon is code") << u"```a:b\nx\n```"_qs << QList{code(1, u"a:b\nx"_qs)};
        QTest::newRow("label characters") << u"```c++ objective-c #1._x\nx\n```"_qs
                                          << QList{code(1, u"x"_qs, u"c++ objective-c #1._x"_qs)};
        QTest::newRow("label trimmed of spaces and tabs") << u"``` \tsh \nx\n```"_qs << QList{code(1, u"x"_qs, u"sh"_qs)};
        QTest::newRow("fence then line break: no language") << u"```\nx\n```"_qs << QList{code(1, u"x"_qs)};
        QTest::newRow("word between fences on one line") << u"a ```word``` b"_qs
                                                         << QList{prose(0, u"a "_qs), code(1, u"word"_qs), prose(2, u" b"_qs)};
        // The cut comes after the first three backticks, so the fourth begins the segment. It is
        // not a label character, so that line stays in the code.
        QTest::newRow("four backticks cut after three") << u"````\nx\n```"_qs << QList{code(1, u"`\nx"_qs)};
        QTest::newRow("CR LF does not end the label line")
            << u"```sh\r\nx\n```"_qs << QList{code(1, u"sh\r\nx"_qs)};
        // A closed block loses one final line break, with CR LF counting as one. The leading CR LF
        // stays, since a carriage return before the line feed keeps the first line from being read
        // as a label line.
        QTest::newRow("final CR LF goes as one") << u"```\r\nx\r\n```"_qs << QList{code(1, u"\r\nx"_qs)};
        QTest::newRow("ids follow segments") << u"a```x```b```y```"_qs
                                             << QList{prose(0, u"a"_qs), code(1, u"x"_qs), prose(2, u"b"_qs), code(3, u"y"_qs)};
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QList<QelAskAIReplyPart>, parts);
        QCOMPARE(parseReplyParts(text), parts);
    }

    void growingAnswerRedoesOnlyItsTail()
    {
        QelAskAIReply reply(u"Intro.\n```json\n{\"a\": 1}\n```\nThen"_qs);
        QCOMPARE(reply.parts().size(), 3);
        QWidget *intro = reply.partView(0);
        QWidget *card = reply.partView(1);
        auto *tail = qobject_cast<QelMarkdownBlocks *>(reply.partView(2));
        QVERIFY(intro && card && tail);
        // The block pointers are kept so that the later comparison shows the same widgets are
        // still in place, not equal-looking new ones.
        const QList<QWidget *> introBlocks = qobject_cast<QelMarkdownBlocks *>(intro)->blockWidgets();
        reply.setText(reply.text() + u" more words"_qs);
        QCOMPARE(reply.partView(0), intro);
        QCOMPARE(qobject_cast<QelMarkdownBlocks *>(intro)->blockWidgets(), introBlocks);
        QCOMPARE(reply.partView(1), card);
        QCOMPARE(reply.partView(2), tail);
        QCOMPARE(tail->source(), u"Then more words"_qs);
        // A new fence opens a code piece after the prose.
        reply.setText(reply.text() + u"\n```sh\nls"_qs);
        // The new fence is never closed, yet it already counts as a code part, so a card appears
        // while the answer is still arriving.
        QCOMPARE(reply.parts().size(), 4);
        QVERIFY(qobject_cast<QelAskAICodeCard *>(reply.partView(3)));
        reply.setText({});
        QVERIFY(reply.parts().isEmpty());
        QVERIFY(!reply.partView(0));
    }

    void aLongCodeTextShowsItsBeginningAndCopiesWhole()
    {
        // Declared before the host, so it is destroyed after it and the pointer stored in the
        // host's environment stays valid for the host's whole life.
        FakeClipboard clipboard;
        QWidget host;
        QelEnvironment::set<QelClipboardKey>(&host, &clipboard);
        const QString line = u"{\"id\": 1, \"name\": \"record\"},\n"_qs;
        QString whole;
        // The loop stops at the first length above the threshold. Each line is 29 characters, so
        // the text ends up 1 to 29 characters over it.
        while (whole.size() <= QelLargeTextPreview::threshold)
            whole += line;
        auto *card = new QelAskAICodeCard(whole, u"json"_qs, &host);
        QCOMPARE(card->block()->code(), QelLargeTextPreview::beginning(whole, QelAskAICodeCard::shownLength));
        QVERIFY(card->block()->code().size() <= QelAskAICodeCard::shownLength);
        // The shortened text stops at the end of a line, not in the middle of a record.
        QVERIFY(card->block()->code().endsWith(u'\n'));
        QVERIFY(!card->note()->isHidden());
        // Only the start and end of the note are checked here, because the total size between them
        // may arrive later, while the event loop runs.
        QVERIFY(card->note()->text().startsWith(u"Showing the first "));
        QVERIFY(card->note()->text().endsWith(u". Copy takes the whole text."));
        // The whole size follows once counted.
        QTRY_VERIFY(card->note()->text().contains(u" of "_qs + HostPlatform::formatFileByteCount(whole.size())));
        card->block()->copyButton()->click();
        QCOMPARE(clipboard.text, std::optional<QString>(whole));
        // A short text is shown and copied as it is.
        card->setCode(u"[1, 2]"_qs);
        QVERIFY(card->note()->isHidden());
        card->block()->copyButton()->click();
        // setCode was given only the text, so the expected value still uses the json label from
        // the constructor.
        QCOMPARE(clipboard.text, std::optional<QString>(QelCodeBlock::displayText(u"[1, 2]"_qs, u"json"_qs)));
    }

    // A list item laid out taller than its text needs (as a finished answer's rows can be)
    // still shows its text on the mark's line, not a line below it.
    void itemTextStaysOnItsMarksLine_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addRow("bullet") << QStringLiteral("- Validate the shape with a schema.");
        QTest::addRow("numbered") << QStringLiteral("2. Validate the shape with a schema.");
    }

    void itemTextStaysOnItsMarksLine()
    {
        QFETCH(QString, source);
        QelMarkdownBlocks blocks(source, 13);
        QWidget *row = blocks.blockWidgets().value(0);
        QVERIFY(row);
        // Far taller than one line of text, which leaves room for the text to drift away from its
        // mark.
        row->setFixedSize(320, 90);
        // Applies the new size to the children at once; the row is never shown, and the mark's
        // geometry is read below.
        row->layout()->activate();
        const QImage image = row->grab().toImage();
        // The bottom right corner serves as the background sample, so the row must draw nothing
        // there.
        const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
        // Returns the topmost row with a differing pixel in columns from up to, but not including,
        // to, or -1 if there is none.
        const auto firstInkRow = [&](int from, int to) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = from; x < to; ++x)
                    if (image.pixel(x, y) != background)
                        return y;
            return -1;
        };
        const auto *mark = row->findChild<QLabel *>(QStringLiteral("markdown.mark"));
        QVERIFY(mark);
        // QRect::right() is the last column inside the rectangle, so adding 1 gives the exclusive
        // end the scan expects.
        const int markTop = firstInkRow(mark->geometry().left(), mark->geometry().right() + 1);
        const int textTop = firstInkRow(mark->geometry().right() + 4, image.width());
        // Without this check, two blank areas would both give -1, and their difference of 0 would
        // pass the next test.
        QVERIFY(markTop >= 0 && textTop >= 0);
        // A few pixels of difference are allowed because a bullet, a digit and a capital letter do
        // not start at the same height.
        QVERIFY2(qAbs(markTop - textTop) <= 6, qPrintable(QStringLiteral("mark at %1, text at %2").arg(markTop).arg(textTop)));
    }

    void resultPanel()
    {
        QelAIAnalysis analysis;
        analysis.summary = u"All fine."_qs;
        analysis.hypotheses = {u"Maybe ```sh\nls\n```"_qs};
        analysis.missingContext = {u"The schema"_qs, u"The version"_qs};
        analysis.artifacts = {{u"json"_qs, u"{}"_qs}, {u"sh"_qs, u"echo"_qs}};
        QelAIResultPanel panel(analysis);
        QCOMPARE(panel.objectName(), u"ai.result"_qs);
        // Only lists with items get a title, so two of the four appear.
        QCOMPARE(panel.sectionTitles(), (QStringList{u"Unverified hypotheses"_qs, u"Missing context"_qs}));
        const QList<QelAskAIReply *> replies = panel.findChildren<QelAskAIReply *>();
        // One summary, one hypothesis and two missing-context items make four; artifacts add no
        // reply.
        QCOMPARE(replies.size(), 4); // the summary and one per item
        QCOMPARE(replies.at(0)->text(), u"All fine."_qs);
        // An item with a fence shows its bullet line, then a code card.
        QCOMPARE(replies.at(1)->parts(), (QList{prose(0, u"\u2022 Maybe "_qs), code(1, u"ls"_qs, u"sh"_qs)}));
        QCOMPARE(replies.at(2)->text(), u"\u2022 The schema"_qs);
        // Two artifact cards directly on the panel, in order, plus the item's card.
        QList<QelAskAICodeCard *> artifacts = panel.findChildren<QelAskAICodeCard *>(Qt::FindDirectChildrenOnly);
        // A recursive search would give three, as the first item's own card sits deeper, inside
        // its reply.
        QCOMPARE(artifacts.size(), 2);
        QCOMPARE(artifacts.at(0)->code(), u"{}"_qs);
        QCOMPARE(artifacts.at(1)->code(), u"echo"_qs);

        // With its four lists empty only the summary and the artifacts show.
        QelAIAnalysis bare;
        bare.summary = u"Only this."_qs;
        bare.artifacts = {{u""_qs, u"x"_qs}};
        QelAIResultPanel plain(bare);
        QVERIFY(plain.sectionTitles().isEmpty());
        // This search is recursive, so a count of one also shows that the summary, which has no
        // fence, made no card.
        QCOMPARE(plain.findChildren<QelAskAICodeCard *>().size(), 1);
    }
};

// Supplies a main with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestQelAskAIReply)
#include "tst_QelAskAIReply.moc"
