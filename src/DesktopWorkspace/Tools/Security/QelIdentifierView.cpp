/*
 * Runs the two faces of the identifier page, one that inspects a pasted UUID or ULID and one that
 * generates batches, and switches between them on the generator model's generating flag. What the
 * user enters goes into the models: the text into the workbench draft, the mode, kind, count and
 * case into the generator model. A change in either model leads to refresh, which brings the
 * active face in line with their current state. The remembered input and ID list keep a refresh
 * from rebuilding output that already shows the same thing.
 */
#include "DesktopWorkspace/Tools/Security/QelIdentifierView.h"

#include "AppContracts/ClipboardService.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/Generators/QelIdentifierModel.h"
#include "DesktopWorkspace/Tools/Security/QelSecurityKit.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace I = QelIdentifiers;
using DesignSystem::CraftelColor;

namespace {

// Picks out this tool's draft in the workbench model, for reading and for writing.
constexpr ToolKind tool = ToolKind::identifiers;

// The order must be that of the I::Kind values: refreshGenerate marks the current entry by casting
// the kind to an index and casts a picked index back to a kind.
const QStringList kindLabels{I::label(I::Kind::v4), I::label(I::Kind::v7), I::label(I::Kind::ulid)};

} // namespace

// Blank input is tested first, so an empty field reads as no input rather than as an error. The
// trimming serves that test alone.
QelJWTStatus identifierInspectStatus(const QString &input, const std::optional<I::Inspection> &inspection)
{
    if (HostPlatform::Text::trimmedWhitespaceAndNewlines(input).isEmpty())
        return {QStringLiteral("No input"), QelStatusTone::none, {}};
    if (inspection)
        return {inspection->status, QelStatusTone::ok, inspection->facts};
    return {QStringLiteral("Not a UUID or ULID"), QelStatusTone::error, {}};
}

// The number is that of the IDs held, not the count asked for: a list of 5 reads "5 generated"
// whatever the count field says.
QelJWTStatus identifierGenerateStatus(const QelIdentifierModel &generator)
{
    return {QString::number(generator.ids().size()) + QStringLiteral(" generated"), QelStatusTone::ok,
            {I::label(generator.kind())}};
}

QelIdentifierView::QelIdentifierView(QelWorkbenchModel &model, QelIdentifierModel &generator, QWidget *parent)
    : QelSecPage(QStringLiteral("identifiers.page"), false, parent)
    , m_model(model)
    , m_generator(generator)
{
    auto *inputHeader = new QelCardHeader(QStringLiteral("ID"), QString());
    inputHeader->setInput(true);
    inputHeader->setRibbon(true);
    inputCard()->setHeader(inputHeader);
    QelTextArea::Options options;
    options.placeholder = QStringLiteral("Paste a UUID or ULID\u2026");
    options.accessibilityIdentifier = QStringLiteral("identifiers.input");
    m_editor = new QelTextArea(options);
    inputCard()->setContent(m_editor);
    // Writes only a real difference, so text that refreshInspect has just put in from the draft
    // isn't written back to it.
    connect(m_editor, &QelTextArea::textChanged, this, [this](const QString &text) {
        if (text != m_model.draft(tool).text)
            m_model.setText(text, tool);
    });

    // This picker belongs to the Inspect face. The Generate face has a second one in its bar, so
    // each refresh sets the picker of the face it shows.
    m_inspectMode = makeModePicker();
    auto *trailing = new QWidget;
    auto *trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->addWidget(new QelShellActionsSlot);
    auto *outputHeader = new QelCardHeader(QString(), 9, trailing, m_inspectMode);
    outputHeader->setRibbon(true);
    outputHeader->setHasShellSlot(true);
    outputCard()->setHeader(outputHeader);

    // Both connections lead to the same slot, and the direct call below fills the page before any
    // change has been signalled.
    connect(&m_model, &QelModel::changed, this, &QelIdentifierView::refresh);
    connect(&m_generator, &QelModel::changed, this, &QelIdentifierView::refresh);
    refresh();
}

// Index 0 is Inspect and 1 is Generate; pickMode and both refresh methods rely on that order.
QelSegmented *QelIdentifierView::makeModePicker()
{
    auto *picker = qelSegT({QStringLiteral("Inspect"), QStringLiteral("Generate")}, m_generator.generating() ? 1 : 0,
                           [this](int index) { pickMode(index); }, {QStringLiteral("search"), QStringLiteral("auto_awesome")});
    picker->setObjectName(QStringLiteral("identifiers.mode"));
    return picker;
}

