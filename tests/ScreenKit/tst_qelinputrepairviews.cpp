/*
 * Tests the widgets that report invalid input and offer a repair: the issue badge, the fix button,
 * the banner with its working, fixed, review and failed states, the before and after sides, and
 * the hunk review. Proposals are built by hand, and widgets are found by object name, so those
 * names are part of what is tested. Clicks on a banner travel through a display object to
 * callbacks, which a Recorder counts. Issue, display and fix action reach the badge and card
 * header through values set on their window. The last test only saves pictures, on request.
 */
#include "Engines/AI/QelAskAI.h"
#include "HostPlatform/LocalModel/LocalModel.h"
#include "DesignSystem/CraftelColor.h"
#include "Engines/InputRepair/QelInputIssue.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelInputIssueBadge.h"
#include "ScreenKit/QelInputRepairBanner.h"
#include "ScreenKit/QelRepairReview.h"
#include "ScreenKit/QelShellEnvironment.h"

#include "DesignSystem/CraftelAppearance.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace DesktopWorkspace;
using Segment = QelRepairSide::Segment;
using State = QelInputRepairState;

namespace {

// The words a tool tip shows, without the markup a long one wraps in.
QString tipWords(const QString &tip)
{
    // Short tips are plain text and returned as they are; only marked-up ones go through a
    // document that strips the markup.
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText().trimmed(); // the lines stand in a block of their own
}

// Builds a proposal of up to three changes, the number of roles listed. Each one turns "[1,]" into
// "[1]" and has a matching input source of the same role.
QelInputRepairProposal proposal(int changes, bool usedModel, QStringList notes = {})
{
    static const QelAISource::Role roles[] = {QelAISource::Role::before, QelAISource::Role::after,
                                              QelAISource::Role::input};
    QelInputRepairProposal made;
    made.usedModel = usedModel;
    made.notes = std::move(notes);
    for (int i = 0; i < changes; ++i) {
        made.input.sources.append({roles[i], u"[1,]"_qs});
        made.changes.append({roles[i], u"[1,]"_qs, u"[1]"_qs});
    }
    made.input.kind = u"JSON"_qs;
    return made;
}

// A missing label reads as empty text, so a wrong name fails the comparison instead of
// dereferencing null.
QString labelText(const QWidget *root, const QString &name)
{
    const auto *label = root->findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

// Lists each button as text=name. Sorting makes the result independent of the order the children
// were created in, and repeated buttons stay in the list.
QStringList buttonNames(const QWidget *root)
{
    QStringList names;
    for (const QAbstractButton *button : root->findChildren<QAbstractButton *>())
        names.append(button->text() + u'=' + button->objectName());
    names.sort();
    return names;
}

// Counts the actions a banner triggers. The callbacks hold a pointer to the recorder, so it has to
// outlive the display it is given to and stay where it is.
struct Recorder
{
    int undo = 0, dismiss = 0, approveAll = 0;
    QList<std::pair<QelAISource::Role, int>> hunks;
    QelInputRepairDisplay::Actions actions()
    {
        return {[this] { ++undo; }, [this] { ++dismiss; }, [this] { ++approveAll; },
                [this](QelAISource::Role role, int hunk) { hunks.append({role, hunk}); }};
    }
};

} // namespace

class tst_QelInputRepairViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void issueTextNotifiesOnChange();
    void badgeShowsRedTextAndButton();
    void badgeTextGivesWayInANarrowHeader();
    void fixButtonTitle();
    void fixedHeader_data();
    void fixedHeader();
    void showChangesTogglesSides();
    void reviewAndFailureButtons();
    void aNarrowReviewIsReadWhole();
    void failureIsShownWhole();
    void sideShowsTwelveLines();
    void marks_data();
    void marks();
    void reviewHeaders_data();
    void reviewHeaders();
    void approveHunkCallsBack();
    void hostFollowsDisplay();
    void screens();
};

