/*
 * Turns Base64 into what it decodes to, or typed text into Base64, and shows the result with a
 * verdict. The free functions work out an outcome from input, mode and alphabet, and read the
 * verdict and the tinted line from it without touching the view. Edits and control changes go to
 * the model, whose change signal brings modelChanged to compute at once or hand the work to
 * m_work; both ways end in present. An outcome carries the input, mode and alphabet it was made
 * for, so a late one can be matched against the model before it is shown.
 */
#include "DesktopWorkspace/Tools/Security/QelBase64InspectorView.h"

#include "AppContracts/ClipboardService.h"
#include "AppContracts/FileAccessService.h"
#include "DesignSystem/CraftelColor.h"
#include "Engines/Security/QelSecurityText.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelCopyFlash.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/Encoding/QelBase64InspectorModel.h"
#include "FilePlatform/PanelFileAccessService.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/Text.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace B = QelBase64Inspection;
using DesignSystem::CraftelColor;

namespace {

QString alphabetName(bool urlSafe)
{
    return urlSafe ? QStringLiteral("URL-safe alphabet") : QStringLiteral("Standard alphabet");
}

// The decoded value holds either a result or a failure, and get_if gives null for the one it does
// not hold. Both helpers also give null when nothing was decoded, as in encode mode. The pointer
// leads into the outcome, so it is good just as long as that outcome lives unchanged.
const B::Result *resultOf(const QelBase64Outcome &outcome)
{
    return outcome.decoded ? std::get_if<B::Result>(&*outcome.decoded) : nullptr;
}

const B::Failure *failureOf(const QelBase64Outcome &outcome)
{
    return outcome.decoded ? std::get_if<B::Failure>(&*outcome.decoded) : nullptr;
}

// A row with a 0.5-point faint rule along its top or bottom edge.
class RuledRow : public QWidget
{
public:
    RuledRow(bool ruleOnTop, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_top(ruleOnTop)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The bottom rule starts half a point above the edge to stay inside the widget: in a row
        // 40 high it fills 39.5 to 40.
        const qreal y = m_top ? 0 : height() - 0.5;
        painter.fillRect(QRectF(0, y, width(), 0.5), Qel::subtleFill.resolve());
    }

private:
    bool m_top;
};

// The decoded image at its display size over 6-point checker cells, with a hairline frame.
class CheckeredImage : public QWidget
{
public:
    CheckeredImage(const QImage &image, const QSizeF &displaySize, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_image(image)
    {
        // A very small image would round to nothing: one pixel on a screen of ratio 3 is 0.33
        // points, which becomes 0. The floor of one point each way keeps it visible.
        setFixedSize(displaySize.toSize().expandedTo(QSize(1, 1)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor cell = Qel::subtleFill.resolve();
        // The bounds are inclusive so that the cut-off cells at the right and bottom are painted
        // too. A width of 20 gives columns 0 to 3, the last running from 18 to 24 and clipped at
        // the widget's edge.
        for (int i = 0; i <= height() / 6; ++i) {
            for (int j = 0; j <= width() / 6; ++j) {
                if ((i + j) % 2 == 0)
                    painter.fillRect(QRect(6 * j, 6 * i, 6, 6), cell);
            }
        }
        // Sharp pixels: no smoothing when scaled.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRectF(rect()), m_image);
        // The frame is inset by 0.25, half the pen's width, so that the whole stroke falls within
        // the widget instead of being clipped to half.
        painter.setPen(QPen(CraftelColor::hairline.resolve(), 0.5));
        painter.drawRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25));
    }

private:
    QImage m_image;
};

} // namespace

// Reads nothing but its arguments, so it can run on a worker thread. Empty input, or a mode other
// than 0 and 1, leaves the result fields unset; the status then reads "No input".
QelBase64Outcome base64InspectorOutcome(const QString &input, int mode, bool urlSafe)
{
    QelBase64Outcome outcome{input, mode, urlSafe, std::nullopt, {}, {}, {}};
    if (input.isEmpty())
        return outcome;
    if (mode == 1) {
        outcome.encoded = B::encode(input, urlSafe);
        return outcome;
    }
    if (mode != 0)
        return outcome;
    outcome.decoded = base64Decode(input, urlSafe);
    if (const B::Result *result = resultOf(outcome)) {
        outcome.image = base64DecodedImage(*result);
        // The dump is the last resort, for bytes that gave neither an image nor text. An image
        // kind that the reader could not turn into a picture lands here too, unless it has text.
        if (outcome.image.isNull() && !result->text)
            outcome.hexDump = B::hexDump(result->bytes);
    }
    return outcome;
}

QelBase64Outcome base64InspectorOutcomeReadingAlphabet(const QString &input, int mode, bool urlSafe)
{
    // The alphabet found in the input wins over the flag passed in, and the outcome's urlSafe
    // holds the one really used. readAlphabet tells the view to pass that back to the model.
    QelBase64Outcome outcome = base64InspectorOutcome(input, mode, base64ShownAlphabet(input).value_or(urlSafe));
    outcome.readAlphabet = true;
    return outcome;
}

QelJWTStatus base64InspectorStatus(const QelBase64Outcome &outcome)
{
    if (outcome.input.isEmpty())
        return {QStringLiteral("No input"), QelStatusTone::none, {}};
    if (outcome.mode == 1) {
        // The left figure counts UTF-8 bytes, not QString units, since bytes are what Base64
        // encodes: "abc" gives 3 bytes → 4 chars.
        const QString sizes = QString::number(HostPlatform::Text::utf8Length(outcome.input)) + QStringLiteral(" bytes \u2192 ")
            + QString::number(outcome.encoded.size()) + QStringLiteral(" chars");
        return {QStringLiteral("Encoded"), QelStatusTone::ok, {alphabetName(outcome.urlSafe), sizes}};
    }
    if (const B::Failure *failure = failureOf(outcome)) {
        QStringList facts;
        if (failure->column)
            facts << QStringLiteral("Column ") + QString::number(*failure->column);
        return {failure->status, QelStatusTone::error, facts};
    }
    const B::Result *result = resultOf(outcome);
    // With input present and no failure, a missing result means that the mode was neither decode
    // nor encode.
    if (!result)
        return {QStringLiteral("No input"), QelStatusTone::none, {}};
    if (B::isImage(result->kind))
        return {QStringLiteral("Decoded image"), QelStatusTone::ok,
                {B::rawValue(result->kind), groupedIntegerText(result->bytes.size()) + QStringLiteral(" bytes")}};
    return {QStringLiteral("Decoded"), QelStatusTone::ok,
            {alphabetName(outcome.urlSafe), result->padded ? QStringLiteral("padding OK") : QStringLiteral("no padding")}};
}

std::optional<int> base64InspectorTintedLine(const QelBase64Outcome &outcome)
{
    const B::Failure *failure = failureOf(outcome);
    if (!failure || !failure->line)
        return std::nullopt;
    return *failure->line - 1;
}

QelBase64InspectorView::QelBase64InspectorView(QelBase64InspectorModel &model, std::function<void(const QString &)> openJSON,
                                               std::shared_ptr<AppContracts::FileAccessService> files, QWidget *parent)
    : QelSecPage(QStringLiteral("base64Inspector.page"), true, parent)
    , m_model(model)
    , m_openJSON(std::move(openJSON))
    , m_files(files ? std::move(files) : std::make_shared<FilePlatform::PanelFileAccessService>())
    , m_work(QelBase64Outcome{}, this)
{
    QelTextArea::Options options;
    options.accessibilityIdentifier = QStringLiteral("base64Inspector.input");
    m_editor = new QelTextArea(options);
    inputCard()->setContent(m_editor);
    connect(m_editor, &QelTextArea::textChanged, this, [this](const QString &text) { m_model.setInput(text); });

    // The segment's index is the model's mode as it stands, 0 for decode and 1 for encode, so the
    // order of the titles must not change.
    m_mode = qelSegT({QStringLiteral("Decode"), QStringLiteral("Encode")}, model.mode(),
                     [this](int index) { m_model.setMode(index); }, {QStringLiteral("lock_open"), QStringLiteral("padlock")});
    m_mode->setObjectName(QStringLiteral("base64Inspector.mode"));
    m_alphabet = new QelPopupChip(QString(), QStringLiteral("link"), false);
    m_alphabet->setObjectName(QStringLiteral("base64Inspector.alphabet"));
    setOutputControls({m_mode, m_alphabet});

    connect(&m_work, &QelLatestWorkBase::valueChanged, this, [this] {
        // isSharedWith settles the usual case by pointer; a large text is compared by content just
        // when the buffers differ. An outcome that read the alphabet is matched on the model still
        // reading it, not on the flag, because that flag is only settled from this outcome
        // afterwards.
        const QelBase64Outcome outcome = m_work.value();
        // An outcome for a state the model has left behind is not shown.
        const bool current = (outcome.input.isSharedWith(m_model.input()) || outcome.input == m_model.input())
            && outcome.mode == m_model.mode()
            && (outcome.readAlphabet ? m_model.readsAlphabet() : outcome.urlSafe == m_model.urlSafe());
        if (!current)
            return;
        present(outcome);
        // The model's flag follows the alphabet read with the decode; the outcome shown already
        // has it, so nothing is worked out again.
        if (outcome.readAlphabet)
            m_model.settleAlphabet(outcome.input, outcome.urlSafe);
    });
    connect(&m_model, &QelModel::changed, this, &QelBase64InspectorView::modelChanged);
    // Fills the page from the model's present state. It must come after the editor and both
    // controls exist, since it writes to all three.
    modelChanged();
}

QelBase64InspectorView::~QelBase64InspectorView() = default;

QelCardHeader *QelBase64InspectorView::makeInputHeader(int mode) const
{
    auto *header = new QelCardHeader(mode == 1 ? QStringLiteral("Text") : QStringLiteral("Base64"), QString());
    header->setInput(true);
    header->setRibbon(true);
    return header;
}

void QelBase64InspectorView::modelChanged()
{
    const QString &input = m_model.input();
    const int mode = m_model.mode();
    const bool urlSafe = m_model.urlSafe();
    // The header and placeholder depend on the mode alone, so typing does not rebuild them.
    // m_headerMode starts at -1, which matches no mode, so the first call builds them.
    if (m_headerMode != mode) {
        m_headerMode = mode;
        inputCard()->setHeader(makeInputHeader(mode));
        m_editor->setPlaceholder(mode == 1 ? QStringLiteral("Text to encode\u2026")
                                           : QStringLiteral("Paste Base64, Base64URL or a data: URI\u2026"));
    }
    m_editor->setText(input);
    m_mode->setSelected({mode});
    m_alphabet->setTitle(urlSafe ? QStringLiteral("URL-safe") : QStringLiteral("Standard"));
    m_alphabet->menu()->clear();
    qelFillPopupOptions(m_alphabet->menu(), {QStringLiteral("Standard"), QStringLiteral("URL-safe")}, urlSafe ? 1 : 0,
                        [this](int index) { m_model.setUrlSafe(index == 1); });

    const bool readsAlphabet = m_model.readsAlphabet();
    // m_hasShown is needed because a default outcome has empty input, mode 0 and the standard
    // alphabet: without it a fresh model in that state would seem already shown, and the page
    // would stay blank. While the model reads the alphabet from the input the shortcut is skipped,
    // as its flag may not yet be the alphabet that text shows.
    if (!readsAlphabet && m_hasShown && m_shown.mode == mode && m_shown.urlSafe == urlSafe
        && (m_shown.input.isSharedWith(input) || m_shown.input == input)) {
        // Back to what is shown: anything still computing is for another state.
        m_work.cancel();
        return;
    }
    const auto outcome = readsAlphabet ? base64InspectorOutcomeReadingAlphabet : base64InspectorOutcome;
    if (!qelRunsInBackground(input, backgroundThreshold)) {
        // Anything still computing is for an older text.
        m_work.clear();
        // present has to run before settleAlphabet. It stores the outcome in m_shown, which
        // supplies the alphabet to settle and lets a change signal from the model end in the
        // shortcut above instead of a second decode.
        present(outcome(input, mode, urlSafe));
        if (readsAlphabet)
            m_model.settleAlphabet(input, m_shown.urlSafe);
        return;
    }
    // The job holds copies and a function pointer, not the view, so it touches no widget or model
    // from another thread. The copied text shares its buffer until an edit detaches it.
    m_work.submit(true, [outcome, input, mode, urlSafe] { return outcome(input, mode, urlSafe); });
}

void QelBase64InspectorView::present(const QelBase64Outcome &outcome)
{
    // Stored first, because more than the drawing rests on it: modelChanged compares against it
    // and saveImage takes its bytes from it.
    m_shown = outcome;
    m_hasShown = true;
    showVerdict(base64InspectorStatus(outcome));
    QelLineTints tints;
    if (const auto line = base64InspectorTintedLine(outcome))
        tints.insert(*line, QelLineTint::error);
    // Handing tints over restyles the whole editor: only a change is worth it.
    if (tints != m_tints) {
        m_tints = tints;
        applyLineTints(tints, *m_editor->textView());
    }
    setOutputBody(makeBody(outcome));
}

QWidget *QelBase64InspectorView::makeBody(const QelBase64Outcome &outcome)
{
    // The order of the checks matters: past this one there is input, past the next the mode is not
    // encode, and what remains holds a failure, a result or neither. Neither gives a null body.
    if (outcome.input.isEmpty()) {
        return new QelEmptyState(QStringLiteral("base64"),
                                 outcome.mode == 1 ? QStringLiteral("Paste text to encode it")
                                                   : QStringLiteral("Paste Base64 to inspect it"),
                                 HostPlatform::PlatformWords::adapt(
                                     QStringLiteral("Detects JSON, text and images. Decoding runs on this Mac.")));
    }
    if (outcome.mode == 1) {
        // The display stops at 200,000 units; Copy Output takes the whole encoding.
        return new QelCodeView(QelCodeLine::lines(truncatedForDisplay(outcome.encoded, 200'000), QelCodeLine::Plain{QelTone::Ink}));
    }
    if (const B::Failure *failure = failureOf(outcome))
        return QelEmptyState::failure(failure->title, failure->detail, QStringLiteral("error"));
    if (const B::Result *result = resultOf(outcome))
        return makeResult(outcome, *result);
    return nullptr;
}

QWidget *QelBase64InspectorView::makeResult(const QelBase64Outcome &outcome, const B::Result &result)
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("base64Inspector.result"));
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *badges = new RuledRow(false);
    badges->setFixedHeight(40);
    auto *badgeRow = new QHBoxLayout(badges);
    badgeRow->setContentsMargins(16, 0, 16, 0);
    badgeRow->setSpacing(6);
    const QString bytes = groupedIntegerText(result.bytes.size()) + QStringLiteral(" bytes");
    if (B::isImage(result.kind)) {
        QString text = B::rawValue(result.kind);
        if (result.pixels)
            text += QStringLiteral(" \u00b7 %1 \u00d7 %2").arg(result.pixels->width()).arg(result.pixels->height());
        text += QStringLiteral(" \u00b7 ") + byteSizeText(result.bytes.size());
        badgeRow->addWidget(new QelBadge(text, QelBadge::Kind::info));
    } else {
        badgeRow->addWidget(new QelBadge(B::rawValue(result.kind),
                                         result.kind == B::Kind::json ? QelBadge::Kind::ok : QelBadge::Kind::gray));
        // The badge appears when the bytes could be read as text, so a result shown as a hex dump
        // carries just its kind and size.
        if (result.text)
            badgeRow->addWidget(new QelBadge(QStringLiteral("UTF-8"), QelBadge::Kind::gray));
        badgeRow->addWidget(new QelBadge(bytes, QelBadge::Kind::gray));
    }
    badgeRow->addStretch(1);
    column->addWidget(badges);

    // This asks for the picture itself, while the badges above go by the kind. An image kind
    // without a picture therefore keeps its image badge over text or a dump.
    if (!outcome.image.isNull()) {
        column->addWidget(makeImagePreview(outcome, result), 1);
    } else if (result.text) {
        const bool json = result.kind == B::Kind::json;
        const QelCodeLine::Kind kind = json ? QelCodeLine::Kind(QelCodeLine::Json{}) : QelCodeLine::Kind(QelCodeLine::Plain{QelTone::Ink});
        column->addWidget(new QelCodeView(QelCodeLine::lines(*result.text, kind)), 1);
        if (json) {
            auto *bar = new RuledRow(true);
            auto *barRow = new QHBoxLayout(bar);
            barRow->setContentsMargins(16, 10, 16, 10);
            // The click comes long after this call, when the outcome behind `result` may have been
            // replaced, so the button keeps its own copy of the text.
            const QString pretty = *result.text;
            auto *open = new QelPushButton(QStringLiteral("Open in JSON Formatter"), false, false, [this, pretty] {
                if (m_openJSON)
                    m_openJSON(pretty);
            });
            open->setObjectName(QStringLiteral("base64Inspector.openJSON"));
            barRow->addWidget(open);
            barRow->addStretch(1);
            column->addWidget(bar);
        }
    } else {
        // base64InspectorOutcome fills the dump under the same condition that leads here, no image
        // and no text. A change to one needs the same change in the other.
        column->addWidget(new QelCodeView(QelCodeLine::lines(outcome.hexDump, QelCodeLine::Plain{QelTone::Ink}), {}, false), 1);
    }
    return view;
}

QWidget *QelBase64InspectorView::makeImagePreview(const QelBase64Outcome &outcome, const B::Result &result)
{
    const QSize pixels = result.pixels.value_or(outcome.image.size());
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Dividing by the ratio maps one image pixel to one device pixel: 400 × 300 pixels at ratio 2
    // take 200 × 150 points. Without a screen the ratio is taken as 2.
    const qreal scale = screen ? screen->devicePixelRatio() : 2;
    const QSizeF display(pixels.width() / scale, pixels.height() / scale);

    auto *preview = new QWidget;
    auto *column = new QVBoxLayout(preview);
    column->setSpacing(14);
    column->addStretch(1);
    auto *image = new CheckeredImage(outcome.image, display);
    image->setAccessibleName(QStringLiteral("Decoded %1 image, %2 by %3 pixels")
                                 .arg(B::rawValue(result.kind))
                                 .arg(pixels.width())
                                 .arg(pixels.height()));
    column->addWidget(image, 0, Qt::AlignHCenter);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto *save = new QelPushButton(QStringLiteral("Save Image\u2026"), false, false, [this] { saveImage(); });
    save->setObjectName(QStringLiteral("base64Inspector.saveImage"));
    // Built now and copied into the button, since `result` need not outlive this call. Saving
    // differs: it reads m_shown at the time of the click.
    const QString url = B::dataURL(result);
    auto *copy = new QelPushButton(QStringLiteral("Copy Data URL"), false, false,
                                   [this, url] { qelClipboard(this).writeString(url); });
    copy->setObjectName(QStringLiteral("base64Inspector.copyDataURL"));
    buttons->addWidget(save);
    buttons->addWidget(copy);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    return preview;
}

void QelBase64InspectorView::saveImage()
{
    // Works from the outcome on screen, not from the model, so while a newer text is still being
    // decoded it saves what the user sees. Encode mode, a failure or an empty page has no result
    // and saves nothing.
    const B::Result *result = resultOf(m_shown);
    if (!result)
        return;
    // The extension follows the MIME type: a preferred suffix of png gives "Decoded.png", and a
    // type without one gives "Decoded.bin".
    const QString suffix = QMimeDatabase().mimeTypeForName(B::mimeType(result->kind)).preferredSuffix();
    const QString name = QStringLiteral("Decoded.") + (suffix.isEmpty() ? QStringLiteral("bin") : suffix);
    // Passing the view as context runs the continuation in its thread, where the message box may
    // be made, and drops it if the view is destroyed first.
    m_files->saveFile(name, result->bytes)
        .then(this, [this](const AppContracts::FileSaveResult &saved) {
            if (saved)
                return;
            // The service writes atomically, so the file that was there is left as it was.
            auto *alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Couldn\u2019t save the image"),
                                          saved.error().underlyingDescription.value_or(
                                              QStringLiteral("The file couldn\u2019t be written.")),
                                          QMessageBox::Ok, this);
            alert->setObjectName(QStringLiteral("base64Inspector.saveAlert"));
            // open returns at once, so the box must live on the heap and outlast this call; the
            // attribute deletes it when the user closes it.
            alert->setAttribute(Qt::WA_DeleteOnClose);
            alert->open();
        });
}

} // namespace DesktopWorkspace
