/*
 * Builds the data comparison screen: two editable inputs, a status line and a result area that
 * shows a table, a failure, progress or a badge. The texts and results live in the shared model;
 * the editors write to it, and its signals lead back to sync, which refreshes the widgets from it.
 * Marks for a short pair are found within sync, while those for a long pair are found by m_marks
 * and return through m_shownMarks and another sync. updateMarks remembers what it last marked, so
 * repeated syncs do not scan again.
 */
#include "DesktopWorkspace/Tools/Diff/QelStructuredDiffView.h"

#include "DesignSystem/CraftelColor.h"
#include "Engines/Conversion/QelDataFormat.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "Engines/InputRepair/QelInputIssue.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelToolPage.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffIdenticalBanner.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffModel.h"
#include "DesktopWorkspace/Tools/Diff/QelStructuredChangeTable.h"
#include "DesktopWorkspace/Tools/Diff/QelDiffSurface.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include <optional>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using Marks = QelStructuredDiffMarks::Marks;
using Side = QelStructuredDiffMarks::Side;

const QString &sideText(const QelDiffModel &model, int side)
{
    return side == 0 ? model.original() : model.modified();
}

// A document of megabytes is passed around shared: the same storage is the same text, with no
// comparison of its characters on every redraw.
bool sameText(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}


// The empty and failure states carry a hairline over their top edge.
class TopHairline : public QWidget
{
public:
    // The layout makes `content` a child of this widget, so deleting the wrapper deletes it too.
    // The margin of 1 keeps the content clear of the painted line.
    explicit TopHairline(QWidget *content, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 1, 0, 0);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, 0, width(), 0.5), CraftelColor::hairline.resolve());
    }
};

QelStructuredDiffView::SideMarks computeMarks(const QString &original, const QString &modified,
                                             const QList<QelStructuredDiff::Change> &changes)
{
    // Index 0 holds the original side and index 1 the changed one, the order in which applyMarks
    // reads them.
    return {QelStructuredDiffMarks::sourceMarks(original, changes, true),
            QelStructuredDiffMarks::sourceMarks(modified, changes, false)};
}

// The same for long texts, one side read beside the other; a side whose format is not known
// yet has it detected here.
QelStructuredDiffView::SideMarks findInParallel(const std::array<QString, 2> &texts,
                                                const std::array<std::optional<QelDataFormat>, 2> &formats,
                                                const QList<QelStructuredDiff::Change> &changes)
{
    const auto side = [&](size_t index) {
        const QString &text = texts[index];
        const QelDataFormat format = formats[index].value_or(QelDataFormat::detect(text));
        return QelStructuredDiffMarks::sourceMarks(text, QelStructuredDiffMarks::pathLines(text, format), changes,
                                                   index == 0);
    };
    // A thread of its own, not the pool: a pool task waited for may run on this thread,
    // and one cancelled there would come back wrapped rather than as Cancelled.
    std::optional<Marks> leftDone;
    // The piece writes leftDone through a reference to this frame while the right side is scanned
    // here, so the wait has to come before leftDone is read.
    HostPlatform::BackgroundPiece left([&] { leftDone.emplace(side(0)); });
    Marks right = side(1);
    left.wait();
    return {std::move(*leftDone), std::move(right)};
}

DesignSystem::CraftelDynamicColor colourOf(QelStructuredDiffView::Status::Colour colour)
{
    switch (colour) {
    case QelStructuredDiffView::Status::Colour::red:
        return CraftelColor::danger;
    case QelStructuredDiffView::Status::Colour::green:
        return CraftelColor::success;
    default:
        return CraftelColor::tertiaryText;
    }
}

} // namespace

