/*
 * Draws the statements of an SQL report as a column of cards inside a scroll area. A changed
 * report, query, current match, wrap or show-all setting goes through one full rebuild, which
 * parses the report into statements, picks those the query leaves visible and starts a new content
 * widget. Cards are then added in batches, the first by the rebuild and later ones as the scroll
 * bar moves or its range changes. The view's height follows the content up to a maximum set by its
 * owner, so it is fitted again after each batch.
 */
#include "WorkspaceFeature/InspectionViews/SQLVisualView.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "Engines/Paste/PasteSearch.h"
#include "WorkspaceFeature/Paste/CodeBlock.h"
#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"
#include "WorkspaceFeature/Paste/PasteValueTableView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using DesignSystem::CraftelDynamicColor;
using DesignSystem::craftelDynamic;
using DesignSystem::craftelOverlay;

namespace WorkspaceFeature {

namespace {

constexpr CraftelDynamicColor grey = craftelDynamic(0x6E6E73, 0xA1A1A8);
constexpr CraftelDynamicColor red = craftelDynamic(0xFF3B30, 0xFF453A);
// Cards made at once, and again each time the scroll nears the end of those made.
constexpr qsizetype cardBatch = 40;
constexpr int codeBlockHeight = 320;

// Takes one opacity for both of the overlay's values, so text and rules in ink keep the same
// strength under either appearance.
CraftelDynamicColor ink(float opacity)
{
    return craftelOverlay(opacity, opacity);
}

// The colour is resolved once, here, and the palette keeps the plain result. A label made this way
// does not follow a later change of appearance; the view makes new labels instead.
QLabel *label(const QString &text, const QFont &font, const CraftelDynamicColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.resolve());
    label->setPalette(palette);
    return label;
}

QWidget *iconLabel(const QString &icon, qreal size, const CraftelDynamicColor &color, QWidget *parent)
{
    auto *symbol = new QLabel(parent);
    // Without a parent there is no screen to ask, so the icon is drawn at a ratio of 1.
    const qreal ratio = parent ? parent->devicePixelRatioF() : 1;
    QPixmap pixmap = DesignSystem::LibraryIcon(icon, size, color).pixmap(color.resolve(), ratio);
    symbol->setPixmap(pixmap);
    return symbol;
}

// A one-line text cut in its middle to the width it is given, the whole text in its tooltip.
class MiddleElidedLabel : public QLabel
{
public:
    // The base label gets no text here: the cut text is first set by a resize, when a width is
    // known.
    MiddleElidedLabel(const QString &text, QWidget *parent)
        : QLabel(parent)
        , m_text(text)
    {
        setToolTip(text);
        setMinimumWidth(40);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // Measured from the whole text, not the cut one on show. Otherwise a label once squeezed would
    // ask only for its shortened width and could not grow back when room returns.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(m_text) + 2, fontMetrics().height()}; }
    QSize minimumSizeHint() const override { return {40, fontMetrics().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // Cuts from the whole text each time, so widening restores characters. Setting the text
        // here does not start a loop of resizes, as neither size hint depends on what is shown.
        setText(fontMetrics().elidedText(m_text, Qt::ElideMiddle, width()));
        QLabel::resizeEvent(event);
    }

private:
    QString m_text;
};

// Whether the search finds the query in a section, by the card's one match test.
bool mentions(const PasteSection &section, const QString &query)
{
    return PasteSearch::filter(section, query).has_value();
}

// The title serves both as the object name's suffix and as the anchor prefix. Without a current
// occurrence the block still gets the query, but no match is singled out.
QWidget *codeBlock(const QString &text, const QString &title, const QString &query, std::optional<int> current,
                   bool wraps, QWidget *parent)
{
    auto *block = new CodeBlock(parent);
    block->setObjectName(u"sql.code:"_s + title);
    CodeBlock::Value value;
    value.text = text;
    value.sql = true;
    value.wraps = wraps;
    value.query = query;
    value.anchorPrefix = title;
    value.currentOccurrence = current;
    block->textView()->setMaximumShownHeight(codeBlockHeight);
    block->setValue(value);
    return block;
}

bool isTransaction(const QString &action)
{
    // An exact, case-sensitive comparison, so the action has to arrive in upper case to get the
    // slim divider instead of a full card.
    return action == u"BEGIN" || action == u"START" || action == u"COMMIT" || action == u"ROLLBACK";
}

} // namespace

CraftelDynamicColor sqlActionColor(const QString &action)
{
    // There is no default label, so a compiler can warn when a new role lacks a colour. The role
    // without a colour of its own leaves the switch and takes the ink below.
    switch (sqlActionRole(action)) {
    case SQLActionRole::read:
        return craftelDynamic(0x0B5CAD, 0x6CB0FF);
    case SQLActionRole::add:
        return craftelDynamic(0x34C759, 0x30D158);
    case SQLActionRole::change:
        return craftelDynamic(0xF08A00, 0xFF9F0A);
    case SQLActionRole::remove:
        return red;
    case SQLActionRole::schema:
        return craftelDynamic(0x7A3FC2, 0xC4A4FE);
    case SQLActionRole::other:
        break;
    }
    return ink(0.7f);
}

SQLVisualView::SQLVisualView(QWidget *parent)
    : PasteSQLStatements(parent)
{
    setObjectName(u"sql.visual"_s);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // More cards when the end of those made comes into view, also when a batch is still
    // shorter than the view.
    const auto nearEnd = [this] {
        // With a viewport 600 high and a maximum of 5000, more cards are made from a value of 4400
        // on. At the top, value 0, batches go on until the maximum exceeds 600, which is content
        // more than two viewports high.
        if (verticalScrollBar()->value() >= verticalScrollBar()->maximum() - viewport()->height())
            buildMoreCards();
    };
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, nearEnd);
    // Queued because the range changes in the middle of laying out the content; adding cards has
    // to wait until that is done.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, nearEnd, Qt::QueuedConnection);
    // Colours are resolved into palettes and pixmaps when a card is made, so a change of
    // appearance needs new cards.
    connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this,
            &SQLVisualView::rebuild);
    rebuild();
}

