/*
 * Builds the Help page: a header, a two-column grid of numbered cards and a table of shortcuts.
 * Small painted widgets and builder functions make the previews, cards() pairs each preview
 * builder with its text, and stepCard() turns one such entry into a widget. The constructor lays
 * out the page and fills the grid through refreshGuide(), which runs again when the page is shown
 * or the local model's availability changes. That method rebuilds the cards only if the Ask AI
 * text or the Quick Paste shortcut differs from what was last built.
 */
#include "DesktopWorkspace/Settings/HelpView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/CraftelSectionLabel.h"
#include "DesignSystem/CraftelSurface.h"
#include "DesignSystem/LibraryIconView.h"
#include "Engines/AI/QelAskAI.h"
#include "ScreenKit/QelHoverBackground.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelTextColor.h"
#include "ScreenKit/QelThinkingDots.h"
#include "DesktopWorkspace/Settings/SettingsControls.h"
#include "HostPlatform/LocalModel/LocalModel.h"
#include "HostPlatform/PlatformWords.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelDynamicColor;
using DesignSystem::CraftelFont;
using DesignSystem::LibraryIcon;
using HostPlatform::PlatformWords;

namespace {

// A widget that paints a rounded fill, with an optional inner border, behind its children.
class Box : public QWidget
{
public:
    Box(CraftelDynamicColor fill, qreal radius, std::optional<CraftelDynamicColor> border = std::nullopt,
        QWidget *parent = nullptr)
        : QWidget(parent)
        , m_fill(fill)
        , m_radius(radius)
        , m_border(border)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without a border the pen is switched off altogether; otherwise QPainter's default pen
        // would outline the shape in black.
        painter.setPen(m_border ? QPen(QColor(*m_border), 1) : Qt::NoPen);
        painter.setBrush(QColor(m_fill));
        // A 1-wide stroke is centred on its path, so the path is inset by half. For a chip 24 high
        // it runs from 0.5 to 23.5 and the stroke fills 0 to 24, with nothing cut at the widget's
        // edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    CraftelDynamicColor m_fill;
    qreal m_radius;
    std::optional<CraftelDynamicColor> m_border;
};

// A flat card: the surface with the hairline elevation's border and no shadow.
class Surface : public QWidget
{
public:
    Surface(CraftelDynamicColor fill, qreal radius, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_surface{fill, radius, DesignSystem::CraftelElevation::hairline}
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_surface.paint(painter, QRectF(rect()));
    }

private:
    DesignSystem::CraftelSurface m_surface;
};

QLabel *text(const QString &value, const QFont &font, CraftelDynamicColor color, QWidget *parent = nullptr)
{
    return qelTextLabel(value, font, color, parent);
}

// `accent` colours the icon's accent parts and `foreground` the rest. The widget has no parent
// until the caller adds it to a layout that is installed on one.
QWidget *icon(const QString &name, qreal size, CraftelDynamicColor foreground,
              CraftelDynamicColor accent = CraftelColor::accent)
{
    auto *view = new DesignSystem::LibraryIconView(LibraryIcon(name, size, accent));
    view->setForeground(foreground);
    return view;
}

// Installs the layout on `host`, which must not have one yet, and returns it so that a caller can
// add a widget in the same expression. The default margins are zero, not the style's own.
QHBoxLayout *row(QWidget *host, int spacing, const QMargins &margins = {})
{
    auto *layout = new QHBoxLayout(host);
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    return layout;
}

// Chips joined by arrows: "Paste → Detect → ↩ Open tool".
QWidget *flow(const QStringList &labels)
{
    auto *host = new QWidget;
    QHBoxLayout *layout = row(host, 6);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        // An arrow goes before each chip but the first, so three labels give three chips and two
        // arrows.
        if (i > 0)
            layout->addWidget(icon(QStringLiteral("arrow-right"), 12, CraftelColor::captionText));
        auto *chip = new Box(CraftelColor::surface, 6, CraftelColor::panelStroke);
        chip->setFixedHeight(24);
        row(chip, 0, {8, 0, 8, 0})->addWidget(text(labels.at(i), CraftelFont::system(12), CraftelColor::secondaryText));
        layout->addWidget(chip);
    }
    return host;
}

