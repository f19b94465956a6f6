/*
 * Shows a JWT's text on one side and its decoded header, payload and signature check on the other.
 * Edits go to the JWT model, whose changed signal updates the fields and the verdict at once and
 * starts a zero-delay timer for rebuildBody. That compares the token and the shape of the key area
 * with what was last built, and replaces the whole body, the signature section alone, or nothing,
 * so a field being typed in stays in place. Clock ticks take a separate path that redraws just the
 * verdict and the dated sections.
 */
#include "DesktopWorkspace/Tools/Security/QelJWTDecoderView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/CraftelStatusGlyph.h"
#include "ScreenKit/QelRoundedFill.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelSecretField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToolPage.h"
#include "Engines/Security/JWTVerdict.h"
#include "Engines/Security/QelJWTAlgorithms.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTDecoderStatus.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTModel.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTSigner.h"
#include "DesktopWorkspace/Tools/Security/QelJWTPageKit.h"
#include "DesktopWorkspace/Tools/Security/QelSecurityKit.h"
#include "HostPlatform/PlatformWords.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;
using Glyph = DesignSystem::CraftelStatusGlyph;

namespace {

// The claims of one section: a name, value and description per member, on the faint fill.
class ClaimsTable : public QelRoundedFill
{
public:
    ClaimsTable(const QList<QelJWTClaimRow> &rows, const QelKitColor &nameColor)
        : QelRoundedFill(CraftelColor::subtleFill, 10)
    {
        setObjectName(u"jwt.claims"_s);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(0);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // The first row gets no rule, so the lines fall only between rows.
            auto *line = new Row(i > 0);
            line->setMinimumHeight(32);
            auto *layout = new QHBoxLayout(line);
            layout->setContentsMargins(12, 4, 12, 4);
            layout->setSpacing(12);
            auto *name = new QelKitText(rows[i].name, CraftelFont::monospaced(12.5, QFont::DemiBold), nameColor);
            name->setFixedWidth(70);
            layout->addWidget(name, 0, Qt::AlignVCenter);
            auto *valueBox = new QWidget;
            auto *values = new QVBoxLayout(valueBox);
            values->setContentsMargins(0, 0, 0, 0);
            values->setSpacing(1);
            // Eliding in the middle keeps both the start and the end of a long value in sight.
            values->addWidget(new QelKitText(rows[i].value, CraftelFont::code(), CraftelColor::primaryText, Qt::ElideMiddle));
            if (!rows[i].dateLine.isEmpty())
                values->addWidget(new QelKitText(rows[i].dateLine, CraftelFont::system(11.5),
                                                 rows[i].warning ? CraftelColor::warningText : CraftelColor::mutedText));
            // Value and description share the width left of the fixed name column 13 to 10: of 230
            // units, about 130 and 100.
            layout->addWidget(valueBox, 13, Qt::AlignVCenter);
            layout->addWidget(new QelKitText(rows[i].description, CraftelFont::system(12), CraftelColor::mutedText), 10,
                              Qt::AlignVCenter);
            column->addWidget(line);
        }
    }

private:
    class Row : public QWidget
    {
    public:
        explicit Row(bool ruled)
            : m_ruled(ruled)
        {
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            if (!m_ruled)
                return;
            QPainter painter(this);
            painter.fillRect(QRectF(0, 0, width(), 0.5), DesignSystem::craftelOverlay(0.05f, 0.08f).resolve());
        }

    private:
        bool m_ruled;
    };
};

// Glyph and wording of the signature check, one accessible element.
class Badge : public QWidget
{
public:
    Badge()
    {
        setObjectName(u"jwt.verification"_s);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(5);
        m_glyph = new Glyph(Glyph::Kind::none, 15);
        m_text = new QelKitText(QString(), CraftelFont::system(12.5, QFont::DemiBold), CraftelColor::mutedText);
        layout->addWidget(m_glyph);
        layout->addWidget(m_text);
    }

    // Fills in the badge but doesn't make it visible; on a Badge this name hides QWidget::show().
    void show(const QelJWTBadge &badge)
    {
        // An unsigned token comes first and wins over whatever verified holds. Next, an empty
        // verified means no verdict, and only after that is its value read. The text colour below
        // goes through the same order, so glyph and wording agree.
        m_glyph->setKind(badge.unsignedToken ? Glyph::Kind::warning
                         : !badge.verified   ? Glyph::Kind::none
                         : *badge.verified   ? Glyph::Kind::ok
                                             : Glyph::Kind::error);
        m_text->setText(badge.text);
        m_text->setColor(badge.unsignedToken ? CraftelColor::warningText
                         : !badge.verified   ? CraftelColor::mutedText
                         : *badge.verified   ? CraftelColor::successText
                                             : CraftelColor::dangerText);
        setToolTip(badge.tooltip);
        setAccessibleName(badge.text);
    }

private:
    Glyph *m_glyph;
    QelKitText *m_text;
};

