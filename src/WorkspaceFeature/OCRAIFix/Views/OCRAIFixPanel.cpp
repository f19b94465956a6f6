/*
 * Shows the state of a session's AI fix: running, failed, waiting for approval or applied, with
 * the buttons that fit. The panel keeps little of its own, namely whether the comparison is open,
 * whether the run has stalled, and the last texts counted and compared. refresh reads the session
 * and sets every widget from it, and the buttons call back into the session. The constructor, the
 * changes button and the stall timer call refresh here; after any other change in the session it
 * must run again for the panel to be current.
 */
#include "WorkspaceFeature/OCRAIFix/Views/OCRAIFixPanel.h"

#include "WorkspaceFeature/OCRAIFix/Views/OCRFixCompareView.h"
#include "WorkspaceFeature/Paste/Controls/PanelText.h"
#include "WorkspaceFeature/Paste/Controls/PanelTextButton.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIconView.h"
#include "ScreenKit/QelStallHint.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

namespace {

// Empty space below the tinted box. The layout's bottom margin grows by it and paintEvent shortens
// the box by it, so both must use the same value.
constexpr int bottomPadding = 6;

// A fix the rules made says so, as the tools' repair banner does.
QString fixedTitle(const PasteAIFixResult &result)
{
    return result.byRules ? u"Fixed"_s : u"AI fixed"_s;
}

} // namespace

OCRAIFixPanel::OCRAIFixPanel(PasteSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(u"ocr.aiFix"_s);
    setFont(CraftelFont::system(11.5));
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(10, 10, 10, 10 + bottomPadding);
    m_stack->setSpacing(6);

    auto *status = new QHBoxLayout;
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(6);
    auto *wand = new LibraryIconView(LibraryIcon(u"wand.and.sparkles"_s), this);
    wand->setForeground(CraftelColor::accent);
    status->addWidget(wand, 0, Qt::AlignTop);
    // Shares the row with m_fixed and m_detail: refresh shows either this plain sentence or the
    // title with its detail, never both.
    m_state = new PanelText(QString(), CraftelFont::system(11.5), CraftelColor::tertiaryText, this);
    m_state->setWraps(true);
    status->addWidget(m_state, 1);
    m_fixed = new PanelText(u"AI fixed"_s, CraftelFont::system(11.5, QFont::DemiBold), CraftelColor::accent, this);
    status->addWidget(m_fixed);
    m_detail = new PanelText(QString(), CraftelFont::system(11.5), CraftelColor::tertiaryText, this);
    m_detail->setWraps(true);
    status->addWidget(m_detail, 1);
    m_diffButton = new PanelTextButton(u"Show changes"_s, u"plus.forwardslash.minus"_s, this);
    m_diffButton->setObjectName(u"ai.fix.diff"_s);
    m_diffButton->setFont(CraftelFont::system(11.5));
    m_diffButton->setToolTip(u"See what AI changed, side by side"_s);
    connect(m_diffButton, &QAbstractButton::clicked, this, [this] { setShowsDiff(!m_showsDiff); });
    status->addWidget(m_diffButton);
    m_undo = new PanelTextButton(u"Undo"_s, QString(), this);
    m_undo->setObjectName(u"ocr.undoAIFix"_s);
    m_undo->setFont(CraftelFont::system(11.5));
    connect(m_undo, &QAbstractButton::clicked, this, [this] { m_session.undoAIFix(); });
    status->addWidget(m_undo);
    const auto button = [&](const QString &title, const QString &name, void (PasteSession::*action)()) {
        auto *made = new PanelTextButton(title, QString(), this);
        made->setObjectName(name);
        made->setFont(CraftelFont::system(11.5));
        // `action` is captured by value because the click comes long after this helper and its
        // parameters are gone.
        connect(made, &QAbstractButton::clicked, this, [this, action] { (m_session.*action)(); });
        status->addWidget(made, 0, Qt::AlignTop);
        return made;
    };
    m_apply = button(u"Apply"_s, u"ocr.aiFix.apply"_s, &PasteSession::approveAIFixProposal);
    m_discard = button(u"Discard"_s, u"ocr.aiFix.discard"_s, &PasteSession::dismissAIFixProposal);
    m_cancel = button(u"Cancel"_s, u"ocr.aiFix.cancel"_s, &PasteSession::cancelAIFix);
    m_stack->addLayout(status);
    m_stall = new QTimer(this);
    m_stall->setSingleShot(true);
    connect(m_stall, &QTimer::timeout, this, [this] {
        // The flag is set before refresh, which would otherwise find the timer idle and start it
        // again without showing the hint.
        m_stalled = true;
        refresh();
    });
    // Must stay last, since refresh uses the widgets and the timer made above without checking for
    // null.
    refresh();
}

