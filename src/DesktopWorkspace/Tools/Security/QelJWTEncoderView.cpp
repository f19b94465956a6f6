/*
 * Builds the page where a JWT is composed: header and claims are edited in the input card, and the
 * encoded token appears in the output card. The shared model holds the content; edits are written
 * to it, and its change signal runs modelChanged, which refreshes verdict, inputs and output.
 * Payloads at or above a size threshold go through m_signing, and until the result is adopted the
 * checks and the output wait. The signing card is swapped from a zero-delay timer, because one of
 * its own controls may have sent the signal being handled. A timeline tick repeats the
 * time-dependent parts, and hiding the page hides a revealed key.
 */
#include "DesktopWorkspace/Tools/Security/QelJWTEncoderView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelLineTint.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelToolPage.h"
#include "Engines/Security/QelJWTAlgorithms.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTBuilderStatus.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTModel.h"
#include "DesktopWorkspace/Tools/Security/QelJWTClaimNotes.h"
#include "DesktopWorkspace/Tools/Security/QelJWTMaskedKey.h"
#include "DesktopWorkspace/Tools/Security/QelSecurityKit.h"
#include "HostPlatform/PlatformWords.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

constexpr DesignSystem::CraftelDynamicColor fieldBorder = DesignSystem::craftelOverlay(0.22f, 0.24f);
constexpr DesignSystem::CraftelDynamicColor dangerHalo = DesignSystem::craftelDynamic(0xFF3B30, 0xFF453A, 0.15f, 0.15f);

// One entry of the expiry submenu: its label, and the seconds added to the current time when it is
// picked, so 900 means 15 × 60.
struct Offset
{
    QString label;
    int seconds;
};
const QList<Offset> &expiryOffsets()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QList<Offset> offsets{{u"In 15 minutes"_s, 900},
                                       {u"In 1 hour"_s, 3600},
                                       {u"In 1 day"_s, 86400},
                                       {u"In 7 days"_s, 604800},
                                       {u"In 30 days"_s, 2592000}};
    return offsets;
}

// Claims the menu adds with an empty string value. Their order and number are tied to the menu:
// labels and actions both walk this list from index 3, and the fixed index 6 of jti relies on
// exactly three entries here.
const QList<std::pair<QString, QString>> &placeholderClaims()
{
    static const QList<std::pair<QString, QString>> claims{
        {u"iss"_s, u"Issuer"_s}, {u"aud"_s, u"Audience"_s}, {u"sub"_s, u"Subject"_s}};
    return claims;
}

// Puts a tick before the label when the payload already has the claim; the label is otherwise
// unchanged.
QString marked(const QSet<QString> &present, const QString &name, const QString &label)
{
    return (present.contains(name) ? u"✓ "_s : QString()) + label;
}

// Whole seconds now, plus an offset, as the time claims hold them.
QelJSON timeValue(int offset)
{
    // Flooring drops the milliseconds: 1700000000999 ms with an offset of 900 gives 1700000900. A
    // double holds integers of this size exactly.
    return QelJSON(std::floor(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0) + offset);
}

// The lines of `text`, counted no further than `limit`: a payload of megabytes only needs to
// be known as taller than its editor.
int lineCount(QStringView text, int limit = std::numeric_limits<int>::max())
{
    // Counting starts at one, so empty text is one line and a trailing newline opens another:
    // "a\nb\n" gives 3. With a limit of 18 the search ends at the 17th newline.
    int lines = 1;
    for (qsizetype at = text.indexOf(u'\n'); at >= 0 && lines < limit; at = text.indexOf(u'\n', at + 1))
        ++lines;
    return lines;
}

// Keeps the order of the algorithm table, because the popup's ticked entry and the picked entry
// are both passed as positions in this list.
QStringList algorithmNames()
{
    QStringList names;
    for (QStringView name : qelJWTAlgorithms)
        names.append(name.toString());
    return names;
}

// A small filled circle that ties a name in the legend to the colour of its token part.
class LegendDot : public QWidget
{
public:
    explicit LegendDot(const DesignSystem::CraftelDynamicColor &color)
        : m_color(color)
    {
        setFixedSize(7, 7);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour is resolved at each paint, not in the constructor, so a repaint picks up the
        // value that applies then.
        painter.setBrush(m_color.resolve());
        painter.drawEllipse(QRectF(rect()));
    }

private:
    DesignSystem::CraftelDynamicColor m_color;
};