// The empty state's one button, shown while the shell offers its paste action.
class PasteButton : public QWidget
{
public:
    PasteButton()
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_button = new QelPushButton(u"Paste from Clipboard "_s + HostPlatform::PlatformWords::keyCaps(u"⌘V"), true, false,
                                     [this] {
                                         // Looked up again at the click, so nothing happens if the
                                         // action was withdrawn after the button appeared.
                                         if (const auto paste = QelEnvironment::find<QelPasteIntoToolKey>(this))
                                             paste();
                                     });
        m_button->setObjectName(u"empty.paste"_s);
        layout->addWidget(m_button);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // Checked at each showing, because the widget has no parent yet while it is being
        // constructed and the action may come or go later.
        m_button->setVisible(bool(QelEnvironment::find<QelPasteIntoToolKey>(this)));
    }

private:
    QelPushButton *m_button;
};

} // namespace

// Decides whether the stored key text appears in an open editor or a masked field. rebuildBody and
// makeSignature must both use this same test, or the recorded shape and the built widgets would
// differ.
bool isPEMKeyText(QStringView text)
{
    return QelJWTSigner::isPublicKeyText(text);
}

QelJWTDecoderView::QelJWTDecoderView(QelJWTModel &model, QWidget *parent)
    : QelSecPage(u"jwt.page"_s, true, parent)
    , m_model(model)
{
    setColumnWeights(1.0, 1.3);
    auto *header = new QelCardHeader(u"Encoded"_s, QString());
    header->setInput(true);
    header->setRibbon(true);
    inputCard()->setHeader(header);
    m_tokenEditor = qelJWTEditor(u"Paste a JWT…"_s, 12.5, 20, 14, 12, u"jwt.token"_s);
    // Calls a static function and captures nothing, so it touches no state of this view, as a
    // highlighter that may run on any thread must not.
    m_tokenEditor->setHighlight([](const QString &text) { return QelJWTModel::tokenHighlights(text); },
                                QelTextArea::HighlightThread::any);
    inputCard()->setContent(m_tokenEditor);
    // A token copied from a wrapped log line comes without its breaks and blanks, and one
    // copied with its request header without the header.
    connect(m_tokenEditor, &QelTextArea::textChanged, this,
            [this](const QString &text) { m_model.setToken(JWTFeature::tokenInText(text)); });

    auto *outputHeader = new QelCardHeader(u"Decoded"_s, 9, new QelShellActionsSlot);
    outputHeader->setRibbon(true);
    outputHeader->setHasShellSlot(true);
    outputCard()->setHeader(outputHeader);

    // A zero interval runs rebuildBody once control is back in the event loop. Several changes in
    // one turn restart the same timer and give one rebuild, and a picker or chip inside the body
    // isn't replaced while its own callback is still running.
    m_rebuild.setSingleShot(true);
    m_rebuild.setInterval(0);
    connect(&m_rebuild, &QTimer::timeout, this, &QelJWTDecoderView::rebuildBody);
    connect(&m_timeline, &QelPageTimeline::ticked, this, &QelJWTDecoderView::tick);
    connect(&m_model, &QelModel::changed, this, &QelJWTDecoderView::modelChanged);
    modelChanged();
    // Builds the first body straight away; the run that modelChanged has just queued then finds
    // the same token and shape and rebuilds nothing.
    rebuildBody();
}

void QelJWTDecoderView::tick()
{
    showVerdict(decoderStatus(m_model, m_timeline.now()));
    // The dated sections follow the clock; the signature inputs are left as they are.
    if (m_built && m_sections && m_headerSection && m_payloadSection) {
        qelReplaceInLayout(m_sections, m_headerSection, makeSection(false));
        qelReplaceInLayout(m_sections, m_payloadSection, makeSection(true));
    }
}

void QelJWTDecoderView::setSectionView(bool payload, int view)
{
    (payload ? m_payloadView : m_headerView) = view;
    // A new view changes neither token nor shape, so rebuildBody would return early. Clearing the
    // flag makes it build all three sections again. The work is left to the timer because this
    // call comes from a picker that the rebuild replaces.
    m_built = false;
    m_rebuild.start();
}

void QelJWTDecoderView::showEvent(QShowEvent *event)
{
    QelSecPage::showEvent(event);
    // Asks for a tick on showing instead of waiting for the next one, so that relative times are
    // brought up to date.
    m_timeline.tick();
}