void tst_QelInputRepairViews::issueTextNotifiesOnChange()
{
    QelInputIssue issue;
    QSignalSpy text(&issue, &QelInputIssue::textChanged);
    QSignalSpy status(&issue, &QelInputIssue::statusChanged);
    issue.setText(u"Invalid"_qs);
    // The same text again is no change and emits nothing; clearing twice below likewise emits
    // once.
    issue.setText(u"Invalid"_qs);
    QCOMPARE(text.size(), 1);
    issue.setText(std::nullopt);
    issue.setText(std::nullopt);
    QCOMPARE(text.size(), 2);
    const QUuid id = QUuid::createUuid();
    issue.post(id, u"Valid"_qs, QelStatusTone::ok, {u"1 key"_qs});
    // An identical post, same id and contents, leaves the status unchanged and is not announced
    // again.
    issue.post(id, u"Valid"_qs, QelStatusTone::ok, {u"1 key"_qs});
    QCOMPARE(status.size(), 1);
}

void tst_QelInputRepairViews::badgeShowsRedTextAndButton()
{
    QWidget window;
    QelInputIssue issue;
    // The badge finds its issue through its window, so the value is set there rather than passed
    // to the badge.
    QelEnvironment::set<QelInputIssueKey>(&window, &issue);
    auto *badge = new QelInputIssueBadge(&window);
    window.show();
    badge->refresh();
    QVERIFY(badge->textLabel()->isHidden());
    // An action alone shows nothing.
    QelEnvironment::set<QelFixInputKey>(&window, [] {});
    badge->refresh();
    QVERIFY(badge->fixButton()->isHidden());
    // A new text on the issue reaches the badge by itself, while the changes of action in this
    // test are followed by refresh().
    issue.setText(u"Line 1, column 2: expected a key"_qs);
    QVERIFY(!badge->textLabel()->isHidden());
    QCOMPARE(badge->textLabel()->text(), u"Line 1, column 2: expected a key"_qs);
    QVERIFY(!badge->fixButton()->isHidden());
    QCOMPARE(badge->fixButton()->sizeHint(), QSize(28, 28));
    // Without an action the text still shows, the button does not.
    QelEnvironment::set<QelFixInputKey>(&window, {});
    badge->refresh();
    QVERIFY(!badge->textLabel()->isHidden());
    QVERIFY(badge->fixButton()->isHidden());
}

// A long parser message never widens the input's header (and so its pane, at the output's
// cost): the badge narrows to its button, the text cut to the room left, whole in its tooltip.
void tst_QelInputRepairViews::badgeTextGivesWayInANarrowHeader()
{
    QWidget window;
    QelInputIssue issue;
    QelEnvironment::set<QelInputIssueKey>(&window, &issue);
    QelEnvironment::set<QelFixInputKey>(&window, [] {});
    auto *badge = new QelInputIssueBadge(&window);
    const QString message = u"Line 1, column 95: unexpected \u201c-\u201d after the JSON value"_qs;
    issue.setText(message);
    badge->refresh();
    // Makes sure the message does want more room than the minimum allows; with a short text the
    // next check would prove little.
    QVERIFY(badge->sizeHint().width() > 200);
    // Only the button and up to 8 pixels may count towards the minimum, so the text contributes
    // nothing of its length.
    QVERIFY2(badge->minimumSizeHint().width() <= badge->fixButton()->sizeHint().width() + 8,
             qPrintable(QString::number(badge->minimumSizeHint().width())));
    QCOMPARE(badge->textLabel()->toolTip(), message);
}

