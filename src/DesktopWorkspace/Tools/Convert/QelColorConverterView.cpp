/*
 * Shows one colour as a swatch, rows of notations, clickable shades and a contrast check. Typing,
 * a shade click and the screen picker all end in useColor(), which writes the utility model;
 * refresh() then reads the model, computes the colour and builds a new body only when the outcome
 * differs from the one on show. The painted widgets are thrown away with each body, but the
 * text-colour field is a single widget that moves from one result view to the next. That is why
 * refresh() detaches it before the body changes and resultView() places it again.
 */
#include "DesktopWorkspace/Tools/Convert/QelColorConverterView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTxQueryTools.h"
#include "DesktopWorkspace/Tools/Convert/QelScreenColorPicker.h"
#include "DesktopWorkspace/Tools/Convert/QelTxViews.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cstdio>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
constexpr ToolKind tool = ToolKind::color;

// Without withAlpha the colour comes out opaque, as the shade bars and the contrast sample's
// background want it: an alpha of 128 gives 128 or 255.
QColor qColor(const QelCSSColor &color, bool withAlpha)
{
    return QColor(color.red, color.green, color.blue, withAlpha ? color.alpha : 255);
}

// Fills the rounded shape, then draws a hairline of half a unit around it.
void paintRounded(QPainter &painter, const QRectF &rect, qreal radius, const QColor &fill)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, fill);
    painter.setPen(QPen(CraftelColor::hairline.resolve(), 0.5));
    // The outline is moved in by half the pen's width, so that the whole stroke lies within rect.
    // For a rect 120 wide it covers 0 to 0.5 and 119.5 to 120; drawn on the edge itself, its outer
    // half would be cut off at the widget's border.
    painter.drawRoundedRect(rect.adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
}

// The 120-point square of the colour, alpha included.
class Swatch final : public QWidget
{
public:
    explicit Swatch(const QelCSSColor &color)
        : m_color(color)
    {
        setFixedSize(120, 120);
        setAccessibleName(QStringLiteral("Swatch ") + QelColorCompute::hex(color.red, color.green, color.blue, color.alpha));
        setObjectName(QStringLiteral("color.swatch"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintRounded(painter, QRectF(rect()), 16, qColor(m_color, true));
    }

private:
    QelCSSColor m_color;
};

// One shade: a bar of the colour over its hex text; a click makes it the input.
class ShadeTile final : public QWidget
{
public:
    // The tile knows nothing of the model: what a click does is handed in as `use`, and an empty
    // function makes the tile inert.
    ShadeTile(const QelColorCompute::Shade &shade, std::function<void()> use)
        : m_shade(shade)
        , m_use(std::move(use))
    {
        setToolTip(QStringLiteral("Use ") + shade.hex);
        setAccessibleName(shade.hex);
        setCursor(Qt::PointingHandCursor);
        // The bar takes 36, the gap 5 and the hex text 16, 57 in all. paintEvent() repeats these
        // numbers, its text starting at 36 + 5 = 41, so the two must change together.
        setFixedHeight(36 + 5 + 16);
        setMinimumWidth(40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintRounded(painter, QRectF(0, 0, width(), 36), 8, qColor(m_shade.color, false));
        QFont font = DesignSystem::CraftelFont::monospaced(10.5);
        const QFontMetricsF metrics(font);
        const qreal advance = metrics.horizontalAdvance(m_shade.hex);
        // A text wider than the tile is drawn smaller, down to 80 percent at the least. With a
        // width of 40 and an advance of 45 the factor is 0.89, so 10.5 becomes 9.3 and is cut to
        // 9; the smallest size is 8.4 cut to 8.
        if (advance > width())
            font.setPixelSize(std::max(1, int(10.5 * std::max(0.8, width() / advance))));
        painter.setFont(font);
        painter.setPen(CraftelColor::secondaryText.resolve());
        painter.drawText(QRectF(0, 41, width(), 16), Qt::AlignHCenter | Qt::AlignVCenter, m_shade.hex);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Qt sends the release to the widget that was pressed even after the pointer has left it,
        // so the rect test lets a press be called off by dragging away.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_use)
            m_use();
    }

private:
    QelColorCompute::Shade m_shade;
    std::function<void()> m_use;
};

// "Pay now" in the text colour on the opaque colour.
class ContrastSample final : public QWidget
{
public:
    ContrastSample(const QColor &background, const QColor &text)
        : m_background(background)
        , m_text(text)
    {
        setObjectName(QStringLiteral("color.contrastSample"));
        const QFont font = DesignSystem::CraftelFont::system(13, QFont::DemiBold);
        // The width is that of the text plus 22 on either side, and 1 more for the fraction that
        // int() drops: a text 50.6 wide gives 50 + 44 + 1 = 95. The font has to be the one
        // paintEvent() uses, or the measure does not fit the drawn text.
        setFixedSize(int(QFontMetricsF(font).horizontalAdvance(tr("Pay now"))) + 44 + 1, 44);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_background);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        painter.setFont(DesignSystem::CraftelFont::system(13, QFont::DemiBold));
        painter.setPen(m_text);
        painter.drawText(rect(), Qt::AlignCenter, tr("Pay now"));
    }

private:
    QColor m_background;
    QColor m_text;
};

// The rounded fill behind the contrast block.
class ContrastCard final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(CraftelColor::insetFill.resolve());
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

// The dynamic colour is resolved to a fixed value here, when the label is made. HexArgb carries
// its alpha into the style sheet, which the plain colour name would drop. The label has no parent
// until a layout takes it.
QLabel *label(const QString &text, const QFont &font, const DesignSystem::CraftelDynamicColor &color)
{
    auto *shown = new QLabel(text);
    shown->setFont(font);
    shown->setStyleSheet(QStringLiteral("color: %1;").arg(color.resolve().name(QColor::HexArgb)));
    return shown;
}

} // namespace

// Rounds to one decimal for reading only. A ratio of 4.48 is shown as 4.5 : 1 but does not meet
// the 4.5 of AA TEXT, so badges() has to be given the ratio itself and not a rounded one.
QString QelColorConverterView::ratioText(double ratio)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f : 1", ratio);
    return QString::fromLatin1(buffer);
}