QWidget *sidebarRow(const QString &iconName, const QString &tool, const QString &shortcut,
                    std::optional<CraftelDynamicColor> fill)
{
    // Without a fill the host is a bare QWidget, which leaves the preview's background showing
    // behind the row.
    auto *host = fill ? static_cast<QWidget *>(new Box(*fill, 6)) : new QWidget;
    host->setFixedHeight(26);
    QHBoxLayout *layout = row(host, 8, {8, 0, 8, 0});
    layout->addWidget(icon(iconName, 16, CraftelColor::secondaryText));
    layout->addWidget(text(tool, CraftelFont::system(12.5), CraftelColor::primaryText));
    layout->addStretch(1);
    // A tool without a shortcut still gets a label, an empty one, and the key text is not sent
    // through keyCaps().
    layout->addWidget(text(shortcut.isEmpty() ? QString() : PlatformWords::keyCaps(shortcut), CraftelFont::caption(),
                           CraftelColor::captionText));
    return host;
}

QWidget *keyRow(const QString &title, const QString &caps)
{
    auto *host = new Surface(CraftelColor::surface, 8);
    host->setFixedHeight(32);
    QHBoxLayout *layout = row(host, 6, {10, 0, 10, 0});
    layout->addWidget(text(title, CraftelFont::system(12.5), CraftelColor::primaryText));
    layout->addStretch(1);
    layout->addWidget(new QuillboxKeyCap(caps));
    return host;
}

// With no alignment each item is stretched to the full width of the column. Qt::AlignHCenter
// instead keeps an item at its preferred width and centres it. The items become children of the
// returned widget.
QWidget *stack(const QList<QWidget *> &items, int spacing, Qt::Alignment alignment = {})
{
    auto *host = new QWidget;
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *item : items)
        layout->addWidget(item, 0, alignment);
    return host;
}

// Only the first row gets a fill, which sets it off as the selected tool; the last one has no
// shortcut.
QWidget *sidebarPreview()
{
    return stack({sidebarRow(QStringLiteral("json"), QStringLiteral("JSON Formatter"), u"⌃⌥1"_qs,
                              CraftelColor::activeFill),
                   sidebarRow(QStringLiteral("curl"), QStringLiteral("curl Converter"), u"⌃⌥2"_qs, std::nullopt),
                   sidebarRow(QStringLiteral("jwt"), QStringLiteral("JWT Decoder"), QString(), std::nullopt)},
                  2);
}

QWidget *pastePreview()
{
    auto *box = new Surface(CraftelColor::surface, 16);
    box->setFixedHeight(40);
    QHBoxLayout *layout = row(box, 8, {10, 0, 10, 0});
    layout->addWidget(text(QStringLiteral(R"({"order": 42})"), CraftelFont::monospaced(12), CraftelColor::primaryText));
    layout->addStretch(1);
    auto *pill = new Box(CraftelColor::accent, 7);
    pill->setFixedHeight(24);
    QHBoxLayout *pillLayout = row(pill, 5, {8, 0, 8, 0});
    pillLayout->addWidget(text(QStringLiteral("Open JSON Formatter"), CraftelFont::system(11.5, QFont::DemiBold),
                               CraftelColor::accentOn));
    // The pill is filled with the accent colour, so the arrow's accent parts are switched to
    // `accentOn` too; with the default they would vanish into the fill.
    pillLayout->addWidget(icon(QStringLiteral("arrow-right"), 12, CraftelColor::accentOn, CraftelColor::accentOn));
    layout->addWidget(pill);
    const QString open = PlatformWords::keyCaps(u"↩") + QStringLiteral(" Open tool");
    return stack({box, flow({QStringLiteral("Paste"), QStringLiteral("Detect"), open})}, 8, Qt::AlignHCenter);
}