// A parentless widget with a vertical layout. The caller must put it into a layout or card, which
// then takes over its lifetime. Callers cast layout() to QVBoxLayout, so the layout type made here
// must stay.
QWidget *column(int spacing, int left = 0, int top = 0, int right = 0, int bottom = 0)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(spacing);
    return box;
}

} // namespace

// The positions are a contract with fillClaimMenu: 0 is iat, 1 exp, 2 nbf, 3 to 5 the placeholder
// claims and 6 jti. Reordering the labels here would attach them to the wrong actions.
QStringList jwtClaimMenuLabels(const QSet<QString> &present)
{
    QStringList labels{marked(present, u"iat"_s, u"iat · Issued at · Now"_s), marked(present, u"exp"_s, u"exp · Expires"_s),
                       marked(present, u"nbf"_s, u"nbf · Not before · Now"_s)};
    for (const auto &[name, label] : placeholderClaims())
        labels.append(marked(present, name, name + u" · "_s + label));
    labels.append(marked(present, u"jti"_s, u"jti · Unique ID · Random UUID"_s));
    return labels;
}

QStringList jwtMaskedKeyLines(QStringView key)
{
    // Only the marker lines depend on the key. The three rows of 48 bullets are the same for a
    // short and a long key, so the preview does not give away the length.
    const auto [begin, end] = maskedKeyMarkers(key);
    const QString bullets(48, QChar(0x2022));
    return {begin, bullets, bullets, bullets, end};
}

