/*
 * Builds the regex tester page and keeps it in step with a shared state object and a background
 * evaluation. Edits to the pattern, replacement and options go into the state, whose changed()
 * signal leads to keyChanged(); the test text lives in the editor and gets there directly.
 * keyChanged() drops the old result and restarts the debounced task, and taskChanged() takes over
 * the outcome if its request still matches the page. Both end in present(), which rebuilds the
 * variable parts from m_evaluation, m_error and m_working, so these must be set before it is
 * called.
 */
#include "WorkspaceFeature/InspectionViews/RegexTesterView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/ToolBadge.h"
#include "DesignSystem/ToolCard.h"
#include "DesignSystem/ToolPageLayout.h"
#include "DesignSystem/ToolStatus.h"
#include "ScreenKit/QelClipboard.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

using DesignSystem::CraftelColor;

QString colourStyle(const DesignSystem::CraftelDynamicColor &color)
{
    return u"color: %1;"_s.arg(QColor(color).name(QColor::HexArgb));
}

QLabel *note(const QString &text, qreal size, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setFont(DesignSystem::CraftelFont::system(size));
    label->setStyleSheet(colourStyle(CraftelColor::captionText));
    label->setWordWrap(true);
    label->setContentsMargins(16, 8, 16, 8);
    return label;
}

QWidget *hairline()
{
    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setStyleSheet(u"background: %1;"_s.arg(QColor(CraftelColor::hairline).name(QColor::HexArgb)));
    return line;
}

// The placeholder doubles as the accessible name, since the field has no label of its own.
QLineEdit *field(const QString &placeholder)
{
    auto *edit = new QLineEdit;
    edit->setPlaceholderText(placeholder);
    edit->setAccessibleName(placeholder);
    edit->setFont(DesignSystem::CraftelFont::monospaced(14));
    edit->setFixedHeight(44);
    edit->setFrame(false);
    edit->setTextMargins(16, 0, 16, 0);
    return edit;
}

// One row of the match list: a label column, the value, and a detail line under it.
class ValueRow : public QWidget
{
public:
    ValueRow(const QString &label, const QString &value, const QString &detail, bool accent, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 6, 16, 6);
        row->setSpacing(10);
        auto *name = new QLabel(label);
        name->setFixedWidth(90);
        name->setFont(DesignSystem::CraftelFont::system(12, QFont::Medium));
        name->setStyleSheet(colourStyle(accent ? CraftelColor::accentInk : CraftelColor::tertiaryText));
        name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        row->addWidget(name);
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        auto *text = new QLabel(value);
        // The value comes from the user's text, so markup in it must appear as typed.
        text->setTextFormat(Qt::PlainText);
        text->setFont(DesignSystem::CraftelFont::monospaced(12));
        text->setStyleSheet(colourStyle(CraftelColor::primaryText));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setWordWrap(true);
        column->addWidget(text);
        // Group rows pass an empty detail and so get no second line.
        if (!detail.isEmpty()) {
            auto *more = new QLabel(detail);
            more->setFont(DesignSystem::CraftelFont::system(11));
            more->setStyleSheet(colourStyle(CraftelColor::captionText));
            column->addWidget(more);
        }
        row->addLayout(column, 1);
    }
};

QString matchLabel(int index)
{
    // Counts from one for the reader: index 0 gives "Match 1".
    return u"Match "_s + QString::number(index + 1);
}

QString groupLabel(qsizetype group)
{
    // Uses the name the replacement field accepts, so index 0 reads "$1"; the leading spaces
    // indent it under its match.
    return u"  $"_s + QString::number(group + 1);
}

} // namespace