QWidget *resultPreview()
{
    auto *modes = new QWidget;
    QHBoxLayout *modesLayout = row(modes, 6);
    auto *segmented = new QelSegmented(QStringList{QStringLiteral("Code"), QStringLiteral("Tree"), QStringLiteral("Table")},
                                       0, QelSegmented::Style::regular, [](int) {});
    // The control is a real one with an empty callback. The mouse attribute stops clicks and the
    // focus policy keeps the widget itself out of the Tab order, which the attribute alone would
    // not do.
    segmented->setAttribute(Qt::WA_TransparentForMouseEvents);
    segmented->setFocusPolicy(Qt::NoFocus);
    modesLayout->addWidget(segmented);
    modesLayout->addStretch(1);
    for (const QString &name : {QStringLiteral("sort"), QStringLiteral("collapse")}) {
        QWidget *glyph = icon(name, 18, CraftelColor::secondaryText);
        glyph->setFixedSize(30, 28);
        modesLayout->addWidget(glyph);
    }
    auto *status = new QWidget;
    QHBoxLayout *statusLayout = row(status, 6);
    statusLayout->addWidget(icon(QStringLiteral("valid"), 13, CraftelColor::success));
    statusLayout->addWidget(text(QStringLiteral("Valid · 8 keys · 412 B"), CraftelFont::caption(), CraftelColor::tertiaryText));
    statusLayout->addStretch(1);
    return stack({modes, status}, 8);
}

// Lines of text of different lengths.
class Bars : public QWidget
{
public:
    // Four bars of 7 and three gaps of 4 make a height of 40, matching the steps in paintEvent().
    Bars() { setFixedHeight(4 * 7 + 3 * 4); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(CraftelColor::chipFill));
        qreal y = 0;
        // Each factor is a share of the current width, so the bars grow with the pane: at a width
        // of 200 they are 180, 140, 160 and 100 long.
        for (qreal factor : {0.9, 0.7, 0.8, 0.5}) {
            painter.drawRoundedRect(QRectF(0, y, width() * factor, 7), 3.5, 3.5);
            // One bar of 7 and one gap of 4.
            y += 11;
        }
    }
};

QWidget *focusPreview()
{
    auto *host = new QWidget;
    QHBoxLayout *layout = row(host, 8);
    auto *toggle = new Box(CraftelColor::accentSoft, 6);
    toggle->setFixedSize(30, 28);
    row(toggle, 0)->addWidget(icon(QStringLiteral("hide-input"), 18, CraftelColor::accentInk), 0, Qt::AlignCenter);
    layout->addWidget(toggle);
    auto *pane = new Surface(CraftelColor::surface, 8);
    row(pane, 0, {10, 10, 10, 10})->addWidget(new Bars);
    // The stretch gives the pane all the width that the fixed toggle leaves, which is what the
    // bars scale to.
    layout->addWidget(pane, 1);
    return host;
}

// A sent message: rounded but for its bottom-right corner.
class Bubble : public QWidget
{
public:
    Bubble()
    {
        row(this, 0, {10, 6, 10, 6})
            ->addWidget(text(QStringLiteral("Is the total correct?"), CraftelFont::system(12), CraftelColor::primaryText));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        QPainterPath path;
        // Starts where the last arc ends, 12 in from the left on the top edge, so that closing the
        // path adds no visible line.
        path.moveTo(r.left() + 12, r.top());
        // Qt measures angles counterclockwise from three o'clock, so a sweep of -90 runs
        // clockwise. Each arcTo() first draws a straight line from the current point to the start
        // of its arc, and these lines form the bubble's sides.
        path.arcTo(QRectF(r.right() - 24, r.top(), 24, 24), 90, -90);
        // A box of 8 gives this corner a radius of 4, against 12 for the boxes of 24 at the other
        // three.
        path.arcTo(QRectF(r.right() - 8, r.bottom() - 8, 8, 8), 0, -90);
        path.arcTo(QRectF(r.left(), r.bottom() - 24, 24, 24), 270, -90);
        path.arcTo(QRectF(r.left(), r.top(), 24, 24), 180, -90);
        path.closeSubpath();
        painter.fillPath(path, QColor(CraftelColor::chipFill));
    }
};

