/*
 * Builds the colour panel and keeps its widgets in step with one CSSColorPicker, which holds all
 * of the colour state. The square and the two sliders send their input through pick, which changes
 * the picker, refreshes the widgets and then reports the value to the callback. The hex field only
 * updates the picker's draft until Return or the apply button calls applyHex, which reports only
 * when the text parses. refresh is the one path from the picker back to the widgets, and it
 * silences the sliders so that writing to them does not count as a user's change.
 */
#include "WorkspaceFeature/Paste/CSSColorPreview.h"

#include "WorkspaceFeature/Paste/PasteRoundedFill.h"
#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"
#include "WorkspaceFeature/Paste/PasteToneColor.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace WorkspaceFeature {

namespace {

// QSlider works in whole numbers, so the 0 to 1 range is spread over this many steps: position
// 2500 stands for 0.25, and the finest change is 0.0001. The connections divide by it and refresh
// multiplies by it, so both must use the same constant.
constexpr int sliderSteps = 10'000;

QColor pureHue(double hue)
{
    // Scaling keeps the hue just short of a full turn: 1.0 becomes about 0.999997, while 0 stays
    // 0. Saturation and value are fixed at 1, so grey or black in the picker still leaves a vivid
    // hue here.
    return QColor::fromHsvF(float(std::clamp(hue, 0.0, 1.0) * 359.999 / 360.0), 1, 1);
}

QColor shown(const CSSColorValue &color)
{
    return QColor(color.red, color.green, color.blue, color.alpha);
}

QLabel *rowLabel(const QString &text, int width, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFixedWidth(width);
    paintTextWith(label, CraftelColor::tertiaryText);
    return label;
}

QSlider *unitSlider(const QString &name, QWidget *parent)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(0, sliderSteps);
    slider->setAccessibleName(name);
    return slider;
}

void tint(QSlider *slider, const QColor &color)
{
    // The palette is copied, changed in one role and set back, so the slider's other colours stay
    // as they were.
    QPalette palette = slider->palette();
    palette.setColor(QPalette::Highlight, color);
    slider->setPalette(palette);
}

} // namespace