// Only the exact six-digit forms with capital letters are named; any other spelling comes back as
// it is.
QString QelColorConverterView::textColorName(const QString &textHex)
{
    if (textHex == u"#FFFFFF")
        return QStringLiteral("White");
    if (textHex == u"#000000")
        return QStringLiteral("Black");
    return textHex;
}

// The thresholds are inclusive: a ratio of exactly 4.5 meets AA LARGE and AA TEXT and misses AAA.
// The order is part of the contract, as resultView() takes the badge at index 2 to be AAA.
QList<QelColorConverterView::Badge> QelColorConverterView::badges(double ratio)
{
    const auto badge = [ratio](const QString &name, double threshold) {
        const bool met = ratio >= threshold;
        return Badge{name + (met ? QStringLiteral(" \u2713") : QStringLiteral(" \u2717")), met};
    };
    return {badge(QStringLiteral("AA LARGE"), 3), badge(QStringLiteral("AA TEXT"), 4.5), badge(QStringLiteral("AAA"), 7)};
}

QelColorConverterView::QelColorConverterView(QelUtilityModel &utility, QWidget *parent)
    : QelTxQueryScreen(QStringLiteral("color"), utility, parent)
    , m_picker(new QelScreenColorPicker(this))
{
    m_field = monoField(QStringLiteral("#0A7AFF \u00b7 rgb(10 122 255) \u00b7 hsl(213 100% 52%) \u00b7 dodgerblue"),
                        QStringLiteral("color"), QStringLiteral("color.input"));
    connect(m_field, &QelQueryField::textEdited, this, [this](const QString &text) { useColor(text); });
    addControl(m_field, 1);
    m_pick = new QelBarIcon(QStringLiteral("colorize"), QStringLiteral("Pick a color on screen"), QStringLiteral("Pick"));
    m_pick->setObjectName(QStringLiteral("color.sample"));
    // The button is made in any case, so pickButton() is valid even where no screen picker is
    // available; there it is merely hidden.
    m_pick->setVisible(QelScreenColorPicker::isAvailable());
    connect(m_pick, &QelBarIcon::clicked, this, &QelColorConverterView::pickColor);
    addControl(m_pick);

    connect(m_picker, &QelScreenColorPicker::picked, this, [this](const QColor &color) {
        // The picked colour enters as hex text through the same path as typing. Its alpha is not
        // passed on.
        useColor(QelColorCompute::hex(QelCSSColor::channel(color.redF()), QelCSSColor::channel(color.greenF()),
                                      QelCSSColor::channel(color.blueF())));
    });

    // This field is not put among the controls at the top; resultView() places it in the contrast
    // section, and it stays out of sight while there is no result.
    m_textField = monoField(QStringLiteral("#FFFFFF"), QStringLiteral("color"), QStringLiteral("color.text"));
    m_textField->setFixedFieldWidth(180);
    m_textField->setText(utility.textConvert()->colorText());
    // In the constructor the bare name utility means the parameter, so the lambda goes through
    // this->utility() to reach the model later on.
    connect(m_textField, &QelQueryField::textEdited, this,
            [this](const QString &text) { this->utility().textConvert()->setColorText(text); });
    // Comes last because it writes into both fields and reads the text field's line edit.
    refresh();
}