bool OCRAIFixPanel::isShown(const PasteSession &session)
{
    return session.aiFix() || session.aiFixError() || session.isFixingWithAI() || session.aiFixProposal();
}

QString OCRAIFixPanel::progressText(const PasteSession &session)
{
    // The image is named only when it goes to the model: a model that reads text alone gets
    // the recognised text, and the panel says so.
    if (session.aiFixComparesImage())
        return u"Comparing the text with the image…"_s;
    if (session.isOCRResult())
        return u"Correcting the text read from the image (the model reads text only)…"_s;
    return u"Repairing the input…"_s;
}

// `original` is the text before the fix and `input` the session's present text. One marked token
// gives "· 1 change", three give "· 3 changes", with the image mentioned only if it was compared.
QString OCRAIFixPanel::detailText(const QString &original, const QString &input, const OCRFixDiff::Sides &sides,
                                  bool comparedWithImage)
{
    if (original == input)
        return u"· nothing needed fixing"_s;
    // Above the diff's bound nothing was compared, which is not the same as nothing changed.
    if (!sides.compared)
        return u"· changes not counted (text too large)"_s;
    const qsizetype changed = sides.changedCount();
    // Reached with texts that differ in whitespace alone, because the diff does not mark such
    // tokens.
    if (changed == 0)
        return u"· nothing needed fixing"_s;
    return u"· "_s + QString::number(changed) + u" change"_s + (changed == 1 ? QString() : u"s"_s)
           + (comparedWithImage ? u", checked against the image"_s : QString());
}

QString OCRAIFixPanel::statusText() const
{
    // isHidden reports what refresh set on the title itself; isVisible would also be false
    // whenever the panel or its window is not on screen.
    if (!m_fixed->isHidden())
        return m_fixed->text() + u" "_s + m_detail->text();
    return m_state->text();
}

// Remembers the diff of the last pair of texts, so a refresh that changes neither does not align
// them again. The returned reference shows other contents after a call with different texts.
const OCRFixDiff::Sides &OCRAIFixPanel::sidesFor(const QString &original, const QString &input)
{
    if (!m_countedTexts || m_countedTexts->first != original || m_countedTexts->second != input) {
        m_countedTexts = std::pair(original, input);
        m_sides = OCRFixDiff::diff(original, input);
    }
    return m_sides;
}

// The choice is only stored here; refresh decides whether there is anything to compare, and leaves
// the flag set when there is not.
void OCRAIFixPanel::setShowsDiff(bool shows)
{
    m_showsDiff = shows;
    refresh();
}