void SQLVisualView::setReport(const PasteReport &report)
{
    if (report == m_report)
        return;
    m_report = report;
    rebuild();
}

void SQLVisualView::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    rebuild();
}

void SQLVisualView::setCurrent(const std::optional<PasteSearch::Match> &current)
{
    if (current == m_current)
        return;
    m_current = current;
    rebuild();
}

void SQLVisualView::setMaxHeight(int maxHeight)
{
    // Only the height depends on this limit, so the cards stay as they are.
    m_maxHeight = maxHeight;
    fitHeight();
}

void SQLVisualView::setShowsAll(bool showsAll)
{
    if (showsAll == m_showsAll)
        return;
    m_showsAll = showsAll;
    rebuild();
}

void SQLVisualView::setWraps(bool wraps)
{
    if (wraps == m_wraps)
        return;
    m_wraps = wraps;
    rebuild();
}

QList<int> SQLVisualView::visibleStatementIds() const
{
    QList<int> ids;
    // The visible list holds positions in the statement list, which need not equal the ids shown
    // on the cards.
    for (int index : m_visible)
        ids.append(m_statements.at(index).id);
    return ids;
}

QSize SQLVisualView::sizeHint() const
{
    const int content = m_content ? m_content->sizeHint().height() : 0;
    return {QScrollArea::sizeHint().width(), std::min(content, m_maxHeight)};
}