// Fills the widgets from the state and the input before connecting any signal, so the filling
// neither writes back nor emits inputChanged(). The state is held by reference and has to outlive
// the view.
RegexTesterView::RegexTesterView(RegexTesterState &state, const QString &input, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_task(debounceMs)
{
    setObjectName(u"regexTester.page"_s);
    auto *actions = new QWidget;
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar;
    // An empty range makes the bar a busy indicator, as the evaluation reports no share of work
    // done.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(40, 6);
    actionRow->addWidget(m_progress);
    m_badge = new DesignSystem::ToolBadge(QString(), DesignSystem::ToolBadge::Tone::neutral);
    actionRow->addWidget(m_badge);

    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);

    // Pattern card with the three options.
    m_pattern = field(u"Regular expression, e.g. (\\w+)@(\\w+)\\.com"_s);
    m_pattern->setObjectName(u"regexTester.pattern"_s);
    m_pattern->setText(state.pattern());
    auto *patternCard = new DesignSystem::ToolCard(u"Pattern"_s, m_pattern);
    patternCard->setAccent(CraftelColor::accent);
    auto *toggles = new QWidget;
    auto *toggleRow = new QHBoxLayout(toggles);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    toggleRow->setSpacing(14);
    const std::tuple<QString, QString, bool> options[] = {
        {u"Ignore case"_s, u"i \u2014 case-insensitive"_s, state.insensitive()},
        {u"Multiline"_s, u"m \u2014 ^ and $ match at line breaks"_s, state.multiline()},
        {u"Dot matches newline"_s, u"s \u2014 . also matches line breaks"_s, state.dotMatchesNewlines()},
    };
    // The order is fixed: 0 ignores case, 1 is multiline, 2 lets the dot match newlines. The
    // connections below and the flags in keyChanged() index the boxes the same way.
    for (int i = 0; i < 3; ++i) {
        const auto &[title, tip, on] = options[i];
        m_toggles[i] = new QCheckBox(title);
        m_toggles[i]->setToolTip(tip);
        m_toggles[i]->setChecked(on);
        m_toggles[i]->setFont(DesignSystem::CraftelFont::system(12));
        toggleRow->addWidget(m_toggles[i]);
    }
    patternCard->setHeaderAccessory(toggles);
    stack->addWidget(patternCard);

    // The test text beside its matches.
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    m_text = new QPlainTextEdit;
    m_text->setObjectName(u"regexTester.text"_s);
    m_text->setPlaceholderText(u"Paste the text to search\u2026"_s);
    m_text->setFont(DesignSystem::CraftelFont::monospaced(13));
    m_text->setPlainText(input);
    m_text->setFrameShape(QFrame::NoFrame);
    row->addWidget(new DesignSystem::ToolCard(u"Test text"_s, m_text), 1);
    auto *matchesHost = new QWidget;
    m_matches = new QVBoxLayout(matchesHost);
    m_matches->setContentsMargins(0, 0, 0, 0);
    m_matches->setSpacing(0);
    auto *matchesScroll = new QScrollArea;
    matchesScroll->setWidgetResizable(true);
    matchesScroll->setFrameShape(QFrame::NoFrame);
    matchesScroll->setWidget(matchesHost);
    auto *matchesCard = new DesignSystem::ToolCard(u"Matches"_s, matchesScroll);
    matchesCard->setAccent(CraftelColor::accent);
    row->addWidget(matchesCard, 1);
    stack->addLayout(row, 1);

    // The replacement and its preview.
    auto *replacement = new QWidget;
    m_replacementColumn = new QVBoxLayout(replacement);
    m_replacementColumn->setContentsMargins(0, 0, 0, 0);
    m_replacementColumn->setSpacing(0);
    m_replacementField = field(u"Replacement \u00b7 $1, $2\u2026 insert capture groups"_s);
    m_replacementField->setObjectName(u"regexTester.replacement"_s);
    m_replacementField->setText(state.replacement());
    m_replacementColumn->addWidget(m_replacementField);
    m_replacementCard = new DesignSystem::ToolCard(u"Replacement"_s, replacement);
    m_replacementCard->setAccent(CraftelColor::accent);
    stack->addWidget(m_replacementCard);

    auto *page = new DesignSystem::ToolPageLayout(
        CoreTypes::ToolKind::regex,
        u"Test ICU regular expressions against your text. Matching runs in the background with a time limit."_s, actions,
        content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // textEdited fires for typing but not for setText(), so keyChanged() can refresh the two
    // fields without an echo. The boxes' toggled does fire for setChecked(); that echo ends in the
    // state, which ignores an equal value.
    connect(m_pattern, &QLineEdit::textEdited, &m_state, &RegexTesterState::setPattern);
    connect(m_replacementField, &QLineEdit::textEdited, &m_state, &RegexTesterState::setReplacement);
    connect(m_toggles[0], &QCheckBox::toggled, &m_state, &RegexTesterState::setInsensitive);
    connect(m_toggles[1], &QCheckBox::toggled, &m_state, &RegexTesterState::setMultiline);
    connect(m_toggles[2], &QCheckBox::toggled, &m_state, &RegexTesterState::setDotMatchesNewlines);
    // textChanged also fires for setPlainText(), so text given through setInput() is announced and
    // evaluated like typed text.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        Q_EMIT inputChanged(this->input());
        keyChanged();
    });
    connect(&m_state, &RegexTesterState::changed, this, &RegexTesterView::keyChanged);
    connect(&m_task, &RegexEvaluationTask::started, this, [this] {
        m_working = true;
        present();
    });
    connect(&m_task, &RegexEvaluationTask::changed, this, &RegexTesterView::taskChanged);
    // Starts the first evaluation for the values the page opened with; from here on signals drive
    // it.
    keyChanged();
}