QelStructuredDiffView::QelStructuredDiffView(QelDiffModel &shared, QWidget *parent)
    : QelDiffScreen(QStringLiteral("structuredDiff.screen"), shared, parent)
{
    m_card = new QelPaneCard(nullptr, QelPaneCard::Frame::none);
    m_card->setHeader(makeRibbon());
    auto *body = new QelDiffSurface;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_inputs = new QWidget(body);
    auto *pair = new QHBoxLayout(m_inputs);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(0);
    pair->addWidget(makeInputCard(0), 1);
    pair->addWidget(makeInputCard(1), 1);
    // Watched for resizes, because the badge below floats over the inputs outside their layout and
    // has to be centred by hand.
    m_inputs->installEventFilter(this);
    m_badge = new QelDiffIdenticalBanner(QelDiffIdenticalBanner::dataLook(), m_inputs);
    m_badge->setObjectName(QStringLiteral("structuredDiff.same"));
    m_badge->setAccessibleName(QStringLiteral("Same data"));
    column->addWidget(m_inputs, 1);
    m_resultArea = new QWidget(body);
    m_resultLayout = new QVBoxLayout(m_resultArea);
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    m_resultLayout->setSpacing(0);
    column->addWidget(m_resultArea);
    m_card->setContent(body);
    // The result lies under the two input cards, not beside them: one card of its own.
    setPageContent(m_card);

    // Edits, finished results and the working state all lead to the same sync. The working state
    // counts because area() shows progress only while work is running.
    connect(&model(), &QelModel::changed, this, &QelStructuredDiffView::sync);
    connect(&model().work(), &QelDiffModel::Work::valueChanged, this, &QelStructuredDiffView::sync);
    connect(&model().work(), &QelDiffModel::Work::isWorkingChanged, this, &QelStructuredDiffView::sync);
    connect(&m_marks, &QelLatestWork<SideMarks>::valueChanged, this, [this] {
        // Stored before sync, which ends up in applyMarks and reads m_shownMarks there. The texts
        // and changes marked last are still remembered, so that sync does not start another
        // search.
        m_shownMarks = m_marks.value();
        sync();
    });
    // Needs every widget built above, as sync touches the ribbon, the editors and the result area.
    sync();
}

QelStructuredDiffView::~QelStructuredDiffView() = default;