// Saturation across, brightness up, over the pure hue; pressing or dragging anywhere picks.
class CSSColorPreview::Square : public QWidget
{
public:
    Square(CSSColorPreview &panel, QWidget *parent)
        : QWidget(parent), m_panel(panel)
    {
        setObjectName(u"paste.colorPreview.square"_s);
        setAccessibleName(u"Saturation and brightness"_s);
        setFixedHeight(160);
        setMinimumWidth(60);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::CrossCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The picker is read at paint time and nothing is cached here, so a change shows as soon
        // as refresh asks for an update.
        const CSSColorPicker &picker = m_panel.m_picker;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = rect();
        QPainterPath clip;
        clip.addRoundedRect(bounds, 12, 12);
        painter.setClipPath(clip);
        // Three layers make the HSB plane, and their order matters: the hue, then white fading out
        // to the right, then black growing towards the bottom. For pure red at saturation 0.5 and
        // brightness 0.5, half white gives about (255, 128, 128), and half black over that gives
        // about (128, 64, 64).
        painter.fillRect(bounds, pureHue(picker.hue()));
        QLinearGradient across(bounds.topLeft(), bounds.topRight());
        across.setColorAt(0, Qt::white);
        across.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(bounds, across);
        QLinearGradient down(bounds.topLeft(), bounds.bottomLeft());
        down.setColorAt(0, QColor(0, 0, 0, 0));
        down.setColorAt(1, Qt::black);
        painter.fillRect(bounds, down);
        // The marker's travel is shortened by its own size of 12, so its rectangle stays inside
        // the square. At width 212 and saturation 0.5 its left edge is at 100 and its centre at
        // 106. std::max holds the travel at 0 when the square is smaller than the marker.
        const QRectF marker(std::max(0.0, bounds.width() - 12) * picker.saturation(),
                            std::max(0.0, bounds.height() - 12) * (1 - picker.brightness()), 12, 12);
        painter.setBrush(Qt::NoBrush);
        // The dark ring is twice as wide as the white one drawn over it on the same ellipse, so a
        // dark rim shows on both sides and the marker stands out on pale colours too.
        painter.setPen(QPen(QColor(0, 0, 0, 153), 4));
        painter.drawEllipse(marker);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawEllipse(marker);
    }
    void mousePressEvent(QMouseEvent *event) override { pickAt(event->position()); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // The widget that took the press keeps getting moves after the pointer leaves it, so a
        // drag can deliver points outside the square. pickInSquare clamps them to the nearest
        // edge.
        if (event->buttons() & Qt::LeftButton)
            pickAt(event->position());
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            // The direction is captured by value as a bool. Returning here leaves the event
            // accepted, while other keys go to the base class, which ignores them so that a parent
            // can take them.
            m_panel.pick([up = event->key() == Qt::Key_Up](CSSColorPicker &picker) { picker.adjustBrightness(up); });
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    void pickAt(const QPointF &at)
    {
        // The event position and width() and height() are in the same widget coordinates, so no
        // mapping is needed. The reference captures are sound only because pick runs the function
        // before it returns.
        m_panel.pick([&](CSSColorPicker &picker) { picker.pickInSquare(at.x(), at.y(), width(), height()); });
    }

    CSSColorPreview &m_panel;
};

// The colour over a checkerboard, so that its opacity shows.
class CSSColorPreview::Swatch : public QWidget
{
public:
    Swatch(const CSSColorPreview &panel, QWidget *parent)
        : QWidget(parent), m_panel(panel)
    {
        setObjectName(u"paste.colorPreview.swatch"_s);
        setFixedSize(140, 160);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = rect();
        QPainterPath shape;
        shape.addRoundedRect(bounds, 12, 12);
        // The clip must cover the checkerboard and the colour but not the border, so save and
        // restore bracket just those two fills. The checkerboard goes first, since a translucent
        // colour has to blend over it.
        painter.save();
        painter.setClipPath(shape);
        drawCheckerboard(painter, bounds.size());
        painter.fillRect(bounds, shown(m_panel.m_picker.value()));
        painter.restore();
        painter.setPen(QPen(pasteInk.withOpacity(0.2), 1));
        painter.setBrush(Qt::NoBrush);
        // A stroke 1 wide is centred on its path, so moving the path in by 0.5 keeps it within the
        // widget. The radius shrinks by the same 0.5, from 12 to 11.5, to follow the filled
        // corner.
        painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), 11.5, 11.5);
    }

private:
    const CSSColorPreview &m_panel;
};

