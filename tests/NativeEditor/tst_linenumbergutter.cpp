/*
 * Tests the gutter's table of line starts, the offsets at which lines begin, and the width that
 * follows from it. Small texts are compared with fixed tables; edits are compared with a second
 * gutter rebuilt from the final text. Texts of megabytes are counted in the background, so those
 * tests look at the table at once and again when the count has landed, against a plain scan made
 * here.
 */
#include "NativeEditor/LineNumberGutter.h"

#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/NumberedTextView.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace NativeEditor;

class LineNumberGutterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The table always begins with 0, and a line feed at offset i adds i + 1. In "a\r\nb\nc" they
    // stand at 2 and 4, which gives 0, 3 and 5. Neither a lone carriage return nor U+2028 starts a
    // line.
    void rebuild_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qsizetype>>("starts");
        QTest::addRow("empty") << QString() << QList<qsizetype>{0};
        QTest::addRow("final line feed") << QStringLiteral("a\n") << QList<qsizetype>{0, 2};
        QTest::addRow("line feeds only") << QStringLiteral("\n\n\n") << QList<qsizetype>{0, 1, 2, 3};
        QTest::addRow("lone carriage return") << QStringLiteral("a\rb") << QList<qsizetype>{0};
        QTest::addRow("CR LF") << QStringLiteral("a\r\nb\nc") << QList<qsizetype>{0, 3, 5};
        QTest::addRow("line separator") << QStringLiteral("a\u2028b") << QList<qsizetype>{0};
    }
    void rebuild()
    {
        QFETCH(QString, text);
        QFETCH(QList<qsizetype>, starts);
        LineNumberGutter gutter;
        gutter.rebuild(text);
        QCOMPARE(gutter.lineStarts(), starts);
        QCOMPARE(gutter.textLength(), text.size());
    }

    void applyEdit_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<qsizetype>("location");
        QTest::addColumn<qsizetype>("removed");
        QTest::addColumn<QString>("inserted");
        // The paste puts line feeds at 5 and 7, adding starts 6 and 8, and the old start 6 moves
        // by the five new characters to 11: {0, 3, 6} becomes {0, 3, 6, 8, 11}.
        QTest::addRow("paste lines mid-line") << QStringLiteral("ab\ncd\nef") << qsizetype(4) << qsizetype(0)
                                              << QStringLiteral("1\n2\n3");
        // Leaves "af\ngh". The starts 3 and 6 vanish with their line feeds, and 9 moves back by
        // six to 3.
        QTest::addRow("delete across two line feeds") << QStringLiteral("ab\ncd\nef\ngh") << qsizetype(1)
                                                      << qsizetype(6) << QString();
        // An insertion exactly at a start belongs to that line, so the start 3 stays where it is.
        QTest::addRow("type at a line start") << QStringLiteral("ab\ncd") << qsizetype(3) << qsizetype(0)
                                              << QStringLiteral("x");
        QTest::addRow("remove a final line feed") << QStringLiteral("ab\n") << qsizetype(2) << qsizetype(1) << QString();
        QTest::addRow("replace all") << QStringLiteral("a\nb\nc") << qsizetype(0) << qsizetype(5)
                                     << QStringLiteral("\n\n");
    }
    void applyEdit()
    {
        QFETCH(QString, before);
        QFETCH(qsizetype, location);
        QFETCH(qsizetype, removed);
        QFETCH(QString, inserted);
        LineNumberGutter gutter;
        gutter.rebuild(before);
        // QString::replace changes the string it is called on, so it works on a copy.
        const QString after = QString(before).replace(location, removed, inserted);
        gutter.applyEdit(location, removed, inserted, after.size());
        LineNumberGutter rebuilt;
        rebuilt.rebuild(after);
        QCOMPARE(gutter.lineStarts(), rebuilt.lineStarts());
        QCOMPARE(gutter.textLength(), after.size());
    }

    // Any run of edits leaves the same line starts as a rebuild of the final text.
    void applyEditEqualsRebuild()
    {
        // The fixed seed repeats the same edits on each run, so a failing step can be reproduced.
        QRandomGenerator random(43);
        // The line feed appears twice and so is drawn twice as often as any other character.
        const QString alphabet = QStringLiteral("ab\n\r\n\u2028x");
        QString text;
        LineNumberGutter gutter;
        gutter.rebuild(text);
        for (int step = 0; step < 3000; ++step) {
            const qsizetype location = random.bounded(int(text.size()) + 1);
            // Removes at most six characters and never runs past the end. The bound is exclusive,
            // hence the + 1, which also keeps it valid when nothing is left to remove.
            const qsizetype removed = random.bounded(int(std::min<qsizetype>(text.size() - location, 6)) + 1);
            QString inserted;
            for (int i = random.bounded(5); i > 0; --i)
                inserted += alphabet[random.bounded(int(alphabet.size()))];
            text.replace(location, removed, inserted);
            gutter.applyEdit(location, removed, inserted, text.size());
            // Comparing after every step, not just at the end, shows which edit first broke the
            // table.
            LineNumberGutter rebuilt;
            rebuilt.rebuild(text);
            QCOMPARE(gutter.lineStarts(), rebuilt.lineStarts());
        }
    }

    // A length that does not add up makes the gutter start again from its view's text.
    void outOfStepRebuildsFromTheView()
    {
        DesignSystem::NumberedTextView view;
        view.setText(QStringLiteral("a\nb\nc"));
        LineNumberGutter gutter;
        gutter.setTextView(&view);
        gutter.rebuild(QStringLiteral("a"));
        // One character plus one inserted makes 2, not 99. The gutter then drops its own table and
        // the given length, and takes both from the view, whose text is 5 long.
        gutter.applyEdit(0, 0, QStringLiteral("z"), 99);
        QCOMPARE(gutter.lineStarts(), (QList<qsizetype>{0, 2, 4}));
        QCOMPARE(gutter.textLength(), 5);
    }

    // A text of megabytes is counted on the pool: its first lines are known at once, and the
    // table that lands is the one a count on the spot gives.
    void textOfMegabytesIsCountedOnThePool()
    {
        const QString text = megabytes(u'a');
        LineNumberGutter gutter;
        // Attached before the rebuild, so the signal cannot slip by unseen.
        QSignalSpy counted(&gutter, &LineNumberGutter::counted);
        gutter.rebuild(text);
        QVERIFY(gutter.isCounting());
        const QList<qsizetype> expected = lineFeedStarts(text);
        QCOMPARE(gutter.textLength(), text.size());
        QVERIFY(gutter.lineStarts().size() > 1);
        // Until the count lands, the table is a correct beginning of the full one, never a guess.
        QCOMPARE(gutter.lineStarts(), expected.first(gutter.lineStarts().size()));
        QTRY_COMPARE(counted.size(), 1);
        QVERIFY(!gutter.isCounting());
        QCOMPARE(gutter.lineStarts(), expected);
    }

    // What the pool counts for a text that has been replaced or edited since never lands.
    void staleCountIsDropped()
    {
        DesignSystem::NumberedTextView view;
        view.setText(megabytes(u'b'));
        LineNumberGutter gutter;
        gutter.setTextView(&view);
        gutter.rebuild(megabytes(u'a'));
        // Replaces the text while the first count may still be running; the edit below then
        // overtakes the second one as well.
        gutter.rebuild(view.text());
        view.replaceRange(3, 0, QStringLiteral("\n\n"));
        // The view already holds the edit; the gutter is told of it separately, with the length
        // after the edit. The two line feeds move all later starts by two, so a table counted
        // before the edit could not pass.
        gutter.applyEdit(3, 0, QStringLiteral("\n\n"), view.text().size());
        QTRY_VERIFY(!gutter.isCounting());
        // Gives an outdated count time to land and spoil the table before it is compared.
        QTest::qWait(50);
        QCOMPARE(gutter.lineStarts(), lineFeedStarts(view.text()));
        QCOMPARE(gutter.textLength(), view.text().size());
    }

    void widthIsAtLeast42()
    {
        DesignSystem::NumberedTextView view;
        view.setFont(DesignSystem::CraftelFont::monospaced(13));
        LineNumberGutter gutter;
        gutter.setTextView(&view);
        gutter.rebuild(QString());
        QCOMPARE(gutter.requiredWidth(), LineNumberGutter::minimumWidth);
        // 98 line feeds make 99 lines, still two digits wide.
        gutter.rebuild(QString(98, u'\n')); // 99 lines
        QCOMPARE(gutter.requiredWidth(), LineNumberGutter::minimumWidth);
        qreal previous = gutter.requiredWidth();
        for (const int lines : {1'000, 10'000, 100'000, 1'000'000}) {
            gutter.rebuild(QString(lines - 1, u'\n'));
            // The width may stay the same from one size to the next but must not shrink; only the
            // last has to exceed the minimum.
            QVERIFY(gutter.requiredWidth() >= previous);
            previous = gutter.requiredWidth();
        }
        QVERIFY(previous > LineNumberGutter::minimumWidth);
    }

private:
    // Two megabytes of lines of varying length, with a lone carriage return now and then.
    static QString megabytes(QChar letter)
    {
        QString text;
        // Lines hold 0 to 96 letters. Every thirteenth ends in a carriage return, so it runs on
        // into the next as far as the gutter is concerned.
        for (int line = 0; text.size() < (2 << 20); ++line)
            text += QString(line % 97, letter) + (line % 13 == 0 ? u'\r' : u'\n');
        return text;
    }
    // The reference for the large texts: a scan, character by character, that uses nothing of the
    // gutter.
    static QList<qsizetype> lineFeedStarts(const QString& text)
    {
        QList<qsizetype> starts{0};
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\n')
                starts.append(i + 1);
        }
        return starts;
    }
};

QTEST_MAIN(LineNumberGutterTest)
#include "tst_linenumbergutter.moc"
