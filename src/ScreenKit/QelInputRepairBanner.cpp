/*
 * Shows an input repair as a strip above or beside the input's text: at work, fixed, waiting for
 * approval or failed. The host listens for the display's state changes and replaces the whole
 * banner each time, so a banner is built for one state, and the buttons that act on the repair
 * call back into the display. The header is built at once, while the before and after pairs of a
 * finished fix wait until they are asked for. Each side of a pair finds its own marks by comparing
 * its text with the other side's. The tint behind those texts is painted by the banner, not by the
 * sides.
 */
#include "ScreenKit/QelInputRepairBanner.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/LibraryIconView.h"
#include "DesignSystem/ProgressSpinner.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelRepairReview.h"
#include "ScreenKit/QelRepairTextButton_p.h"
#include "ScreenKit/QelRule.h"
#include "ScreenKit/QelStallHint.h"
#include "ScreenKit/QelTextColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelDynamicColor;
using DesignSystem::CraftelFont;

// The start of every user-perceived character, and the text's end.
QList<qsizetype> graphemeBounds(const QString &text)
{
    // The list holds one entry more than there are characters, so character i runs from bounds[i]
    // to bounds[i + 1]. An empty text gives just {0}, which is no characters.
    QList<qsizetype> bounds{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        bounds.append(finder.position());
    // Callers slice up to the last bound, so it must be the text's end even if the finder stopped
    // before it.
    if (bounds.back() != text.size())
        bounds.append(text.size());
    return bounds;
}

// Drops line breaks at both ends only. In a text of nothing but breaks, start reaches end, the
// second loop does not run and the result is empty.
QString trimmedLineBreaks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto isBreak = [](QChar c) { return c == u'\n' || c == u'\r'; };
    while (start < end && isBreak(text[start]))
        ++start;
    while (end > start && isBreak(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Keeps the list short: empty pieces are dropped, and a piece marked like the one before it is
// joined to it. Neighbouring segments therefore differ in their mark, provided the list is built
// through here alone.
void append(QList<QelRepairSide::Segment> &segments, const QString &text, bool marked)
{
    if (text.isEmpty())
        return;
    if (!segments.isEmpty() && segments.back().marked == marked)
        segments.back().text += text;
    else
        segments.append({text, marked});
}

// A hairline-free strip of text in a fixed font and colour.
QLabel *label(const QString &text, const QFont &font, const CraftelDynamicColor &color, QWidget *parent)
{
    // The fixed width keeps a title from being squeezed; the wrapping text beside it gives way
    // instead.
    auto *shown = qelTextLabel(text, font, color, parent);
    shown->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return shown;
}

DesignSystem::LibraryIconView *icon(const QString &name, const CraftelDynamicColor &color, QWidget *parent)
{
    auto *view = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(name, 16, color), parent);
    view->setForeground(color);
    return view;
}

// A wrapped sentence, as tall as its lines need at its width: a failure or a reason is read
// whole, however narrow the banner.
class WrappedLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // Fixing the height causes another resize event at the same width. A fixed height is also the
    // minimum height, so the comparison finds the two equal that time and the recursion ends.
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        const int height = heightForWidth(width());
        if (height > 0 && height != minimumHeight())
            setFixedHeight(height);
    }
};

WrappedLabel *wrapped(const QString &text, const QFont &font, const CraftelDynamicColor &color, QWidget *parent)
{
    auto *shown = new WrappedLabel(text, parent);
    shown->setFont(font);
    // Left to itself, a QLabel guesses the format, and a message quoting tags could be read as
    // markup.
    shown->setTextFormat(Qt::PlainText);
    qelSetTextColor(shown, color);
    shown->setWordWrap(true);
    shown->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    shown->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    shown->setMinimumWidth(0);
    return shown;
}

const CraftelDynamicColor &red()
{
    return CraftelColor::danger;
}

} // namespace