void tst_QelInputRepairViews::fixButtonTitle()
{
    // No model ships, so the rules alone are offered.
    QelFixWithAIButton button({});
    QCOMPARE(QelFixWithAIButton::modelCanRun(), false);
    QCOMPARE(button.toolTip(), u"Fix syntax"_qs);
    QCOMPARE(button.accessibleName(), u"Fix syntax"_qs);
    int prepared = 0;
    // The hook is static and captures a local by reference, so it is cleared below before that
    // local goes away.
    QelFixWithAIButton::setPrepareModel([&] { ++prepared; });
    button.show();
    // Runs the event loop briefly, so that work put off by show() would have happened before the
    // count is checked.
    QTest::qWait(20);
    QCOMPARE(prepared, 0); // nothing warms up without a model that can run
    QelFixWithAIButton::setPrepareModel({});

    // Shown without a model, it says where Fix with AI is set up, and follows the model's
    // state as it changes while it is shown.
    setAskAISetUpOverride(u"No local model is set up."_qs);
    QelFixWithAIButton shown({});
    shown.show();
    QCOMPARE(shown.toolTip(), u"Fix syntax\nNo local model is set up."_qs);
    // The whole set-up sentence wraps in the tip, its words as they are.
    const QString sentence = u"No local model is set up. Choose a GGUF model file in Settings \u2192 General \u2192 "
                             "Local model, or put one in the data folder (/home/me/.local/share/Quillbox)."_qs;
    // Changing the override does not tell the button anything; the signal emitted next makes it
    // read the sentence again.
    setAskAISetUpOverride(sentence);
    Q_EMIT HostPlatform::LocalModel::shared().availabilityChanged();
    QVERIFY(Qt::mightBeRichText(shown.toolTip()));
    // The tip may break the sentence into lines with markup, so the words are compared and not the
    // raw string.
    QCOMPARE(tipWords(shown.toolTip()), u"Fix syntax\n"_qs + sentence);
    // The accessible description carries the plain words, without the tip's markup.
    QCOMPARE(shown.accessibleDescription(), u"Fix syntax\n"_qs + sentence);
    // Without the override the sentence depends on the machine running the test, so the expected
    // tip is built from whatever askAISetUpSentence() returns, if anything.
    setAskAISetUpOverride(std::nullopt);
    Q_EMIT HostPlatform::LocalModel::shared().availabilityChanged();
    QCOMPARE(tipWords(shown.toolTip()),
             askAISetUpSentence() ? u"Fix syntax\n"_qs + *askAISetUpSentence() : u"Fix syntax"_qs);
    QCOMPARE(shown.accessibleName(), u"Fix syntax"_qs);
}

void tst_QelInputRepairViews::fixedHeader_data()
{
    QTest::addColumn<int>("changes");
    QTest::addColumn<bool>("usedModel");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    // One change takes the singular, and without a model the title is "Fixed" instead of "AI
    // fixed".
    QTest::addRow("one rule change") << 1 << false << u"Fixed"_qs << u"\u00B7 1 change"_qs;
    QTest::addRow("three model changes") << 3 << true << u"AI fixed"_qs << u"\u00B7 3 changes"_qs;
}

void tst_QelInputRepairViews::fixedHeader()
{
    QFETCH(int, changes);
    QFETCH(bool, usedModel);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    // No display is passed: the banner draws its state without one, which is enough while nothing
    // is clicked.
    QelInputRepairBanner banner(State{State::Fixed{proposal(changes, usedModel)}}, nullptr);
    QCOMPARE(banner.objectName(), u"tool.fixInput.banner"_qs);
    QCOMPARE(labelText(&banner, u"tool.fixInput.title"_qs), title);
    QCOMPARE(labelText(&banner, u"tool.fixInput.detail"_qs), detail);
    QCOMPARE(buttonNames(&banner), (QStringList{u"Show changes=tool.fixInput.changes"_qs, u"Undo=tool.fixInput.undo"_qs}));
    // Shown, each change has its two sides, each with a copy button.
    banner.setShowsChanges(true);
    QStringList names = buttonNames(&banner);
    // removeAll() returns how many it took out, so this checks two copy buttons per change (6 for
    // three changes) and leaves the others for the next comparison.
    QCOMPARE(names.removeAll(u"=tool.fixInput.copySide"_qs), 2 * changes);
    QCOMPARE(names, (QStringList{u"Hide changes=tool.fixInput.changes"_qs, u"Undo=tool.fixInput.undo"_qs}));
}