// With a parent the field is deleted by that parent, and the QPointer is null if this has already
// happened, so only a detached field is deleted here.
QelColorConverterView::~QelColorConverterView()
{
    // Held apart while no result view shows it.
    if (m_textField && !m_textField->parent())
        delete m_textField;
}

// Does nothing when the model already holds this text, so a click on the shade that is the current
// input causes no change.
void QelColorConverterView::useColor(const QString &text)
{
    if (text != utility().input(tool))
        utility().setInput(tool, text);
}

// Returns nothing to the caller: the colour arrives through the picked signal connected in the
// constructor.
void QelColorConverterView::pickColor()
{
    m_picker->pick();
}

// Brings fields, status line and body in line with the model. Fields and status are updated on
// each call, the body only when the result or the diagnosis has changed.
void QelColorConverterView::refresh()
{
    const QString input = utility().input(tool);
    const QString textColor = utility().textConvert()->colorText();
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(input);
    auto result = QelColorCompute::compute(trimmed, textColor);
    // Three outcomes follow from here: a result, a diagnosis for a text that is no colour, or
    // neither for a blank input, which is not a fault and leads to the empty state.
    auto invalid = !result && !trimmed.isEmpty() ? std::optional(QelColorCompute::invalid(trimmed)) : std::nullopt;

    // Setting a line edit's text moves its cursor to the end, so a field that already shows the
    // model's text is left alone while the user types in it.
    if (m_field->text() != input)
        m_field->setText(input);
    if (m_textField->text() != textColor)
        m_textField->setText(textColor);
    m_field->setError(invalid.has_value());
    if (invalid)
        status()->setStatus(invalid->status, CraftelColor::danger,
                            invalid->column ? QStringList{QStringLiteral("Column %1").arg(*invalid->column)} : QStringList());
    else if (result)
        status()->setStatus(QStringLiteral("Valid color"), CraftelColor::success, {QStringLiteral("sRGB")});
    else
        status()->setStatus(QString(), CraftelColor::secondaryText);

    // The flag matters for the first call: with a blank input both values are empty, just like the
    // members, and without it the empty state would not be shown.
    if (m_shownOnce && result == m_result && invalid == m_invalid)
        return;
    m_shownOnce = true;
    m_result = std::move(result);
    m_invalid = std::move(invalid);
    // The text-colour field outlives the result view, and keeps its focus and cursor across it:
    // every colour typed into it gives a new result, and the rest of the typing goes on there.
    QLineEdit *textEdit = m_textField->lineEdit();
    // Focus and cursor are read before the field is detached, because a widget taken out of its
    // window loses the focus.
    const bool typing = textEdit->hasFocus();
    const int cursor = textEdit->cursorPosition();
    // Detached before showBody() puts the new body in place, so that the field cannot be deleted
    // as a child of the old one.
    m_textField->setParent(nullptr);
    QWidget *next;
    if (m_invalid)
        next = QelEmptyState::failure(m_invalid->title, m_invalid->detail, QStringLiteral("color"));
    else if (m_result)
        next = qelVerticalScroll(resultView(*m_result));
    else
        next = new QelEmptyState(QStringLiteral("color"), QStringLiteral("Type or paste a color"),
                                 HostPlatform::PlatformWords::adapt(
                                     QStringLiteral("Hex, rgb(), hsl(), oklch() or a CSS name. Converted on this Mac.")));
    showBody(next);
    // The field has a parent again only if resultView() has placed it; beside a failure or the
    // empty state there is nothing to focus. OtherFocusReason does not select the whole text as a
    // tab focus would, so the next key does not replace what was typed.
    if (typing && m_textField->parent()) {
        textEdit->setFocus(Qt::OtherFocusReason);
        textEdit->setCursorPosition(cursor);
    }
}