CSSColorPreview::CSSColorPreview(const CSSColorValue &initial, OnChange onChange, QWidget *parent)
    : QWidget(parent)
    , m_picker(initial)
    , m_onChange(std::move(onChange))
{
    setObjectName(u"paste.colorPreview"_s);
    setFont(CraftelFont::system(12));
    paintTextWith(this, CraftelColor::primaryText);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(14, 14, 14, 14);
    stack->setSpacing(16);

    auto *picker = new QHBoxLayout;
    picker->setSpacing(16);
    // Both children hold a reference to this panel and read its picker, so they depend on the
    // panel that is also their parent.
    m_square = new Square(*this, this);
    m_swatch = new Swatch(*this, this);
    picker->addWidget(m_square, 1, Qt::AlignVCenter);
    picker->addWidget(m_swatch, 0, Qt::AlignVCenter);
    stack->addLayout(picker);

    auto *hueRow = new QHBoxLayout;
    hueRow->setSpacing(12);
    hueRow->addWidget(new QLabel(u"Hue"_s, this));
    hueRow->itemAt(0)->widget()->setFixedWidth(52);
    m_hue = unitSlider(u"Hue"_s, this);
    m_hue->setObjectName(u"paste.colorPreview.hue"_s);
    hueRow->addWidget(m_hue, 1);
    stack->addLayout(hueRow);
    // This fires for setValue as well as for the user's moves, which is why refresh has to block
    // the slider's signals.
    connect(m_hue, &QSlider::valueChanged, this, [this](int position) {
        pick([position](CSSColorPicker &p) { p.setHue(double(position) / sliderSteps); });
    });

    auto *opacityRow = new QHBoxLayout;
    opacityRow->setSpacing(12);
    opacityRow->addWidget(new QLabel(u"Opacity"_s, this));
    opacityRow->itemAt(0)->widget()->setFixedWidth(52);
    m_opacity = unitSlider(u"Opacity"_s, this);
    m_opacity->setObjectName(u"paste.colorPreview.opacity"_s);
    opacityRow->addWidget(m_opacity, 1);
    m_opacityText = new QLabel(this);
    m_opacityText->setObjectName(u"paste.colorPreview.opacityText"_s);
    m_opacityText->setFont(CraftelFont::monospaced(12));
    m_opacityText->setFixedWidth(38);
    m_opacityText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    opacityRow->addWidget(m_opacityText);
    stack->addLayout(opacityRow);
    connect(m_opacity, &QSlider::valueChanged, this, [this](int position) {
        pick([position](CSSColorPicker &p) { p.setOpacity(double(position) / sliderSteps); });
    });

    // The box under the value rows: the card's ink, faintly.
    auto *box = new PasteRoundedFill(PasteRoundedFill::Fill{pasteInk, 0.05}, 10, this);
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Adds one labelled row with a copy button. The content and the optional trailing widget are
    // created without a parent and get the row as theirs here. The text to copy is passed as a
    // function, so it need not be fixed while the panel is being built.
    auto valueRow = [&](const QString &label, QWidget *content, QWidget *trailing, const QString &help,
                        std::function<QString()> copied) {
        auto *row = new QWidget(box);
        row->setObjectName(u"paste.colorPreview.row."_s + label.toLower());
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(10, 10, 10, 10);
        line->setSpacing(12);
        line->addWidget(rowLabel(label, 40, row));
        content->setParent(row);
        line->addWidget(content, 1);
        if (trailing) {
            trailing->setParent(row);
            line->addWidget(trailing);
        }
        line->addWidget(new PasteRowCopyButton(help, std::move(copied), row));
        PasteCopyHover::install(row);
        rows->addWidget(row);
    };

    m_hex = new QLineEdit;
    m_hex->setObjectName(u"paste.colorPreview.hex"_s);
    m_hex->setFrame(false);
    m_hex->setPlaceholderText(u"#RRGGBB"_s);
    m_hex->setFont(CraftelFont::monospaced(14));
    m_hex->setAccessibleName(u"Hex color"_s);
    m_hex->setStyleSheet(u"background: transparent;"_s);
    // textEdited is emitted for the user's edits but not for setText, so refresh can write to the
    // field without changing the draft again.
    connect(m_hex, &QLineEdit::textEdited, this, [this](const QString &text) { m_picker.setDraft(text); });
    connect(m_hex, &QLineEdit::returnPressed, this, &CSSColorPreview::applyHex);
    auto *apply = new QToolButton;
    apply->setObjectName(u"paste.colorPreview.apply"_s);
    apply->setAutoRaise(true);
    apply->setFixedSize(22, 22);
    apply->setIcon(DesignSystem::LibraryIcon(u"checkmark"_s, 12).icon());
    apply->setToolTip(u"Apply hex color"_s);
    apply->setAccessibleName(u"Apply hex color"_s);
    connect(apply, &QToolButton::clicked, this, &CSSColorPreview::applyHex);
    valueRow(u"HEX"_s, m_hex, apply, u"Copy HEX"_s, [this] { return m_picker.value().hexText(); });

    // The label is taken as a reference to a member pointer, so this call also fills in m_rgb or
    // m_hsl. The copy function keeps the label's pointer and reads its text when called, which
    // gives what refresh last wrote.
    auto textRow = [&](const QString &label, QLabel *&text) {
        text = new QLabel;
        text->setObjectName(u"paste.colorPreview."_s + label.toLower());
        text->setFont(CraftelFont::monospaced(12));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QLabel *shownText = text;
        valueRow(label, text, nullptr, u"Copy "_s + label, [shownText] { return shownText->text(); });
    };
    textRow(u"RGB"_s, m_rgb);
    textRow(u"HSL"_s, m_hsl);
    stack->addWidget(box);

    m_message = new QLabel(u"Use 3, 4, 6, or 8 hex digits, with or without #."_s, this);
    m_message->setObjectName(u"paste.colorPreview.message"_s);
    m_message->setFont(CraftelFont::system(12));
    paintTextWith(m_message, CraftelColor::warning);
    stack->addWidget(m_message);

    // The sliders' palettes hold plain colours that were set once, so an appearance change has to
    // run refresh to tint them again.
    connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this,
            &CSSColorPreview::refresh);
    // This comes last because refresh uses each of the member widgets without a null check.
    refresh();
}