void SQLVisualView::rebuild()
{
    m_statements = SQLVisualStatement::fromReport(m_report);
    m_visible.clear();
    for (qsizetype i = 0; i < m_statements.size(); ++i) {
        if (m_query.isEmpty()) {
            m_visible.append(int(i));
            continue;
        }
        // A statement without a primary section has nothing to search, so any query hides it,
        // while an empty query keeps it.
        const auto primary = m_statements.at(i).primarySection();
        if (primary && mentions(*primary, m_query))
            m_visible.append(int(i));
    }
    // Counts into the visible list just refilled; a value left from the former list would skip its
    // first cards.
    m_built = 0;

    // The former content stays in the scroll area until the new one is handed over below. From
    // here on new cards and notices are parented to the new widget.
    m_content = new QWidget;
    m_content->setObjectName(u"sql.visual.content"_s);
    m_stack = new QVBoxLayout(m_content);
    m_stack->setSpacing(18);
    m_stack->setContentsMargins(16, 2, 16, 16);
    m_stack->setAlignment(Qt::AlignTop | Qt::AlignLeading);

    const bool partial = m_report.tone == PasteTone::bad
                         || std::any_of(m_statements.begin(), m_statements.end(),
                                        [](const SQLVisualStatement &statement) { return statement.isPartlyAnalysed(); });
    if (partial) {
        auto *notice = new QWidget(m_content);
        notice->setObjectName(u"sql.partialNotice"_s);
        auto *line = new QHBoxLayout(notice);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(iconLabel(u"info.circle"_s, 12, grey, notice));
        line->addWidget(label(u"Parts of this SQL couldn’t be analyzed; the SQL itself is shown in full."_s,
                              DesignSystem::CraftelFont::system(11.5), grey, notice), 1);
        m_stack->addWidget(notice);
    }
    // With no statements to make cards from, the first section with this title is shown instead,
    // whether or not it contains the query.
    if (m_statements.isEmpty()) {
        for (const PasteSection &section : std::as_const(m_report.sections)) {
            if (section.title == u"Formatted SQL") {
                m_stack->addWidget(sectionBlock(section, m_content));
                break;
            }
        }
    }
    // The former line belongs to the content about to be deleted, so the pointer must not outlive
    // it.
    m_tail = nullptr;
    // Needs statements that were all filtered out; a report without any has the fallback block
    // above and gets no such line.
    if (!m_query.isEmpty() && m_visible.isEmpty() && !m_statements.isEmpty()) {
        m_tail = label(u"No statement mentions “"_s + m_query + u"”"_s, DesignSystem::CraftelFont::system(12), grey, m_content);
        m_tail->setObjectName(u"sql.noMatch"_s);
        m_stack->addWidget(m_tail);
    }
    buildMoreCards();
    setWidget(m_content); // deletes the content before
    fitHeight();
}

void SQLVisualView::buildMoreCards()
{
    if (!m_stack || m_built >= m_visible.size())
        return;
    // With 95 visible statements, successive calls stop at 40, 80 and 95, and a further call
    // returns at once.
    const qsizetype end = std::min(m_visible.size(), m_built + cardBatch);
    for (; m_built < end; ++m_built)
        m_stack->addWidget(statementCard(m_statements.at(m_visible.at(m_built))));
    fitHeight();
}