// Builds all of its widgets anew except m_textField, which it borrows. It may therefore be called
// only while the field is detached, and its view replaces the one before.
QWidget *QelColorConverterView::resultView(const QelColorCompute::Result &result)
{
    auto *view = new QWidget;
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setSpacing(20);
    top->addWidget(new Swatch(result.color), 0, Qt::AlignTop);
    QList<QelKV> rows;
    for (const auto &[key, value] : result.rows)
        rows.append(QelKV::row(key, value, key != u"Name"));
    auto *list = new QelKVList(rows, 90, false);
    list->setObjectName(QStringLiteral("color.rows"));
    top->addWidget(list, 1, Qt::AlignTop);
    column->addLayout(top);

    column->addWidget(new QelTxSection(QStringLiteral("Shades")));
    auto *shades = new QHBoxLayout;
    shades->setSpacing(8);
    for (const QelColorCompute::Shade &shade : result.shades) {
        // The click comes long after this loop has ended, so the lambda keeps its own copy of the
        // hex and no reference into result.
        const QString hex = shade.hex;
        shades->addWidget(new ShadeTile(shade, [this, hex] { useColor(hex); }), 1);
    }
    column->addLayout(shades);

    column->addWidget(new QelTxSection(QStringLiteral("Contrast")));
    auto *textRow = new QHBoxLayout;
    textRow->setSpacing(12);
    auto *textLabel = label(QStringLiteral("Text"), DesignSystem::CraftelFont::system(12.5), CraftelColor::mutedText);
    textLabel->setFixedWidth(90);
    textRow->addWidget(textLabel);
    textRow->addWidget(m_textField);
    textRow->addStretch(1);
    // Adding the row to the view's layout is what makes the view the parent of m_textField, the
    // sign refresh() looks for when it restores the focus.
    column->addLayout(textRow);
    column->addSpacing(10);

    auto *card = new ContrastCard;
    card->setObjectName(QStringLiteral("color.contrast"));
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(14, 14, 14, 14);
    cardRow->setSpacing(16);
    // The background is made opaque, while the text keeps its alpha and is blended over it when
    // drawn.
    cardRow->addWidget(new ContrastSample(qColor(result.color, false), qColor(result.text, true)));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *ratio = label(ratioText(result.ratio), DesignSystem::CraftelFont::system(17, QFont::Bold), CraftelColor::primaryText);
    ratio->setObjectName(QStringLiteral("color.ratio"));
    texts->addWidget(ratio);
    texts->addWidget(label(textColorName(result.textHex) + QStringLiteral(" on ")
                               + QelColorCompute::hex(result.color.red, result.color.green, result.color.blue),
                           DesignSystem::CraftelFont::system(12), CraftelColor::mutedText));
    cardRow->addLayout(texts);
    cardRow->addStretch(1);
    auto *badgeColumn = new QVBoxLayout;
    badgeColumn->setSpacing(4);
    const QList<Badge> all = badges(result.ratio);
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Missing AAA is shown in gray, missing one of the AA levels as a warning. A ratio of 3.5
        // gives ok, warn, gray; a ratio of 5 gives ok, ok, gray.
        const QelBadge::Kind failing = i == 2 ? QelBadge::Kind::gray : QelBadge::Kind::warn;
        auto *badge = new QelBadge(all[i].text, all[i].met ? QelBadge::Kind::ok : failing);
        badge->setObjectName(QStringLiteral("color.badge"));
        badgeColumn->addWidget(badge, 0, Qt::AlignRight);
    }
    cardRow->addLayout(badgeColumn);
    column->addWidget(card);
    column->addStretch(1);
    // Takes its text from the same outputText() that convertToolOutputText() uses for the colour
    // tool.
    column->addWidget(new QelTxPaneValue(QelColorCompute::outputText(result)));
    return view;
}

} // namespace DesktopWorkspace