void QelIdentifierView::pickMode(int index)
{
    m_generator.setGenerating(index == 1);
    // Only an empty list is filled, so picking Generate again doesn't replace IDs that are already
    // there.
    if (index == 1 && m_generator.ids().isEmpty())
        m_generator.generate();
}

void QelIdentifierView::copyAll()
{
    // One ID per line with no break after the last; an empty list gives an empty string.
    qelClipboard(this).writeString(m_generator.ids().join(u'\n'));
}

void QelIdentifierView::refresh()
{
    if (m_generator.generating())
        refreshGenerate();
    else
        refreshInspect();
}

void QelIdentifierView::refreshInspect()
{
    // This face lives in the input and output cards, so it has no page content of its own.
    setPageContent(nullptr);
    m_inspectMode->setSelected({0});
    const QString input = m_model.draft(tool).text;
    m_editor->setText(input);
    // Nothing to redo while the text is the same.
    if (m_inspected && input == m_shownInput)
        return;
    // The flag matters on the first run: m_shownInput starts out empty, so an empty draft would
    // otherwise pass for shown already and its empty state would not be built.
    m_inspected = true;
    m_shownInput = input;
    // Gets the text as pasted, untrimmed. Blank input is sorted out below before the result is
    // looked at, so it doesn't end up as a failure.
    const std::optional<I::Inspection> inspection = I::inspect(input);
    showVerdict(identifierInspectStatus(input, inspection));
    if (HostPlatform::Text::trimmedWhitespaceAndNewlines(input).isEmpty()) {
        setOutputBody(new QelEmptyState(QStringLiteral("uuid"), QStringLiteral("Paste a UUID or ULID"),
                                        QStringLiteral("Shows the version, variant and embedded time.")));
        return;
    }
    if (!inspection) {
        setOutputBody(QelEmptyState::failure(
            QStringLiteral("Not a UUID or ULID"),
            QStringLiteral("A UUID has 32 hex digits in 8-4-4-4-12 groups; a ULID has 26 Crockford Base32 characters."),
            QStringLiteral("error")));
        return;
    }
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new QelSecHeaderCard(std::nullopt, inspection->id, std::nullopt, true,
                                           QelSecHeaderCard::Badge{inspection->badge, QelBadge::Kind::info}));
    QList<QelKV> rows;
    for (const auto &[key, value] : inspection->rows) {
        // The style hangs on the label text itself: Version, Variant and Time pass false as the
        // last argument, other labels true. A label reworded in the inspection has to be changed
        // here too.
        const bool regular = key == u"Version" || key == u"Variant" || key == u"Time";
        rows << QelKV::row(key, value, !regular);
    }
    layout->addWidget(new QelKVList(rows, 150, true));
    // Takes up the spare height, so the rows stay together at the top.
    layout->addStretch(1);
    setOutputBody(qelVerticalScroll(column));
}