// One half of a before and after pair: a heading with a copy button over the text, whose
// difference from `other` is marked in `mark`. The other text serves only for the comparison and
// is not shown here.
QelRepairSide::QelRepairSide(const QString &title, const QString &text, const QString &other,
                             const CraftelDynamicColor &mark, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_text(text)
    , m_other(other)
    , m_mark(mark)
    , m_textLabel(new QLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    auto *heading = label(title, CraftelFont::system(12, QFont::DemiBold), CraftelColor::tertiaryText, this);
    heading->setObjectName(QStringLiteral("tool.fixInput.sideTitle"));
    row->addWidget(heading);
    row->addStretch(1);
    auto *copy = new DesignSystem::LibraryButton(QStringLiteral("Copy"), QStringLiteral("doc.on.doc"), this);
    copy->setObjectName(QStringLiteral("tool.fixInput.copySide"));
    copy->setForeground(CraftelColor::tertiaryText);
    copy->setToolTip(QStringLiteral("Copy"));
    copy->setAccessibleName(u"Copy "_qs + title);
    connect(copy, &QAbstractButton::clicked, this, [this] { qelClipboard(this).writeString(m_text); });
    row->addWidget(copy);
    column->addLayout(row);

    m_textLabel->setObjectName(QStringLiteral("tool.fixInput.sideText"));
    m_textLabel->setFont(CraftelFont::monospaced(12));
    // showText hands over HTML, since the marks are coloured spans.
    m_textLabel->setTextFormat(Qt::RichText);
    m_textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_textLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_textLabel->setContentsMargins(10, 10, 10, 10);
    // The text's own width is ignored, so a long line cannot push the pair apart; the side takes
    // the width its row gives it and wraps there.
    m_textLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_textLabel->setWordWrap(true);
    // The 20 pixels are the label's top and bottom margins of 10 each. This bounds the height
    // where long lines wrap, which the line count in showText does not see.
    m_textLabel->setMaximumHeight(QFontMetrics(m_textLabel->font()).lineSpacing() * maximumLines + 20);
    // The label stays transparent, so the rounded tint that the banner paints underneath shows
    // through.
    m_textLabel->setAutoFillBackground(false);
    column->addWidget(m_textLabel, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    showText();
    // The colours are written into the HTML as values, so a change of appearance needs the HTML
    // made again.
    connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this,
            &QelRepairSide::showText);
}

// Marks one stretch: what is left of `text` after the start and the end it shares with `other`.
// For "cart" against "cat", the shared start is "ca" and the shared end "t", so "r" is marked; for
// "cat" against "cart" nothing is left over and no mark appears. Comparing by grapheme keeps a
// mark from splitting an accented letter or an emoji.
QList<QelRepairSide::Segment> QelRepairSide::markDifference(const QString &text, const QString &other)
{
    const QList<qsizetype> a = graphemeBounds(text);
    const QList<qsizetype> b = graphemeBounds(other);
    const qsizetype countA = a.size() - 1;
    const qsizetype countB = b.size() - 1;
    const auto character = [](const QString &s, const QList<qsizetype> &bounds, qsizetype i) {
        return QStringView(s).mid(bounds[i], bounds[i + 1] - bounds[i]);
    };
    qsizetype prefix = 0;
    while (prefix < countA && prefix < countB && character(text, a, prefix) == character(other, b, prefix))
        ++prefix;
    qsizetype suffix = 0;
    // The end may only use characters that the start has not taken, on either side. For "aaa"
    // against "aa" the start takes two, so the end gets none and just the last "a" is marked;
    // without the limit the two would overlap.
    while (suffix < countA - prefix && suffix < countB - prefix
           && character(text, a, countA - 1 - suffix) == character(other, b, countB - 1 - suffix))
        ++suffix;
    QList<Segment> segments;
    append(segments, text.left(a[prefix]), false);
    append(segments, text.mid(a[prefix], a[countA - suffix] - a[prefix]), true);
    append(segments, text.mid(a[countA - suffix]), false);
    return segments;
}

// Compares line by line while both texts have the same number of lines, so that two distant edits
// do not mark everything between them. "a\nb" against "a\nc" gives "a\n" plain and "b" marked.
QList<QelRepairSide::Segment> QelRepairSide::markedText(const QString &text, const QString &other)
{
    const QStringList lines = trimmedLineBreaks(text).split(u'\n');
    const QStringList otherLines = trimmedLineBreaks(other).split(u'\n');
    // With differing counts the lines cannot be paired by index, so the whole texts are compared,
    // outer line breaks included.
    if (lines.size() != otherLines.size())
        return markDifference(text, other);
    QList<Segment> segments;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The break belongs to neither line's difference, so it is added unmarked between them.
        if (i > 0)
            append(segments, QStringLiteral("\n"), false);
        if (lines[i] == otherLines[i]) {
            append(segments, lines[i], false);
            continue;
        }
        for (const Segment &segment : markDifference(lines[i], otherLines[i]))
            append(segments, segment.text, segment.marked);
    }
    return segments;
}