QWidget *askAIPreview()
{
    auto *question = new QWidget;
    QHBoxLayout *questionLayout = row(question, 6);
    // The stretch comes first here and last in the answer's row, so the question sits at the right
    // and the answer at the left.
    questionLayout->addStretch(1);
    questionLayout->addWidget(new Bubble);
    auto *answer = new QWidget;
    QHBoxLayout *answerLayout = row(answer, 8);
    answerLayout->addWidget(icon(QStringLiteral("ask-ai"), 16, CraftelColor::primaryText));
    answerLayout->addWidget(text(QStringLiteral("Thinking"), CraftelFont::caption(), CraftelColor::captionText));
    answerLayout->addWidget(new QelThinkingDots);
    answerLayout->addStretch(1);
    return stack({question, answer}, 8);
}

QWidget *settingsPreview()
{
    return stack({keyRow(QStringLiteral("Settings"), u"⌘,"_qs),
                  flow({QStringLiteral("Help"), QStringLiteral("Settings"), QStringLiteral("Home")})},
                 6, Qt::AlignHCenter);
}

// With no shortcut the key cap reads "Off" and the middle chip falls back to the word "Shortcut",
// so the flow keeps its three steps.
QWidget *quickPastePreview(const std::optional<QString> &shortcut)
{
    return stack({keyRow(QStringLiteral("Inspect what you copied"), shortcut.value_or(QStringLiteral("Off"))),
                  flow({QStringLiteral("Copy"), shortcut.value_or(QStringLiteral("Shortcut")), QStringLiteral("Inspect")})},
                 6, Qt::AlignHCenter);
}

struct Card
{
    // Becomes the last part of the card's object name, from which cardIds() reads it back. It must
    // not contain a dot, or only the part after the dot would return.
    QString id;
    QString title;
    QString text;
    // A builder instead of a widget: listing the cards creates nothing, and stepCard() calls it
    // once for the card it makes.
    std::function<QWidget *()> preview;
};

// The shortcut is inserted as given, without keyCaps(), because the provider already returns it in
// the form shown to the user.
QString quickPasteText(const std::optional<QString> &shortcut)
{
    if (!shortcut)
        return QStringLiteral("Quick Paste inspects what you copied in a small panel over any application. Its "
                              "shortcut is off; choose one in Settings → General → Inspect what you copied.");
    return QStringLiteral("Press %1 in any application to inspect what you copied in a small panel, without "
                          "switching windows. Change the shortcut in Settings → General → Inspect what you copied.")
        .arg(*shortcut);
}

// The Ask AI card's text: what the AI button does, or, where no model is set up, that it waits
// for one and where it is set up. None where Ask AI is not offered.
std::optional<QString> askAICardText()
{
    // The set-up sentence is asked for only when Ask AI is not enabled. If neither applies, the
    // empty result makes cards() leave the card out.
    if (askAIEnabled())
        return PlatformWords::adapt(QStringLiteral("The AI button opens a side panel that sees the open tool's input. "
                                                   "Fix with AI repairs invalid input. Everything runs on your Mac."));
    if (askAISetUpSentence())
        return PlatformWords::adapt(QStringLiteral(
            "Ask AI needs a local model: set one up in Settings → General → Local model. Until then the AI button "
            "and Quick Paste say so, and Fix syntax repairs invalid input by its rules alone. Everything runs on your Mac."));
    return std::nullopt;
}