void CSSColorPreview::drawCheckerboard(QPainter &painter, const QSizeF &size)
{
    const QColor grey = QColor::fromRgbF(0.7f, 0.7f, 0.7f);
    // The bounds are inclusive so that a partly covered last row or column is still painted: at
    // width 145, column 14 fills 140 to 150. Squares can therefore reach beyond `size`, and a
    // caller that needs a sharp edge sets a clip first, as the swatch does.
    for (int i = 0; i <= int(size.height() / 10); ++i)
        for (int j = 0; j <= int(size.width() / 10); ++j)
            painter.fillRect(QRectF(10 * j, 10 * i, 10, 10), (i + j) % 2 ? QColor(Qt::white) : grey);
}

void CSSColorPreview::applyHex()
{
    m_picker.setDraft(m_hex->text());
    const bool applied = m_picker.applyHex();
    // Runs on failure too. The picker has kept the rejected text, so the field stays as typed and
    // the message appears; on success the field takes the text that hexText gives.
    refresh();
    if (applied && m_onChange)
        m_onChange(m_picker.value());
}

void CSSColorPreview::pick(const std::function<void(CSSColorPicker &)> &change)
{
    // The order matters: the widgets already show the new colour when the callback runs. The
    // callback is called after each pick, even if clamping left the colour as it was.
    change(m_picker);
    refresh();
    if (m_onChange)
        m_onChange(m_picker.value());
}

void CSSColorPreview::refresh()
{
    const CSSColorValue &value = m_picker.value();
    {
        // Without the blockers setValue would emit valueChanged and so call pick, which would
        // refresh again, notify the owner and write a rounded number back. A hue of 1/3 goes to
        // position 3333 and would return as 0.3333. The scope ends the blocking right after the
        // two calls.
        const QSignalBlocker hue(m_hue);
        const QSignalBlocker opacity(m_opacity);
        m_hue->setValue(int(std::lround(m_picker.hue() * sliderSteps)));
        m_opacity->setValue(int(std::lround(m_picker.opacity() * sliderSteps)));
    }
    tint(m_hue, pureHue(m_picker.hue()));
    tint(m_opacity, CraftelColor::accent);
    m_opacityText->setText(m_picker.opacityText());
    // setText moves the cursor to the end and clears the undo history, so it is skipped when the
    // text already matches.
    if (m_hex->text() != m_picker.draft())
        m_hex->setText(m_picker.draft());
    // These come from the last accepted colour, so they do not follow hex text that is still being
    // typed.
    m_rgb->setText(value.rgbText());
    m_hsl->setText(value.hslText());
    m_message->setVisible(m_picker.invalidHex());
    m_square->setAccessibleDescription(m_picker.squareDescription());
    m_swatch->setAccessibleName(u"Selected color "_s + value.hexText());
    m_square->update();
    m_swatch->update();
}

} // namespace WorkspaceFeature
