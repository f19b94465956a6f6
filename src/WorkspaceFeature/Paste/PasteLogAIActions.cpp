/*
 * Offers AI questions about one log entry, as suggested chips and as a free question field.
 * Showing the widget starts a load in the suggestion store, whose signals rebuild the chips;
 * hiding it cancels the load. A pressed chip and a submitted question each become a request that
 * goes to the same onRequest callback, and nothing is answered here. An entry without an
 * explainable error gets no controls at all, which the other methods have to allow for.
 */
#include "WorkspaceFeature/Paste/PasteLogAIActions.h"

#include "Engines/AI/Paste/InspectionAIInput.h"
#include "Engines/AI/Paste/InspectionAISessionPool.h"

#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"

#include "HostPlatform/Text.h"

#include "ScreenKit/QelLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

namespace {

// The time limit handed to the store with each load of suggestions.
constexpr std::chrono::seconds suggestionBudget{6};

// A chip: the task's title, and "code" when the answer is code, tinted with the accent.
class SuggestionChip : public QPushButton
{
public:
    SuggestionChip(const AISuggestedTask &task, QColor accent, QWidget *parent)
        : QPushButton(parent), m_task(task), m_accent(accent)
    {
        setObjectName(u"logs.ai.suggestion"_s);
        setText(task.title);
        setAccessibleName(task.title);
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setFont(CraftelFont::system(10));
        setFixedHeight(18);
    }
    const AISuggestedTask &task() const { return m_task; }
    QSize sizeHint() const override
    {
        const QFontMetricsF title(font());
        // These widths repeat the positions used in paintEvent and must change together with them.
        // For a title 50 wide and "code" 24 wide the sum is 62 + 38 = 100, and the hint is 101;
        // the badge is painted from 62 to 94, leaving 7 at the right.
        qreal width = 6 + title.horizontalAdvance(m_task.title) + 6;
        if (m_task.generatesCode)
            width += 6 + QFontMetricsF(CraftelFont::monospaced(10)).horizontalAdvance(u"code"_s) + 8;
        return QSize(int(std::ceil(width)) + 1, 18);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_accent;
        fill.setAlphaF(0.08f);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 5, 5);
        painter.fillPath(shape, fill);
        painter.setPen(m_accent);
        painter.setFont(font());
        const qreal titleWidth = QFontMetricsF(font()).horizontalAdvance(m_task.title);
        painter.drawText(QRectF(6, 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_task.title);
        // Plain questions end here, without the badge, just as sizeHint reserves no room for it.
        if (!m_task.generatesCode)
            return;
        const QFont code = CraftelFont::monospaced(10);
        const qreal codeWidth = QFontMetricsF(code).horizontalAdvance(u"code"_s);
        const QRectF badge(6 + titleWidth + 6, 2, codeWidth + 8, height() - 4);
        QPainterPath badgeShape;
        badgeShape.addRoundedRect(badge, 3, 3);
        painter.fillPath(badgeShape, fill);
        painter.setFont(code);
        painter.drawText(badge, Qt::AlignCenter, u"code"_s);
    }

private:
    AISuggestedTask m_task;
    QColor m_accent;
};

} // namespace

PasteLogAIActions::PasteLogAIActions(const LogFeature::LogSummaryRow &row,
                                     const QList<LogFeature::LogSummaryRow> &logEntries, OnRequest onRequest,
                                     QColor accent, const PasteLogPalette &palette, AISuggestionStore::Generator generator,
                                     QWidget *parent)
    : QWidget(parent), m_row(row), m_logEntries(logEntries), m_onRequest(std::move(onRequest)), m_accent(accent),
      m_palette(palette), m_generator(std::move(generator)), m_offered(containsExplainableError(row.raw, u"Logs"_s))
{
    setObjectName(u"logs.ai.actions"_s);
    // Returning here leaves the flow, the field and the store's connections unmade. That is why
    // submit checks for the question field and showEvent stops early when nothing is offered.
    if (!m_offered) {
        setVisible(false);
        return;
    }
    // The chips and the question share one flow: on one row while they fit, the field
    // keeping at least 220 points, else over several rows.
    m_flow = new DesktopWorkspace::QelFlowRow(6, 6, 0, {.alignment = Qt::AlignLeft | Qt::AlignTop, .cutsWideItems = true},
                                              this);
    m_field = new QWidget(this);
    auto *field = new QHBoxLayout(m_field);
    field->setContentsMargins(7, 3, 7, 3);
    field->setSpacing(8);
    auto *sparkle = new QLabel(m_field);
    sparkle->setPixmap(LibraryIcon(u"sparkle"_s).icon().pixmap(16, 16));
    field->addWidget(sparkle);
    m_question = new QLineEdit(m_field);
    m_question->setObjectName(u"logs.ai.question"_s);
    m_question->setPlaceholderText(u"Ask anything about this entry\u2026"_s);
    m_question->setFont(CraftelFont::system(12));
    m_question->setFrame(false);
    m_question->setMinimumWidth(140);
    field->addWidget(m_question, 1);
    m_ask = new QPushButton(u"Ask"_s, m_field);
    m_ask->setObjectName(u"logs.ai.ask"_s);
    m_ask->setFont(CraftelFont::system(12, QFont::DemiBold));
    m_ask->setFixedHeight(22);
    m_ask->setEnabled(false);
    field->addWidget(m_ask);
    m_field->setMinimumWidth(220);
    // Text of only spaces or line breaks keeps Ask disabled. Return does not pass through the
    // button, so questionRequest tests for blank text again.
    connect(m_question, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_ask->setEnabled(!HostPlatform::Text::trimmedWhitespaceAndNewlines(text).isEmpty());
    });
    connect(m_question, &QLineEdit::returnPressed, this, &PasteLogAIActions::submit);
    connect(m_ask, &QPushButton::clicked, this, &PasteLogAIActions::submit);
    // Both signals rebuild the whole row, so a new list of tasks and a used chip take the same
    // path.
    connect(&m_store, &AISuggestionStore::tasksChanged, this, &PasteLogAIActions::rebuildChips);
    connect(&m_store, &AISuggestionStore::usedChanged, this, &PasteLogAIActions::rebuildChips);
    // Needed even before any suggestion has arrived, because this call is what puts the question
    // field into the flow.
    rebuildChips();
}

