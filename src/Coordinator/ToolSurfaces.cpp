/*
 * Provides two widgets for tools: a result row whose value can be copied, and a titled card around
 * a text editor. In both, a change of content ends in refresh(), which brings the child widgets in
 * line with it. refresh() also runs whenever CraftelAppearance changes, because a palette holds
 * fixed colours that have to be looked up again. The row hands its text to the clipboard service,
 * while the card reports edits through textChanged.
 */
#include "Coordinator/ToolSurfaces.h"

#include "AppContracts/ClipboardService.h"
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/ToolCard.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace WorkspaceFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelDynamicColor;
using DesignSystem::CraftelFont;

namespace {

// Covers the five tones without a default case. A new tone needs its own case, since running past
// the switch reaches Q_UNREACHABLE, which is undefined behaviour.
CraftelDynamicColor toneColor(ToolValueRow::Tone tone)
{
    switch (tone) {
    case ToolValueRow::Tone::neutral: return CraftelColor::primaryText;
    case ToolValueRow::Tone::accent: return CraftelColor::accent;
    case ToolValueRow::Tone::success: return CraftelColor::success;
    case ToolValueRow::Tone::warning: return CraftelColor::warning;
    case ToolValueRow::Tone::danger: return CraftelColor::danger;
    }
    Q_UNREACHABLE();
}

// Sets both roles because labels draw with WindowText and text editing widgets with Text. The
// other palette roles stay as they were.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

// Compares ASCII ranges on purpose: QChar::isDigit() would also accept the digits of other
// scripts.
bool isHexOrColon(QChar c)
{
    return c == u':' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

// --- ToolValueRow ---

ToolValueRow::ToolValueRow(const QString &label, const QString &value, AppContracts::ClipboardService &clipboard,
                           QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_value(value)
    , m_clipboard(clipboard)
    , m_labelText(new QLabel(label, this))
    , m_valueLabel(new QLabel(this))
    , m_detailText(new QLabel(this))
    , m_copyButton(new DesignSystem::LibraryButton(u"Copy "_qs + label, u"doc.on.doc"_qs, [this] { copy(); }, this))
{
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 9, 16, 9);
    row->setSpacing(14);

    m_labelText->setFont(CraftelFont::system(12.5));
    m_labelText->setWordWrap(true);
    m_labelText->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    // Room for two lines of the label, rounded up so that a fractional line height does not cut
    // the second one.
    m_labelText->setMaximumHeight(qCeil(QFontMetricsF(m_labelText->font()).lineSpacing() * 2));
    setLabelWidth(defaultLabelWidth);

    m_valueLabel->setFont(CraftelFont::monospaced(13));
    m_valueLabel->setWordWrap(true);
    // Without this QLabel guesses the format, and a value that looks like markup would be rendered
    // instead of shown literally.
    m_valueLabel->setTextFormat(Qt::PlainText);
    m_valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_valueLabel->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    m_valueLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_detailText->setFont(CraftelFont::system(11.5));
    m_detailText->setWordWrap(true);
    m_detailText->setTextFormat(Qt::PlainText);

    auto *values = new QVBoxLayout;
    values->setContentsMargins(0, 0, 0, 0);
    values->setSpacing(3);
    values->addWidget(m_valueLabel);
    values->addWidget(m_detailText);
    // Takes up spare height, so value and detail stay at the top when the label makes the row
    // taller.
    values->addStretch();

    // The button keeps its place while it is hidden, so the value never reflows on hover.
    QSizePolicy buttonPolicy = m_copyButton->sizePolicy();
    buttonPolicy.setRetainSizeWhenHidden(true);
    m_copyButton->setSizePolicy(buttonPolicy);
    m_copyButton->setAccessibleName(u"Copy "_qs + label);

    // The first lines of label and value share a baseline.
    const int baselineShift = qRound(QFontMetricsF(m_valueLabel->font()).ascent()
                                     - QFontMetricsF(m_labelText->font()).ascent());
    // Only the label is ever moved down. With ascents of 14 for the value and 12 for the label the
    // shift is 2 pixels; if the label's ascent is the larger one, the shift is 0.
    m_labelText->setContentsMargins(0, std::max(0, baselineShift), 0, 0);

    row->addWidget(m_labelText, 0, Qt::AlignTop);
    row->addLayout(values, 1);
    row->addWidget(m_copyButton, 0, Qt::AlignTop);

    connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this,
            &ToolValueRow::refresh);
    // The value label was created empty, so this first call fills it, hides an empty detail and
    // hides the copy button.
    refresh();
}

// An empty value shows as a dash. A 20-byte fingerprint in colon form has 59 characters and gains
// a zero-width space after each of its 19 colons. A 6-byte address such as "aa:bb:cc:dd:ee:ff" has
// 17, below the limit of 25, and stays unchanged, as does text with any other character in it.
QString ToolValueRow::displayText(const QString &value)
{
    if (value.isEmpty())
        return u"\u2014"_qs;
    if (value.size() < 25 || !std::all_of(value.cbegin(), value.cend(), isHexOrColon))
        return value;
    QString shown = value;
    shown.replace(u':', u":\u200B"_qs);
    return shown;
}

void ToolValueRow::setValue(const QString &value)
{
    if (value == m_value)
        return;
    m_value = value;
    refresh();
}

void ToolValueRow::setDetail(const QString &detail)
{
    if (detail == m_detail)
        return;
    m_detail = detail;
    refresh();
}

void ToolValueRow::setTone(Tone tone)
{
    if (tone == m_tone)
        return;
    m_tone = tone;
    refresh();
}

void ToolValueRow::setLabelWidth(int width)
{
    m_labelText->setFixedWidth(width);
}

// Does not check for an empty value itself; refresh() merely keeps the button hidden for one.
void ToolValueRow::copy()
{
    m_clipboard.writeString(m_value);
}

void ToolValueRow::refresh()
{
    setTextColor(m_labelText, CraftelColor::tertiaryText);
    m_valueLabel->setText(displayText(m_value));
    setTextColor(m_valueLabel, toneColor(m_tone));
    m_detailText->setText(m_detail);
    // A hidden label takes no part in the layout, so a row without detail has neither a second
    // line nor the spacing before it.
    m_detailText->setVisible(!m_detail.isEmpty());
    setTextColor(m_detailText, CraftelColor::captionText);
    m_copyButton->setForeground(CraftelColor::tertiaryText);
    m_copyButton->setVisible(m_hovered && !m_value.isEmpty());
    // The hover background is painted by paintEvent() from m_hovered and not by a child, so the
    // row has to ask for its own repaint.
    update();
}

void ToolValueRow::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    refresh();
}