void tst_QelInputRepairViews::showChangesTogglesSides()
{
    Recorder recorder;
    QelInputRepairDisplay display(recorder.actions());
    QelInputRepairBanner banner(State{State::Fixed{proposal(1, false, {u"Removed trailing commas."_qs})}}, &display);
    // The banner has to be shown, as isVisible() on a side further down is false inside a hidden
    // parent.
    banner.show();
    // The sides do not exist until the changes are asked for; they are not merely hidden.
    QVERIFY(banner.findChildren<QelRepairSide *>().isEmpty());
    auto *toggle = banner.findChild<QAbstractButton *>(u"tool.fixInput.changes"_qs);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(banner.showsChanges());
    QCOMPARE(toggle->text(), u"Hide changes"_qs);
    const auto sides = banner.findChildren<QelRepairSide *>();
    QCOMPARE(sides.size(), 2);
    QCOMPARE(sides[0]->title(), u"Before"_qs);
    QCOMPARE(sides[1]->title(), u"Fixed"_qs);
    QVERIFY(sides[1]->isVisible());
    QCOMPARE(labelText(&banner, u"tool.fixInput.note"_qs), u"Removed trailing commas."_qs);
    QTest::mouseClick(banner.findChild<QAbstractButton *>(u"tool.fixInput.undo"_qs), Qt::LeftButton);
    // The click on Undo went through the display to its callback exactly once.
    QCOMPARE(recorder.undo, 1);
}

// In a narrow pane the review's title, its reason and its buttons are each shown whole: the
// reason wraps, the buttons stand on a line of their own.
void tst_QelInputRepairViews::aNarrowReviewIsReadWhole()
{
    QelInputRepairProposal offered = proposal(1, true);
    // A reason of its own replaces the default "removes content" in the detail line; the ending
    // about nothing being applied stays.
    offered.reviewReason = u"adds words the input never held (owner, mallory)"_qs;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *review = new QelInputRepairBanner(State{State::Review{offered, offered}}, nullptr);
    column->addWidget(review);
    column->addStretch(1);
    // 260 is narrow enough to make the title, the long reason and the buttons compete for room.
    window.resize(260, 500);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(labelText(review, u"tool.fixInput.detail"_qs),
             u"\u00B7 adds words the input never held (owner, mallory), nothing applied yet"_qs);
    auto *title = review->findChild<QLabel *>(u"tool.fixInput.title"_qs);
    // Retried, because the layout may still be settling after the window is exposed.
    QTRY_VERIFY(title->width() >= title->sizeHint().width());
    auto *detail = review->findChild<QLabel *>(u"tool.fixInput.detail"_qs);
    // The label is exactly as high as its text needs at its present width, so no wrapped line is
    // cut off.
    QTRY_COMPARE(detail->height(), detail->heightForWidth(detail->width()));
    for (const QString &name : {u"tool.fixInput.approveAll"_qs, u"tool.fixInput.dismiss"_qs}) {
        auto *button = review->findChild<QWidget *>(name);
        QVERIFY(button->width() >= button->sizeHint().width());
        // A button that starts below the title's bottom edge cannot be sharing the title's line.
        QVERIFY(button->geometry().top() > title->geometry().bottom());
    }
}