// Lays out both cards, then fills them from the model. The first modelChanged runs before a
// signing card exists, which the null checks in refreshInputs allow for; the direct
// refreshSigningCard call then builds the card without waiting for the timer.
QelJWTEncoderView::QelJWTEncoderView(QelJWTModel &model, std::function<void()> openDecoder, QWidget *parent)
    : QelSecPage(u"jwtBuilder.page"_s, true, parent)
    , m_model(model)
    , m_openDecoder(std::move(openDecoder))
    , m_keyReveal(new QelRevealPeriod(15, this))
    , m_signing(&QelJWTModel::sign, [this](QelJWTModel::Signing signing) { m_model.adopt(std::move(signing)); })
{
    setColumnWeights(1.3, 1.0);

    // Input card: the claim menu in its header, the blocks in a scrolling column.
    m_claimMenu = new QelPopupChip(u"Claim"_s, u"add"_s, false);
    m_claimMenu->setObjectName(u"jwt.addClaim"_s);
    m_claimMenu->setToolTip(u"Add a claim"_s);
    connect(m_claimMenu->menu(), &QMenu::aboutToShow, this, &QelJWTEncoderView::fillClaimMenu);
    auto *inputHeader = new QelCardHeader(u"Input"_s, 9, m_claimMenu);
    inputHeader->setInput(true);
    inputHeader->setRibbon(true);
    inputCard()->setHeader(inputHeader);

    auto *content = column(10, 16, 14, 16, 14);
    m_column = static_cast<QVBoxLayout *>(content->layout());
    m_templateRow = makeTemplateRow();
    // The row keeps its place while hidden, so the fields under it stay where the pointer is
    // as the payload empties and fills.
    QSizePolicy templatePolicy = m_templateRow->sizePolicy();
    templatePolicy.setRetainSizeWhenHidden(true);
    m_templateRow->setSizePolicy(templatePolicy);
    m_column->addWidget(m_templateRow);

    auto *headerBlock = column(6);
    headerBlock->layout()->addWidget(new QelSecSection(u"Header"_s, qelJWTPartColor(0)));
    m_headerEditor = qelJWTEditor(u"{ \"typ\": \"JWT\" }"_s, 12.5, 20, 10, 8, u"jwt.header"_s);
    m_headerEditor->setHighlight([](const QString &text) { return toneRanges(text, QelCodeLine::Json{}); });
    // The flag is set before the model is told, so a refresh caused by this change already knows
    // that the user emptied the editor.
    connect(m_headerEditor, &QelTextArea::textChanged, this, [this](const QString &text) {
        m_headerEmptied = text.isEmpty();
        m_model.setHeaderText(text);
    });
    m_headerFrame = new QelFieldFrame(m_headerEditor, 10);
    m_headerFrame->setStroke(fieldBorder, 0.5);
    headerBlock->layout()->addWidget(m_headerFrame);
    m_column->addWidget(headerBlock);

    auto *payloadBlock = column(6);
    m_payloadMeta = new QelSecMeta(QString(), CraftelColor::mutedText);
    payloadBlock->layout()->addWidget(new QelSecSection(u"Payload"_s, qelJWTPartColor(1), nullptr, m_payloadMeta));
    m_claimsEditor = qelJWTEditor(u"{ }"_s, 12.5, 20, 10, 8, u"jwt.claims"_s);
    m_claimsEditor->setHighlight([](const QString &text) { return toneRanges(text, QelCodeLine::Json{}); });
    connect(m_claimsEditor, &QelTextArea::textChanged, this, [this](const QString &text) { m_model.setClaims(text); });
    m_claimsFrame = new QelFieldFrame(m_claimsEditor, 10);
    m_annotations = new QelJWTClaimNotes(m_claimsEditor->textView(), m_claimsFrame);
    // Whether the notes have room depends on the layout as well as the text, so the summary must
    // also be reconsidered when the fit changes without any model change.
    m_annotations->onFitChanged = [this](bool) { refreshSummary(); };
    payloadBlock->layout()->addWidget(m_claimsFrame);
    m_summary = new QelKitText(QString(), CraftelFont::system(11.5), CraftelColor::mutedText);
    m_summary->setContentsMargins(4, 0, 0, 0);
    payloadBlock->layout()->addWidget(m_summary);
    m_column->addWidget(payloadBlock);
    m_column->addStretch(1);

    inputCard()->setContent(qelPlainScroll(content));

    // Output card: "Open in JWT Decoder" and the shell's actions in its header.
    auto *trailing = new QWidget;
    auto *trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(6);
    m_openButton = new QelBarIcon(u"open_in_new"_s, u"Open in JWT Decoder"_s, u"Decoder"_s);
    m_openButton->setObjectName(u"jwt.openDecoder"_s);
    connect(m_openButton, &QAbstractButton::clicked, this, &QelJWTEncoderView::openInDecoder);
    trailingRow->addWidget(m_openButton);
    trailingRow->addWidget(new QelShellActionsSlot);
    auto *outputHeader = new QelCardHeader(u"Encoded"_s, 9, trailing);
    outputHeader->setRibbon(true);
    outputHeader->setHasShellSlot(true);
    outputCard()->setHeader(outputHeader);

    // A single-shot timer of zero runs once control is back in the event loop, and several starts
    // before that end in one rebuild.
    m_rebuild.setSingleShot(true);
    m_rebuild.setInterval(0);
    connect(&m_rebuild, &QTimer::timeout, this, &QelJWTEncoderView::refreshSigningCard);
    // The reveal button sits in the card that is about to be replaced, so its click must finish
    // before the rebuild deletes it.
    connect(m_keyReveal, &QelRevealPeriod::revealedChanged, this, [this] { m_rebuild.start(); });
    connect(&m_timeline, &QelPageTimeline::ticked, this, &QelJWTEncoderView::tick);

    // Taken before the first modelChanged, so a key the model already holds is not mistaken for
    // one that has just appeared.
    m_previousKey = m_model.signingKey();
    connect(&m_model, &QelModel::changed, this, &QelJWTEncoderView::modelChanged);
    modelChanged();
    refreshSigningCard();
}

// Time alone can change the verdict and the notes, even if nobody edits. While a large payload
// waits for its signing, the working message is left in place.
void QelJWTEncoderView::tick()
{
    if (!awaitsSigning())
        showVerdict(builderStatus(m_model, m_timeline.now()));
    refreshInputs();
}

// Tells whether a large payload is still unsigned, and as a side effect passes changed inputs to
// m_signing. Comparing with the stored inputs makes repeated calls harmless: modelChanged asks
// once itself and again through refreshInputs, and the second call finds nothing new to submit.
bool QelJWTEncoderView::awaitsSigning()
{
    const QelJWTModel::SigningInputs inputs = m_model.signingInputs();
    const bool large = decltype(m_signing)::thresholdBytes(inputs.claims) >= decltype(m_signing)::threshold;
    const bool awaits = large && !m_model.isSigned();
    if (m_signingInputs != inputs) {
        m_signingInputs = inputs;
        // The size passed is either the threshold or 0, not the real byte count, so a large
        // payload that is already signed is submitted like a small one.
        m_signing.setKey(inputs, awaits ? decltype(m_signing)::threshold : 0);
    }
    return awaits;
}