void QelRepairSide::showText()
{
    // At most twelve lines are shown; the copy button still copies the whole text.
    QString html;
    // Counts line breaks across all segments, since one line can be made of several segments and
    // one segment can span several lines.
    int line = 0;
    const QColor mark = m_mark.resolve();
    const QColor wash = m_mark.withOpacity(0.22);
    const QString ink = CraftelColor::primaryText.resolve().name(QColor::HexArgb);
    for (const Segment &segment : markedText(m_text, m_other)) {
        QStringList pieces = segment.text.split(u'\n');
        QString shown;
        for (qsizetype i = 0; i < pieces.size() && line < maximumLines; ++i) {
            if (i > 0) {
                // The break that would open a line too many is left out along with all that
                // follows. With a limit of twelve, the eleventh break still starts the last line
                // and the twelfth stops the loop.
                if (++line >= maximumLines)
                    break;
                shown += u'\n';
            }
            shown += pieces[i];
        }
        // Escaped after the cut, so that no entity is cut in half, and before the markup is added,
        // so that a "<" in the input is shown and not read as a tag.
        const QString escaped = shown.toHtmlEscaped();
        // All three values go into one arg call, which replaces the places in a single pass: a
        // "%1" inside the user's text is left alone. Chained calls would fill it in.
        if (segment.marked)
            html += QStringLiteral("<span style=\"background-color:%1;color:%2\">%3</span>")
                        .arg(QStringLiteral("rgba(%1,%2,%3,%4)")
                                 .arg(wash.red())
                                 .arg(wash.green())
                                 .arg(wash.blue())
                                 .arg(wash.alphaF()),
                             mark.name(), escaped);
        else
            html += escaped;
        // Checked after this segment's part has been added, so the text up to the limit is kept.
        if (line >= maximumLines)
            break;
    }
    // HTML would fold runs of spaces and line breaks into one space; pre-wrap keeps the input's
    // indentation and lines and still wraps long ones.
    m_textLabel->setText(QStringLiteral("<div style=\"white-space:pre-wrap;color:%1\">%2</div>").arg(ink, html));
}