// The guide's cards in order; the Quick Paste card only where the application has Quick Paste.
QList<Card> cards(const std::optional<QString> &askAI, const HelpView::ShortcutText &quickPaste)
{
    const auto caps = [](QStringView keys) { return PlatformWords::keyCaps(keys); };
    // Passing both key texts to one arg() call replaces the markers in a single pass, so a "%" in
    // the first cannot be taken for a marker. In "%2–3" the dash ends the marker, and the text
    // shows the first favorite's keys followed by "–3".
    QList<Card> list{
        {QStringLiteral("tools"), QStringLiteral("Choose a tool"),
         QStringLiteral("Tools are grouped in the sidebar by what they work on. %1 searches them all; %2–3 opens your "
                        "favorites. Each tool keeps its draft while you work elsewhere.")
             .arg(caps(u"⌘K"), caps(u"⌃⌥1")),
         sidebarPreview},
        {QStringLiteral("paste"), QStringLiteral("Paste or open a file"),
         QStringLiteral("Paste on Home and Quillbox detects the format; press Return to open the matching tool. %1 "
                        "opens a file, or drop one on the window.")
             .arg(caps(u"⌘O")),
         pastePreview},
    };
    // This tests whether a provider was given, not whether a shortcut is set. While the shortcut
    // is off the card stays, and its text says where to choose one.
    if (quickPaste) {
        // Read once for this card, so its text and its picture agree.
        const std::optional<QString> shortcut = quickPaste();
        // The preview runs after this function has returned, so the lambda holds its own copy of
        // the shortcut.
        list.append({QStringLiteral("quickPaste"), QStringLiteral("Quick Paste"), quickPasteText(shortcut),
                     [shortcut] { return quickPastePreview(shortcut); }});
    }
    list.append(QList<Card>{
        {QStringLiteral("result"), QStringLiteral("Read the result"),
         QStringLiteral("Switch between code, tree and table. Format options sit next to the modes; the status bar "
                        "shows validity, counts and size."),
         resultPreview},
        {QStringLiteral("focus"), QStringLiteral("Focus on the output"),
         QStringLiteral("Hide input gives the output the full width; each tool remembers it. Loading a sample shows "
                        "the input again."),
         focusPreview},
    });
    // The text comes from the caller, so what refreshGuide() compares is exactly what the card
    // shows.
    if (askAI)
        list.append({QStringLiteral("askAI"), QStringLiteral("Ask AI"), *askAI, askAIPreview});
    // Settings comes last, and its number depends on the optional cards: 5 with neither, 6 with
    // one of them, 7 with both.
    list.append({QStringLiteral("settings"), QStringLiteral("Settings and going back"),
                 QStringLiteral("Settings holds appearance, shortcuts and AI. Esc and Back return to the previous page; "
                                "%1 goes Home and %2 copies the output.")
                     .arg(caps(u"⌘N"), caps(u"⇧⌘C")),
                 settingsPreview});
    return list;
}

// The number in a tinted circle.
class NumberBadge : public QWidget
{
public:
    explicit NumberBadge(int number)
        : m_number(number)
    {
        setFixedSize(20, 20);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(CraftelColor::accentSoft));
        painter.drawEllipse(QRectF(rect()));
        painter.setFont(CraftelFont::system(11, QFont::Bold));
        // The pen is set only now; set earlier, it would also have outlined the circle.
        painter.setPen(QColor(CraftelColor::accentInk));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
};

// `number` is the card's position counted from 1. The caller takes ownership by adding the
// returned card to a layout.
QWidget *stepCard(const Card &card, int number)
{
    auto *host = new Surface(CraftelColor::surface, 12);
    host->setObjectName(QStringLiteral("help.card.") + card.id);
    // The number fills %1 on its own, leaving %2 and %3 as the lowest markers for the call with
    // two texts. The second card reads "2 Paste or open a file. " followed by its body.
    host->setAccessibleName(QStringLiteral("%1 %2. %3").arg(number).arg(card.title, card.text));
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    auto *previewBox = new Box(CraftelColor::surfaceSubtle, 10);
    previewBox->setMinimumHeight(130);
    auto *previewLayout = new QVBoxLayout(previewBox);
    previewLayout->setContentsMargins(14, 14, 14, 14);
    // The stretches above and below centre a preview that is lower than the box's minimum height;
    // a taller one makes the box grow.
    previewLayout->addStretch(1);
    previewLayout->addWidget(card.preview());
    previewLayout->addStretch(1);
    // Pictures, not controls: nothing in them reacts or is read out.
    previewBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(previewBox);

    auto *heading = new QWidget;
    QHBoxLayout *headingLayout = row(heading, 8);
    headingLayout->addWidget(new NumberBadge(number));
    // The title takes the spare width, so the badge stays at the left edge beside it.
    headingLayout->addWidget(text(card.title, CraftelFont::system(13, QFont::DemiBold), CraftelColor::primaryText), 1);
    layout->addWidget(heading);
    // Wrapped onto as many lines as the column needs, never cut.
    QLabel *body = text(card.text, CraftelFont::system(12), CraftelColor::tertiaryText);
    body->setWordWrap(true);
    layout->addWidget(body);
    // Takes up the extra height when the neighbouring card in the same grid row is taller;
    // otherwise the preview and the text would be spread apart.
    layout->addStretch(1);
    return host;
}