void QelJWTDecoderView::modelChanged()
{
    // Puts the model's token back into the editor, which may be the cleaned form of what was just
    // pasted.
    m_tokenEditor->setText(m_model.token());
    showVerdict(decoderStatus(m_model, m_timeline.now()));
    // Works on the signature widgets as they stand now; if the shape has changed too, the rebuild
    // started next replaces them and fills in the new ones.
    updateSignatureState();
    m_rebuild.start();
}

void QelJWTDecoderView::rebuildBody()
{
    // The key area keeps its form while the key is edited, so typing never swaps it; a masked
    // secret gives way to the editor once a PEM block or nothing replaces it.
    const QString algorithm = effectiveVerifyAlgorithm(m_model);
    const QString &secret = m_model.secret();
    // Names the algorithm and the kind of key input: none, hs, pem or masked. The third branch
    // holds on to pem while token and algorithm stay the same. With RS256 and "abc" typed into the
    // open editor, the shape remains "RS256|pem"; for a newly pasted token the same text gives
    // "RS256|masked". A masked field has no such hold, so it turns into the editor as soon as its
    // text is emptied or passes isPEMKeyText.
    QString shape;
    if (!canVerify(m_model))
        shape = algorithm + u"|none"_s;
    else if (algorithm.startsWith(u"HS"))
        shape = algorithm + u"|hs"_s;
    else if (m_built && m_builtToken == m_model.token() && m_builtSignatureShape == algorithm + u"|pem"_s)
        shape = m_builtSignatureShape;
    else
        shape = algorithm + (secret.isEmpty() || isPEMKeyText(secret) ? u"|pem"_s : u"|masked"_s);
    // Nothing structural has changed, so the widgets stay, with their focus and cursor, and only
    // their state is brought up to date.
    if (m_built && m_builtToken == m_model.token() && m_builtSignatureShape == shape) {
        updateSignatureState();
        return;
    }
    // Has to be worked out before the members below are overwritten, or it would be true for every
    // token.
    const bool sameToken = m_built && m_builtToken == m_model.token();
    m_builtToken = m_model.token();
    m_builtSignatureShape = shape;
    m_built = true;

    if (m_model.token().isEmpty()) {
        // Without this, a later tick or a change of algorithm would go on working with sections
        // that are no longer the output body.
        m_sections = nullptr;
        setOutputBody(new QelEmptyState(u"jwt"_s, u"Paste a token to decode it"_s,
                                        HostPlatform::PlatformWords::adapt(u"Decoding runs on this Mac."_s), {}, false,
                                        new PasteButton));
        return;
    }
    // A token that can't be shown is not necessarily an error: with isError unset it gets a plain
    // padlock card carrying its own title and detail.
    if (const auto failure = decodeFailure(m_model)) {
        m_sections = nullptr;
        setOutputBody(failure->isError ? QelEmptyState::failure(failure->title, failure->detail, u"error"_s)
                                       : new QelEmptyState(u"padlock"_s, failure->title, failure->detail, {}, false,
                                                           new QWidget));
        return;
    }
    if (sameToken && m_sections && m_signatureSection) {
        // Only the signature inputs change shape (another algorithm family).
        qelReplaceInLayout(m_sections, m_signatureSection, makeSignature());
        updateSignatureState();
        return;
    }
    auto *content = new QWidget;
    m_sections = new QVBoxLayout(content);
    m_sections->setContentsMargins(16, 14, 16, 14);
    m_sections->setSpacing(10);
    m_headerSection = makeSection(false);
    m_payloadSection = makeSection(true);
    m_signatureSection = makeSignature();
    m_sections->addWidget(m_headerSection);
    m_sections->addWidget(m_payloadSection);
    m_sections->addWidget(m_signatureSection);
    m_sections->addStretch(1);
    setOutputBody(qelPlainScroll(content));
    // The fresh signature section has no verdict, reason or frame colour until this call.
    updateSignatureState();
}