void tst_QelInputRepairViews::reviewAndFailureButtons()
{
    Recorder recorder;
    QelInputRepairDisplay display(recorder.actions());
    // The proposal carries no reason, so the detail falls back to "removes content".
    QelInputRepairBanner review(State{State::Review{proposal(1, true), proposal(1, true)}}, &display);
    QCOMPARE(labelText(&review, u"tool.fixInput.title"_qs), u"Review AI fix"_qs);
    QCOMPARE(labelText(&review, u"tool.fixInput.detail"_qs), u"\u00B7 removes content, nothing applied yet"_qs);
    // In sorted order "Approve all=" comes before "Approve=", because a space sorts before an
    // equals sign.
    QCOMPARE(buttonNames(&review), (QStringList{u"Approve all=tool.fixInput.approveAll"_qs,
                                                u"Approve=tool.fixInput.approveHunk"_qs,
                                                u"Dismiss=tool.fixInput.dismiss"_qs}));
    QTest::mouseClick(review.findChild<QAbstractButton *>(u"tool.fixInput.approveAll"_qs), Qt::LeftButton);
    QTest::mouseClick(review.findChild<QAbstractButton *>(u"tool.fixInput.dismiss"_qs), Qt::LeftButton);
    QCOMPARE(recorder.approveAll, 1);
    QCOMPARE(recorder.dismiss, 1);

    QelInputRepairBanner failed(State{State::Failed{u"Could not prepare a fix. No input was changed."_qs}}, &display);
    QCOMPARE(labelText(&failed, u"tool.fixInput.message"_qs), u"Could not prepare a fix. No input was changed."_qs);
    // The failure's Dismiss has no identifier.
    QCOMPARE(buttonNames(&failed), QStringList{u"Dismiss="_qs});
    // Looked up without a name, which works because the check above found a single button. It runs
    // the same dismiss action as the review's button, so the count goes to 2.
    QTest::mouseClick(failed.findChild<QAbstractButton *>(), Qt::LeftButton);
    QCOMPARE(recorder.dismiss, 2);

    QelInputRepairBanner working(State{State::Working{}}, &display);
    QCOMPARE(labelText(&working, u"tool.fixInput.title"_qs), u"Fixing input\u2026"_qs);
    // A repair still working can be cancelled from its banner.
    QCOMPARE(buttonNames(&working), QStringList{u"Cancel=tool.fixInput.cancel"_qs});
    QTest::mouseClick(working.findChild<QAbstractButton *>(), Qt::LeftButton);
    // Cancelling has no action of its own: it arrives as a dismiss, the third on this recorder.
    QCOMPARE(recorder.dismiss, 3);
}

void tst_QelInputRepairViews::failureIsShownWhole()
{
    // Laid out as a card header lays it out: a column of the width it is given.
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    // 200 words cannot fit on one line at a width of 400, so the message has to wrap.
    auto *failed = new QelInputRepairBanner(State{State::Failed{u"word "_qs.repeated(200)}}, nullptr);
    column->addWidget(failed);
    column->addStretch(1);
    window.resize(400, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *message = failed->findChild<QLabel *>(u"tool.fixInput.message"_qs);
    const int line = message->fontMetrics().lineSpacing();
    // Every line of it, however narrow the banner.
    QTRY_COMPARE(message->height(), message->heightForWidth(message->width()));
    // Rules out a label that matches its own height for width merely because it did not wrap.
    QVERIFY(message->height() > 2 * line);
    QCOMPARE(message->text(), u"word "_qs.repeated(200));
}

void tst_QelInputRepairViews::sideShowsTwelveLines()
{
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines.append(u"line"_qs + QString::number(i));
    // Text and counterpart are the same, so no difference between them comes into play and only
    // the cut in length is tested.
    QelRepairSide side(u"Before"_qs, lines.join(u'\n'), lines.join(u'\n'), DesignSystem::CraftelColor::danger);
    const QString shown = side.textLabel()->text();
    QVERIFY(shown.contains(u"line12"_qs));
    QVERIFY(!shown.contains(u"line13"_qs));
}

// A segment is a piece of text and whether it is marked. Only what the text has and the other
// lacks is marked; what the two share at the start and at the end is not.
void tst_QelInputRepairViews::marks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QList<Segment>>("segments");
    // The shared start runs up to "[1" and the shared end begins at "]", which leaves the comma
    // alone between them.
    QTest::addRow("one line differs in the middle")
        << u"a\n[1,]\nc"_qs << u"a\n[1]\nc"_qs
        << QList<Segment>{{u"a\n[1"_qs, false}, {u","_qs, true}, {u"]\nc"_qs, false}};
    // Everything in this text is also in the other, so nothing is marked and it comes back as one
    // segment.
    QTest::addRow("the other only adds") << u"[1]"_qs << u"[1,]"_qs << QList<Segment>{{u"[1]"_qs, false}};
    // The shared start includes the quote before a, as the other text has a quote there too. The
    // mark therefore begins at a and ends with the quote before b, not at line borders.
    QTest::addRow("a line added: marked across lines")
        << u"{\n\"a\": 1,\n\"b\": 2\n}"_qs << u"{\n\"b\": 2\n}"_qs
        << QList<Segment>{{u"{\n\""_qs, false}, {u"a\": 1,\n\""_qs, true}, {u"b\": 2\n}"_qs, false}};
    // The e and its combining accent are one character to a reader, so the split falls after both.
    QTest::addRow("user-perceived characters") << u"e\u0301x"_qs << u"e\u0301y"_qs
                                               << QList<Segment>{{u"e\u0301"_qs, false}, {u"x"_qs, true}};
}

