/*
 * Shows one expanded log entry as a column: an optional correction note, the action bar, the AI
 * questions or a set-up note, an explanation when asked for, and the body. The body is thrown away
 * and rebuilt by rebuildBody whenever the parsed/raw choice or the library frame filter changes,
 * while the parts above it stay. buildActions replaces the bar and the note when followModel sees
 * that the model's availability has changed. Explain and the questions end in showExplanation,
 * except that questions outside Quick Paste are handed to the AI workspace instead.
 */
#include "WorkspaceFeature/Paste/PasteLogEntryDetail.h"

#include "Engines/Log/LogFilter.h"
#include "Engines/AI/Paste/InspectionAIAvailability.h"
#include "Engines/AI/Paste/InspectionAIInput.h"
#include "Engines/AI/Paste/InspectionAIWorkspace.h"
#include "WorkspaceFeature/Paste/PasteAISetUpNote.h"
#include "WorkspaceFeature/Paste/PasteLogAIActions.h"
#include "WorkspaceFeature/Paste/PasteLogDetailActions.h"
#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "HostPlatform/LocalModel/LocalModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

namespace {

// A function-local static, so one factory serves all entries and is created on first use. It
// starts empty, and until setExplanationFactory fills it showExplanation does nothing.
PasteLogEntryDetail::ExplanationFactory &explanationFactory()
{
    static PasteLogEntryDetail::ExplanationFactory factory;
    return factory;
}

QLabel *text(const QString &content, const QFont &font, const CraftelDynamicColor &color, QWidget *parent,
             bool selectable = true)
{
    auto *label = new QLabel(parent);
    // Log text may contain angle brackets or tags; plain text format shows them literally instead
    // of letting QLabel detect rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(content);
    label->setFont(font);
    label->setWordWrap(true);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color.resolve());
    label->setPalette(colours);
    return label;
}

// A box filled and stroked in continuous rounded corners, behind its children.
class Box : public QWidget
{
public:
    // Without a stroke only the fill is painted, as for the stack trace summary.
    Box(QColor fill, std::optional<QColor> stroke, qreal radius, QWidget *parent)
        : QWidget(parent), m_fill(fill), m_stroke(stroke), m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Inset by half the border's width so the 1 wide stroke falls on whole pixels and is not
        // clipped at the widget's edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
        painter.fillPath(shape, m_fill);
        if (m_stroke) {
            painter.setPen(QPen(*m_stroke, 1));
            painter.drawPath(shape);
        }
    }

private:
    QColor m_fill;
    std::optional<QColor> m_stroke;
    qreal m_radius;
};

} // namespace

void PasteLogEntryDetail::setExplanationFactory(ExplanationFactory factory)
{
    explanationFactory() = std::move(factory);
}

// Needs both a model that reports no reason for being unavailable and raw text with an explainable
// error. The answer can change while the entry is open, so it is asked again on availability
// changes and before an explanation is shown.
bool PasteLogEntryDetail::canExplain(const LogFeature::LogSummaryRow &row)
{
    return !appleIntelligenceUnavailableMessage() && containsExplainableError(row.raw, u"Logs"_s);
}

// Sends the raw text of this entry alone, not the surrounding entries.
InspectionAIRequest PasteLogEntryDetail::defaultExplainRequest(const LogFeature::LogSummaryRow &row)
{
    InspectionAIRequest request;
    request.source = row.raw;
    request.format = u"Logs"_s;
    request.action = InspectionAIAction::explain;
    return request;
}