// Runs once, at the first refreshGenerate. Later refreshes only update the widgets kept in members
// here, so a control that shows model state needs its member set before this returns.
QWidget *QelIdentifierView::makeGeneratorCard()
{
    m_generatorCard = new QelPaneCard;
    auto *barPage = new QelQueryBarPage(true);
    QelQueryBar *bar = barPage->bar();
    m_generateMode = makeModePicker();
    bar->addControl(m_generateMode);
    bar->addControl(new QelBarSeparator);

    // Title and menu start out empty; refreshGenerate fills both.
    m_kind = new QelPopupChip(QString(), QStringLiteral("fingerprint"), false);
    m_kind->setObjectName(QStringLiteral("identifiers.kind"));
    bar->addControl(m_kind);

    auto *countLabel = new QelKitText(QStringLiteral("Count"), DesignSystem::CraftelFont::system(12), CraftelColor::captionText);
    countLabel->setContentsMargins(4, 0, 0, 0);
    auto *labelHost = new QWidget;
    auto *labelRow = new QHBoxLayout(labelHost);
    labelRow->setContentsMargins(4, 0, 0, 0);
    labelRow->addWidget(countLabel);
    bar->addControl(labelHost);
    m_count = new QelQueryField(QString(), QString(), 28);
    m_count->setObjectName(QStringLiteral("identifiers.count"));
    m_count->setMono(true);
    m_count->setFixedFieldWidth(52);
    // A keystroke sets the count without asking for a batch; submitting the field does that.
    connect(m_count, &QelQueryField::textEdited, this, [this](const QString &text) {
        m_generator.setCount(QelIdentifierModel::countFromText(text));
    });
    connect(m_count, &QelQueryField::submitted, this, [this] { m_generator.generate(); });
    bar->addControl(m_count);

    m_case = new QelBarIcon(QStringLiteral("text_fields"), QStringLiteral("Uppercase"), QStringLiteral("UPPER"));
    m_case->setObjectName(QStringLiteral("identifiers.case"));
    // The case is set before the batch is asked for, so the new IDs are made with it.
    connect(m_case, &QAbstractButton::clicked, this, [this] {
        m_generator.setUppercase(!m_generator.uppercase());
        m_generator.generate();
    });
    bar->addControl(m_case);
    auto *fresh = new QelBarIcon(QStringLiteral("update"), QStringLiteral("Generate new IDs"), QStringLiteral("New"));
    fresh->setObjectName(QStringLiteral("identifiers.generate"));
    connect(fresh, &QAbstractButton::clicked, this, [this] { m_generator.generate(); });
    bar->addControl(fresh);
    auto *spacer = new QWidget;
    // The stretch of 1 pushes the wrap and copy buttons to the far end of the bar.
    bar->addControl(spacer, 1);

    m_wrap = new QelBarIcon(QStringLiteral("wrap"), QStringLiteral("Word wrap"), QStringLiteral("Wrap"));
    // The click changes the pane, not the button; the pane is looked up each time, and without one
    // the click does nothing.
    connect(m_wrap, &QAbstractButton::clicked, this, [this] {
        if (QelPaneState *pane = m_generatorCard->pane())
            pane->setWraps(!pane->wraps());
    });
    // The pane holds the wrap state and its signal sets the button, so a change made elsewhere
    // shows here too. With the button as context, the connection ends when the button goes.
    if (QelPaneState *pane = m_generatorCard->pane()) {
        m_wrap->setOn(pane->wraps());
        connect(pane, &QelPaneState::wrapsChanged, m_wrap, [this, pane] { m_wrap->setOn(pane->wraps()); });
    }
    bar->addControl(m_wrap);
    auto *copy = new QelBarIcon(QStringLiteral("copy"), QStringLiteral("Copy all"), QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("identifiers.copy"));
    connect(copy, &QAbstractButton::clicked, this, &QelIdentifierView::copyAll);
    bar->addControl(copy);

    // Keeps the list's place in the page while refreshGenerate replaces the code view inside it.
    m_listHost = new QWidget;
    auto *hostLayout = new QVBoxLayout(m_listHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    barPage->setContent(m_listHost);
    m_generatorCard->setContent(barPage);
    return m_generatorCard;
}

void QelIdentifierView::refreshGenerate()
{
    if (!m_generatorCard)
        makeGeneratorCard();
    setPageContent(m_generatorCard);
    m_generateMode->setSelected({1});
    m_kind->setTitle(I::label(m_generator.kind()));
    // Refilled on every refresh so that the marked option follows the model's kind.
    m_kind->menu()->clear();
    qelFillPopupOptions(m_kind->menu(), kindLabels, int(m_generator.kind()), [this](int index) {
        m_generator.setKind(I::Kind(index));
        m_generator.generate();
    });
    const QString count = QString::number(m_generator.count());
    // The field keeps what is being typed until it reads differently.
    if (QelIdentifierModel::countFromText(m_count->text()) != m_generator.count() || !m_count->lineEdit()->hasFocus())
        m_count->setText(count);
    m_case->setOn(m_generator.uppercase());
    showVerdict(identifierGenerateStatus(m_generator));
    if (m_listBuilt && m_generator.ids() == m_shownIds)
        return;
    // As with the input, the flag tells a list not yet built from an empty batch, which would
    // equal the initial m_shownIds.
    m_listBuilt = true;
    m_shownIds = m_generator.ids();
    // Deleting the old view also takes it out of the host's layout; on the first run the pointer
    // is null and this does nothing.
    delete m_list;
    m_list = new QelCodeView(QelCodeLine::lines(m_shownIds.join(u'\n'), QelCodeLine::Plain{QelTone::Ink}));
    m_list->setObjectName(QStringLiteral("identifiers.list"));
    m_listHost->layout()->addWidget(m_list);
}

} // namespace DesktopWorkspace
