/*
 * Builds the JWT screen and keeps it in step with its state. The left column holds the token
 * editor, status line and lifetime card; the right one holds the header, payload and signature
 * cards. Edits go one way: a widget calls setToken() or a setter of the state, the state signals a
 * change, and refresh() rewrites the widgets from the current decoding. refresh() touches widgets
 * from both columns, so it may run only after both are built. The payload area switches between an
 * empty page, the claims table and a code view that is made on demand.
 */
#include "JWTFeature/Tool/JWTToolView.h"

#include "AppContracts/ClipboardService.h"
#include "CoreTypes/ToolKind.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/EmptyState.h"
#include "DesignSystem/ToolBadge.h"
#include "DesignSystem/ToolCard.h"
#include "DesignSystem/ToolPageLayout.h"
#include "DesignSystem/ToolPrimaryAction.h"
#include "DesignSystem/ToolSecondaryAction.h"
#include "DesignSystem/ToolSegmented.h"
#include "DesignSystem/ToolStatus.h"
#include "HostPlatform/Text.h"
#include "JWTFeature/Tool/JWTClaimsTable.h"
#include "JWTFeature/Tool/JWTHeaderGrid.h"
#include "JWTFeature/Tool/JWTLifetimeBar.h"
#include "JWTFeature/Tool/JWTSegmentBar.h"
#include "JWTFeature/Tool/JWTToolState.h"
#include "NativeEditor/EditableCodeView.h"
#include "NativeEditor/ReadOnlyCodeView.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace JWTFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;
using DesignSystem::ToolBadge;
using DesignSystem::ToolCard;

namespace {

ToolBadge::Tone badgeTone(JWTDecoded::Tone tone)
{
    return static_cast<ToolBadge::Tone>(tone); // the same cases in the same order
}

// Sets both roles, WindowText for labels and Text for widgets that draw on a base colour, so one
// helper serves either kind.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Without this QLabel guesses the format and would render text that looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

// The secret field: masked, and never handing its text to a copy, a drag, a menu or an
// assistive tool.
class SecretField : public QLineEdit
{
public:
    explicit SecretField(QWidget *parent) : QLineEdit(parent)
    {
        setEchoMode(QLineEdit::Password);
        setContextMenuPolicy(Qt::NoContextMenu);
        setDragEnabled(false);
        setAcceptDrops(false);
        setAccessibleName(u"HS256 secret"_qs);
        setFrame(false);
        setFont(CraftelFont::monospaced(13));
        setFixedHeight(34);
        setTextMargins(12, 0, 12, 0);
        setAttribute(Qt::WA_InputMethodEnabled, false);
        // The rounded field below is drawn here; the line edit only draws its text on it.
        QPalette transparent = palette();
        transparent.setColor(QPalette::Base, Qt::transparent);
        setPalette(transparent);
    }

protected:
    // Copy and cut are swallowed before the line edit sees them. Other keys, paste among them,
    // work as usual.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut))
            return;
        QLineEdit::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent *event) override
    {
        {
            // This painter must end before the base class opens its own on the same widget, hence
            // the inner block.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            painter.setBrush(CraftelColor::surfaceSubtle.resolve());
            painter.setPen(QPen(CraftelColor::hairline.resolve(), 1));
            painter.drawRoundedRect(box, 8, 8);
        }
        QLineEdit::paintEvent(event);
    }
};

} // namespace

// The state is held by reference and must outlive the view. The columns are built first, then the
// signals are connected, and the first refresh() comes last.
JWTToolView::JWTToolView(JWTToolState &state, AppContracts::ClipboardService &clipboard, const QString &token,
                         std::function<void(const QString &)> onCopyPayload, QWidget *parent)
    : QWidget(parent), m_state(state), m_clipboard(clipboard), m_token(token), m_onCopyPayload(std::move(onCopyPayload))
{
    auto *content = new QWidget(this);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // Stretch factors 2 and 3 give the left column two fifths of the width and the right one three
    // fifths.
    row->addWidget(buildLeftColumn(), 2);
    row->addWidget(buildRightColumn(), 3);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DesignSystem::ToolPageLayout(CoreTypes::ToolKind::jwt, QString(), buildActions(), content, this));

    // All four signals lead to the same full refresh, so no handler has to know which widgets a
    // change affects.
    connect(&m_state, &JWTToolState::secretChanged, this, &JWTToolView::refresh);
    connect(&m_state, &JWTToolState::payloadViewChanged, this, &JWTToolView::refresh);
    connect(&m_state, &JWTToolState::decodeRequestedChanged, this, &JWTToolView::refresh);
    connect(&m_state, &JWTToolState::decodingChanged, this, &JWTToolView::refresh);
    refresh();
}