PasteLogEntryDetail::PasteLogEntryDetail(const LogFeature::LogSummaryRow &row,
                                         const QList<LogFeature::LogSummaryRow> &logEntries,
                                         std::function<void()> onOnlyService, const PasteLogPalette &palette,
                                         bool isQuickSight, QWidget *parent)
    : QWidget(parent), m_row(row), m_logEntries(logEntries), m_palette(palette), m_isQuickSight(isQuickSight),
      m_layout(new QVBoxLayout(this))
{
    setObjectName(u"logs.entryDetail."_s + QString::number(row.id));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
    // The note is added first, so the action bar that buildActions appends lands below it.
    if (row.wasRepaired) {
        auto *note = text(u"JSON corrected: removed comments or trailing commas. Raw keeps the original."_s,
                          CraftelFont::system(11), PasteLogPalette::warning, this, false);
        note->setObjectName(u"logs.jsonCorrected"_s);
        m_layout->addWidget(note);
    }
    // Must be stored before buildActions, which hands it to the bar. It is kept as a member
    // because the bar can be built again later.
    m_onOnlyService = std::move(onOnlyService);
    buildActions();
    // The model set up, gone or back changes Explain and the note in place, so the entry stays
    // open and an explanation shown keeps its text.
    connect(&HostPlatform::LocalModel::shared(), &HostPlatform::LocalModel::availabilityChanged, this,
            &PasteLogEntryDetail::followModel);
    // Comes after buildActions because rebuildBody appends to the end of the layout, and the body
    // belongs under the bar.
    rebuildBody();
}

// The action bar, then the questions while the model can answer, or inside Quick Paste the
// note that says why it cannot.
void PasteLogEntryDetail::buildActions()
{
    // On a rebuild the new bar takes the old one's index; on the first call it goes to the end.
    // The index has to be read before the old bar is removed from the layout.
    const int at = m_actions ? m_layout->indexOf(m_actions) : m_layout->count();
    for (QWidget *old : {static_cast<QWidget *>(m_actions), m_noteView}) {
        if (old) {
            m_layout->removeWidget(old);
            // deleteLater frees the widget only once control is back in the event loop, so it is
            // hidden now to keep it from showing beside its replacement.
            old->hide();
            old->deleteLater(); // the note's own Try again may have brought the change
        }
    }
    m_noteView = nullptr;
    const QString service = serviceName(m_row);
    PasteLogDetailActions::Actions actions;
    actions.canExplain = canExplain(m_row);
    actions.entryID = m_row.id;
    actions.serviceName = service;
    // The text is captured by value, so the copy action does not depend on this widget's members.
    actions.onCopy = [raw = m_row.raw] { PasteRowCopyButton::copyText(raw); };
    // With no service name the callback stays empty and the bar makes no only-service button. It
    // is copied rather than moved, since a later rebuild needs it again.
    if (!service.isEmpty())
        actions.onOnlyService = m_onOnlyService;
    actions.onExplain = [this] { explain(); };
    // m_explains and m_note record what the bar was built for; followModel compares against them.
    m_explains = actions.canExplain;
    m_note = notePlace(m_explains) ? PasteAISetUpNote::contentForQuickPaste(this) : std::nullopt;
    // Passing m_showsRaw keeps the parsed/raw choice when the bar is replaced.
    m_actions = new PasteLogDetailActions(m_showsRaw, std::move(actions), m_palette, this);
    connect(m_actions, &PasteLogDetailActions::showsRawEdited, this, &PasteLogEntryDetail::setShowsRaw);
    m_layout->insertWidget(at, m_actions);
    // The questions panel is made the first time the entry can be explained and then kept. Later
    // changes only show or hide it, so the same panel comes back when the model does.
    if (m_explains && !m_questions) {
        m_questions = new PasteLogAIActions(m_row, m_logEntries, [this](const InspectionAIRequest &request) {
            handleRequest(request);
        }, QColor::fromRgbF(0.46f, 0.31f, 0.94f), m_palette, generateSuggestedTasks, this);
        m_layout->insertWidget(at + 1, m_questions);
    }
    if (m_questions)
        m_questions->setVisible(m_explains && m_questions->isOffered());
    // The note sits straight under the bar, before a hidden questions panel if there is one.
    // forQuickPaste may return nothing, and then no row is added.
    if (!m_explains && m_note) {
        m_noteView = PasteAISetUpNote::forQuickPaste(this);
        if (m_noteView)
            m_layout->insertWidget(at + 1, m_noteView);
    }
}