QWidget *SQLVisualView::statementCard(const SQLVisualStatement &statement)
{
    auto *card = new QWidget(m_content);
    card->setObjectName(u"sql.card:"_s + QString::number(statement.id));
    const CraftelDynamicColor actionColor = sqlActionColor(statement.action);

    // A transaction statement becomes a word and a thin line that separates the cards around it,
    // with no copy button, warning or block.
    if (isTransaction(statement.action)) {
        auto *line = new QHBoxLayout(card);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        line->addWidget(label(statement.action, DesignSystem::CraftelFont::monospaced(11, QFont::DemiBold), ink(0.55f), card));
        auto *rule = new QFrame(card);
        rule->setFixedHeight(1);
        rule->setAutoFillBackground(true);
        QPalette palette = rule->palette();
        palette.setColor(QPalette::Window, ink(0.12f).resolve());
        rule->setPalette(palette);
        line->addWidget(rule, 1, Qt::AlignVCenter);
        return card;
    }

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    // Counts all statements, not the visible ones, so the number stays when a search leaves a
    // single card.
    if (m_statements.size() > 1)
        header->addWidget(label(QString::number(statement.id), DesignSystem::CraftelFont::monospaced(11), ink(0.4f), card),
                          0, Qt::AlignBaseline);
    QLabel *action = label(statement.action, DesignSystem::CraftelFont::monospaced(12, QFont::Bold), actionColor, card);
    action->setObjectName(u"sql.action"_s);
    header->addWidget(action, 0, Qt::AlignBaseline);
    if (const auto target = statement.target()) {
        auto *targetLabel = new MiddleElidedLabel(*target, card);
        targetLabel->setObjectName(u"sql.target"_s);
        targetLabel->setFont(DesignSystem::CraftelFont::monospaced(13, QFont::DemiBold));
        header->addWidget(targetLabel, 0, Qt::AlignBaseline);
    }
    header->addSpacing(8);
    header->addStretch(1);
    const std::optional<PasteSection> primary = statement.primarySection();
    if (primary) {
        // Shown while the card is hovered, as every row copy button of the card is.
        PasteCopyHover::install(card);
        // The copy text is taken now and kept in the callback, which therefore does not depend on
        // the statement list that a rebuild replaces.
        auto *copy = new PasteRowCopyButton(u"Copy statement "_s + QString::number(statement.id),
                                            [text = statement.copyText()] { return text; }, card);
        copy->setObjectName(u"sql.copy"_s);
        header->addWidget(copy);
    }
    column->addLayout(header);

    // Independent of the primary section: a risky statement is marked even when it has no block to
    // show.
    if (const auto warning = sqlRiskWarning(statement.action, statement.metadata)) {
        auto *line = new QHBoxLayout;
        line->setSpacing(5);
        line->addWidget(iconLabel(u"exclamationmark.triangle.fill"_s, 12, red, card));
        QLabel *text = label(*warning, DesignSystem::CraftelFont::system(12, QFont::DemiBold), red, card);
        text->setObjectName(u"sql.warning"_s);
        line->addWidget(text, 1);
        column->addLayout(line);
    }
    if (primary)
        column->addWidget(sectionBlock(*primary, card));
    return card;
}

QWidget *SQLVisualView::sectionBlock(const PasteSection &section, QWidget *parent)
{
    // The current match lies in this block when its section is this one.
    const bool here = m_current && m_current->section == section.title;
    if (std::holds_alternative<PasteSection::Table>(section.content)) {
        const bool searching = !m_query.isEmpty();
        // While searching, the rows the query finds, by the card's own narrowing.
        const std::optional<std::pair<PasteSection, qsizetype>> found =
            searching ? PasteSearch::filter(section, m_query) : std::nullopt;
        // Refers into the filter's result, which has to live until the table view is made. The
        // narrowed section must still hold a table, or the access below throws. If the filter
        // finds nothing, the whole table is shown.
        const PasteSection &shown = found ? found->first : section;
        auto *view = new PasteValueTableView(std::get<PasteSection::Table>(shown.content).table, section.title, parent);
        view->setObjectName(u"sql.table:"_s + section.title);
        view->setWraps(m_wraps);
        // A search overrides the show-all setting, so that a matching row is not left folded away.
        view->setShowsAll(searching || m_showsAll);
        if (here)
            view->setCurrent(m_current->anchor);
        return view;
    }
    // Tables locate the current match by its anchor, code by the number of its occurrence. A match
    // without an occurrence leaves the block with its query alone.
    const std::optional<int> occurrence = here && m_current->occurrence ? std::optional<int>(int(*m_current->occurrence))
                                                                        : std::nullopt;
    return codeBlock(section.resolvedCopyText(), section.title, m_query, occurrence, m_wraps, parent);
}

void SQLVisualView::fitHeight()
{
    if (!m_content)
        return;
    m_content->adjustSize();
    // Content 240 high under a maximum of 600 gives a view of 240 with nothing to scroll; content
    // of 900 gives 600 and the rest scrolls.
    setFixedHeight(std::min(m_content->sizeHint().height(), m_maxHeight));
    updateGeometry();
}

} // namespace WorkspaceFeature