QString RegexTesterView::input() const
{
    return m_text->toPlainText();
}

void RegexTesterView::setInput(const QString &input)
{
    // Rewriting equal text would move the cursor and clear the undo history, and an owner that
    // answers inputChanged() with setInput() would go round in a loop.
    if (input != this->input())
        m_text->setPlainText(input);
}

RegexRequest RegexTesterView::key() const
{
    // The values are positional: pattern, text, replacement, then ignore case, multiline and dot
    // matches newline. The three flags are all bool, so a swap would compile unnoticed.
    return {m_state.pattern(), input(), m_state.replacement(), m_state.insensitive(), m_state.multiline(),
            m_state.dotMatchesNewlines()};
}

// Runs after any change to the request. It first brings the widgets up to the state, which may
// have been changed from elsewhere, then discards the old result and asks for a new one.
void RegexTesterView::keyChanged()
{
    // While the user types, the field already holds the state's value. Skipping the write then
    // leaves the cursor where it is instead of sending it to the end.
    if (m_pattern->text() != m_state.pattern())
        m_pattern->setText(m_state.pattern());
    if (m_replacementField->text() != m_state.replacement())
        m_replacementField->setText(m_state.replacement());
    const bool flags[] = {m_state.insensitive(), m_state.multiline(), m_state.dotMatchesNewlines()};
    for (int i = 0; i < 3; ++i)
        if (m_toggles[i]->isChecked() != flags[i])
            m_toggles[i]->setChecked(flags[i]);

    // The old offsets belong to the old text. highlightRanges() applies them to the current text,
    // so keeping them would colour the wrong characters until the new result arrives.
    m_evaluation.reset();
    m_error.reset();
    // Stays false through the debounce and turns true when the task signals started(), so the
    // progress bar doesn't show during the wait.
    m_working = false;
    const RegexRequest current = key();
    if (current.pattern.isEmpty())
        m_task.stop(); // an empty pattern is never evaluated
    else
        m_task.start(current);
    present();
}

// The task can signal twice for one run, once with the value and once when its runner stops. The
// second call takes the same outcome again and redraws the same page.
void RegexTesterView::taskChanged()
{
    const auto &outcome = m_task.outcome();
    // Clearing the outcome is signalled too; keyChanged() draws that state itself.
    if (!outcome)
        return;
    // A run whose key is no longer the screen's publishes nothing.
    if (!(m_task.key() == key()))
        return;
    // Set here and not read from the task, whose runner still counts as working when it publishes
    // the value.
    m_working = false;
    if (outcome->has_value())
        m_evaluation = **outcome;
    else
        m_error = outcome->error().message;
    present();
}

// One match gives "1 match", none gives "0 matches", and a truncated list of 500 gives "500+
// matches". Without a result or an error the text is empty, which hides the badge.
QString RegexTesterView::badgeText() const
{
    if (m_evaluation) {
        const qsizetype count = m_evaluation->matches.size();
        return QString::number(count) + (m_evaluation->truncated ? u"+"_s : QString()) + u" match"_s
               + (count == 1 ? QString() : u"es"_s);
    }
    return m_error ? u"Invalid pattern"_s : QString();
}

QString RegexTesterView::matchesMessage() const
{
    // The error comes first: its text is the whole message, and no list is shown beside it.
    if (m_error)
        return *m_error;
    // A non-empty result needs no message, because the list itself takes its place.
    if (m_evaluation)
        return m_evaluation->matches.isEmpty() ? u"No matches."_s : QString();
    if (m_working)
        return {};
    return u"Enter a pattern to see matches and capture groups."_s;
}