void OCRAIFixPanel::refresh()
{
    const bool fixing = m_session.isFixingWithAI();
    // The timer starts once per run: while it is active, or after it fired and set m_stalled,
    // further refreshes leave it alone. The end of a run clears both, so the next one gets the
    // full wait.
    if (!fixing) {
        m_stall->stop();
        m_stalled = false;
    } else if (!m_stall->isActive() && !m_stalled) {
        m_stall->start(DesktopWorkspace::QelStallHint::milliseconds);
    }
    // A proposal still held by the session counts as absent during a new run, so its title and its
    // Apply and Discard buttons disappear.
    const std::optional<PasteSession::AIFix> &proposal = fixing ? std::nullopt : m_session.aiFixProposal();
    // From here on `fix` is the proposal if there is one, else the applied fix, so the code shared
    // by both needs just one test.
    const std::optional<PasteSession::AIFix> &fix = proposal ? proposal : m_session.aiFix();
    // An error takes precedence over an earlier fix: the message is shown in place of the title,
    // and Undo is hidden.
    const bool applied = !proposal && fix && !fixing && !m_session.aiFixError();
    const bool titled = applied || proposal;
    m_state->setVisible(!titled);
    m_fixed->setVisible(titled);
    m_detail->setVisible(titled);
    if (proposal) {
        m_fixed->setText(u"Review AI fix"_s);
        m_detail->setText(u"· "_s + proposal->result.reviewReason + u", nothing applied yet"_s);
        m_diffButton->setToolTip(u"See what AI would change, side by side"_s);
    } else if (fix) {
        m_fixed->setText(fixedTitle(fix->result));
        m_diffButton->setToolTip(fix->result.byRules ? u"See what the rules changed, side by side"_s
                                                     : u"See what AI changed, side by side"_s);
    }
    if (fixing)
        m_state->setText(progressText(m_session)
                         + (m_stalled ? u" · "_s + DesktopWorkspace::QelStallHint::text(u"Cancel"_s) : QString()));
    else if (m_session.aiFixError())
        m_state->setText(*m_session.aiFixError());
    else if (applied)
        m_detail->setText(detailText(fix->original, m_session.input(), sidesFor(fix->original, m_session.input()),
                                     fix->result.comparedWithImage));
    else if (!proposal)
        m_state->setText(QString());

    // A wrapped text that changed at the same width is given the lines it now needs.
    for (PanelText *text : {m_state, m_detail}) {
        if (text->width() > 0)
            text->setMinimumHeight(text->heightForWidth(text->width()));
    }

    // Covers a proposal as well as an applied fix, since the comparison can be opened before
    // anything is approved.
    const bool buttons = fix && !fixing;
    m_diffButton->setVisible(buttons);
    m_diffButton->setTitle(m_showsDiff ? u"Hide changes"_s : u"Show changes"_s);
    m_undo->setVisible(applied);
    // Both titles start the same action, undoAIFix; for recognised text, undoing means going back
    // to what was read from the image.
    m_undo->setTitle(m_session.isOCRResult() ? u"Show OCR text"_s : u"Undo"_s);
    m_apply->setVisible(bool(proposal));
    m_discard->setVisible(bool(proposal));
    m_cancel->setVisible(fixing);

    // A proposal is compared with the text it would replace; an applied fix with the text
    // from before it.
    const QString before = proposal ? m_session.input() : fix ? fix->original : QString();
    const QString after = proposal ? proposal->result.text : m_session.input();
    // Equal texts get no comparison even while the button is switched on.
    const bool compares = m_showsDiff && fix && !fixing && after != before;
    const std::optional<std::pair<QString, QString>> texts = compares ? std::optional(std::pair(before, after)) : std::nullopt;
    // The comparison is rebuilt only when its texts change or it opens or closes, so an unrelated
    // refresh keeps the existing view.
    if (texts != m_comparedTexts) {
        m_comparedTexts = texts;
        // Deleting the widget also takes it out of the layout, and the pointer is cleared because
        // no new view may follow.
        delete m_comparison;
        m_comparison = nullptr;
        if (texts) {
            // `fix` can be read here because `texts` is set only when it holds a value.
            m_comparison = new OCRFixCompareView(texts->first, texts->second,
                                                 m_session.isOCRResult() ? u"OCR text"_s : u"Before"_s,
                                                 proposal ? u"AI's version"_s : fixedTitle(fix->result), this);
            m_stack->addWidget(m_comparison);
        }
    }
    setVisible(isShown(m_session));
}

void OCRAIFixPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box leaves the bottom padding unpainted: a panel 100 pixels high gets a box of 94.
    const QRectF box = QRectF(rect()).adjusted(0, 0, 0, -bottomPadding);
    painter.setPen(Qt::NoPen);
    painter.setBrush(CraftelColor::accent.withOpacity(0.05));
    painter.drawRoundedRect(box, 8, 8);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(CraftelColor::accent.withOpacity(0.15), 1));
    // The outline is one pixel wide and centred on its path, so moving it in by half a pixel keeps
    // it inside the fill and on whole pixels. The radius shrinks by the same half, from 8 to 7.5,
    // to follow the corners.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
}

} // namespace WorkspaceFeature