QelInputRepairBanner::QelInputRepairBanner(const QelInputRepairState &state, QPointer<QelInputRepairDisplay> display,
                                           QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_display(std::move(display))
{
    setObjectName(QStringLiteral("tool.fixInput.banner"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 8, 14, 8);
    column->setSpacing(10);
    column->addWidget(makeHeader());
    if (const auto *review = std::get_if<QelInputRepairState::Review>(&m_state.value)) {
        // The callback holds a guarded pointer of its own, so approving a hunk after the display
        // is gone does nothing.
        QPointer<QelInputRepairDisplay> shown = m_display;
        column->addWidget(new QelRepairReview(review->pending, [shown](QelAISource::Role role, int hunk) {
            if (shown)
                shown->approveHunk(role, hunk);
        }, this));
    }
}

// Builds the top line for the state the banner was given and, for a fix or a review, a second line
// of buttons. The branches share the helpers below, which add to this row's layouts as they are
// called, so the order of the calls is the order on screen.
QWidget *QelInputRepairBanner::makeHeader()
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("tool.fixInput.header"));
    auto *stack = new QVBoxLayout(row);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    auto *layout = new QHBoxLayout;
    layout->setSpacing(8);
    stack->addLayout(layout);
    // The buttons of a fix or a review stand on a line of their own, so that in a narrow pane
    // the title, the reason and the buttons are all read whole.
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    // Pushes the buttons to the right. The stretch is itself an item of the layout, which matters
    // for the count at the end.
    actions->addStretch(1);
    const CraftelDynamicColor accent = QelChromeColors::currentAccent();
    const QFont semibold = CraftelFont::system(13, QFont::DemiBold);
    const QFont regular = CraftelFont::system(13);
    // Turns a method of the display into a button action. The action carries a guarded pointer to
    // the display and not the banner, and it does nothing once the display is destroyed.
    const auto run = [this](void (QelInputRepairDisplay::*action)() const) {
        return [display = m_display, action] {
            if (display)
                (display.data()->*action)();
        };
    };
    const auto headline = [&](const QString &text) {
        auto *title = label(text, semibold, accent, row);
        title->setObjectName(QStringLiteral("tool.fixInput.title"));
        layout->addWidget(title, 0, Qt::AlignTop);
    };
    // The part of the header that wraps when the banner is narrow.
    const auto detail = [&](const QString &text) {
        auto *shown = wrapped(text, regular, CraftelColor::tertiaryText, row);
        shown->setObjectName(QStringLiteral("tool.fixInput.detail"));
        layout->addWidget(shown, 1);
        return shown;
    };

    if (std::holds_alternative<QelInputRepairState::Working>(m_state.value)) {
        layout->addWidget(new DesignSystem::ProgressSpinner(14, row), 0, Qt::AlignTop);
        headline(QStringLiteral("Fixing input\u2026"));
        // A silent model gets a word after a while: a stalled server would otherwise spin on.
        QLabel *silent = detail(QString());
        // The timer belongs to the row and goes with it. Since a state change makes a new banner,
        // the wait starts afresh with each one.
        auto *stall = new QTimer(row);
        stall->setSingleShot(true);
        connect(stall, &QTimer::timeout, silent,
                [silent] { silent->setText(u"\u00B7 "_qs + QelStallHint::text(QStringLiteral("Cancel"))); });
        stall->start(QelStallHint::milliseconds);
        auto *cancel = new QelRepairTextButton(QStringLiteral("Cancel"), CraftelFont::system(13, QFont::Medium), accent,
                                               run(&QelInputRepairDisplay::dismiss), row);
        cancel->setObjectName(QStringLiteral("tool.fixInput.cancel"));
        layout->addWidget(cancel, 0, Qt::AlignTop);
    } else if (const auto *fixed = std::get_if<QelInputRepairState::Fixed>(&m_state.value)) {
        layout->addWidget(icon(QStringLiteral("wand.and.stars"), accent, row), 0, Qt::AlignTop);
        headline(fixed->proposal.usedModel ? QStringLiteral("AI fixed") : QStringLiteral("Fixed"));
        const int count = fixed->proposal.changeCount();
        // A count of 1 reads "1 change", while 0 and 3 read "0 changes" and "3 changes".
        detail(u"\u00B7 "_qs + QString::number(count) + u" change"_qs + (count == 1 ? u""_qs : u"s"_qs));
        // Acts on the banner itself, unlike Undo: it opens and closes the list without touching
        // the repair's state.
        auto *changes = new QelRepairTextButton(QStringLiteral("Show changes"), CraftelFont::system(13, QFont::Medium),
                                                accent, [this] { setShowsChanges(!m_showsChanges); }, row);
        changes->setObjectName(QStringLiteral("tool.fixInput.changes"));
        changes->setIconName(QStringLiteral("plusminus"));
        actions->addWidget(changes);
        auto *undo = new QelRepairTextButton(QStringLiteral("Undo"), CraftelFont::system(13, QFont::Medium), accent,
                                             run(&QelInputRepairDisplay::undo), row);
        undo->setObjectName(QStringLiteral("tool.fixInput.undo"));
        actions->addWidget(undo);
    } else if (const auto *review = std::get_if<QelInputRepairState::Review>(&m_state.value)) {
        layout->addWidget(icon(QStringLiteral("wand.and.stars"), accent, row), 0, Qt::AlignTop);
        headline(QStringLiteral("Review AI fix"));
        // Without a stated reason the line reads "removes content, nothing applied yet".
        const QString reason = review->offered.reviewReason.isEmpty() ? QStringLiteral("removes content")
                                                                       : review->offered.reviewReason;
        detail(u"\u00B7 "_qs + reason + u", nothing applied yet"_qs);
        auto *approve = new QelRepairTextButton(QStringLiteral("Approve all"), CraftelFont::system(13, QFont::Medium),
                                                QelChromeColors::current().accentOn,
                                                run(&QelInputRepairDisplay::approveAll), row);
        approve->setObjectName(QStringLiteral("tool.fixInput.approveAll"));
        approve->setCapsule(accent);
        actions->addWidget(approve);
        auto *dismiss = new QelRepairTextButton(QStringLiteral("Dismiss"), CraftelFont::system(13, QFont::Medium), accent,
                                                run(&QelInputRepairDisplay::dismiss), row);
        dismiss->setObjectName(QStringLiteral("tool.fixInput.dismiss"));
        actions->addWidget(dismiss);
    } else if (const auto *failed = std::get_if<QelInputRepairState::Failed>(&m_state.value)) {
        layout->addWidget(icon(QStringLiteral("exclamationmark.triangle"), red(), row), 0, Qt::AlignTop);
        // A failure has no headline: the message takes the stretch, and Dismiss stays on the same
        // line at the right.
        auto *message = wrapped(failed->message, CraftelFont::system(12), CraftelColor::primaryText, row);
        message->setObjectName(QStringLiteral("tool.fixInput.message"));
        layout->addWidget(message, 1);
        auto *dismiss = new QelRepairTextButton(QStringLiteral("Dismiss"), CraftelFont::system(13, QFont::Medium), accent,
                                                run(&QelInputRepairDisplay::dismiss), row);
        layout->addWidget(dismiss, 0, Qt::AlignTop);
    }
    // More than the stretch means that a branch added buttons. Otherwise the layout was not given
    // to any parent, so it has to be deleted here.
    if (actions->count() > 1)
        stack->addLayout(actions);
    else
        delete actions;
    return row;
}