bool QelJWTEncoderView::keyRevealed() const
{
    return m_keyReveal->isRevealed();
}

void QelJWTEncoderView::toggleKeyReveal()
{
    m_keyReveal->toggle();
}

void QelJWTEncoderView::openInDecoder()
{
    // Without a token there is nothing to hand over. This check holds however the button is drawn.
    if (!m_model.encoded().token)
        return;
    // The model takes the token over first, so the decoder finds it when the callback brings that
    // page up. The callback may be empty, and calling an empty std::function would throw.
    m_model.openInDecoder();
    if (m_openDecoder)
        m_openDecoder();
}

// A key revealed here does not stay revealed while the user is on another page; coming back shows
// the masked preview.
void QelJWTEncoderView::hideEvent(QHideEvent *event)
{
    QelSecPage::hideEvent(event);
    m_keyReveal->hide();
}

void QelJWTEncoderView::modelChanged()
{
    // A key that appears in the empty editor gives way to the masked preview at once.
    const QString &key = m_model.signingKey();
    if (m_previousKey.isEmpty() && !key.isEmpty())
        m_keyReveal->hide();
    // Recorded before the early return below, so the next change is compared with the current key
    // for large payloads too.
    m_previousKey = key;
    if (awaitsSigning()) {
        showVerdict({u"Working\u2026"_s, QelStatusTone::none, {}});
        refreshInputs();
        // The output card keeps what it last showed, and encoded() is not asked for, until a later
        // change finds the signing done.
        return;
    }
    const QelJWTModel::Encoded encoded = m_model.encoded();
    // A failed encoding leaves the last good token in place; refreshOutput shows it faded while
    // the payload has a problem.
    if (encoded.token)
        m_lastToken = encoded.token;
    showVerdict(builderStatus(m_model, m_timeline.now()));
    refreshInputs();
    refreshOutput();
    m_rebuild.start();
}

QWidget *QelJWTEncoderView::makeTemplateRow()
{
    auto *row = column(6, 0, 0, 0, 4);
    row->setObjectName(u"jwt.templates"_s);
    row->layout()->addWidget(
        new QelKitText(u"Start from a template"_s, CraftelFont::system(12, QFont::DemiBold), CraftelColor::mutedText));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    for (const QString &name : {u"Access token"_s, u"ID token"_s, u"Refresh token"_s, u"Blank"_s}) {
        // The name is both the button's label and the argument that selects the template, so
        // changing the wording here also changes what the model receives. The lambda copies it
        // because the list it comes from is gone after the loop.
        buttons->addWidget(new QelPushButton(name, false, false, [this, name] {
            m_model.applyTemplate(name, QDateTime::currentDateTimeUtc());
        }));
    }
    buttons->addStretch(1);
    static_cast<QVBoxLayout *>(row->layout())->addLayout(buttons);
    return row;
}

// Runs each time the menu is about to open and refills it from scratch, so the ticks match the
// payload of that moment.
void QelJWTEncoderView::fillClaimMenu()
{
    QMenu *menu = m_claimMenu->menu();
    menu->clear();
    const QSet<QString> present = m_model.claimKeys();
    const QStringList labels = jwtClaimMenuLabels(present);
    // The time is read when the entry is triggered, not when the menu opens, so a menu left open
    // does not yield a stale value.
    menu->addAction(labels[0], this, [this] { m_model.setClaim(u"iat"_s, timeValue(0)); });
    QMenu *expires = menu->addMenu(labels[1]);
    for (const Offset &offset : expiryOffsets()) {
        const int seconds = offset.seconds;
        expires->addAction(offset.label, this, [this, seconds] { m_model.setClaim(u"exp"_s, timeValue(seconds)); });
    }
    menu->addAction(labels[2], this, [this] { m_model.setClaim(u"nbf"_s, timeValue(0)); });
    menu->addSeparator();
    for (qsizetype i = 0; i < placeholderClaims().size(); ++i) {
        const QString name = placeholderClaims()[i].first;
        // Placeholder i uses label 3 + i, after iat, exp and nbf. Presence is tested again on the
        // click, since the labels only describe the payload as it was when the menu opened.
        menu->addAction(labels[3 + i], this, [this, name] {
            // A placeholder never overwrites what the payload already says.
            if (!m_model.claimKeys().contains(name))
                m_model.setClaim(name, QelJSON(QString()));
        });
    }
    // Unlike the placeholders, this entry has no presence check: picking it again sets a new
    // random ID, just as the time entries set a new time.
    menu->addAction(labels[6], this, [this] {
        m_model.setClaim(u"jti"_s, QelJSON(QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()));
    });
}

