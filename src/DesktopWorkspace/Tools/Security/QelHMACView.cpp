/*
 * Signs a message with a secret key and compares the signature with a pasted one. The workbench
 * draft holds every input: the fields and chips write to it, and its change signal leads to
 * draftChanged, which updates the fields and signs either at once or through m_work. Each result
 * travels with its request and ends in present, which refreshes the verdict, chips, signature and
 * comparison. The form and its hosts are built once; only the hosts' contents and the chips are
 * replaced later.
 */
#include "DesktopWorkspace/Tools/Security/QelHMACView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelSecretField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Security/QelSecurityKit.h"
#include "DesktopWorkspace/Tools/Security/QelWrappedText.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

// Built once and returned by reference. A position in this list is a menu position, not the
// algorithm number stored in the draft; present converts it with hmacAlgorithmIndex.
const QStringList &menuAlgorithms()
{
    static const QStringList names{QStringLiteral("SHA-1"), QStringLiteral("SHA-256"), QStringLiteral("SHA-384"),
                                   QStringLiteral("SHA-512")};
    return names;
}

// Empties the host and puts in the new child, or leaves it empty for null. The host must already
// have a layout, as hostWidget gives it. takeAt hands over the item, and deleting an item doesn't
// delete its widget, hence the two deletes. The old widget dies at once, so this must not run from
// one of its own signals.
void replaceChild(QWidget *host, QWidget *child)
{
    QLayout *layout = host->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (child)
        layout->addWidget(child);
}

// A container for replaceChild, without margins or spacing so that it adds no gap of its own
// around the content.
QWidget *hostWidget()
{
    auto *host = new QWidget;
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return host;
}

} // namespace

// The values are matched by position, so their order must follow the request's members. In the
// draft, mode selects the algorithm, extra holds the output format and secondary the pasted
// signature.
QelHMACRequest hmacRequest(const QelWorkbenchDraft &draft)
{
    return {draft.text, draft.secret, draft.mode, draft.extra, draft.secondary};
}

// The key decides before the comparison does: a message without a key gives a warning, but a key
// without a message goes on and reports the HMAC of the empty text.
QelJWTStatus hmacStatus(const QelHMACRequest &request, const QelHMACOutcome &outcome)
{
    using K = QelHMACComparison::Kind;
    if (request.secret.isEmpty() && request.message.isEmpty())
        return {QStringLiteral("No input"), QelStatusTone::none, {}};
    if (request.secret.isEmpty())
        return {QStringLiteral("Enter a secret key"), QelStatusTone::warning, {outcome.label}};
    switch (outcome.comparison.kind) {
    case K::none:
        return {QStringLiteral("HMAC computed"), QelStatusTone::ok, {outcome.label}};
    case K::match:
        return {QStringLiteral("Signatures match"), QelStatusTone::ok, {outcome.label}};
    case K::mismatch:
        // Leaves the switch for the return below, which also gives the function a result after the
        // last case.
        break;
    }
    return {QStringLiteral("Signatures don\u2019t match"), QelStatusTone::error, {outcome.comparison.difference}};
}

QelHMACView::QelHMACView(QelWorkbenchModel &model, ToolKind tool, QWidget *parent)
    : QelSecPage(QStringLiteral("hmac.page"), false, parent)
    , m_model(model)
    , m_tool(tool)
    , m_work(std::pair<QelHMACRequest, QelHMACOutcome>{}, this)
{
    auto *header = new QelCardHeader(QStringLiteral("Message"), QString());
    header->setInput(true);
    header->setRibbon(true);
    inputCard()->setHeader(header);
    QelTextArea::Options options;
    options.placeholder = QStringLiteral("Paste the message to sign\u2026");
    options.accessibilityIdentifier = QStringLiteral("hmac.input");
    m_editor = new QelTextArea(options);
    inputCard()->setContent(m_editor);
    // Skips the write when the editor reports the very buffer the draft already holds, so text
    // that draftChanged has just put in isn't sent back to the model.
    connect(m_editor, &QelTextArea::textChanged, this, [this](const QString &text) {
        if (!text.isSharedWith(m_model.draft(m_tool).text))
            m_model.setText(text, m_tool);
    });

    buildForm();
    // Shows a background result only if its request still fits the draft. The message is compared
    // by buffer alone, which costs nothing for a large text; the short fields are compared by
    // value.
    connect(&m_work, &QelLatestWorkBase::valueChanged, this, [this] {
        const auto &[request, outcome] = m_work.value();
        const QelHMACRequest current = hmacRequest(m_model.draft(m_tool));
        if (request.message.isSharedWith(current.message) && request.secret == current.secret
            && request.mode == current.mode && request.extra == current.extra && request.pasted == current.pasted)
            present(request, outcome);
    });
    connect(&m_model, &QelModel::changed, this, &QelHMACView::draftChanged);
    // Must come after buildForm, because it writes to the key, note and compare widgets created
    // there.
    draftChanged();
}