QWidget *JWTToolView::buildActions()
{
    auto *actions = new QWidget(this);
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new DesignSystem::ToolSecondaryAction(u"Paste"_qs, [this] { paste(); }, actions));
    row->addWidget(new DesignSystem::ToolPrimaryAction(u"Decode"_qs, QString(), CoreTypes::ToolKind::jwt,
                                                       [this] { decode(); }, actions));
    return actions;
}

QWidget *JWTToolView::buildLeftColumn()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto *encoded = new QWidget(column);
    auto *encodedLayout = new QVBoxLayout(encoded);
    encodedLayout->setContentsMargins(0, 0, 0, 0);
    encodedLayout->setSpacing(16);
    m_editor = new NativeEditor::EditableCodeView(m_token, {false, true, false, 16, NativeEditor::EditorLanguage::jwt},
                                                  encoded);
    m_segments = new JWTSegmentBar(encoded);
    // The editor takes the spare height; the segment bar below has a fixed one.
    encodedLayout->addWidget(m_editor, 1);
    encodedLayout->addWidget(m_segments);
    auto *encodedCard = new ToolCard(u"Encoded"_qs, encoded, column);
    encodedCard->setAccent(CraftelColor::captionText.resolve());
    layout->addWidget(encodedCard, 1);
    // Typing enters through setToken() just as pasting does. The editor already holds m_token when
    // this is connected, so building the view reports no change.
    connect(m_editor, &NativeEditor::EditableCodeView::textChanged, this, &JWTToolView::setToken);

    // The text never changes; refresh() only shows or hides the line.
    m_status = new DesignSystem::ToolStatus(u"Enter a valid three-part JWT"_qs, DesignSystem::ToolStatus::Tone::error,
                                            column);
    layout->addWidget(m_status);

    auto *lifetime = new QWidget(column);
    auto *lifetimeLayout = new QVBoxLayout(lifetime);
    lifetimeLayout->setContentsMargins(16, 16, 16, 16);
    lifetimeLayout->setSpacing(12);
    m_lifetimeBar = new JWTLifetimeBar(lifetime);
    lifetimeLayout->addWidget(m_lifetimeBar);
    auto *stamps = new QHBoxLayout;
    // The order matters: refresh() writes the stamps by index, 0 for issued, 1 for now and 2 for
    // expires.
    const QString labels[] = {u"Issued"_qs, u"Now"_qs, u"Expires"_qs};
    const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3; ++i) {
        auto *stamp = new QVBoxLayout;
        stamp->setSpacing(3);
        auto *label = plainLabel(labels[i], CraftelFont::system(11, QFont::DemiBold), CraftelColor::captionText.resolve(),
                                 lifetime);
        auto *value = plainLabel(QString(), CraftelFont::monospaced(12), CraftelColor::tertiaryText.resolve(), lifetime);
        // A narrow card wraps a stamp after its date; the card keeps room for that second line,
        // which its layout would otherwise clip.
        value->setWordWrap(true);
        value->setMinimumHeight(2 * QFontMetrics(value->font()).lineSpacing());
        label->setAlignment(alignments[i]);
        value->setAlignment(alignments[i] | Qt::AlignTop);
        stamp->addWidget(label, 0, Qt::AlignHCenter);
        stamp->addWidget(value, 0, Qt::AlignHCenter);
        m_stamps.append(value);
        // A stretch goes between stamps but not before the first, which pushes the outer two to
        // the card's edges.
        if (i > 0)
            stamps->addStretch(1);
        stamps->addLayout(stamp);
    }
    lifetimeLayout->addLayout(stamps);
    m_lifetimeCard = new ToolCard(u"Lifetime"_qs, lifetime, column);
    m_lifetimeCard->setAccent(CraftelColor::accent.resolve());
    m_lifetimeBadge = new ToolBadge(QString(), ToolBadge::Tone::neutral, m_lifetimeCard);
    m_lifetimeCard->setHeaderAccessory(m_lifetimeBadge);
    // The card does not grow past its size hint, so the spare height goes to the encoded card
    // above.
    m_lifetimeCard->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(m_lifetimeCard);
    return column;
}