void QelJWTEncoderView::refreshSummary()
{
    // The summary stands in for notes that have no room beside their lines.
    const bool noted = !m_annotations->notes().isEmpty() && m_annotations->fits();
    const QString summary = noted ? QString() : timeClaimSummary(m_model, m_timeline.now());
    m_summary->setText(summary);
    m_summary->setVisible(!summary.isEmpty());
}

// Brings the widgets in line with the model. It also runs before the signing card is built and
// after it is replaced, so the widgets of that card are tested for null.
void QelJWTEncoderView::refreshInputs()
{
    const QString header = m_model.effectiveHeader();
    // A header the user emptied (a cut, a delete) signs as the default one; the editor keeps
    // what was left, and the edit stays undoable, rather than being refilled.
    if (!(m_headerEmptied && m_model.header().isEmpty()))
        m_headerEditor->setText(header);
    // At least three lines tall and growing without an upper limit: three lines give 3 × 20 + 18 =
    // 78 pixels, five give 118.
    m_headerFrame->setFixedHeight(std::max(lineCount(header), 3) * 20 + 18);

    const QString &claims = m_model.claims();
    m_claimsEditor->setText(claims);
    // Clamped to between 3 and 18 lines, 78 to 378 pixels. Counting stops at 18 because further
    // lines could not change the height.
    m_claimsFrame->setFixedHeight(std::min(std::max(lineCount(claims, 18), 3), 18) * 20 + 18);
    // Until the signing is adopted only the texts follow: the checks would parse the payload.
    if (awaitsSigning())
        return;
    m_templateRow->setVisible(isPayloadEmpty(m_model));
    const std::optional<QelJWTPayloadProblem> problem = payloadProblem(m_model);
    m_claimsFrame->setStroke(problem ? CraftelColor::danger : fieldBorder, problem ? 1 : 0.5);
    m_claimsFrame->setHalo(problem ? std::optional(dangerHalo) : std::nullopt);
    QelLineTints tints;
    if (problem && problem->line)
        tints.insert(*problem->line - 1, QelLineTint::error);
    applyLineTints(tints, *m_claimsEditor->textView());
    const std::optional<QelJWTPayloadMeta> meta = payloadMeta(problem, m_model);
    m_payloadMeta->setText(meta ? meta->text : QString());
    m_payloadMeta->setColor(meta && meta->isProblem ? CraftelColor::dangerText : CraftelColor::mutedText);
    m_annotations->setNotes(timeClaimAnnotations(m_model, m_timeline.now()));
    refreshSummary();

    if (m_algorithmChip)
        m_algorithmChip->setTitle(m_model.signingAlgorithmName());
    if (m_secretFrame)
        m_secretFrame->setStroke(needsKeyHint(m_model) ? std::optional(CraftelColor::warning) : std::nullopt, 1);
    // A missing key is marked only once the payload has content, so a page that has just been
    // opened does not start out in red.
    if (m_keyFrame) {
        const bool highlighted = m_model.signingKey().isEmpty() && !isPayloadEmpty(m_model);
        m_keyFrame->setStroke(highlighted ? CraftelColor::danger : fieldBorder, highlighted ? 1 : 0.5);
        m_keyFrame->setHalo(highlighted ? std::optional(dangerHalo) : std::nullopt);
    }
    if (m_base64)
        m_base64->setChecked(m_model.base64Secret());
    // The comparison avoids writing the text back into the field in which it is being typed.
    if (m_secretField && m_secretField->text() != m_model.signingKey())
        m_secretField->setText(m_model.signingKey());
    if (m_keyEditor)
        m_keyEditor->setText(m_model.signingKey());
}