// Explain and the questions wait for the model; inside Quick Paste the entry says why.
bool PasteLogEntryDetail::notePlace(bool explains) const
{
    return !explains && m_isQuickSight && containsExplainableError(m_row.raw, u"Logs"_s);
}

// Works out the new state without touching any widgets and rebuilds only if it differs. The note
// is compared as well, because the reason can change while explaining stays impossible.
void PasteLogEntryDetail::followModel()
{
    const bool explains = canExplain(m_row);
    const std::optional<PasteAISetUpNote::Content> note =
        notePlace(explains) ? PasteAISetUpNote::contentForQuickPaste(this) : std::nullopt;
    if (explains == m_explains && note == m_note)
        return;
    buildActions();
}

// Wrapped labels and the action bar grow taller as the width shrinks, so the height comes from the
// layout for the given width.
int PasteLogEntryDetail::heightForWidth(int width) const
{
    return m_layout->totalHeightForWidth(width);
}

// Returning early on an unchanged value avoids rebuilding the body when the chosen segment is
// clicked again.
void PasteLogEntryDetail::setShowsRaw(bool on)
{
    if (m_showsRaw == on)
        return;
    m_showsRaw = on;
    m_actions->setShowsRaw(on);
    rebuildBody();
}

void PasteLogEntryDetail::toggleLibraryFrames()
{
    m_hidesLibraries = !m_hidesLibraries;
    rebuildBody();
}

// Packs a question for the AI workspace. The entry's own raw text is always the source, whatever
// the request carries.
InspectionAIHandoff PasteLogEntryDetail::handoff(const LogFeature::LogSummaryRow &row, const InspectionAIRequest &request)
{
    InspectionAIHandoff handoff;
    handoff.source = row.raw;
    handoff.format = u"Logs"_s;
    handoff.question = request.question;
    handoff.generatesCode = request.action == InspectionAIAction::draftCode;
    // A request without a display title is titled by its question.
    handoff.title = request.displayTitle.value_or(request.question);
    handoff.explains = false;
    handoff.scope = u"Log entry"_s;
    // Set only when the request covers other text than this entry, so the workspace receives both
    // the entry and the wider source.
    if (request.source != row.raw)
        handoff.allErrorsSource = request.source;
    return handoff;
}

// Outside Quick Paste the question opens in the workspace and nothing changes here. Inside it the
// answer appears in the entry, and the request is remembered as the active one.
void PasteLogEntryDetail::handleRequest(const InspectionAIRequest &request)
{
    if (!m_isQuickSight) {
        InspectionAIWorkspace::shared().launch(handoff(m_row, request));
        return;
    }
    m_activeRequest = request;
    showExplanation(request);
}

// Clears any active question, since the plain explanation replaces its answer. Unlike a question,
// it is shown in place both inside and outside Quick Paste.
void PasteLogEntryDetail::explain()
{
    m_activeRequest.reset();
    showExplanation(defaultExplainRequest(m_row));
}

// A new explanation view for every request, so its answer starts again.
void PasteLogEntryDetail::showExplanation(const InspectionAIRequest &request)
{
    const auto &factory = explanationFactory();
    // The model may have gone since the button was drawn, so this is checked again. Returning here
    // leaves an explanation already on screen untouched.
    if (!factory || !canExplain(m_row))
        return;
    m_showsExplanation = true;
    delete m_explanation;
    // The close callback hides the view and does not delete it, so the view can call it from its
    // own code. It is freed by the next request or together with this widget.
    m_explanation = factory(request, [this] {
        m_showsExplanation = false;
        if (m_explanation)
            m_explanation->hide();
    }, this);
    m_explanation->setObjectName(u"logs.explanation"_s);
    // Inserted directly above the body. As rebuildBody puts each new body at the end, the
    // explanation keeps this place.
    m_layout->insertWidget(m_layout->indexOf(m_body), m_explanation);
}