QWidget *QelJWTDecoderView::makeSection(bool payload)
{
    // Kept as a local value for the whole function, because the reference below points into it.
    const QelJWTModel::Decoded decoded = m_model.decoded();
    const QelJSON &value = payload ? decoded.payload : decoded.header;
    const int view = payload ? m_payloadView : m_headerView;
    const QelKitColor color = qelJWTPartColor(payload ? 1 : 0);
    auto *section = new QWidget;
    section->setObjectName(payload ? u"jwt.payloadSection"_s : u"jwt.headerSection"_s);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // View 0 is JSON and any other value is Claims, both for the picker here and for the body
    // below.
    auto *picker = qelSegT({u"JSON"_s, u"Claims"_s}, view == 0 ? 0 : 1,
                           [this, payload](int index) { setSectionView(payload, index); });
    auto *caption = new QelSecMeta(payload ? payloadCaption(value) : headerCaption(value), CraftelColor::mutedText);
    column->addWidget(new QelSecSection(payload ? u"Payload"_s : u"Header"_s, color, picker, caption));
    // Both forms are given the timeline's time, the same one the verdict uses, so their dates
    // agree with the status line.
    if (view == 0)
        column->addWidget(new QelAnnotatedJSON(annotatedJSONLines(value, m_timeline.now())));
    else
        column->addWidget(new ClaimsTable(claimRows(value, m_timeline.now()), color));
    return section;
}

// Builds the section that fits the current algorithm and key, and records its widgets in members.
// The verdict, the reason and the frame's colour are left out, so a caller must run
// updateSignatureState afterwards, as both paths in rebuildBody do.
QWidget *QelJWTDecoderView::makeSignature()
{
    const QString algorithm = effectiveVerifyAlgorithm(m_model);
    // The HS algorithms (HS256, HS384, HS512) check with a shared secret, the others with a public
    // key. rebuildBody makes the same distinction by the same prefix.
    const bool hmac = algorithm.startsWith(u"HS");
    const bool verifiable = canVerify(m_model);
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *badge = new Badge;
    m_badge = badge;
    column->addWidget(new QelSecSection(u"Signature"_s, qelJWTPartColor(2), nullptr, badge));

    auto *inputs = new QWidget;
    auto *stack = new QVBoxLayout(inputs);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    const int index = verifyAlgorithmIndex(m_model);
    // The token's own algorithm, even one of none or one the check doesn't know: another name
    // here would claim a signature the token doesn't carry.
    auto *chip = new QelPopupChip(verifyAlgorithmTitle(m_model), QString(), false);
    chip->setObjectName(u"jwt.verifyAlgorithm"_s);
    // The options follow the order of qelJWTAlgorithms, and the picked index is a position in that
    // list.
    qelFillPopupOptions(chip->menu(), [] {
        QStringList names;
        for (QStringView name : qelJWTAlgorithms)
            names.append(name.toString());
        return names;
    }(), index, [this](int picked) { selectVerifyAlgorithm(m_model, picked); });
    row->addWidget(chip);

    // Each branch below sets only its own widgets. Clearing them all first keeps
    // updateSignatureState from writing into fields of the section being replaced.
    m_secretField = nullptr;
    m_publicKeyEditor = nullptr;
    m_maskedKeyField = nullptr;
    m_base64 = nullptr;
    m_keyFrame = nullptr;
    if (!verifiable) {
        // Nothing to type a key into: the reason line says why.
        row->addStretch(1);
        stack->addLayout(row);
    } else if (hmac) {
        auto *field = new QelSecretField(u"Secret"_s, QString(), std::nullopt, 15);
        field->setObjectName(u"jwt.secret"_s);
        field->setText(m_model.secret());
        connect(field, &QelSecretField::textEdited, this, [this](const QString &text) { m_model.setSecret(text); });
        m_secretField = field;
        m_keyFrame = new QelFieldFrame(field, 7);
        m_keyFrame->setFilled(false);
        row->addWidget(m_keyFrame, 1);
        auto *base64 = new QCheckBox(u"Base64 secret"_s);
        base64->setFont(CraftelFont::system(12.5));
        // Set before the connection is made, so filling in the model's value doesn't write it back
        // to the model.
        base64->setChecked(m_model.base64VerifySecret());
        connect(base64, &QCheckBox::toggled, this, [this](bool on) { m_model.setBase64VerifySecret(on); });
        m_base64 = base64;
        row->addWidget(base64);
        stack->addLayout(row);
    } else {
        row->addWidget(new QelKitText(u"Public key or certificate (PEM), or JWK Set"_s, CraftelFont::system(12),
                                      CraftelColor::mutedText));
        row->addStretch(1);
        stack->addLayout(row);
        const QString &secret = m_model.secret();
        // Gives the same answer as the pem and masked choice in rebuildBody. The case where that
        // method holds on to pem doesn't reach this point, since an unchanged token and shape
        // cause no rebuild.
        if (!secret.isEmpty() && !isPEMKeyText(secret)) {
            // An HMAC secret kept from another token is not shown in clear here.
            auto *field = new QelSecretField(u"Secret"_s, QString(), std::nullopt, 15);
            field->setObjectName(u"jwt.publicKey"_s);
            field->setText(secret);
            connect(field, &QelSecretField::textEdited, this, [this](const QString &text) { m_model.setSecret(text); });
            m_maskedKeyField = field;
            m_keyFrame = new QelFieldFrame(field, 7);
            m_keyFrame->setFilled(false);
            stack->addWidget(m_keyFrame);
        } else {
            auto *editor = qelJWTEditor(u"-----BEGIN PUBLIC KEY-----"_s, 11.5, 17, 8, 6, u"jwt.publicKey"_s);
            // Filled before connecting, so that only later changes reach the model as a new key.
            editor->setText(secret);
            connect(editor, &QelTextArea::textChanged, this, [this](const QString &text) { m_model.setSecret(text); });
            m_publicKeyEditor = editor;
            m_keyFrame = new QelFieldFrame(editor, 7);
            m_keyFrame->setFixedHeight(86);
            stack->addWidget(m_keyFrame);
        }
    }
    // Why a check gives no verdict, in view rather than only in the badge's tooltip.
    auto *reason = new QelKitText(QString(), CraftelFont::system(12), CraftelColor::mutedText);
    reason->setObjectName(u"jwt.verificationReason"_s);
    reason->setWraps(true);
    m_reason = reason;
    stack->addWidget(reason);
    column->addWidget(new QelTintedCard(inputs, 10));
    return section;
}