// The header's Settings button: gear and title on the surface, lighter under the pointer.
class SettingsButton : public QAbstractButton
{
public:
    SettingsButton()
        : m_hover(new QelHoverBackground(this, CraftelColor::surface, CraftelColor::surfaceSubtle, 7))
    {
        setObjectName(QStringLiteral("help.openSettings"));
        setText(QStringLiteral("Settings"));
        setAccessibleName(QStringLiteral("Settings"));
        setFixedHeight(26);
        // Fixed in both directions, so the header's layout gives the button exactly the width that
        // sizeHint() works out.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // Left margin, gear, gap, title, one for rounding, right margin. A title 47.6 wide is cut
        // to 47 and then raised to 48, giving 89 in total. Inside this class text() is the
        // button's own title, not the label builder above.
        return {10 + 15 + 6 + int(QFontMetricsF(CraftelFont::system(12)).horizontalAdvance(text())) + 1 + 10, 26};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The background goes first, since it would otherwise cover the outline drawn after it.
        m_hover->paint(painter, QRectF(rect()));
        painter.setPen(QPen(CraftelColor::primaryText.withOpacity(0.1), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        LibraryIcon(QStringLiteral("gear"), 15).paint(painter, QRectF(10, (height() - 15) / 2.0, 15, 15),
                                                      CraftelColor::primaryText);
        painter.setFont(CraftelFont::system(12));
        painter.setPen(QColor(CraftelColor::primaryText));
        // 31 is the margin, gear and gap from sizeHint(), and 41 adds the right margin. A button
        // 89 wide therefore leaves 48 for the title. Changing one of these numbers means changing
        // the others.
        painter.drawText(QRectF(31, 0, width() - 41, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    QelHoverBackground *m_hover;
};

// One shortcut of the table, with a divider along its top.
class ShortcutCell : public QWidget
{
public:
    ShortcutCell(const QString &label, const QString &keys)
    {
        setFixedHeight(38);
        QHBoxLayout *layout = row(this, 10, {12, 0, 12, 0});
        layout->addWidget(text(label, CraftelFont::system(12.5), CraftelColor::primaryText));
        layout->addStretch(1);
        layout->addWidget(new QuillboxKeyCap(keys));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRectF(0, 0, width(), 1), QColor(CraftelColor::subtleFill));
    }
};

// The shortcuts' card: the surface clipped to radius 10, with a 1-point border.
class ShortcutGrid : public QWidget
{
public:
    ShortcutGrid()
    {
        setObjectName(QStringLiteral("help.shortcuts"));
        auto *grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        // With no spacing the top lines of two neighbouring cells meet and form one divider across
        // the card.
        grid->setSpacing(0);
        const QList<HelpView::Shortcut> &entries = HelpView::shortcuts();
        // Fills the grid from left to right, then down: entry 5 goes to row 2, column 1. The
        // layout makes the cells children of this widget.
        for (qsizetype i = 0; i < entries.size(); ++i)
            grid->addWidget(new ShortcutCell(entries.at(i).first, entries.at(i).second), int(i / 2), int(i % 2));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(CraftelColor::panelStroke), 1));
        painter.setBrush(QColor(CraftelColor::surface));
        // A widget is painted before its children, so this surface lies behind the cells.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

} // namespace

HelpView::HelpView(Action onOpenSettings, ShortcutText quickPasteShortcut, QWidget *parent)
    : QuillboxCentredPage(maximumColumnWidth, 20, parent)
    , m_quickPasteShortcut(std::move(quickPasteShortcut))
{
    setObjectName(QStringLiteral("workspace.help"));
    QVBoxLayout *layout = columnLayout();

    auto *header = new QWidget;
    QHBoxLayout *headerLayout = row(header, 8);
    auto *titles = stack({new DesignSystem::CraftelSectionLabel(QStringLiteral("Help")),
                           text(QStringLiteral("A quick guide"), CraftelFont::pageTitle(), CraftelColor::primaryText)},
                          4);
    headerLayout->addWidget(titles);
    headerLayout->addStretch(1);
    // An empty function means no button. The test has to come before the function is moved into
    // the connection.
    if (onOpenSettings) {
        auto *button = new SettingsButton;
        connect(button, &QAbstractButton::clicked, this, std::move(onOpenSettings));
        headerLayout->addWidget(button, 0, Qt::AlignBottom);
    }
    layout->addWidget(header);

    auto *guide = new QWidget;
    guide->setObjectName(QStringLiteral("help.guide"));
    m_guide = new QGridLayout(guide);
    m_guide->setContentsMargins(0, 0, 0, 0);
    m_guide->setSpacing(12);
    // Equal stretch factors share the width evenly between the two columns of cards.
    m_guide->setColumnStretch(0, 1);
    m_guide->setColumnStretch(1, 1);
    // Needs the grid and the stored provider, both set by now. Filling the guide here lets
    // cardIds() answer before the page is first shown.
    refreshGuide();
    // A model set up or removed while Help is open adds or takes away the Ask AI card.
    connect(&HostPlatform::LocalModel::shared(), &HostPlatform::LocalModel::availabilityChanged, this,
            &HelpView::refreshGuide);
    layout->addWidget(guide);

    layout->addWidget(stack({new DesignSystem::CraftelSectionLabel(QStringLiteral("Keyboard shortcuts")),
                              new ShortcutGrid},
                             6));
}

// The table is built at the first call and kept, so the returned reference stays valid. Its order
// is the reading order of the grid, with entries paired two to a row.
const QList<HelpView::Shortcut> &HelpView::shortcuts()
{
    static const QList<Shortcut> table{
        {QStringLiteral("Paste & detect (Home)"), u"⌘V"_qs},
        {QStringLiteral("Open detected tool"), u"↩"_qs},
        {QStringLiteral("Search tools"), u"⌘K"_qs},
        {QStringLiteral("Home"), u"⌘N"_qs},
        {QStringLiteral("Open file"), u"⌘O"_qs},
        {QStringLiteral("Copy output"), u"⇧⌘C"_qs},
        {QStringLiteral("Save output"), u"⌘S"_qs},
        {QStringLiteral("Clear input"), u"⇧⌘⌫"_qs},
        {QStringLiteral("Settings"), u"⌘,"_qs},
        {QStringLiteral("Help"), u"F1"_qs},
        {QStringLiteral("Quit"), u"⌘Q"_qs},
        {QStringLiteral("Close drawer / back"), u"esc"_qs},
    };
    return table;
}

QStringList HelpView::cardIds() const
{
    QStringList ids;
    // Follows the order in which refreshGuide() added the cards. Each item must hold a widget,
    // because a spacer in this grid would give a null pointer here. "help.card.paste" yields
    // "paste".
    for (int i = 0; i < m_guide->count(); ++i)
        ids.append(m_guide->itemAt(i)->widget()->objectName().section(u'.', -1));
    return ids;
}

void HelpView::refreshGuide()
{
    const std::optional<QString> askAI = askAICardText();
    // A missing provider and a shortcut that is off both give none here. They need no telling
    // apart, as the provider is set only in the constructor.
    const std::optional<QString> shortcut = m_quickPasteShortcut ? m_quickPasteShortcut() : std::nullopt;
    // The count lets the first build through. Without it, a page with neither an Ask AI text nor a
    // shortcut would match the empty initial values and stay blank.
    if (m_guide->count() > 0 && askAI == m_shownAskAI && shortcut == m_shownShortcut)
        return;
    m_shownAskAI = askAI;
    m_shownShortcut = shortcut;
    // takeAt() hands over the item without deleting it or its widget, so both are deleted here,
    // the widget first while the item still points to it. The loop ends when the grid returns
    // null.
    while (QLayoutItem *item = m_guide->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<Card> shown = cards(askAI, m_quickPasteShortcut);
    // The third card, at index 2, gets number 3 and goes to row 1, column 0.
    for (qsizetype i = 0; i < shown.size(); ++i)
        m_guide->addWidget(stepCard(shown.at(i), int(i) + 1), int(i / 2), int(i % 2));
}

void HelpView::showEvent(QShowEvent *event)
{
    // No signal reports a changed Quick Paste shortcut to this page, so it is checked on each
    // show, before the base class handles the event.
    refreshGuide();
    QuillboxCentredPage::showEvent(event);
}


} // namespace DesktopWorkspace
