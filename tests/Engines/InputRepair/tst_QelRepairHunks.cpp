/*
 * Checks how the difference between two texts is cut into line hunks, how a chosen set of hunks is
 * applied, and how a repair proposal is approved hunk by hunk. The hunks() function yields
 * numbered line ranges, and apply() puts the chosen ones into the before text. An approval splits
 * a proposal into an applied part and a remaining part, and the remaining part starts from the
 * input the applied part produces. Hunks are numbered from 0 in each new cut, so an id is
 * meaningful only with the list it came from.
 */
#include "Engines/InputRepair/QelInputRepairProposal.h"
#include "Engines/InputRepair/QelRepairHunks.h"

#include <QTest>

using namespace DesktopWorkspace;
using QelRepairHunks::Hunk;
using Change = QelInputRepairProposal::Change;

namespace {

QSet<int> allIds(const QList<Hunk> &hunks)
{
    QSet<int> ids;
    for (const Hunk &hunk : hunks)
        ids.insert(hunk.id);
    return ids;
}

// Two sources as a diff tool's input, with a setting that must survive every operation.
QelInputRepairProposal diffProposal(const QString &before, const QString &after)
{
    // The parameter after is the repaired text of the before source, not the text of the source
    // with the after role. That one is always "right" and has no change, so tests can see that it
    // is left alone.
    QelAIInput input{u"Diff"_qs, {{QelAISource::Role::before, before}, {QelAISource::Role::after, u"right"_qs}}, {{u"mode"_qs, u"x"_qs}}};
    return {input, {{QelAISource::Role::before, before, after}}, {u"Removed comments."_qs}, false, false};
}

} // namespace

class tst_QelRepairHunks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hunks_data();
    void hunks();
    void applyingOneAtATime_data();
    void applyingOneAtATime();
    void applyChosen();
    void repairedInput();
    void inverse();
    void approvingHunk();
    void approvingUntilDone();
};

void tst_QelRepairHunks::hunks_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QList<Hunk>>("hunks");

    QTest::addRow("equal texts") << u"a\nb"_qs << u"a\nb"_qs << QList<Hunk>{};
    // Lines count from 0 and the end is exclusive: 1 to 2 covers just the line b.
    QTest::addRow("one line changed in the middle")
        << u"a\nb\nc"_qs << u"a\nB\nc"_qs << QList<Hunk>{{0, 1, 2, {u"b"_qs}, {u"B"_qs}}};
    // Unchanged lines between two edits separate them into hunks, numbered from the top of the
    // text.
    QTest::addRow("two regions") << u"a\nb\nc\nd\ne"_qs << u"A\nb\nc\nd\nE"_qs
                                 << QList<Hunk>{{0, 0, 1, {u"a"_qs}, {u"A"_qs}}, {1, 4, 5, {u"e"_qs}, {u"E"_qs}}};
    // A pure insertion has an empty range. Start and end are both 2, the position after the last
    // line.
    QTest::addRow("lines added after the last")
        << u"a\nb"_qs << u"a\nb\nc\nd"_qs << QList<Hunk>{{0, 2, 2, {}, {u"c"_qs, u"d"_qs}}};
    // Splitting at line feeds turns "a\n" into two lines, the second empty, so a final line feed
    // shows up as one added empty line.
    QTest::addRow("a final line feed added") << u"a"_qs << u"a\n"_qs << QList<Hunk>{{0, 1, 1, {}, {QString()}}};
    QTest::addRow("lines removed") << u"a\nb\nc"_qs << u"a"_qs
                                   << QList<Hunk>{{0, 1, 3, {u"b"_qs, u"c"_qs}, {}}};
    // Carriage returns stay with their lines: only line feeds cut.
    QTest::addRow("CR LF lines") << u"{\r\n\"a\": 1,\r\n}"_qs << u"{\r\n\"a\": 1\r\n}"_qs
                                 << QList<Hunk>{{0, 1, 2, {u"\"a\": 1,\r"_qs}, {u"\"a\": 1\r"_qs}}};
    QTest::addRow("from empty") << QString() << u"x"_qs << QList<Hunk>{{0, 0, 1, {QString()}, {u"x"_qs}}};
}

void tst_QelRepairHunks::hunks()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QList<Hunk>, hunks);
    const QList<Hunk> found = QelRepairHunks::hunks(before, after);
    QCOMPARE(found, hunks);
    // The two ends of the range: every hunk applied gives the after text exactly, and none applied
    // gives the before text back.
    QCOMPARE(QelRepairHunks::apply(allIds(found), found, before), after);
    QCOMPARE(QelRepairHunks::apply({}, found, before), before);
}