// Builds the empty state and the form side by side in one body; setHasInput later decides which of
// the two is visible. The fields write straight to the draft through a pointer to the member they
// edit.
void QelHMACView::buildForm()
{
    m_empty = new QelEmptyState(QStringLiteral("hmac"), QStringLiteral("Paste a message and a key"),
                                QStringLiteral("SHA-1, SHA-256, SHA-384 and SHA-512."));
    m_form = new QWidget;
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    column->addWidget(new QelFieldLabel(QStringLiteral("Secret key \u00b7 read as UTF-8 text")));
    m_key = new QelSecretField(QStringLiteral("Secret key \u00b7 never sent to AI"), QStringLiteral("key"), std::nullopt, 15);
    m_key->setObjectName(QStringLiteral("hmac.key"));
    connect(m_key, &QelSecretField::textEdited, this,
            [this](const QString &text) { m_model.setField(m_tool, &QelWorkbenchDraft::secret, text); });
    column->addWidget(m_key);
    m_keyNote = new QelKitText(QString(), CraftelFont::system(11.5), CraftelColor::warningText);
    m_keyNote->setObjectName(QStringLiteral("hmac.keyNote"));
    m_keyNote->setWraps(true);
    m_keyNote->hide();
    column->addWidget(m_keyNote);
    column->addWidget(qelPadded(new QelFieldLabel(QStringLiteral("HMAC")), {0, 4, 0, 0}));
    // The caption and signature hosts stay in place while present swaps what is inside them, so
    // the output box around them never has to be rebuilt.
    m_caption = hostWidget();
    m_signature = hostWidget();
    auto *box = new QWidget;
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(0, 0, 0, 0);
    boxColumn->setSpacing(4);
    boxColumn->addWidget(m_caption);
    boxColumn->addWidget(m_signature);
    column->addWidget(new QelOutputBox(box));
    column->addWidget(qelPadded(new QelFieldLabel(QStringLiteral("Compare with")), {0, 4, 0, 0}));
    m_compare = new QelQueryField(QStringLiteral("Paste a signature (hex or base64)"), QStringLiteral("diff"), 28);
    m_compare->setMono(true);
    m_compare->setObjectName(QStringLiteral("hmac.compare"));
    connect(m_compare, &QelQueryField::textEdited, this,
            [this](const QString &text) { m_model.setField(m_tool, &QelWorkbenchDraft::secondary, text); });
    column->addWidget(m_compare);
    m_resultHost = hostWidget();
    column->addWidget(qelPadded(m_resultHost, {0, 4, 0, 0}));
    column->addStretch(1);

    auto *body = new QWidget;
    auto *stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(m_empty, 1);
    // The scroll wrapper puts the form two levels below the widget in this layout, a nesting
    // setHasInput relies on.
    stack->addWidget(qelVerticalScroll(m_form), 1);
    setOutputBody(body);
}

// Switches between empty state and form. It returns early when nothing changes, so the chips
// survive ordinary edits and are created anew only when input appears after there was none.
void QelHMACView::setHasInput(bool hasInput)
{
    if (m_hasInput == int(hasInput))
        return;
    m_hasInput = int(hasInput);
    m_empty->setVisible(!hasInput);
    // The form's parent is the scroll area's viewport, and that one's parent is the scroll area
    // itself. Hiding just the form would leave the scroll area taking its share of the space
    // beside the empty state.
    m_form->parentWidget()->parentWidget()->setVisible(hasInput);
    QList<QWidget *> controls;
    // Both pointers are cleared together and set together, so present can test m_algorithm and
    // then use m_format as well.
    m_algorithm = nullptr;
    m_format = nullptr;
    if (hasInput) {
        m_algorithm = new QelPopupChip(QString(), QStringLiteral("hash"), false);
        m_algorithm->setObjectName(QStringLiteral("hmac.algorithm"));
        m_format = qelSegT({QStringLiteral("hex"), QStringLiteral("base64")}, 0,
                           [this](int index) {
                               // Hex is stored as an empty string, so a draft whose format was
                               // never set counts as hex here.
                               m_model.setField(m_tool, &QelWorkbenchDraft::extra,
                                                index == 1 ? QStringLiteral("base64") : QString());
                           },
                           {QStringLiteral("hexagon"), QStringLiteral("code")});
        m_format->setObjectName(QStringLiteral("hmac.format"));
        controls = {m_algorithm, m_format};
    }
    setOutputControls(controls, hasInput ? QStringLiteral("Signature") : QStringLiteral("Output"));
}