// Rebuilds the card only when its shape changes. The shape is "hs" for an HMAC secret, "editor"
// for an empty or revealed key, and "preview|" plus the masked lines for a hidden one. Typing a
// secret keeps "hs", so the field survives with its focus and cursor.
void QelJWTEncoderView::refreshSigningCard()
{
    const bool hmac = signsWithHMAC(m_model);
    const bool editor = m_model.signingKey().isEmpty() || m_keyReveal->isRevealed();
    // A hidden key replaced by another shows the other's marker lines.
    const QString shape = hmac ? u"hs"_s : editor ? u"editor"_s : u"preview|"_s + jwtMaskedKeyLines(m_model.signingKey()).join(u'|');
    if (m_signingCard && shape == m_signingShape) {
        if (m_revealButton)
            m_revealButton->setVisible(!m_model.signingKey().isEmpty());
        return;
    }
    m_signingShape = shape;
    // A paste over the hidden key keeps the keyboard on the key for the next one.
    const bool keyFocused = m_keyPreview && m_keyPreview->hasFocus();
    // makeSigningCard points m_keyPreview at the new preview, if it makes one, which is why the
    // focus had to be read beforehand.
    qelReplaceInLayout(m_column, m_signingCard, makeSigningCard());
    if (keyFocused && m_keyPreview)
        m_keyPreview->setFocus();
    // The new widgets still lack the strokes and halos that depend on the model.
    refreshInputs();
}