// Adds one line per field to a layout that must already belong to a widget, because that widget
// becomes the parent of the lines. With formatted set, the value is shown in its formatted form;
// otherwise it is shown as it is.
void PasteLogEntryDetail::addFieldRows(QVBoxLayout *layout, bool formatted, bool withCopy)
{
    const QFont font = CraftelFont::monospaced(11);
    for (const LogFeature::LogField &field : m_row.fields) {
        auto *line = new QWidget(layout->parentWidget());
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 3, 0, 3);
        row->setSpacing(10);
        auto *name = text(field.name(), font, m_palette.key, line);
        name->setFixedWidth(100);
        name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        row->addWidget(name, 0, Qt::AlignTop);
        QString value = field.value();
        if (formatted) {
            value = field.formatted();
            // An empty value would leave a blank cell, so it is drawn as a pair of quotes.
            if (value.isEmpty())
                value = u"\"\""_s;
        }
        row->addWidget(text(value, font, m_palette.primary, line), 1, Qt::AlignTop);
        if (withCopy) {
            // Copies the plain value, not the displayed one: for an empty field that is an empty
            // string, not the two quotes.
            auto *copy = new PasteRowCopyButton(u"Copy "_s + field.name(), [value = field.value()] { return value; }, line);
            row->addWidget(copy, 0, Qt::AlignTop);
            PasteCopyHover::install(line);
        }
        layout->addWidget(line);
    }
}