QWidget *JWTToolView::buildRightColumn()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    m_headerGrid = new JWTHeaderGrid(column);
    m_headerCard = new ToolCard(u"Header"_qs, m_headerGrid, column);
    m_headerCard->setAccent(CraftelColor::accent.resolve());
    // As with the lifetime card, the height stops at the hint and the payload card gets the rest.
    m_headerCard->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(m_headerCard);

    // Two pages exist from the start. The code view joins them in refreshPayload() once it is
    // first needed.
    m_payloadStack = new QStackedWidget(column);
    m_payloadEmpty = new DesignSystem::EmptyState(u"Payload"_qs, u"Paste a JWT to inspect its claims"_qs,
                                                  u"doc.text"_qs, m_payloadStack);
    m_claims = new JWTClaimsTable(m_payloadStack);
    m_payloadStack->addWidget(m_payloadEmpty);
    m_payloadStack->addWidget(m_claims);
    m_payloadCard = new ToolCard(u"Payload"_qs, m_payloadStack, column);
    m_payloadCard->setAccent(CraftelColor::accent.resolve());
    // The option values are the very strings kept in the state, and "Table" is compared literally
    // in refresh() and refreshPayload(). Renaming it here alone would break the switch.
    m_payloadPicker = new DesignSystem::ToolSegmented(u"Payload view"_qs, m_state.payloadView(),
                                                      {{u"Table"_qs, u"Table"_qs}, {u"Code"_qs, u"Code"_qs}}, QString(),
                                                      m_payloadCard);
    // The choice goes to the state, not to the stack. The page changes when the state's signal
    // brings refresh().
    connect(m_payloadPicker, &DesignSystem::ToolSegmented::selectionChanged, this,
            [this](const QVariant &view) { m_state.setPayloadView(view.toString()); });
    m_payloadCard->setHeaderAccessory(m_payloadPicker);
    layout->addWidget(m_payloadCard, 1);

    auto *signature = new QWidget(column);
    auto *signatureLayout = new QVBoxLayout(signature);
    signatureLayout->setContentsMargins(16, 16, 16, 16);
    signatureLayout->setSpacing(8);
    m_secret = new SecretField(signature);
    // The secret lives in the state, so a newly built view shows the one entered before. It is
    // filled in before the connection below, so this does not write it back.
    m_secret->setText(m_state.secret());
    connect(m_secret, &QLineEdit::textChanged, this, [this](const QString &secret) { m_state.setSecret(secret); });
    signatureLayout->addWidget(m_secret);
    signatureLayout->addWidget(plainLabel(u"The secret stays in memory and is never saved."_qs, CraftelFont::system(11.5),
                                          CraftelColor::captionText.resolve(), signature));
    m_signatureCard = new ToolCard(u"Signature"_qs, signature, column);
    m_signatureCard->setAccent(CraftelColor::accent.resolve());
    m_signatureBadge = new ToolBadge(QString(), ToolBadge::Tone::neutral, m_signatureCard);
    m_signatureCard->setHeaderAccessory(m_signatureBadge);
    m_signatureCard->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(m_signatureCard);
    return column;
}

// The one way in for a new token, whether typed or pasted. An unchanged token returns at once and
// leaves the decode request as it was.
void JWTToolView::setToken(const QString &token)
{
    if (m_token == token)
        return;
    // Stored before the editor is updated: setText() may report a text change that calls back into
    // this method, and the comparison above then ends the loop.
    m_token = token;
    m_editor->setText(token);
    // The error line belongs to the token that "Decode" was pressed for, so a new token starts
    // without it.
    m_state.setDecodeRequested(false);
    Q_EMIT tokenChanged(token);
    // The state signals only if the request flag was set, so a refresh is made here for the case
    // where it was not.
    refresh();
}

void JWTToolView::paste()
{
    // When the clipboard gives no string, the current token stays.
    if (const std::optional<QString> text = m_clipboard.readString())
        setToken(*text);
}

void JWTToolView::decode()
{
    // Decoding itself runs on every refresh. Pressing the button only allows the error line to
    // appear, and pressing it twice changes nothing.
    m_state.setDecodeRequested(true);
}

QString JWTToolView::statusText() const
{
    // isVisibleTo() asks whether the line would show if this view were shown, so the answer is
    // right even while the view itself is hidden.
    return m_status->isVisibleTo(this) ? m_status->text() : QString();
}

QWidget *JWTToolView::payloadContent() const
{
    return m_payloadStack->currentWidget();
}