QWidget *QelJWTEncoderView::makeSigningCard()
{
    const bool hmac = signsWithHMAC(m_model);
    auto *block = column(6);
    block->layout()->addWidget(new QelSecSection(u"Sign with"_s, qelJWTPartColor(2)));
    auto *inner = column(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    // The algorithm the token is signed with: the header's when it names one (EdDSA has no
    // entry to tick), else the one picked here.
    const QString algorithm = m_model.signingAlgorithmName();
    m_algorithmChip = new QelPopupChip(algorithm, QString(), false);
    m_algorithmChip->setObjectName(u"jwt.algorithm"_s);
    qelFillPopupOptions(m_algorithmChip->menu(), algorithmNames(), qelJWTAlgorithmIndex(algorithm),
                        [this](int picked) { m_model.selectAlgorithm(picked); });
    row->addWidget(m_algorithmChip);
    // Each branch below creates only its own widgets, and the refresh methods use these pointers
    // to tell which exist. Without the reset they would still name widgets of the card being
    // replaced.
    m_secretField = nullptr;
    m_secretFrame = nullptr;
    m_base64 = nullptr;
    m_revealButton = nullptr;
    m_keyEditor = nullptr;
    m_keyFrame = nullptr;
    m_keyPreview = nullptr;
    if (hmac) {
        auto *field = new QelSecretField(u"Enter a secret"_s, QString(), std::nullopt, 15);
        field->setText(m_model.signingKey());
        connect(field, &QelSecretField::textEdited, this, [this](const QString &text) { m_model.setSigningKey(text); });
        m_secretField = field;
        m_secretFrame = new QelFieldFrame(field, 7);
        m_secretFrame->setFilled(false);
        m_secretFrame->setObjectName(u"jwt.signingKey"_s);
        row->addWidget(m_secretFrame, 1);
        auto *base64 = new QCheckBox(u"Base64 secret"_s);
        base64->setFont(CraftelFont::system(12.5));
        // Set before the signal is connected, so showing the stored state is not reported back to
        // the model as a change by the user.
        base64->setChecked(m_model.base64Secret());
        connect(base64, &QCheckBox::toggled, this, [this](bool on) { m_model.setBase64Secret(on); });
        m_base64 = base64;
        row->addWidget(base64);
        static_cast<QVBoxLayout *>(inner->layout())->addLayout(row);
    } else {
        row->addStretch(1);
        m_revealButton = new QelRevealButton(m_keyReveal->isRevealed());
        connect(m_revealButton, &QAbstractButton::clicked, this, &QelJWTEncoderView::toggleKeyReveal);
        m_revealButton->setVisible(!m_model.signingKey().isEmpty());
        row->addWidget(m_revealButton);
        static_cast<QVBoxLayout *>(inner->layout())->addLayout(row);
        inner->layout()->addWidget(makeKeyArea());
    }
    block->layout()->addWidget(new QelTintedCard(inner, 10));
    return block;
}

// Chooses between editor and masked preview by the same test as refreshSigningCard. The two must
// agree, or the stored shape would describe a card that was not built.
QWidget *QelJWTEncoderView::makeKeyArea()
{
    auto *area = column(8);
    const QString &key = m_model.signingKey();
    const bool editor = key.isEmpty() || m_keyReveal->isRevealed();
    if (editor) {
        auto *keyEditor = qelJWTEditor(u"Paste a PEM private key…"_s, 11.5, 17, 8, 6, u"jwt.privateKey"_s);
        // Filled before textChanged is connected, so loading the key does not write it to the
        // model again.
        keyEditor->setText(key);
        connect(keyEditor, &QelTextArea::textChanged, this, [this](const QString &text) { m_model.setSigningKey(text); });
        m_keyEditor = keyEditor;
        m_keyFrame = new QelFieldFrame(keyEditor, 7);
        m_keyFrame->setFixedHeight(104);
        area->layout()->addWidget(m_keyFrame);
    } else {
        // Pasting over the hidden key replaces it: the new key stays hidden like the old one.
        auto *preview =
            new QelJWTMaskedKey(jwtMaskedKeyLines(key), [this](const QString &text) { m_model.setSigningKey(text); });
        m_keyPreview = preview;
        area->layout()->addWidget(preview);
    }
    area->layout()->addWidget(new QelKitText(
        HostPlatform::PlatformWords::adapt(editor ? u"Private key stays on this Mac"_s : u"Private key hidden · stays on this Mac"_s),
        CraftelFont::system(11.5), CraftelColor::mutedText));
    return area;
}

// Rebuilds the body only on the first call or when the payload turns empty or stops being so;
// otherwise the existing token view just gets new text.
void QelJWTEncoderView::refreshOutput()
{
    const QelJWTModel::Encoded encoded = m_model.encoded();
    m_openButton->setDimmed(!encoded.token);
    const bool empty = isPayloadEmpty(m_model);
    if (!m_outputBuilt || empty != m_showsEmpty) {
        m_outputBuilt = true;
        m_showsEmpty = empty;
        // Cleared before the body is replaced, since the empty state has no token view. The null
        // check further down then ends later calls made while the payload is still empty.
        m_tokenText = nullptr;
        if (empty) {
            setOutputBody(new QelEmptyState(u"jwtbuild"_s, u"Add claims to build a token"_s,
                                            HostPlatform::PlatformWords::adapt(u"Encoding runs on this Mac."_s), {}, false,
                                            new QWidget));
            return;
        }
        auto *view = column(0);
        m_tokenText = new QelTokenText;
        m_tokenText->setContentsMargins(16, 14, 16, 14);
        view->layout()->addWidget(m_tokenText);
        auto *legend = new QWidget;
        auto *legendRow = new QHBoxLayout(legend);
        legendRow->setContentsMargins(16, 12, 16, 12);
        legendRow->setSpacing(14);
        const QStringList names{u"Header"_s, u"Payload"_s, u"Signature"_s};
        for (int part = 0; part < 3; ++part) {
            legendRow->addWidget(new LegendDot(qelJWTPartColor(part)));
            legendRow->addWidget(new QelKitText(names[part], CraftelFont::system(12), CraftelColor::mutedText));
        }
        legendRow->addStretch(1);
        view->layout()->addWidget(legend);
        setOutputBody(view);
    }
    if (!m_tokenText)
        return;
    m_tokenText->setObjectName(encoded.token ? u"jwt.signed"_s : QString());
    // The first case that applies wins: the signed token, the last good token faded to 0.35 while
    // the payload has a problem, the unsigned token, the error text, and finally an empty view.
    // For example, deleting a closing brace fades the previous token instead of blanking the card.
    if (encoded.token)
        m_tokenText->setToken(*encoded.token);
    else if (payloadProblem(m_model) && m_lastToken)
        m_tokenText->setToken(*m_lastToken, 0.35);
    else if (const std::optional<QString> input = m_model.unsignedToken())
        m_tokenText->setToken(*input, 1.0, true);
    else if (!encoded.error.isEmpty())
        m_tokenText->setError(encoded.error);
    else
        m_tokenText->setToken(QString());
}

} // namespace DesktopWorkspace