// Qt sends no leave event to a parent when the pointer moves onto one of its children, so the copy
// button stays visible while the pointer travels to it.
void ToolValueRow::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void ToolValueRow::leaveEvent(QEvent *event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void ToolValueRow::paintEvent(QPaintEvent *)
{
    if (!m_hovered)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(CraftelColor::surfaceSubtle));
}

// --- ToolTextCard ---

ToolTextCard::ToolTextCard(const QString &title, const QString &placeholder, bool monospaced, QWidget *parent)
    : QWidget(parent)
    , m_card(new DesignSystem::ToolCard(title, nullptr, this))
    , m_editor(new QPlainTextEdit)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card);

    m_card->setAccent(CraftelColor::accent);
    // Clearing goes through setText(), so it reaches refresh() and the textChanged signal just as
    // typing does.
    m_card->setOnTrailing([this] { setText(QString()); });

    m_editor->setFont(monospaced ? CraftelFont::monospaced(13) : CraftelFont::system(13));
    m_editor->setFrameShape(QFrame::NoFrame);
    // The viewport and the editor must both stop filling their background, and refresh() makes the
    // Base colour transparent, so that the card shows through.
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setAutoFillBackground(false);
    m_editor->setPlaceholderText(placeholder);
    m_editor->setAccessibleName(title);
    // Qt draws the placeholder where the text starts: the editor's document margin plus
    // these put both 16 pixels in from the card's side and 10 below its header.
    auto *inset = new QWidget;
    auto *insetLayout = new QVBoxLayout(inset);
    const int margin = qRound(m_editor->document()->documentMargin());
    // With Qt's default document margin of 4 this gives 12 at the sides and 6 above and below.
    insetLayout->setContentsMargins(16 - margin, 10 - margin, 16 - margin, 10 - margin);
    insetLayout->addWidget(m_editor);
    m_card->setContent(inset);

    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        // Runs before the signal, so listeners find the Clear button already matching the text.
        refresh();
        Q_EMIT textChanged(text());
    });
    connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this,
            &ToolTextCard::refresh);
    refresh();
}

QString ToolTextCard::text() const
{
    return m_editor->toPlainText();
}

void ToolTextCard::setText(const QString &text)
{
    // Breaks the loop of a two-way binding: a caller that answers textChanged by setting the same
    // text changes nothing. It also spares the cursor position and the undo history, which
    // setPlainText() resets.
    if (text != m_editor->toPlainText())
        m_editor->setPlainText(text);
}

void ToolTextCard::setTrailingAccessory(QWidget *accessory)
{
    m_card->setHeaderAccessory(accessory);
}

void ToolTextCard::refresh()
{
    const bool empty = m_editor->document()->isEmpty();
    // A null trailing text stands for "no button". The header is touched only when the editor
    // turns from empty to filled or back, not at each keystroke: with "Clear" shown and text
    // present, both sides are false and nothing is set.
    if (m_card->trailing().isNull() != empty)
        m_card->setTrailing(empty ? QString() : u"Clear"_qs);
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, CraftelColor::primaryText);
    palette.setColor(QPalette::PlaceholderText, CraftelColor::captionText);
    m_editor->setPalette(palette);
}

} // namespace WorkspaceFeature