void tst_QelInputRepairViews::marks()
{
    QFETCH(QString, text);
    QFETCH(QString, other);
    QFETCH(QList<Segment>, segments);
    QCOMPARE(QelRepairSide::markedText(text, other), segments);
}

// Headers name the role a change belongs to, which is needed only when there is more than one
// change.
void tst_QelInputRepairViews::reviewHeaders_data()
{
    QTest::addColumn<int>("changes");
    QTest::addColumn<QStringList>("headers");
    QTest::addRow("one change: no header") << 1 << QStringList();
    QTest::addRow("two changes: role names") << 2 << QStringList{u"Before"_qs, u"After"_qs};
}

void tst_QelInputRepairViews::reviewHeaders()
{
    QFETCH(int, changes);
    QFETCH(QStringList, headers);
    QelInputRepairProposal made = proposal(changes, true);
    // A change without a difference shows no hunk; its header still shows.
    if (changes == 2)
        made.changes[1].after = made.changes[1].before;
    // The approve callback is empty, since nothing is clicked here.
    QelRepairReview review(made, {});
    QStringList shown;
    for (const QLabel *label : review.findChildren<QLabel *>(u"tool.fixInput.reviewHeader"_qs))
        shown.append(label->text());
    QCOMPARE(shown, headers);
    // One hunk in both rows: the second change of the two-change row was made equal on both sides
    // and adds none.
    QCOMPARE(review.findChildren<QWidget *>(u"tool.fixInput.hunk"_qs).size(), 1);
    QCOMPARE(review.maximumHeight(), 240);
}

void tst_QelInputRepairViews::approveHunkCallsBack()
{
    QelInputRepairProposal made = proposal(1, true);
    // Two separate differences: b is removed, and an empty line is added after d. With c unchanged
    // between them they form two hunks, each with its own button.
    made.changes[0].before = u"a\nb\nc\nd"_qs;
    made.changes[0].after = u"a\nc\nd\n"_qs;
    QList<std::pair<QelAISource::Role, int>> approved;
    QelRepairReview review(made, [&](QelAISource::Role role, int hunk) { approved.append({role, hunk}); });
    const auto buttons = review.findChildren<QAbstractButton *>(u"tool.fixInput.approveHunk"_qs);
    QCOMPARE(buttons.size(), 2);
    // The second button reports index 1: hunks are numbered from 0, and the role tells which
    // change is meant.
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    QCOMPARE(approved, (QList<std::pair<QelAISource::Role, int>>{{QelAISource::Role::before, 1}}));
    // An added empty line keeps its row: it shows a space.
    const auto added = review.findChildren<QLabel *>(u"tool.fixInput.lineText"_qs);
    QVERIFY(std::any_of(added.begin(), added.end(), [](const QLabel *label) { return label->text() == u" "; }));
}

void tst_QelInputRepairViews::hostFollowsDisplay()
{
    QWidget window;
    QelInputIssue issue;
    Recorder recorder;
    QelInputRepairDisplay display(recorder.actions());
    // Both values are on the window before the header is created and refreshed, so the refresh
    // finds them.
    QelEnvironment::set<QelInputIssueKey>(&window, &issue);
    QelEnvironment::set<QelInputRepairDisplayKey>(&window, &display);
    auto *header = new QelCardHeader(u"Input"_qs, QString(), &window);
    header->setInput(true);
    window.show();
    header->refresh();
    // A display without a state shows no banner.
    QVERIFY(header->repairBanner()->isHidden());
    // From here on the header follows the display without another refresh.
    display.setState(State{State::Working{}});
    QVERIFY(!header->repairBanner()->isHidden());
    QVERIFY(header->repairBanner()->banner());
    // Clearing the state hides the banner's host again.
    display.setState(std::nullopt);
    QVERIFY(header->repairBanner()->isHidden());
}