// Gives start and length pairs in UTF-16 units, which QString and QTextCursor also count in, so
// present() can use them as cursor positions unchanged.
QList<std::pair<qsizetype, qsizetype>> RegexTesterView::highlightRanges() const
{
    QList<std::pair<qsizetype, qsizetype>> ranges;
    if (!m_evaluation)
        return ranges;
    const qsizetype shown = std::min(input().size(), highlightedPrefix);
    // Empty matches have nothing to colour. A match that runs past the shown prefix is left out
    // whole, not cut: with 100 characters shown, one at 95 of length 5 ends at 100 and stays,
    // while length 6 drops it.
    for (const auto &match : m_evaluation->matches)
        if (match.length > 0 && match.location + match.length <= shown)
            ranges.append({match.location, match.length});
    return ranges;
}

// Gives the labels and values of matchList() as plain data in the same order: each match, then its
// groups. A match with two groups makes three rows.
QList<std::pair<QString, QString>> RegexTesterView::matchRows() const
{
    QList<std::pair<QString, QString>> rows;
    if (!m_evaluation)
        return rows;
    for (const auto &match : m_evaluation->matches) {
        rows.append({matchLabel(match.id), match.value});
        for (qsizetype k = 0; k < match.groups.size(); ++k)
            rows.append({groupLabel(k), match.groups.at(k).value_or(u"(unmatched)"_s)});
    }
    return rows;
}

// Collects the limit notes that the page spreads over the list. The numbers are written into the
// texts here and again in matchList() and present(), so a changed limit has to be carried into
// each of them.
QString RegexTesterView::matchNotes() const
{
    QStringList notes;
    if (!m_evaluation)
        return {};
    for (const auto &match : m_evaluation->matches)
        if (match.captureGroupCount > maximumRegexGroups)
            notes.append(u"First 64 of %1 capture groups shown."_s.arg(match.captureGroupCount));
    if (m_evaluation->truncated)
        notes.append(u"Showing the first 500 matches."_s);
    return notes.join(u'\n');
}

// Looks at the result and not at the replacement field, so a result made with an empty replacement
// can be copied although showsPreview() keeps it hidden.
bool RegexTesterView::offersCopy() const
{
    return m_evaluation && m_evaluation->replacement;
}

void RegexTesterView::copyReplacement() const
{
    // Reads the result at the moment of the click; without one it writes an empty string.
    DesktopWorkspace::qelClipboard(this).writeString(
        m_evaluation && m_evaluation->replacement ? *m_evaluation->replacement : QString());
}

bool RegexTesterView::showsPreview() const
{
    // Also guarantees that m_evaluation and its replacement are set, which present() relies on
    // when it dereferences both for the preview.
    return offersCopy() && !m_state.replacement().isEmpty();
}

QString RegexTesterView::replacementNote() const
{
    // Explains a missing preview when truncation is the cause; in the other cases it is empty and
    // no note appears.
    return !showsPreview() && m_evaluation && m_evaluation->truncated
               ? u"Replacement preview is hidden when matches are truncated."_s
               : QString();
}

// Needs m_evaluation to be set, which the branch in present() has checked. The widget has no
// parent yet, so the caller must put it into a layout, which takes it over.
QWidget *RegexTesterView::matchList()
{
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const auto &match : m_evaluation->matches) {
        // Match rows take the accent colour and carry their position; group rows below do neither.
        column->addWidget(new ValueRow(matchLabel(match.id), match.value,
                                       u"position %1 \u00b7 length %2 (UTF-16)"_s.arg(match.location).arg(match.length), true));
        for (qsizetype k = 0; k < match.groups.size(); ++k)
            column->addWidget(new ValueRow(groupLabel(k), match.groups.at(k).value_or(u"(unmatched)"_s), QString(), false));
        // captureGroupCount is the pattern's full number of groups, so this tells the reader that
        // the rows above are not the complete set.
        if (match.captureGroupCount > maximumRegexGroups) {
            auto *more = note(u"First 64 of %1 capture groups shown."_s.arg(match.captureGroupCount), 11);
            more->setContentsMargins(16, 2, 16, 2);
            column->addWidget(more);
        }
        column->addWidget(hairline());
    }
    return list;
}