// Builds a row for each change, the old text beside the new, and under them the repair's notes
// with a check mark each.
QWidget *QelInputRepairBanner::makeChanges(const QelInputRepairProposal &proposal)
{
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("tool.fixInput.changeList"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const QString afterTitle = proposal.usedModel ? QStringLiteral("AI fixed") : QStringLiteral("Fixed");
    for (const QelInputRepairProposal::Change &change : proposal.changes) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        // Each side gets the other's text for comparison, so the two calls swap their arguments:
        // what was taken away is marked in red on the left, what was put in is marked in the
        // accent on the right. Equal stretch gives both the same width.
        row->addWidget(new QelRepairSide(QStringLiteral("Before"), change.before, change.after, red(), box), 1,
                       Qt::AlignTop);
        row->addWidget(new QelRepairSide(afterTitle, change.after, change.before, QelChromeColors::currentAccent(), box),
                       1, Qt::AlignTop);
        column->addLayout(row);
    }
    if (!proposal.notes.isEmpty()) {
        auto *notes = new QVBoxLayout;
        notes->setSpacing(4);
        for (const QString &note : proposal.notes) {
            auto *line = new QHBoxLayout;
            line->setSpacing(6);
            auto *check = new DesignSystem::LibraryIconView(
                DesignSystem::LibraryIcon(QStringLiteral("checkmark"), 9, QelChromeColors::currentAccent(), 1.6), box);
            check->setForeground(QelChromeColors::currentAccent());
            line->addWidget(check, 0, Qt::AlignTop);
            auto *text = qelTextLabel(note, CraftelFont::system(12), CraftelColor::primaryText, box);
            text->setObjectName(QStringLiteral("tool.fixInput.note"));
            // A long note wraps beside its check mark, which stays at the top of the first line.
            text->setWordWrap(true);
            line->addWidget(text, 1);
            notes->addLayout(line);
        }
        column->addLayout(notes);
    }
    return box;
}

void QelInputRepairBanner::setShowsChanges(bool shows)
{
    // Only a finished fix has changes to list; in the other states the call does nothing.
    const auto *fixed = std::get_if<QelInputRepairState::Fixed>(&m_state.value);
    if (!fixed || shows == m_showsChanges)
        return;
    m_showsChanges = shows;
    // Made when first asked for: marking a megabyte's sides is not worth it for a glance at the count.
    if (!m_changes) {
        m_changes = makeChanges(fixed->proposal);
        layout()->addWidget(m_changes);
    }
    // Closing hides the list and keeps it, so opening it again costs no new comparison.
    m_changes->setVisible(shows);
    // The button is found by the object name that makeHeader gives it, so the two strings must
    // stay the same.
    if (auto *button = findChild<QelRepairTextButton *>(QStringLiteral("tool.fixInput.changes"))) {
        button->setText(shows ? QStringLiteral("Hide changes") : QStringLiteral("Show changes"));
        button->setAccessibleName(button->text());
        // The two titles differ in width, so the layout has to measure the button again.
        button->updateGeometry();
    }
}

