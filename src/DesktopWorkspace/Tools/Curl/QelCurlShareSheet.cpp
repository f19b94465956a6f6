/*
 * Builds a window-modal dialog that lists the secrets detected in the model's command, lets the
 * user tick which ones to replace, and copies the resulting text. The secrets are read once, at
 * construction, while the command text is read from the model each time segments are made. Ticks
 * and the replacement mode feed chosen() and then segments(), the one source of both the coloured
 * preview and the copied text, so the two agree. Every tick or mode change ends by drawing the
 * preview again.
 */
#include "DesktopWorkspace/Tools/Curl/QelCurlShareSheet.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelPushButton.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlEdge.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlModel.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using Severity = QelCurlShare::Severity;

// The position is the mode number kept in m_variables: 0 makes segments() pass true to redact(), 1
// passes false.
const QStringList modeOptions{u"Use $VARIABLES"_s, u"Use [REDACTED]"_s};

// Resolves the dynamic colour at the time of the call, since the preview's HTML needs fixed
// numbers; opaque red gives rgba(255,0,0,1).
QString cssColor(const DesignSystem::CraftelDynamicColor &color)
{
    const QColor resolved(color);
    return u"rgba(%1,%2,%3,%4)"_s.arg(resolved.red()).arg(resolved.green()).arg(resolved.blue()).arg(resolved.alphaF());
}

} // namespace