// Redraws the page from the current fields. Fixed widgets are updated in place, while the match
// area and the extra part under the replacement are deleted and built anew, so no pointer into
// them may be kept between calls.
void RegexTesterView::present()
{
    m_progress->setVisible(m_working);
    const QString badge = badgeText();
    // The badge and the progress bar share the header, and the badge gives way while an evaluation
    // runs.
    m_badge->setVisible(!m_working && !badge.isEmpty());
    m_badge->setText(badge);
    using Tone = DesignSystem::ToolBadge::Tone;
    // An error is red whatever else holds, at least one match counts as success, and the rest is a
    // warning. That rest includes the state without a result, where the badge is hidden.
    m_badge->setTone(m_error ? Tone::danger : m_evaluation && !m_evaluation->matches.isEmpty() ? Tone::success : Tone::warning);

    // Deleting the old content also removes it from m_matches, so the layout holds one content
    // widget after each call. The pointer is assigned again at once and needs no clearing.
    delete m_matchesContent;
    m_matchesContent = new QWidget;
    auto *column = new QVBoxLayout(m_matchesContent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The order of the cases matters: an error first, then a list with matches, then whatever
    // message is left, such as "No matches."
    if (m_error) {
        auto *status = new DesignSystem::ToolStatus(*m_error, DesignSystem::ToolStatus::Tone::error);
        auto *inset = new QWidget;
        auto *insetLayout = new QVBoxLayout(inset);
        insetLayout->setContentsMargins(16, 16, 16, 16);
        insetLayout->addWidget(status);
        column->addWidget(inset);
    } else if (m_evaluation && !m_evaluation->matches.isEmpty()) {
        auto *shown = new QTextEdit;
        shown->setObjectName(u"regexTester.highlighted"_s);
        shown->setReadOnly(true);
        shown->setFrameShape(QFrame::NoFrame);
        shown->setFont(DesignSystem::CraftelFont::monospaced(13));
        // Laying out the prefix alone bounds the work for a long text. highlightRanges() uses the
        // same limit, so each range it returns lies inside this document.
        shown->setPlainText(input().left(highlightedPrefix));
        shown->setStyleSheet(u"QTextEdit { background: %1; padding: 16px; }"_s.arg(QColor(CraftelColor::surfaceSubtle).name()));
        QTextCharFormat format;
        QColor fill(CraftelColor::accent);
        // A translucent fill keeps the accent-coloured text readable on top of it.
        fill.setAlphaF(0.18f);
        format.setBackground(fill);
        format.setForeground(QColor(CraftelColor::accent));
        QTextCursor cursor(shown->document());
        for (const auto &[start, length] : highlightRanges()) {
            // The first call moves cursor and anchor together, and the second moves the cursor
            // alone, which selects the match. For start 4 and length 3 that is positions 4 to 7,
            // and the format is merged into just that selection.
            cursor.setPosition(int(start));
            cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(format);
        }
        shown->setMinimumHeight(120);
        column->addWidget(shown);
        column->addWidget(hairline());
        column->addWidget(matchList());
        if (m_evaluation->truncated)
            column->addWidget(note(u"Showing the first 500 matches."_s, 12));
    } else if (const QString message = matchesMessage(); !message.isEmpty()) {
        column->addWidget(note(message, 13));
    }
    // Pushes short content to the top of the card, since the scroll area stretches its widget to
    // the full height.
    column->addStretch(1);
    m_matches->addWidget(m_matchesContent);

    // Title and action are set together, so with nothing to copy the card gets an empty title and
    // an empty function.
    m_replacementCard->setTrailing(offersCopy() ? u"Copy"_s : QString());
    m_replacementCard->setOnTrailing(offersCopy() ? std::function<void()>([this] { copyReplacement(); }) : std::function<void()>());
    delete m_replacementExtra;
    // Neither branch below may run, and a stale pointer would then be deleted again at the next
    // call.
    m_replacementExtra = nullptr;
    if (showsPreview()) {
        m_replacementExtra = new QWidget;
        auto *extra = new QVBoxLayout(m_replacementExtra);
        extra->setContentsMargins(0, 0, 0, 0);
        extra->setSpacing(0);
        extra->addWidget(hairline());
        auto *output = new QPlainTextEdit(*m_evaluation->replacement);
        output->setObjectName(u"regexTester.preview"_s);
        output->setReadOnly(true);
        output->setFrameShape(QFrame::NoFrame);
        output->setFont(DesignSystem::CraftelFont::monospaced(13));
        output->setMaximumHeight(110);
        extra->addWidget(output);
        m_replacementColumn->addWidget(m_replacementExtra);
    } else if (const QString hidden = replacementNote(); !hidden.isEmpty()) {
        // The note takes the preview's slot under the same pointer, so the next call removes
        // either one in the same way.
        m_replacementExtra = note(hidden, 12);
        m_replacementColumn->addWidget(m_replacementExtra);
    }
}

} // namespace WorkspaceFeature
