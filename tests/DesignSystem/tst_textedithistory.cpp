/*
 * Feeds sequences of text edits into an undo history and checks how they are grouped into steps.
 * The table-driven test records each sequence, undoes everything, and compares the latest step and
 * the number of steps with the row. The other test walks one history through undo, redo, new edits
 * and clearing, so its statements depend on their order.
 */
#include "DesignSystem/TextEditHistory.h"

#include <QTest>

using namespace DesignSystem;

namespace {

struct Edit {
    qsizetype start = 0;
    QString removed;
    QString inserted;
    // True by default, so a row spells this out only for an edit that must not join its
    // neighbours.
    bool continuing = true;
};

} // namespace

Q_DECLARE_METATYPE(Edit)

class TestTextEditHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Which runs of edits make one step: how many steps the edits leave, and the last one.
    void steps_data()
    {
        QTest::addColumn<QList<Edit>>("edits");
        QTest::addColumn<int>("steps");
        QTest::addColumn<Edit>("last");
        QTest::addRow("typing runs on") << QList<Edit>{{3, {}, u"a"_qs}, {4, {}, u"b"_qs}, {5, {}, u"c"_qs}} << 1
                                        << Edit{3, {}, u"abc"_qs};
        QTest::addRow("typing elsewhere") << QList<Edit>{{3, {}, u"a"_qs}, {9, {}, u"b"_qs}} << 2
                                          << Edit{9, {}, u"b"_qs};
        QTest::addRow("a line break stands alone") << QList<Edit>{{3, {}, u"a"_qs}, {4, {}, u"\n"_qs}} << 2
                                                   << Edit{4, {}, u"\n"_qs};
        // The second removal covers 3 to 5 and ends where the first began, so the texts join in
        // document order: "\r\n" goes before "c" and the step starts at 3.
        QTest::addRow("backspacing runs on") << QList<Edit>{{5, u"c"_qs, {}}, {3, u"\r\n"_qs, {}}} << 1
                                             << Edit{3, u"\r\nc"_qs, {}};
        // Deleting forwards leaves the position at 5, so the later text goes after the earlier
        // one.
        QTest::addRow("deleting runs on") << QList<Edit>{{5, u"c"_qs, {}}, {5, u"d"_qs, {}}} << 1
                                          << Edit{5, u"cd"_qs, {}};
        // The six pasted letters end at 10, exactly where "b" is typed; touching positions alone
        // must not join them.
        QTest::addRow("a paste stands alone")
            << QList<Edit>{{3, {}, u"a"_qs}, {4, {}, u"pasted"_qs, false}, {10, {}, u"b"_qs}} << 3
            << Edit{10, {}, u"b"_qs};
        QTest::addRow("typing after deleting") << QList<Edit>{{5, u"c"_qs, {}}, {5, {}, u"x"_qs}} << 2
                                               << Edit{5, {}, u"x"_qs};
    }
    void steps()
    {
        QFETCH(QList<Edit>, edits);
        QFETCH(int, steps);
        QFETCH(Edit, last);
        TextEditHistory history;
        for (const Edit& edit : edits)
            history.record(edit.start, edit.removed, edit.inserted, edit.continuing);
        const std::optional<TextEditHistory::Step> step = history.undo();
        QVERIFY(step);
        QCOMPARE(step->start, last.start);
        QCOMPARE(step->removed, last.removed);
        QCOMPARE(step->inserted, last.inserted);
        // Starts at one because the step compared above has already been undone.
        int count = 1;
        while (history.undo())
            ++count;
        QCOMPARE(count, steps);
    }

    // Undone steps can be redone until a new edit is made; an undo ends the running step.
    void undoAndRedo()
    {
        TextEditHistory history;
        history.record(0, {}, u"a"_qs, true);
        QVERIFY(history.canUndo());
        QVERIFY(!history.canRedo());
        QCOMPARE(history.undo()->inserted, u"a"_qs);
        QVERIFY(history.canRedo());
        QCOMPARE(history.redo()->inserted, u"a"_qs);
        history.undo();
        history.record(0, {}, u"b"_qs, true);
        QVERIFY(!history.canRedo());
        history.undo();
        history.redo();
        // "c" at 1 directly follows the "b" at 0 and would normally join it. The undo and redo in
        // between ended that step, so the next undo returns "c" alone.
        history.record(1, {}, u"c"_qs, true);
        QCOMPARE(history.undo()->inserted, u"c"_qs);
        history.clear();
        QVERIFY(!history.canUndo());
        QVERIFY(!history.undo());
    }
};

QTEST_MAIN(TestTextEditHistory)
#include "tst_textedithistory.moc"
