/*
 * Two widgets of the paste card that start hidden and show themselves when their content applies.
 * The original text panel reads the session on refresh() and shows the loaded text in a read-only
 * block. The cron header is handed a report, and shows its summary as a large expression with the
 * schedule below. The expression is fitted to the width again after a new report and after a
 * resize.
 */
#include "WorkspaceFeature/Paste/PasteOriginalTextPanel.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/FlatScrollBar.h"
#include "Engines/Paste/PasteReport.h"
#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"
#include "WorkspaceFeature/Paste/PasteToneColor.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

PasteOriginalTextPanel::PasteOriginalTextPanel(PasteSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(u"paste.original.text"_s);
    PasteCopyHover::install(this);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(10, 10, 10, 10);
    stack->setSpacing(6);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(u"ORIGINAL TEXT"_s, this);
    QFont font = CraftelFont::system(9.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    caption->setFont(font);
    paintTextWith(caption, CraftelColor::captionText);
    header->addWidget(caption);
    header->addStretch(1);
    // The text is fetched from the session when the callback runs, so a copy gets the current text
    // even if the block has not been refreshed.
    header->addWidget(new PasteRowCopyButton(u"Copy original text"_s, [this] { return m_session.originalText(); }, this));
    stack->addLayout(header);

    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setFont(CraftelFont::monospaced(12));
    m_text->setFixedHeight(90);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBar(new DesignSystem::FlatScrollBar(Qt::Vertical));
    m_text->setHorizontalScrollBar(new DesignSystem::FlatScrollBar(Qt::Horizontal));
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    stack->addWidget(m_text);
    hide();
}

void PasteOriginalTextPanel::refresh()
{
    const bool shows = !m_session.isOCRResult() && m_session.showsOriginalText();
    setVisible(shows);
    // Setting the same text again would lose the reader's selection and scroll position, so an
    // unchanged text is left alone.
    if (!shows || m_text->toPlainText() == m_session.originalText())
        return;
    m_text->setPlainText(m_session.originalText());
    QTextCursor all(m_text->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat spaced;
    // Adds 3 pixels between lines. It is applied after the text is set, as setPlainText() replaces
    // the blocks that carry the format.
    spaced.setLineHeight(3, QTextBlockFormat::LineDistanceHeight);
    all.mergeBlockFormat(spaced);
}

PasteCronHeader::PasteCronHeader(QWidget *parent)
    : QWidget(parent)
    , m_expression(new QLabel(this))
    , m_schedule(new QLabel(this))
{
    setObjectName(u"paste.cronHeader"_s);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    m_expression->setFont(CraftelFont::monospaced(22));
    m_expression->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_expression->setContentsMargins(12, 0, 12, 0);
    m_expression->setMinimumHeight(48);
    m_expression->setMinimumWidth(0);
    // With the width hint ignored, a long expression cannot widen the card; fit() shrinks the font
    // to the width given instead.
    m_expression->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    paintTextWith(m_expression, CraftelColor::primaryText);
    m_schedule->setFont(CraftelFont::system(17));
    m_schedule->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_schedule->setContentsMargins(4, 0, 4, 0);
    m_schedule->setWordWrap(true);
    paintTextWith(m_schedule, CraftelColor::primaryText);
    stack->addWidget(m_expression);
    stack->addWidget(m_schedule);
    hide();
}

// Runs of whitespace count as one separator, and those at the ends are dropped: " 0 9 * * 1 "
// gives the fields 0, 9, *, *, 1 joined by double spaces.
QString PasteCronHeader::spacedExpression(const QString &summary)
{
    return summary.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts).join(u"  "_s);
}

// A null report, or one with a label other than "Cron", hides the header and leaves the old texts
// in place.
void PasteCronHeader::setReport(const PasteReport *report)
{
    const bool cron = report && report->label == u"Cron";
    setVisible(cron);
    if (!cron)
        return;
    m_expression->setText(spacedExpression(report->summary));
    const std::optional<PasteHighlight> schedule = report->highlight(u"Schedule"_s);
    m_schedule->setVisible(schedule.has_value());
    m_schedule->setText(schedule ? schedule->value : QString());
    // Needed here as well as on resize, since a new expression can have another length at the same
    // width.
    fit();
}

QString PasteCronHeader::expression() const
{
    return m_expression->text();
}

QString PasteCronHeader::schedule() const
{
    // Asks about visibility relative to the header, so the schedule is still returned while the
    // header or a parent of it is hidden.
    return m_schedule->isVisibleTo(this) ? m_schedule->text() : QString();
}

void PasteCronHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fit();
}

// One line that shrinks to at most 60% of its size before it is cut.
void PasteCronHeader::fit()
{
    // Takes off the label's side margins of 12 each, and stays at 1 or more before the widget has
    // a real width.
    const int room = std::max(1, width() - 24);
    qreal size = 22;
    QFont font = CraftelFont::monospaced(size);
    // Starts from 22 each time, so the text grows back when there is room. The size falls by 1 to
    // 14, and the next step stops at the floor of 13.2, which ends the loop even if the text is
    // still too wide.
    while (size > 22 * 0.6 && QFontMetricsF(font).horizontalAdvance(m_expression->text()) > room) {
        size = std::max(22 * 0.6, size - 1);
        font = CraftelFont::monospaced(size);
    }
    m_expression->setFont(font);
}

} // namespace WorkspaceFeature