// Gives the line under the key input, or an empty string when there is nothing to add to what the
// badge and the field already show.
QString QelJWTDecoderView::verificationReason() const
{
    // A signature that matches on a token no verifier may accept says why, in view.
    const QelJWTBadge badge = DesktopWorkspace::verificationBadge(m_model);
    // Both sides are optionals, and an empty one equals neither true nor false. This therefore
    // needs a check that ran and matched, together with a badge that still says no; the badge's
    // tooltip holds the cause.
    if (m_model.isSignatureValid() == true && badge.verified == false)
        return badge.tooltip;
    // A missing key is what the empty field already says; any other reason is news.
    if (m_model.isSignatureValid() || (canVerify(m_model) && m_model.secret().isEmpty()))
        return {};
    // Reached only without a verdict: either the algorithm can't be checked here, or a key is
    // present and the check gave no result.
    return m_model.verification();
}

// Brings the signature widgets that exist in line with the model. It runs on every model change,
// also when there is no signature section or only some of its fields, so each pointer is tested
// before use.
void QelJWTDecoderView::updateSignatureState()
{
    const std::optional<bool> verified = m_model.isSignatureValid();
    // The member has a general widget type because Badge is known only in this source file. The
    // cast relies on makeSignature storing nothing but a Badge there.
    if (auto *badge = static_cast<Badge *>(m_badge.data()))
        badge->show(DesktopWorkspace::verificationBadge(m_model));
    // After the user's own keystroke the field already matches the model, so it is left alone.
    if (m_secretField && m_secretField->text() != m_model.secret())
        m_secretField->setText(m_model.secret());
    if (m_publicKeyEditor)
        m_publicKeyEditor->setText(m_model.secret());
    if (m_base64)
        m_base64->setChecked(m_model.base64VerifySecret());
    if (auto *reason = static_cast<QelKitText *>(m_reason.data())) {
        const QString text = verificationReason();
        reason->setText(text);
        // A hidden widget takes no room in the layout, so an empty reason leaves no gap.
        reason->setVisible(!text.isEmpty());
    }
    // No frame means no key input, as for an algorithm that can't be checked, so there is nothing
    // to colour.
    if (!m_keyFrame)
        return;
    // True only for a check that ran and failed. No verdict counts as no mismatch, so an empty key
    // field isn't marked in red. A signature that matches on a token the badge turns down leaves
    // the frame plain as well; the reason line covers that case.
    const bool mismatch = verified == false;
    // The open editor's frame goes back to an explicit thin outline and also carries a halo on a
    // mismatch. The frames around secret fields go back to no stroke of their own.
    if (m_publicKeyEditor) {
        m_keyFrame->setStroke(mismatch ? CraftelColor::danger : DesignSystem::craftelOverlay(0.22f, 0.24f),
                              mismatch ? 1 : 0.5);
        m_keyFrame->setHalo(mismatch ? std::optional(DesignSystem::craftelDynamic(0xFF3B30, 0xFF453A, 0.15f, 0.15f))
                                     : std::nullopt);
    } else {
        m_keyFrame->setStroke(mismatch ? std::optional(CraftelColor::danger) : std::nullopt, 1);
    }
}

} // namespace DesktopWorkspace