QWidget *QelStructuredDiffView::makeRibbon()
{
    auto *leading = new QWidget;
    auto *row = new QHBoxLayout(leading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_chip = new QelPopupChip(QString(), QStringLiteral("data_object"), false);
    m_chip->setObjectName(QStringLiteral("structuredDiff.formats"));
    // Refilled at each opening, so the entries name the formats detected by then.
    connect(m_chip->menu(), &QMenu::aboutToShow, this, &QelStructuredDiffView::fillFormatsMenu);
    fillFormatsMenu();
    row->addWidget(m_chip);
    row->addWidget(new QelBarSeparator);
    // Segment 0, Split, stands for open inputs and segment 1, Changes, for closed ones; setView
    // and sync use the same mapping.
    m_view = qelSegI({QStringLiteral("vertical_split"), QStringLiteral("difference")},
                     {QStringLiteral("Split"), QStringLiteral("Changes")}, model().inputOpen() ? 0 : 1,
                     [this](int index) { setView(index); });
    m_view->setObjectName(QStringLiteral("structuredDiff.view"));
    row->addWidget(m_view);

    m_swap = new QelBarIcon(QStringLiteral("swap_horiz"), QStringLiteral("Swap sides"), QStringLiteral("Swap"));
    m_swap->setObjectName(QStringLiteral("structuredDiff.swap"));
    connect(m_swap, &QAbstractButton::clicked, this, &QelStructuredDiffView::swapSides);
    return QelDiffScreen::makeRibbon(leading, m_swap);
}

QWidget *QelStructuredDiffView::makeInputCard(int side)
{
    auto *card = new QelPaneCard;
    m_headers[size_t(side)] = new QelCardHeader(side == 0 ? QStringLiteral("Original") : QStringLiteral("Changed"), QString());
    m_headers[size_t(side)]->setInput(true);
    card->setHeader(m_headers[size_t(side)]);
    QelTextArea::Options options;
    options.placeholder = side == 0 ? QStringLiteral("Paste the original JSON, YAML, TOML or XML…")
                                    : QStringLiteral("Paste the changed version…");
    options.wraps = false;
    options.accessibilityIdentifier = side == 0 ? QStringLiteral("diff.original") : QStringLiteral("diff.modified");
    auto *editor = new QelTextArea(options);
    m_editors[size_t(side)] = editor;
    // Shared by the editor's signal and the large-text input, so both write to the same side of
    // the model.
    const auto store = [this, side](const QString &text) {
        side == 0 ? model().setOriginal(text) : model().setModified(text);
    };
    m_large[size_t(side)] = new QelLargeTextInput(editor, store);
    connect(editor, &QelTextArea::textChanged, this, [this, side, store](const QString &text) {
        // While m_large is showing or previewing a text, the editor's signal is not an edit of the
        // whole document. Storing its text then could replace a long document with its beginning.
        if (m_large[size_t(side)]->isShowing() || m_large[size_t(side)]->isPreviewing())
            return;
        // A text the model already holds is not stored again, which ends the round from model to
        // sync to editor and back.
        if (text != sideText(model(), side))
            store(text);
    });
    auto *host = new QWidget;
    m_editorColumns[size_t(side)] = new QVBoxLayout(host);
    m_editorColumns[size_t(side)]->setContentsMargins(0, 0, 0, 0);
    m_editorColumns[size_t(side)]->setSpacing(0);
    m_editorColumns[size_t(side)]->addWidget(editor, 1);
    m_editorColumns[size_t(side)]->addWidget(m_large[size_t(side)]->note());
    // The inline error row lies along the bottom of this host outside its layout, so eventFilter
    // has to follow the host's size.
    host->installEventFilter(this);
    card->setContent(host);
    return card;
}

bool QelStructuredDiffView::bothEmpty() const
{
    return model().original().isEmpty() && model().modified().isEmpty();
}

std::optional<QString> QelStructuredDiffView::error() const
{
    return model().result().structuredError;
}

// An empty side gives the caller's word, a side with a known format its title, and a filled side
// whose format is not yet known an ellipsis.
QString QelStructuredDiffView::formatTitle(int side, const QString &empty) const
{
    const QString &text = sideText(model(), side);
    if (text.isEmpty())
        return empty;
    const std::optional<QelDataFormat> format = model().detectedFormat(side);
    return format ? format->title() : QStringLiteral("…");
}

QString QelStructuredDiffView::formatsTitle() const
{
    return formatTitle(0, QStringLiteral("Any")) + QStringLiteral(" ↔ ") + formatTitle(1, QStringLiteral("Any"));
}

void QelStructuredDiffView::fillFormatsMenu()
{
    QMenu *menu = m_chip->menu();
    // Without this the entries would pile up with each opening. All of them are disabled, as the
    // menu only informs.
    menu->clear();
    menu->addSection(QStringLiteral("Detected formats"));
    menu->addAction(QStringLiteral("Original: ") + formatTitle(0, QStringLiteral("—")))->setEnabled(false);
    menu->addAction(QStringLiteral("Changed: ") + formatTitle(1, QStringLiteral("—")))->setEnabled(false);
    menu->addSeparator();
    menu->addAction(QStringLiteral("JSON, YAML, TOML and XML are detected automatically"))->setEnabled(false);
}

QelStructuredDiffView::Status QelStructuredDiffView::status() const
{
    using Colour = Status::Colour;
    // The order of the tests matters: a failure is looked for before the result, so that a failed
    // comparison does not read as "Comparing…".
    if (bothEmpty())
        return {};
    if (const auto failure = error()) {
        // The status line keeps the part before the first colon: "Original isn’t valid JSON: …"
        // becomes "Original isn’t valid JSON". The result area shows the whole message.
        const qsizetype colon = failure->indexOf(u':');
        return {colon < 0 ? *failure : failure->first(colon), Colour::red, {}, std::nullopt};
    }
    const QelDiffResult &result = model().result();
    // No structured list at all means that nothing has arrived yet. A list that is there but empty
    // is a finished comparison without differences.
    if (result.pairs.isEmpty() && result.unified.isEmpty() && !result.structured)
        return {QStringLiteral("Comparing…"), Colour::secondary, {}, std::nullopt};
    const QList<QelStructuredDiff::Change> changes = result.structured.value_or(QList<QelStructuredDiff::Change>{});
    if (changes.isEmpty())
        return {QStringLiteral("No differences"), Colour::green, {QStringLiteral("Key order and format ignored")},
                std::nullopt};
    const qsizetype n = changes.size();
    Status status{QString::number(n) + (n == 1 ? QStringLiteral(" change") : QStringLiteral(" changes")),
                  Colour::secondary, {}, QelStatusTone::info};
    // With the inputs open the facts say how the texts were compared; with them closed they break
    // the total down. Three changed, one added and one removed read "5 changes" followed by "3
    // changed", "1 added" and "1 removed".
    if (model().inputOpen()) {
        status.facts = {QStringLiteral("Compared by value · key order and format ignored")};
    } else {
        const auto count = [&changes](QelStructuredDiff::Kind kind) {
            return QString::number(std::ranges::count(changes, kind, &QelStructuredDiff::Change::kind));
        };
        status.facts = {count(QelStructuredDiff::Kind::changed) + QStringLiteral(" changed"),
                        count(QelStructuredDiff::Kind::added) + QStringLiteral(" added"),
                        count(QelStructuredDiff::Kind::removed) + QStringLiteral(" removed")};
    }
    return status;
}

QelStructuredDiffView::Area QelStructuredDiffView::area() const
{
    if (bothEmpty())
        return Area::empty;
    if (error())
        return Area::failure;
    const QelDiffResult &result = model().result();
    const bool emptyResult = result.pairs.isEmpty() && result.unified.isEmpty() && !result.structured;
    // Progress needs both running work and nothing to show, so an earlier result stays in place
    // while the next one is computed.
    if (emptyResult && model().work().isWorking())
        return Area::progress;
    if (result.structured && !result.structured->isEmpty())
        return Area::table;
    // With the inputs open the result area stays empty here, as the badge for equal data floats
    // over the inputs instead.
    return model().inputOpen() ? Area::none : Area::badge;
}

bool QelStructuredDiffView::showsSameData() const
{
    const QelDiffResult &result = model().result();
    // The list has to be present and empty: a comparison still under way has no list and must not
    // be announced as equal.
    return !error() && !bothEmpty() && result.structured && result.structured->isEmpty();
}

void QelStructuredDiffView::setView(int index)
{
    model().setInputOpen(index == 0);
}

void QelStructuredDiffView::sync()
{
    // The editors get their texts before the marks are applied, since tints and highlights are
    // positions in those texts.
    const Status now = status();
    statusLine()->setStatus(now.text, colourOf(now.colour), now.facts, now.tone);
    m_chip->setTitle(formatsTitle());
    m_view->setSelected({model().inputOpen() ? 0 : 1});
    m_swap->setDimmed(bothEmpty());
    for (int side = 0; side < 2; ++side) {
        const QString &text = sideText(model(), side);
        const QString title = side == 0 ? QStringLiteral("Original") : QStringLiteral("Changed");
        m_headers[size_t(side)]->setTitle(text.isEmpty() ? title : title + QStringLiteral(" · ") + formatTitle(side, {}));
    }
    m_inputs->setVisible(model().inputOpen());
    syncEditors();
    updateMarks();
    syncResultArea();
    placeBadge();
}

void QelStructuredDiffView::syncEditors()
{
    for (int side = 0; side < 2; ++side) {
        const QString &text = sideText(model(), side);
        QelTextArea *editor = m_editors[size_t(side)];
        // Previewing is tested as well, so the first short text after a previewed one also goes
        // through the large-text input instead of being set directly on the editor.
        if (QelLargeTextPreview::isLarge(text) || m_large[size_t(side)]->isPreviewing()) {
            // show runs once for each new text; later syncs with the same text leave the preview
            // alone.
            if (!m_previewed[size_t(side)] || !sameText(*m_previewed[size_t(side)], text)) {
                m_large[size_t(side)]->show(text);
                m_previewed[size_t(side)] = text;
            }
            continue;
        }
        // Forgotten once the side is back to a short text, so the same long text is handed to show
        // again when it returns.
        m_previewed[size_t(side)].reset();
        // After typing, the editor already holds what the model stores and is left untouched.
        if (editor->text() != text)
            editor->setText(text);
    }
}

void QelStructuredDiffView::updateMarks()
{
    const QString &original = model().original();
    const QString &modified = model().modified();
    const QList<QelStructuredDiff::Change> changes =
        model().result().structured.value_or(QList<QelStructuredDiff::Change>{});
    // The marks depend on both texts and the change list, so all three have to match. applyMarks
    // still runs, because the failure or a detected format may have changed without them.
    if (m_marked && sameText(m_markedTexts[0], original) && sameText(m_markedTexts[1], modified)
        && m_markedChanges == changes) {
        applyMarks();
        return;
    }
    m_marked = true;
    m_markedTexts[0] = original;
    m_markedTexts[1] = modified;
    m_markedChanges = changes;
    // A UTF-16 unit is at least one UTF-8 byte: only a short text needs its bytes counted.
    const qsizetype units = original.size() + modified.size();
    const bool small = units <= backgroundMarksBytes
        && HostPlatform::Text::utf8Length(original) + HostPlatform::Text::utf8Length(modified) <= backgroundMarksBytes;
    if (small) {
        m_shownMarks = computeMarks(original, modified, changes);
        applyMarks();
        return;
    }
    // Two large documents are scanned on the runner's pool; the editors stay responsive and
    // show the marks once found.
    m_shownMarks = {};
    // The previous marks hold positions in other texts, so both sides are cleared until the search
    // delivers new ones.
    applyMarks();
    // The job takes its own copies of the texts, formats and changes, because the model can be
    // edited while it runs. A format still unknown here is detected inside the job.
    m_marks.submit(true, [texts = std::array{original, modified},
                          formats = std::array{model().detectedFormat(0), model().detectedFormat(1)}, changes] {
        return findInParallel(texts, formats, changes);
    });
}

void QelStructuredDiffView::applyMarks()
{
    const std::optional<QString> failure = error();
    // Without a failure the place has no side, so errorHere is false for both editors and the
    // change marks show.
    const QelStructuredDiffMarks::ErrorPlace place =
        failure ? QelStructuredDiffMarks::errorLocation(*failure) : QelStructuredDiffMarks::ErrorPlace{};
    for (int side = 0; side < 2; ++side) {
        const Side me = side == 0 ? Side::original : Side::changed;
        const bool errorHere = place.side == me;
        // The header of the side the failure is not about shows no input issue.
        QelCardHeader *header = m_headers[size_t(side)];
        const bool issueElsewhere = failure && place.side != Side::none && !errorHere;
        // The header is updated and refreshed only when this state flips, not on every sync.
        if (issueElsewhere != QelEnvironment::isSetOn<QelInputIssueKey>(header)) {
            if (issueElsewhere)
                QelEnvironment::set<QelInputIssueKey>(header, nullptr);
            else
                QelEnvironment::unset<QelInputIssueKey>(header);
            header->refresh();
        }
        QelTextArea *editor = m_editors[size_t(side)];
        const Marks &marks = m_shownMarks[size_t(side)];
        QelLineTints tints = errorHere ? QelLineTints{{place.line - 1, QelLineTint::error}} : marks.tints;
        applyLineTints(tints, *editor->textView());
        // Past 200,000 units the colouring stops anyway: an unknown format only loses nothing.
        auto colour = QelStructuredDiffMarks::highlighter(model().detectedFormat(side).value_or(QelDataFormat::logfmt),
                                                          marks.highlights);
        // A preview shows only the beginning of a long text: marks past it are left out. A long
        // text is coloured on the pool.
        editor->setHighlight(
            [colour = std::move(colour)](const QString &current) {
                QList<QelHighlight> all = colour(current);
                // A highlight goes as a whole or not at all: with 1,000 units shown, one at 990 of
                // length 20 is dropped, while one that ends exactly at 1,000 stays.
                all.removeIf([&current](const QelHighlight &h) { return h.location + h.length > current.size(); });
                return all;
            },
            QelTextArea::HighlightThread::any);
        // The row is rebuilt each time, as its message may differ. The pointer is cleared because
        // placeBadge and eventFilter go through this array and skip null entries.
        delete m_inlineErrors[size_t(side)];
        m_inlineErrors[size_t(side)] = nullptr;
        if (errorHere) {
            m_inlineErrors[size_t(side)] = inlineErrorRow(*failure, editor->parentWidget());
            m_inlineErrors[size_t(side)]->setObjectName(QStringLiteral("structuredDiff.inlineError"));
            m_inlineErrors[size_t(side)]->show();
        }
    }
    placeBadge();
}

void QelStructuredDiffView::syncResultArea()
{
    const Area now = area();
    const bool split = model().inputOpen();
    const std::optional<QString> failure = now == Area::failure ? error() : std::nullopt;
    // The content is rebuilt only for another area or another failure message. A table therefore
    // survives a new change list and receives it through setChanges below.
    if (m_shownArea != now || m_shownFailure != failure) {
        // The table or the area's badge goes with the content it belongs to, so both pointers are
        // cleared before a new content is chosen.
        delete m_areaContent;
        m_areaContent = nullptr;
        m_table = nullptr;
        m_areaBadge = nullptr;
        switch (now) {
        case Area::empty:
            m_areaContent = new TopHairline(new QelEmptyState(
                QStringLiteral("structdiff"), QStringLiteral("Paste two versions to compare"),
                QStringLiteral("JSON, YAML, TOML or XML on either side. Key order and formatting are ignored.")));
            break;
        case Area::failure:
            m_areaContent = new TopHairline(QelEmptyState::failure(QelDiffModel::structuredFailureTitle(), *failure));
            break;
        case Area::progress: {
            m_areaContent = new QWidget;
            auto *row = new QHBoxLayout(m_areaContent);
            auto *busy = new QProgressBar;
            // A range from 0 to 0 makes Qt show a busy bar without a percentage.
            busy->setRange(0, 0);
            busy->setTextVisible(false);
            busy->setFixedSize(120, 6);
            row->addWidget(busy, 0, Qt::AlignCenter);
            break;
        }
        case Area::table:
            // The table filters by the find bar of the card around the whole screen.
            m_table = new QelStructuredChangeTable(m_card->pane());
            m_areaContent = m_table;
            break;
        case Area::badge: {
            m_areaContent = new QWidget;
            auto *row = new QHBoxLayout(m_areaContent);
            m_areaBadge = new QelDiffIdenticalBanner(QelDiffIdenticalBanner::dataLook());
            m_areaBadge->setObjectName(QStringLiteral("structuredDiff.same"));
            m_areaBadge->setAccessibleName(QStringLiteral("Same data"));
            row->addWidget(m_areaBadge, 0, Qt::AlignCenter);
            break;
        }
        case Area::none:
            break;
        }
        if (m_areaContent)
            m_resultLayout->addWidget(m_areaContent);
        m_shownArea = now;
        m_shownFailure = failure;
    }
    // A table exists only while area() reports Area::table, which requires a list that is present
    // and not empty; the dereference rests on that.
    if (m_table)
        m_table->setChanges(*model().result().structured);
    m_resultArea->setVisible(m_areaContent != nullptr);
    // The cast relies on the constructor giving the body a QVBoxLayout.
    auto *column = static_cast<QVBoxLayout *>(m_resultArea->parentWidget()->layout());
    // With the inputs open they take the spare height; with them closed the result area does.
    column->setStretchFactor(m_resultArea, split ? 0 : 1);
    // setFixedHeight below sets both limits, so they are lifted first. Otherwise the area would
    // keep its height of 168 after a switch from Split to Changes.
    m_resultArea->setMinimumHeight(0);
    m_resultArea->setMaximumHeight(QWIDGETSIZE_MAX);
    if (split) {
        // The empty and failure states may be lower than their limits, while the other areas are
        // exactly 168 high with the inputs open.
        if (now == Area::empty)
            m_resultArea->setMaximumHeight(260);
        else if (now == Area::failure)
            m_resultArea->setMaximumHeight(168);
        else
            m_resultArea->setFixedHeight(168);
    }
}

void QelStructuredDiffView::placeBadge()
{
    const bool shown = model().inputOpen() && showsSameData();
    m_badge->setVisible(shown);
    if (!shown)
        return;
    // Sized before it is moved, because the centre depends on its size: a badge 200 wide over
    // inputs 800 wide goes to x = 300.
    m_badge->adjustSize();
    m_badge->move((m_inputs->width() - m_badge->width()) / 2, (m_inputs->height() - m_badge->height()) / 2);
    m_badge->raise();
    for (QWidget *row : m_inlineErrors) {
        if (row)
            row->raise();
    }
}

bool QelStructuredDiffView::eventFilter(QObject *watched, QEvent *event)
{
    // A layout request is handled like a resize, so the badge and the rows are also placed anew
    // when contents change but the outer size does not.
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
        if (watched == m_inputs)
            placeBadge();
        for (int side = 0; side < 2; ++side) {
            QWidget *row = m_inlineErrors[size_t(side)];
            if (row && watched == row->parentWidget()) {
                row->adjustSize();
                const auto *host = row->parentWidget();
                // The row spans the host's width along its lower edge: in a host 300 high, a row
                // 28 high starts at y = 272.
                row->setGeometry(0, host->height() - row->sizeHint().height(), host->width(), row->sizeHint().height());
                row->raise();
            }
        }
    }
    // The event is only observed; the base filter decides the result, so the watched widget still
    // handles it.
    return QWidget::eventFilter(watched, event);
}

// The text diff may have left the model comparing as text; this screen compares as data.
void QelStructuredDiffView::entering()
{
    // Only the plain text setting is replaced, and not in view mode 2; another choice of how to
    // compare is kept.
    if (model().viewMode() != 2 && model().compareAs() == QelDiffCompare::text)
        model().setCompareAs(QelDiffCompare::automatic);
}

void QelStructuredDiffView::showEvent(QShowEvent *event)
{
    QelDiffScreen::showEvent(event);
    // Brings the widgets level with the model each time the screen is shown.
    sync();
}

} // namespace DesktopWorkspace