// A parent paints before its children, so the banner's wash and the tints end up behind the texts.
void QelInputRepairBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QelChromeColors::currentAccent().withOpacity(0.08));
    // The sides' texts lie on their marks at 6%, in rounded rectangles.
    painter.setRenderHint(QPainter::Antialiasing);
    for (QelRepairSide *side : findChildren<QelRepairSide *>()) {
        // A closed list keeps its sides as children, and they would otherwise leave tints where
        // nothing is shown.
        if (!side->isVisibleTo(this))
            continue;
        // The label sits several widgets deep, so its corner is mapped to the banner's coordinates
        // before painting.
        const QRect area(side->textLabel()->mapTo(this, QPoint(0, 0)), side->textLabel()->size());
        QPainterPath path;
        path.addRoundedRect(QRectF(area), 8, 8);
        // The heading decides the colour: it must match the title that makeChanges passes for the
        // old text, or that side is tinted in the accent.
        const bool before = side->title() == u"Before";
        painter.fillPath(path, (before ? red() : QelChromeColors::currentAccent()).withOpacity(0.06));
    }
}

// Starts hidden and shows itself in rebuild once there is a state to present, so an idle host
// takes no room in its layout.
QelRepairBannerHost::QelRepairBannerHost(bool ruleBelow, QWidget *parent)
    : QWidget(parent)
    , m_ruleBelow(ruleBelow)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    hide();
}

void QelRepairBannerHost::setDisplay(QelInputRepairDisplay *display)
{
    if (display == m_display)
        return;
    // A display that was swapped out must not rebuild this host any more.
    if (m_display)
        disconnect(m_display, nullptr, this, nullptr);
    m_display = display;
    if (m_display)
        connect(m_display, &QelInputRepairDisplay::stateChanged, this, &QelRepairBannerHost::rebuild);
    // The new display may already have something to present, and no signal would announce that.
    rebuild();
}

void QelRepairBannerHost::setEnabledHost(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    rebuild();
}

void QelRepairBannerHost::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    // Applies the mask at the present size, without waiting for a real resize; the null event
    // tells the handler to skip the base class.
    resizeEvent(nullptr);
}

void QelRepairBannerHost::resizeEvent(QResizeEvent *event)
{
    if (event)
        QWidget::resizeEvent(event);
    if (m_cornerRadius <= 0)
        return;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    // The mask clips the host with its children, so the banner's square wash gets rounded corners
    // too. It has to follow the size, hence its place in the resize handler.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void QelRepairBannerHost::rebuild()
{
    // The old banner may be running the click that changed the state: it goes afterwards.
    for (QWidget *old : {static_cast<QWidget *>(m_banner), m_rule}) {
        if (old) {
            old->hide();
            // Deletion waits for the event loop, so the old widget leaves the layout now and the
            // new banner does not share the column with it.
            m_layout->removeWidget(old);
            old->deleteLater();
        }
    }
    // The old widgets still exist at this point; clearing the pointers keeps a later rebuild from
    // taking them for the current ones.
    m_banner = nullptr;
    m_rule = nullptr;
    // The order matters: the display is checked before it is asked, and present is asked before
    // the state is dereferenced below.
    const bool shown = m_enabled && m_display && m_display->present();
    if (shown) {
        m_banner = new QelInputRepairBanner(*m_display->state(), m_display, this);
        m_layout->addWidget(m_banner);
        if (m_ruleBelow) {
            m_rule = new QelRule(CraftelColor::hairline, this);
            m_layout->addWidget(m_rule);
        }
    }
    // Runs on both paths, so a state that ends also hides the empty host.
    setVisible(shown);
}

} // namespace DesktopWorkspace