QelCurlShareSheet::QelCurlShareSheet(QelCurlModel &model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
    , m_secrets(model.secrets())
{
    setObjectName(u"curl.shareSheet"_s);
    setWindowTitle(u"Share safely"_s);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);

    auto *header = new QVBoxLayout;
    header->setSpacing(2);
    header->addWidget(qelNetLabel(u"Share safely"_s, DesignSystem::CraftelFont::system(15, QFont::DemiBold), CraftelColor::primaryText));
    header->addWidget(qelNetLabel(u"Replace secrets before you paste this cURL into a ticket or chat."_s,
                                  DesignSystem::CraftelFont::system(12.5), Qel::mutedText));
    layout->addLayout(header);

    // Without secrets there is no mode chip and there are no ticks, but the preview and the copy
    // button are still built.
    if (m_secrets.isEmpty()) {
        layout->addWidget(new QelNetNote(DesignSystem::CraftelStatusGlyph::Kind::ok, u"No secrets found in this command"_s));
    } else {
        m_mode = new QelPopupChip(modeOptions[0], std::nullopt, false);
        layout->addWidget(new QelNetSection(u"Detected secrets"_s, m_mode));
        // Fills the menu and ticks its first entry. m_preview is created further down, so the
        // drawing waits for the call that ends the constructor.
        setMode(0);
        auto *rows = new QWidget;
        auto *rowsLayout = new QVBoxLayout(rows);
        rowsLayout->setContentsMargins(0, 0, 0, 0);
        rowsLayout->setSpacing(0);
        for (const QelCurlShare::Secret &secret : std::as_const(m_secrets)) {
            auto *row = new QelCurlEdge(QelCurlEdge::Edge::bottom, DesignSystem::craftelOverlay(0.05f, 0.08f));
            row->setFixedHeight(32);
            auto *rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(12, 0, 12, 0);
            rowLayout->setSpacing(10);
            auto *tick = new QCheckBox(secret.label);
            tick->setFont(DesignSystem::CraftelFont::system(12.5));
            // The starting tick must match what chosen() gives while both id sets are empty: high
            // on, low off. It is set before the connection, so it does not reach toggle(), which
            // would draw into a preview that does not exist yet.
            tick->setChecked(secret.severity == Severity::high);
            connect(tick, &QCheckBox::toggled, this, [this, secret](bool on) { toggle(secret, on); });
            m_toggles.append(tick);
            rowLayout->addWidget(tick);
            rowLayout->addWidget(qelNetLabel(secret.hint, DesignSystem::CraftelFont::monospaced(12.5), Qel::mutedText));
            rowLayout->addStretch(1);
            const bool high = secret.severity == Severity::high;
            rowLayout->addWidget(new QelBadge(high ? u"HIGH"_s : u"LOW"_s, high ? QelBadge::Kind::err : QelBadge::Kind::gray));
            rowsLayout->addWidget(row);
        }
        layout->addWidget(new QelNetBordered(rows));
    }

    layout->addWidget(new QelNetSection(u"Preview"_s));
    m_preview = new QTextEdit;
    m_preview->setObjectName(u"curl.share.preview"_s);
    m_preview->setReadOnly(true);
    m_preview->setFrameShape(QFrame::NoFrame);
    // The viewport and the style sheet both leave the background unpainted, so the card's fill
    // shows behind the text.
    m_preview->viewport()->setAutoFillBackground(false);
    m_preview->setStyleSheet(u"QTextEdit { background: transparent; }"_s);
    m_preview->setFont(DesignSystem::CraftelFont::monospaced(12.5));
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto *box = new QelNetCard(QelNetColors::cardFill, m_preview);
    box->setMinimumHeight(120);
    box->setMaximumHeight(220);
    layout->addWidget(box, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(new QelPushButton(u"Cancel"_s, false, false, [this] { reject(); }));
    auto *copy = new QelPushButton(u"Copy Safe cURL"_s, true, false, [this] { copyAndClose(); });
    copy->setObjectName(u"curl.share.copy"_s);
    buttons->addWidget(copy);
    layout->addLayout(buttons);
    updatePreview();
}

// The two sets hold only departures from the default. With both empty, one high and one low secret
// give just the high one; adding the low one's id to m_includedLow gives both, in the order of
// m_secrets.
QList<QelCurlShare::Secret> QelCurlShareSheet::chosen() const
{
    QList<QelCurlShare::Secret> chosen;
    for (const QelCurlShare::Secret &secret : m_secrets) {
        const bool on = secret.severity == Severity::high ? !m_excluded.contains(secret.id) : m_includedLow.contains(secret.id);
        if (on)
            chosen.append(secret);
    }
    return chosen;
}

QList<QelCurlShare::Segment> QelCurlShareSheet::segments() const
{
    return QelCurlShare::redact(m_model.text(), chosen(), m_variables == 0);
}

// Joins the segments without markup, so the clipboard gets plain text rather than the preview's
// HTML.
QString QelCurlShareSheet::previewText() const
{
    QString text;
    for (const QelCurlShare::Segment &segment : segments())
        text += segment.text;
    return text;
}

// Runs from the constructor and from the menu's own entries, so it must work before the preview
// exists and while the menu is in use.
void QelCurlShareSheet::setMode(int variables)
{
    m_variables = variables;
    if (m_mode) {
        m_mode->setTitle(modeOptions.value(variables));
        // The entries stay (one of them may be the one being chosen); only the tick moves.
        if (m_mode->menu()->isEmpty())
            qelFillPopupOptions(m_mode->menu(), modeOptions, variables, [this](int index) { setMode(index); });
        // An entry's position is compared with the mode number, so the menu must hold the options
        // alone, in the order of modeOptions.
        const QList<QAction *> entries = m_mode->menu()->actions();
        for (qsizetype index = 0; index < entries.size(); ++index)
            entries[index]->setIcon(index == variables ? DesignSystem::LibraryIcon(u"checkmark"_s, 16).icon() : QIcon());
    }
    if (m_preview)
        updatePreview();
}

// Records a tick by the secret's id: a high one is stored when switched off, a low one when
// switched on. Returning a tick to its starting state removes the id again.
void QelCurlShareSheet::toggle(const QelCurlShare::Secret &secret, bool on)
{
    if (secret.severity == Severity::high) {
        if (on)
            m_excluded.remove(secret.id);
        else
            m_excluded.insert(secret.id);
    } else {
        if (on)
            m_includedLow.insert(secret.id);
        else
            m_includedLow.remove(secret.id);
    }
    updatePreview();
}

void QelCurlShareSheet::updatePreview()
{
    const QString plain = cssColor(CraftelColor::primaryText);
    const QString replacedText = cssColor(CraftelColor::successText);
    const QString replacedFill = cssColor(CraftelColor::successFill);
    // pre-wrap keeps the command's line breaks and runs of spaces, which HTML would otherwise
    // collapse.
    QString html = u"<div style=\"white-space: pre-wrap; line-height: 130%;\">"_s;
    for (const QelCurlShare::Segment &segment : segments()) {
        // Escaping keeps markup characters in the command literal: a<b becomes a&lt;b and is shown
        // as typed.
        const QString escaped = segment.text.toHtmlEscaped();
        // Both branches pass their strings to arg() in one call, which fills the markers in a
        // single pass, so a %20 inside the command is not taken for a marker.
        if (segment.replaced)
            html += u"<span style=\"color:%1; background-color:%2;\">%3</span>"_s.arg(replacedText, replacedFill, escaped);
        else
            html += u"<span style=\"color:%1;\">%2</span>"_s.arg(plain, escaped);
    }
    m_preview->setHtml(html + u"</div>"_s);
}

void QelCurlShareSheet::copyAndClose()
{
    qelClipboard(this).writeString(previewText());
    accept();
}

// Return and Enter are taken before QDialog can give them to a default button; other keys go on to
// it, so Escape still rejects the dialog.
void QelCurlShareSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        copyAndClose();
        return;
    }
    QDialog::keyPressEvent(event);
}

void QelCurlShareSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(CraftelColor::surface));
}

} // namespace DesktopWorkspace