void tst_QelRepairHunks::applyingOneAtATime_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("steps"); // approvals until nothing remains

    // The first four lines all differ and touch each other, so they form one hunk; the closing
    // brace and the empty last line are equal.
    QTest::addRow("repaired config") << u"// c\n{a: 1,\n b: 'x',\n c: True,\n}\n"_qs
                                     << u"\n{\"a\": 1,\n \"b\": \"x\",\n \"c\": true\n}\n"_qs << 1;
    // Without a line feed the whole text is a single line, hence a single hunk.
    QTest::addRow("CR line ends") << u"{a: 1,\r b: 2,\r}"_qs << u"{\"a\": 1,\r \"b\": 2\r}"_qs << 1;
    QTest::addRow("CR LF with a final line feed added") << u"[1,\r\n2,\r\n]"_qs << u"[1,\r\n2\r\n]\r\n"_qs << 1;
    // The kept line b splits the edit: a becomes A, then c and the empty last line become C.
    QTest::addRow("final line feed removed") << u"a\nb\nc\n"_qs << u"A\nb\nC"_qs << 2;
    QTest::addRow("repeated lines") << u"x\nx\ny\nx\nx"_qs << u"x\ny\ny\nx\nz\nx"_qs << 2;
    QTest::addRow("everything replaced") << u"a\nb"_qs << u"c\nd\ne"_qs << 1;
    // Approving the first hunk re-cuts the rest: still two hunks after the first approval.
    QTest::addRow("hunks cut afresh") << u"\ufffd\n\na\n\n\n"_qs << u"a\ncc`\n"_qs << 3;
}

// Always approving the first hunk of what remains reaches the after text. The remaining
// hunks are cut afresh and may differ from the first ones, but every approval shortens
// the edit script, so it ends within as many steps as the first script has line edits.
void tst_QelRepairHunks::applyingOneAtATime()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, steps);
    QString text = before;
    const QList<Hunk> first = QelRepairHunks::hunks(before, after);
    // Counts removed and added lines as the upper bound on approvals. In the row with the final
    // line feed removed these are a, c and an empty line against A and C, so 5 edits, though 2
    // steps are enough.
    qsizetype edits = 0;
    for (const Hunk &hunk : first)
        edits += hunk.removed.size() + hunk.added.size();
    int taken = 0;
    // Each round cuts the current text against the target again, because the line numbers of the
    // old list no longer fit once a hunk has been applied.
    for (QList<Hunk> remaining = first; !remaining.isEmpty(); remaining = QelRepairHunks::hunks(text, after)) {
        // Also ends the loop if an approval makes no progress, which would otherwise run forever.
        QVERIFY(taken < edits);
        QCOMPARE(remaining.front().id, 0);
        text = QelRepairHunks::apply({0}, remaining, text);
        ++taken;
    }
    QCOMPARE(text, after);
    QCOMPARE(taken, steps);
}

void tst_QelRepairHunks::applyChosen()
{
    const QString before = u"a\nb\nc\nd\ne"_qs;
    const QList<Hunk> hunks = QelRepairHunks::hunks(before, u"A\nb\nc\nd\nE"_qs);
    // Ranges refer to the untouched before text, so the second hunk lands correctly although the
    // first is left out.
    QCOMPARE(QelRepairHunks::apply({1}, hunks, before), u"a\nb\nc\nd\nE"_qs);
    QCOMPARE(QelRepairHunks::apply({0}, hunks, before), u"A\nb\nc\nd\ne"_qs);
    // An id that is not in the list is ignored rather than treated as an error.
    QCOMPARE(QelRepairHunks::apply({7}, hunks, before), before);
}

void tst_QelRepairHunks::repairedInput()
{
    const QelInputRepairProposal proposal = diffProposal(u"{a: 1}"_qs, u"{\"a\": 1}"_qs);
    const QelAIInput repaired = proposal.repairedInput();
    QCOMPARE(repaired.kind, proposal.input.kind);
    QCOMPARE(repaired.metadata, proposal.input.metadata);
    // Only the source named by the change gets new text; the other source and the order of the two
    // stay.
    QCOMPARE(repaired.sources,
             (QList<QelAISource>{{QelAISource::Role::before, u"{\"a\": 1}"_qs}, {QelAISource::Role::after, u"right"_qs}}));
}