// Brings the fields in line with the draft, then signs if the request differs from the one shown.
// A field is written only when its text differs, since rewriting it on each keystroke would
// disturb the user's typing.
void QelHMACView::draftChanged()
{
    const QelWorkbenchDraft draft = m_model.draft(m_tool);
    // The buffer test settles the usual case cheaply; the contents are compared only when the
    // buffers differ.
    if (!draft.text.isSharedWith(m_editor->text()) && m_editor->text() != draft.text)
        m_editor->setText(draft.text);
    if (m_key->text() != draft.secret)
        m_key->setText(draft.secret);
    const std::optional<QString> note = hmacHexKeyNote(draft.secret);
    m_keyNote->setText(note.value_or(QString()));
    m_keyNote->setVisible(note.has_value());
    if (m_compare->text() != draft.secondary)
        m_compare->setText(draft.secondary);

    const QelHMACRequest request = hmacRequest(draft);
    // An equal message in a different buffer counts as changed and is signed again, which costs
    // time but gives the same result.
    if (m_hasShown && request.message.isSharedWith(m_request.message) && request.secret == m_request.secret
        && request.mode == m_request.mode && request.extra == m_request.extra && request.pasted == m_request.pasted)
        return;
    // An empty key takes the direct path whatever the size of the message, so the prompt for a key
    // appears without waiting for a job.
    if (request.secret.isEmpty() || !qelRunsInBackground(request.message, backgroundThreshold)) {
        m_work.clear();
        present(request, signHMAC(request));
        return;
    }
    // The request goes back together with its outcome, because the receiver needs it to tell
    // whether the result is still current.
    m_work.submit(true, [request] { return std::pair{request, signHMAC(request)}; });
}

// Stores the request first, so that a later draftChanged with the same inputs ends early, then
// updates the display.
void QelHMACView::present(const QelHMACRequest &request, const QelHMACOutcome &outcome)
{
    m_request = request;
    m_shown = outcome;
    m_hasShown = true;
    showVerdict(hmacStatus(request, outcome));
    // Has to run before the chips are filled, as it is what creates them. A key or a message alone
    // is enough to show the form.
    setHasInput(!request.secret.isEmpty() || !request.message.isEmpty());
    if (m_algorithm) {
        m_algorithm->setTitle(outcome.algorithm);
        qelFillPopupOptions(m_algorithm->menu(), menuAlgorithms(), int(menuAlgorithms().indexOf(outcome.algorithm)),
                            [this](int index) {
                                // Translates the clicked position through the name into the
                                // draft's algorithm number, so the menu order can differ from the
                                // numbering.
                                m_model.setField(m_tool, &QelWorkbenchDraft::mode,
                                                 qint64(hmacAlgorithmIndex(menuAlgorithms().at(index))));
                            });
        m_format->setSelected({outcome.formatWord == u"base64" ? 1 : 0});
    }
    QString caption = outcome.label;
    // With 44 characters and the format word base64 this adds " · 44 base64 chars" to the label;
    // without a signature the label stands alone.
    if (outcome.signature)
        caption += QStringLiteral(" \u00b7 %1 %2 chars").arg(outcome.signature->size()).arg(outcome.formatWord);
    replaceChild(m_caption, new QelKitText(caption, CraftelFont::system(11.5), CraftelColor::mutedText));
    // With no signature the same place holds a muted prompt for the key, under the same object
    // name.
    QelWrappedText *value = outcome.signature
                                ? new QelWrappedText(*outcome.signature, 12.5, CraftelColor::primaryText)
                                : new QelWrappedText(QStringLiteral("Enter the secret key to sign the message."), 12.5,
                                                     CraftelColor::mutedText);
    value->setObjectName(QStringLiteral("hmac.signature"));
    replaceChild(m_signature, value);
    using K = QelHMACComparison::Kind;
    m_compare->setError(outcome.comparison.kind == K::mismatch);
    // With nothing to compare, null clears the host, so an earlier verdict card disappears once
    // the pasted signature is removed.
    replaceChild(m_resultHost, outcome.comparison.kind == K::none
                                   ? nullptr
                                   : new QelResultCard(outcome.comparison.kind == K::match
                                                           ? QStringLiteral("Signatures match")
                                                           : QStringLiteral("Signatures don\u2019t match"),
                                                       outcome.comparison.kind == K::match));
}

} // namespace DesktopWorkspace