// Pictures of the review and of a model fix for looking at, light and dark, into the folder
// that QUILLBOX_REPAIR_SCREENS names.
void tst_QelInputRepairViews::screens()
{
    // Without a folder the test is skipped rather than passed, so an ordinary run writes no files.
    const QString folder = qEnvironmentVariable("QUILLBOX_REPAIR_SCREENS");
    if (folder.isEmpty())
        QSKIP("QUILLBOX_REPAIR_SCREENS names no folder");
    QelInputRepairProposal review;
    review.input = {u"YAML"_qs,
                    {{QelAISource::Role::before, u"name: quill\nitems: [a, b\nsize: 3"_qs},
                     {QelAISource::Role::after, u"name: quill\ntags: [x\nsize: 4"_qs}},
                    {}};
    // The first change drops "size: 3" and the second adds an empty line, so the review picture
    // shows both removed and added lines.
    review.changes = {{QelAISource::Role::before, u"name: quill\nitems: [a, b\nsize: 3"_qs, u"name: quill\nitems: [a, b]"_qs},
                      {QelAISource::Role::after, u"name: quill\ntags: [x\nsize: 4"_qs, u"name: quill\ntags: [x]\n\nsize: 4"_qs}};
    review.usedModel = review.needsReview = true;
    // A copy, so the edits below leave the review proposal untouched. It keeps one change, which
    // closes the bracket and retains "size: 3".
    QelInputRepairProposal fixed = review;
    fixed.changes.removeLast();
    fixed.changes[0].after = u"name: quill\nitems: [a, b]\nsize: 3"_qs;
    fixed.needsReview = false;
    fixed.notes = {u"Closed the flow sequence."_qs};
    const QList<std::pair<QString, State>> states{
        {u"review"_qs, State{State::Review{review, review}}},
        {u"aifixed"_qs, State{State::Fixed{fixed}}},
        {u"failed"_qs, State{State::Failed{u"The AI's fix would have removed content from your input, so it was not applied. No values were changed."_qs}}},
        {u"working"_qs, State{State::Working{}}},
    };
    for (const auto choice : {DesignSystem::CraftelAppearanceChoice::light, DesignSystem::CraftelAppearanceChoice::dark}) {
        // Set before the window is built, because the colour resolved below depends on the current
        // appearance.
        DesignSystem::CraftelAppearance::instance().setChoice(choice);
        for (const auto &[name, state] : states) {
            QWidget window;
            window.setAutoFillBackground(true);
            QPalette palette = window.palette();
            palette.setColor(QPalette::Window, DesignSystem::CraftelColor::surface.resolve());
            window.setPalette(palette);
            auto *column = new QVBoxLayout(&window);
            column->setContentsMargins(8, 8, 8, 8);
            auto *banner = new QelInputRepairBanner(state, nullptr, &window);
            // Set for all four states, though only some have changes to show.
            banner->setShowsChanges(true);
            column->addWidget(banner);
            column->addStretch(1);
            window.resize(560, 400);
            window.show();
            // Lets the layout settle first, as the banner's height read on the next line would
            // otherwise be out of date.
            QTest::qWait(50);
            // Fits the window to the banner: 16 is the column's top and bottom margin, 8 each.
            window.resize(560, banner->height() + 16);
            QTest::qWait(50);
            const QString file = QDir(folder).filePath(name + (choice == DesignSystem::CraftelAppearanceChoice::dark ? u"_dark.png"_qs : u"_light.png"_qs));
            // A picture that cannot be written, for example because the folder does not exist,
            // fails the test.
            QVERIFY(window.grab().save(file));
        }
    }
    // The appearance is a shared instance, so the choice would otherwise stay dark after the loop.
    DesignSystem::CraftelAppearance::instance().setChoice(DesignSystem::CraftelAppearanceChoice::light);
}

QTEST_MAIN(tst_QelInputRepairViews)
#include "tst_qelinputrepairviews.moc"