// Rewrites each part of the screen from one decoding and one reading of the clock. It runs on
// every token edit and every secret keystroke, so costly parts, such as the claims table, are
// skipped when their content is unchanged.
void JWTToolView::refresh()
{
    // While a large token is still being decoded this is the previous decoding. decodingChanged
    // brings another refresh when the new one is there.
    const JWTDecoded &decoded = m_state.decoding(m_token);
    // Seconds with a fraction, so 1500 ms becomes 1.5. It is read once so that the badge, the bar
    // and the "Now" stamp agree.
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
    // Both parts must have decoded; one alone still counts as unreadable for the error line.
    const bool readable = decoded.header && decoded.payload;

    // Depends on the number of segments alone, so the bar can show for a token that is otherwise
    // unreadable.
    m_segments->setVisible(decoded.segments.size() == 3);
    // Needs three things: "Decode" was pressed, there is a token, and it could not be read. An
    // empty editor therefore shows no error.
    m_status->setVisible(m_state.decodeRequested() && !decoded.token.isEmpty() && !readable);

    const JWTDecoded::LifetimeStatus lifetime = JWTDecoded::lifetimeStatus(decoded.payloadFields, now);
    m_lifetimeBadge->setText(lifetime.text);
    m_lifetimeBadge->setTone(badgeTone(lifetime.tone));
    m_lifetimeBar->setProgress(JWTDecoded::lifetimeProgress(decoded.payloadFields, now), lifetime.isExpired);
    m_stamps[0]->setText(JWTDecoded::claimDateText(decoded.payloadFields, u"iat"_qs));
    m_stamps[1]->setText(JWTDecoded::dateText(now));
    m_stamps[2]->setText(JWTDecoded::claimDateText(decoded.payloadFields, u"exp"_qs));

    m_headerCard->setTrailing(HostPlatform::Text::counted(decoded.headerFields.size(), u"field", u"fields"));
    // Whether a header decoded is passed apart from its fields, since a decoded header may have
    // none.
    m_headerGrid->setHeader(decoded.header.has_value(), decoded.headerFields);

    m_payloadCard->setTrailing(HostPlatform::Text::counted(decoded.payloadFields.size(), u"claim", u"claims"));
    // Brings the picker in line when the view was changed through the state rather than by a
    // click.
    m_payloadPicker->setSelection(m_state.payloadView());
    refreshPayload(decoded.payload.has_value(), decoded.prettyPayload);
    // Sorting a large token's claims takes a millisecond: the table gets them once.
    if (decoded.payload && m_state.payloadView() == u"Table" && m_claimsSerial != m_state.decodingSerial()) {
        m_claims->list()->setClaims(decoded.payloadFields);
        // Recorded only after the table is filled. If a token arrives while the code view is
        // showing, the serials stay different, and switching to "Table" fills it then. A new
        // secret leaves the serial alone, so typing one does not refill the table.
        m_claimsSerial = m_state.decodingSerial();
    }

    const std::optional<QString> alg = JWTDecoded::algorithm(decoded.headerFields);
    const JWTDecoded::SignatureStatus signature =
        JWTDecoded::signatureStatus(alg, decoded.verified, decoded.header.has_value(), m_state.secret(),
                                    JWTDecoded::criticalProblem(decoded.headerFields));
    m_signatureBadge->setText(signature.text);
    m_signatureBadge->setTone(badgeTone(signature.tone));
    // True only for a decoded header whose signature status is not HS256. Without a header the
    // field stays enabled, so a secret can be entered before the token.
    const bool unverifiable = decoded.header && !signature.isHS256;
    // Disabling keeps the text, so the secret is still there when an HS256 token follows.
    m_secret->setEnabled(!unverifiable);
    m_secret->setPlaceholderText(unverifiable ? u"Only HS256 signatures can be verified"_qs
                                              : u"HS256 secret to verify the signature"_qs);
}

// Picks the payload page: the empty one without a payload, the table when chosen, otherwise the
// code view, which is built only here.
void JWTToolView::refreshPayload(bool decoded, const QString &prettyPayload)
{
    if (!decoded) {
        m_payloadStack->setCurrentWidget(m_payloadEmpty);
        return;
    }
    if (m_state.payloadView() == u"Table") {
        m_payloadStack->setCurrentWidget(m_claims);
        return;
    }
    // The code view holds its text for life; a new payload gets a new view.
    if (!m_payloadCode || prettyPayload != m_shownPayload) {
        // Deleting a page also takes it out of the stack. The first time the pointer is null and
        // this does nothing.
        delete m_payloadCode;
        m_payloadCode = new NativeEditor::ReadOnlyCodeView(
            prettyPayload, {true, true, true, 13, NativeEditor::EditorLanguage::json}, m_payloadStack);
        m_payloadStack->addWidget(m_payloadCode);
        // Remembered so that later refreshes with the same payload keep the view, along with its
        // scroll position and selection. It also survives a switch to the table and back.
        m_shownPayload = prettyPayload;
    }
    m_payloadStack->setCurrentWidget(m_payloadCode);
}

} // namespace JWTFeature