// Reads m_row.stackTrace without a test, so it may be called only for an entry that has one. The
// box is a child of m_body and goes with it on the next rebuild.
QWidget *PasteLogEntryDetail::frameList()
{
    auto *box = new Box(m_palette.table.resolve(), m_palette.divider.resolve(), 7, m_body);
    box->setObjectName(u"logs.frames"_s);
    auto *list = new QVBoxLayout(box);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    const QFont font = CraftelFont::monospaced(11);
    for (const LogFeature::LogStackFrame &frame : m_row.stackTrace->frames) {
        if (frame.isLibrary && m_hidesLibraries)
            continue;
        auto *line = new QWidget(box);
        line->setObjectName(u"logs.frame."_s + QString::number(frame.id + 1));
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(10);
        // Numbers come from the frame's id, counted from 1, and not from its place in the list.
        // With frames 0, 1 and 2 and frame 1 a hidden library frame, the list shows 1 and 3, which
        // tells the reader that something was left out.
        auto *number = text(QString::number(frame.id + 1), font, m_palette.muted, line, false);
        number->setFixedWidth(24);
        number->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        row->addWidget(number, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(4);
        QFont symbolFont = font;
        symbolFont.setWeight(QFont::DemiBold);
        texts->addWidget(text(frame.symbol, symbolFont, frame.isLibrary ? m_palette.muted : m_palette.primary, line));
        if (!frame.location.isEmpty())
            texts->addWidget(text(frame.location, font, CraftelColor::syntaxKey, line));
        row->addLayout(texts, 1);
        list->addWidget(line);
        auto *divider = new QWidget(box);
        divider->setFixedHeight(1);
        divider->setAutoFillBackground(true);
        QPalette colours = divider->palette();
        colours.setColor(QPalette::Window, m_palette.divider.resolve());
        divider->setPalette(colours);
        list->addWidget(divider);
    }
    return box;
}

// Deleting the old body also takes it out of the layout and frees its labels and buttons. State
// that should outlast this, such as m_showsRaw and m_hidesLibraries, has to live in members; an
// opened "All fields" list folds up again.
void PasteLogEntryDetail::rebuildBody()
{
    delete m_body;
    m_body = new QWidget(this);
    m_body->setObjectName(u"logs.detailBody"_s);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(10);
    // The raw view wins over everything else. Otherwise an entry with a stack trace shows its
    // summary, frames and folded fields, and any other entry shows its fields directly.
    if (m_showsRaw) {
        auto *raw = text(m_row.raw, CraftelFont::monospaced(11.5), m_palette.primary, m_body);
        raw->setObjectName(u"logs.raw"_s);
        body->addWidget(raw);
    } else if (m_row.stackTrace) {
        const LogFeature::LogStackTrace &trace = *m_row.stackTrace;
        auto *box = new Box(CraftelColor::dangerText.withOpacity(0.08), std::nullopt, 7, m_body);
        box->setObjectName(u"logs.trace"_s);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(10, 10, 10, 10);
        boxLayout->setSpacing(4);
        boxLayout->addWidget(text(trace.summary, CraftelFont::system(12, QFont::DemiBold), m_palette.primary, box));
        boxLayout->addWidget(text(trace.headline(), CraftelFont::system(11), m_palette.muted, box, false));
        body->addWidget(box);

        auto *header = new QHBoxLayout;
        header->addWidget(text(u"Frames"_s, CraftelFont::system(11, QFont::DemiBold), m_palette.primary, m_body, false));
        header->addStretch(1);
        // Counted over the whole trace, hidden frames included, so the number on the button is the
        // same in both states. With no library frames there is nothing to toggle and no button.
        const qsizetype libraries =
            std::ranges::count_if(trace.frames, [](const LogFeature::LogStackFrame &frame) { return frame.isLibrary; });
        if (libraries > 0) {
            auto *toggle = new QToolButton(m_body);
            toggle->setObjectName(u"logs.libraryFrames"_s);
            toggle->setAutoRaise(true);
            toggle->setCursor(Qt::PointingHandCursor);
            toggle->setFont(CraftelFont::system(11));
            // The label names what a click will do, not the present state.
            toggle->setText((m_hidesLibraries ? u"Show library frames ("_s : u"Hide library frames ("_s)
                            + QString::number(libraries) + u")"_s);
            QPalette colours = toggle->palette();
            colours.setColor(QPalette::ButtonText, CraftelColor::syntaxKey.resolve());
            toggle->setPalette(colours);
            connect(toggle, &QToolButton::clicked, this, &PasteLogEntryDetail::toggleLibraryFrames);
            header->addWidget(toggle);
        }
        body->addLayout(header);
        body->addWidget(frameList());

        auto *allFields = new QToolButton(m_body);
        allFields->setObjectName(u"logs.allFields"_s);
        allFields->setAutoRaise(true);
        allFields->setCheckable(true);
        allFields->setToolButtonStyle(Qt::ToolButtonTextOnly);
        allFields->setFont(CraftelFont::system(11));
        allFields->setText(u"\u25B8 All fields"_s);
        body->addWidget(allFields, 0, Qt::AlignLeft);
        auto *fields = new QWidget(m_body);
        fields->setObjectName(u"logs.allFieldsRows"_s);
        auto *fieldsLayout = new QVBoxLayout(fields);
        fieldsLayout->setContentsMargins(0, 0, 0, 0);
        fieldsLayout->setSpacing(0);
        fields->hide();
        // The rows are made when first opened: the entry opens at once, however many fields it has.
        connect(allFields, &QToolButton::toggled, fields, [this, fields, fieldsLayout, allFields](bool open) {
            // The empty layout serves as the mark that the rows were never made, so closing and
            // opening again reuses them.
            if (open && fieldsLayout->isEmpty())
                addFieldRows(fieldsLayout, false, false);
            fields->setVisible(open);
            allFields->setText(open ? u"\u25BE All fields"_s : u"\u25B8 All fields"_s);
        });
        body->addWidget(fields);
    } else {
        // Without a stack trace the fields are the main content, so they are formatted, carry copy
        // buttons and are built at once.
        addFieldRows(body, true, true);
    }
    m_layout->addWidget(m_body);
}

} // namespace WorkspaceFeature