// showEvent compares this value with the one it last loaded for, so whatever goes in here also
// decides when suggestions are asked for again.
AISuggestionContext PasteLogAIActions::context() const
{
    const QString errors = logErrorEntriesText(m_logEntries);
    return AISuggestionContext{m_row.raw, u"Logs"_s, errors.isEmpty() ? std::nullopt : std::optional<QString>(errors), {}, 3};
}

InspectionAIRequest PasteLogAIActions::chipRequest(const AISuggestedTask &task) const
{
    const QString errors = logErrorEntriesText(m_logEntries);
    InspectionAIRequest request;
    // A task about all errors gets the text of the error entries; if that text is empty, it falls
    // back to this one entry, so the request is still about something.
    request.source = task.usesAllErrors && !errors.isEmpty() ? errors : m_row.raw;
    request.format = u"Logs"_s;
    request.action = task.generatesCode ? InspectionAIAction::draftCode : InspectionAIAction::question;
    request.question = task.question;
    request.displayTitle = task.title;
    return request;
}

// Returns nothing for blank text. Unlike a chip, a typed question is always about this entry
// alone, and its action is worked out from the wording.
std::optional<InspectionAIRequest> PasteLogAIActions::questionRequest(const QString &question) const
{
    const QString trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(question).toString();
    if (trimmed.isEmpty())
        return std::nullopt;
    InspectionAIRequest request;
    request.source = m_row.raw;
    request.format = u"Logs"_s;
    request.action = InspectionAIActions::forQuestion(trimmed);
    request.question = trimmed;
    // The stack trace's language goes along when the entry has one, otherwise an empty string.
    request.language = m_row.stackTrace ? m_row.stackTrace->language : QString();
    return request;
}

void PasteLogAIActions::submit()
{
    if (!m_question)
        return;
    // The field keeps its text after a submit.
    if (const auto request = questionRequest(m_question->text()); request && m_onRequest)
        m_onRequest(*request);
}

void PasteLogAIActions::rebuildChips()
{
    // Taking an item out of the layout hands over the item but not its widget, which still belongs
    // to its parent. So the item is deleted here, the old chips separately, and the question field
    // is kept with its text and focus wiring for the new row.
    while (QLayoutItem *item = m_flow->takeAt(0)) {
        if (QWidget *widget = item->widget(); widget != m_field) {
            // Deletion waits for the event loop, so without hiding, the old chip would stay on
            // screen beside the new ones until then.
            widget->hide();
            widget->deleteLater(); // a chip's own click rebuilds the row
        }
        delete item;
    }
    for (const AISuggestedTask &task : m_store.unusedTasks()) {
        auto *chip = new SuggestionChip(task, m_accent, this);
        // The task is captured by value because the loop's reference is gone by the time of a
        // click.
        connect(chip, &QPushButton::clicked, this, [this, task] {
            // Marking the task used can rebuild the row during this very click; the handler can
            // still go on, since the pressed chip is only scheduled for deletion.
            m_store.markUsed(task);
            if (m_onRequest)
                m_onRequest(chipRequest(task));
        });
        m_flow->addWidget(chip);
    }
    // Added back after the chips, so the question always ends the row.
    m_flow->addWidget(m_field);
}

void PasteLogAIActions::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_offered)
        return;
    // Shown again (the model back after the entry's note), the chips stay as the user left
    // them; only a load that a hide cut short before any chip came is asked again.
    const AISuggestionContext now = context();
    if (m_asked != now || m_store.tasks().isEmpty()) {
        // Remembered before loading, so showing the same entry again with its tasks present starts
        // no second load.
        m_asked = now;
        InspectionAISessionPool::shared().prewarm();
        m_store.load(now, suggestionBudget, m_generator);
    }
}

void PasteLogAIActions::hideEvent(QHideEvent *event)
{
    // Stops a load nobody would see; if it had brought no tasks yet, the next showEvent finds the
    // list empty and loads again.
    m_store.cancel();
    QWidget::hideEvent(event);
}

} // namespace WorkspaceFeature