void tst_QelRepairHunks::inverse()
{
    QelInputRepairProposal proposal = diffProposal(u"[1,]"_qs, u"[1]"_qs);
    // Both flags are set so that the checks below can tell a copied flag from a cleared one: the
    // inverse keeps usedModel and clears needsReview.
    proposal.usedModel = true;
    proposal.needsReview = true;
    const QelInputRepairProposal undo = proposal.inverse();
    // Undoing starts from the repaired input, since the swapped change expects to find "[1]"
    // there.
    QCOMPARE(undo.input, proposal.repairedInput());
    QCOMPARE(undo.changes, (QList<Change>{{QelAISource::Role::before, u"[1]"_qs, u"[1,]"_qs}}));
    QVERIFY(undo.notes.isEmpty());
    QVERIFY(undo.usedModel);
    QVERIFY(!undo.needsReview);
    QCOMPARE(undo.repairedInput(), proposal.input);

    // Inverting twice restores input and changes, but not the notes or needsReview, which the
    // first inverse already dropped.
    const QelInputRepairProposal again = undo.inverse();
    QCOMPARE(again.changes, proposal.changes);
    QCOMPARE(again.input, proposal.input);
    QVERIFY(again.notes.isEmpty());
    QVERIFY(!again.needsReview);
}

void tst_QelRepairHunks::approvingHunk()
{
    const QelInputRepairProposal two = diffProposal(u"a\nb\nc\nd\ne"_qs, u"A\nb\nc\nd\nE"_qs);
    // Both refusals give an empty result: the first role has no change in this proposal, and the
    // second id lies past the hunks 0 and 1.
    QVERIFY(!two.approvingHunk(QelAISource::Role::after, 0));
    QVERIFY(!two.approvingHunk(QelAISource::Role::before, 2));

    const auto first = two.approvingHunk(QelAISource::Role::before, 0);
    QVERIFY(first);
    QCOMPARE(first->applied.input, two.input);
    // The applied change ends at the text with just this hunk in it, so the last line is still e.
    QCOMPARE(first->applied.changes, (QList<Change>{{QelAISource::Role::before, u"a\nb\nc\nd\ne"_qs, u"A\nb\nc\nd\ne"_qs}}));
    QVERIFY(first->applied.notes.isEmpty());
    QVERIFY(!first->applied.needsReview);
    QCOMPARE(first->remaining.input, first->applied.repairedInput());
    QCOMPARE(first->remaining.changes, (QList<Change>{{QelAISource::Role::before, u"A\nb\nc\nd\ne"_qs, u"A\nb\nc\nd\nE"_qs}}));
    // The notes stay with the part that is not yet approved, and that part is marked for review
    // even though the original proposal was not.
    QCOMPARE(first->remaining.notes, two.notes);
    QVERIFY(first->remaining.needsReview);
    // The second hunk is now the only one, numbered 0.
    QVERIFY(!first->remaining.approvingHunk(QelAISource::Role::before, 1));
    const auto last = first->remaining.approvingHunk(QelAISource::Role::before, 0);
    QVERIFY(last);
    // Once before and after agree, the change is removed from the list, and callers can take an
    // empty list as the end.
    QVERIFY(last->remaining.changes.isEmpty());
    QCOMPARE(last->applied.repairedInput(), two.repairedInput());
}

// A proposal with changes for two roles, approved hunk by hunk through its remaining
// proposals, ends with the whole repair applied and nothing left.
void tst_QelRepairHunks::approvingUntilDone()
{
    QelAIInput input{u"Regex"_qs, {{QelAISource::Role::pattern, u"p1\np2"_qs}, {QelAISource::Role::sample, u"s1\ns2\ns3"_qs}}, {}};
    QelInputRepairProposal proposal{input,
                                    {{QelAISource::Role::pattern, u"p1\np2"_qs, u"P1\np2"_qs},
                                     {QelAISource::Role::sample, u"s1\ns2\ns3"_qs, u"S1\ns2\nS3"_qs}},
                                    {},
                                    true,
                                    true};
    const QelAIInput target = proposal.repairedInput();
    int approvals = 0;
    QelAIInput written = input;
    // Taking the role of the first change works until the end because a finished role leaves the
    // list.
    while (!proposal.changes.isEmpty()) {
        const auto approval = proposal.approvingHunk(proposal.changes.front().role, 0);
        QVERIFY(approval);
        // Each step must start from exactly the input that the previous step produced, or an
        // approval would lose earlier ones.
        QCOMPARE(approval->applied.input, written);
        written = approval->applied.repairedInput();
        proposal = approval->remaining;
        QCOMPARE(proposal.input, written);
        ++approvals;
    }
    // One hunk for the pattern and two for the sample, where the unchanged s2 keeps S1 and S3
    // apart.
    QCOMPARE(approvals, 3);
    QCOMPARE(written, target);
}

QTEST_APPLESS_MAIN(tst_QelRepairHunks)
#include "tst_QelRepairHunks.moc"
