/*
 * Exercises the tool widgets and their helper types without a full application window around them.
 * Most tests build a widget, set its properties and read back names, sizes or signals; those about
 * drawing render it into a transparent image and examine the pixels. Tests that depend on real
 * layout or tooltips show the widget and let events run first. The appearance is one shared
 * setting, fixed to light before the first test, so a test that changes it has to put it back.
 */
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelSectionLabel.h"
#include "DesignSystem/EmptyState.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/SelectionLayoutProbe.h"
#include "DesignSystem/SelectionMeasurement.h"
#include "DesignSystem/ToolBadge.h"
#include "DesignSystem/ToolCard.h"
#include "DesignSystem/ToolGlyph.h"
#include "DesignSystem/ToolHeader.h"
#include "DesignSystem/ToolIcon.h"
#include "DesignSystem/ToolPageLayout.h"
#include "DesignSystem/ToolPrimaryAction.h"
#include "DesignSystem/ToolSecondaryAction.h"
#include "DesignSystem/ToolSegmented.h"
#include "DesignSystem/ToolStatus.h"
#include "DesignSystem/ToolText.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>
#include <QVBoxLayout>

using namespace DesignSystem;
using CoreTypes::ToolKind;

// Lets the glyph travel through a QTest data column, which stores values by meta type. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(DesignSystem::ToolGlyph)

namespace {

// A caller's model with the value a segmented control is bound to.
class ViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int layout READ layout WRITE setLayout NOTIFY layoutChanged)

public:
    int layout() const { return m_layout; }
    void setLayout(int layout)
    {
        // Ends the round trip when control and model are connected both ways: a value that comes
        // back unchanged emits nothing, so the two do not keep calling each other.
        if (layout == m_layout)
            return;
        m_layout = layout;
        Q_EMIT layoutChanged(layout);
    }

Q_SIGNALS:
    void layoutChanged(int layout);

private:
    int m_layout = 0;
};

// Renders a widget without needing it on screen. The widget has no layout pass from a window here,
// so callers give it a size first.
QImage grab(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; clearing it makes alpha a measure of what the widget
    // itself drew.
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out DrawWindowBackground, so the window background does not cover
    // the transparent pixels that the alpha checks rely on.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The strongest alpha in the image: 0 means nothing was drawn at all, 255 that at least one pixel
// is fully opaque.
int maximumAlpha(const QImage& image)
{
    int alpha = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            alpha = std::max(alpha, qAlpha(image.pixel(x, y)));
    }
    return alpha;
}

} // namespace

// QTest runs the private slots in order within one process and feeds a slot from the function of
// the same name ending in _data, one call per row.
class TestToolComponents : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { CraftelAppearance::instance().setChoice(CraftelAppearanceChoice::light); }

    void sectionLabelIsUpperCase()
    {
        CraftelSectionLabel label(QStringLiteral("Output"));
        QCOMPARE(label.shownText(), QStringLiteral("OUTPUT"));
        CraftelSectionLabel empty;
        // An empty label keeps the height of a filled one, so a layout does not jump when the
        // title arrives.
        QCOMPARE(empty.sizeHint().height(), label.sizeHint().height());
        QVERIFY(empty.sizeHint().height() > 0);
        QSignalSpy spy(&label, &CraftelSectionLabel::titleChanged);
        // Upper-casing can lengthen the text: six letters become seven, because "ß" turns into
        // "SS". Converting letter by letter in place would not give this.
        label.setTitle(QStringLiteral("straße"));
        QCOMPARE(label.shownText(), QStringLiteral("STRASSE"));
        label.setTitle(QStringLiteral("straße"));
        // Two calls with the same title emit one signal; the second call changes nothing.
        QCOMPARE(spy.count(), 1);
    }

    void headerIconKeyAndLabel_data()
    {
        // The kind is carried as an int and turned back into a ToolKind in the test, so this
        // column needs no meta type of its own.
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("key");
        QTest::addRow("in the tool key table") << int(ToolKind::openAPI) << QStringLiteral("openapi");
        QTest::addRow("crypto") << int(ToolKind::crypto) << QStringLiteral("hash");
        QTest::addRow("lower-cased identifier") << int(ToolKind::dateTime) << QStringLiteral("date");
        QTest::addRow("not in the table") << int(ToolKind::json) << QStringLiteral("json");
        QTest::addRow("regex") << int(ToolKind::regex) << QStringLiteral("regex");
    }
    void headerIconKeyAndLabel()
    {
        QFETCH(int, tool);
        QFETCH(QString, key);
        const ToolKind kind = ToolKind::Value(tool);
        QCOMPARE(ToolHeader::iconKey(kind), key);
        ToolHeader header(kind);
        QCOMPARE(header.accessibleName(), kind.title());
    }

    void headerKeepsItsTitleOnOneLine()
    {
        ToolHeader header(ToolKind::certificate);
        // Deliberately too narrow for tile and title together; the height must stay that of the
        // tile instead of growing by a second line.
        header.resize(80, 40);
        QCOMPARE(header.sizeHint().height(), ToolHeader::tileSize);
        QVERIFY(header.minimumSizeHint().width() >= ToolHeader::tileSize + ToolHeader::spacing + ToolHeader::trailingSpace);
    }

    // A caption cut with an ellipsis shows its whole text on hover; one that fits shows none.
    void cutTextShowsItselfOnHover_data()
    {
        QTest::addColumn<bool>("wraps");
        QTest::addColumn<int>("maximumLines");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shown");
        QTest::addRow("one line, cut") << false << 0 << 80 << true;
        QTest::addRow("one line, fits") << false << 0 << 900 << false;
        QTest::addRow("line limit, cut") << true << 1 << 120 << true;
        // With wrapping on and a limit of 0, text may take as many lines as it needs. Nothing is
        // cut even at width 120, so no tooltip is due.
        QTest::addRow("wrapping, no limit") << true << 0 << 120 << false;
    }
    void cutTextShowsItselfOnHover()
    {
        QFETCH(bool, wraps);
        QFETCH(int, maximumLines);
        QFETCH(int, width);
        QFETCH(bool, shown);
        const QString whole = QStringLiteral("The first .gguf file in /home/someone/.local/share/Quillbox");
        ToolTextStyle style;
        style.wraps = wraps;
        style.maximumLines = maximumLines;
        ToolText text(whole, style, CraftelColor::captionText);
        text.resize(width, 200);
        text.show();
        QVERIFY(QTest::qWaitForWindowExposed(&text));
        // The tooltip belongs to the application, not to the widget, so text left from an earlier
        // row would spoil the check for an empty one.
        QToolTip::hideText();
        // Sending the help event directly replaces a resting mouse and its delay. It needs both
        // the position in the widget and the global one.
        QHelpEvent hover(QEvent::ToolTip, QPoint(4, 4), text.mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(&text, &hover);
        if (shown)
            QTRY_COMPARE(QToolTip::text(), whole);
        else
            QVERIFY(QToolTip::text().isEmpty());
        QToolTip::hideText();
    }

    void headerTileColours()
    {
        // The appearance is chosen before the header is built and grabbed, so each pass sees the
        // tile colour of its own mode.
        for (const bool dark : {false, true}) {
            CraftelAppearance::instance().setChoice(dark ? CraftelAppearanceChoice::dark : CraftelAppearanceChoice::light);
            ToolHeader header(ToolKind::json);
            header.resize(200, 32);
            const QImage image = grab(header);
            // A point of the tile away from the icon and the rounded corner.
            QCOMPARE(image.pixelColor(3, 16).rgb(), QColor(dark ? 0x2C2C2E : 0xF5F5F7).rgb());
        }
        // Later tests share this setting and expect light.
        CraftelAppearance::instance().setChoice(CraftelAppearanceChoice::light);
    }

    void emptyStateWithoutMessage()
    {
        EmptyState state(QStringLiteral("Nothing yet"), QString(), QStringLiteral("json"));
        state.resize(300, 200);
        QCOMPARE(state.accessibleName(), QStringLiteral("Nothing yet"));
        const QImage image = grab(state);
        QVERIFY(maximumAlpha(image.copy(0, 0, 300, 32)) == 0); // the 32-pixel margin stays empty
        QVERIFY(maximumAlpha(image) > 0);
    }

    void glyphRawValues()
    {
        QCOMPARE(allToolGlyphs().size(), 23);
        // Every glyph must survive the trip to its raw value and back, so two glyphs cannot share
        // a raw value.
        for (const ToolGlyph glyph : allToolGlyphs())
            QCOMPARE(toolGlyphFromRawValue(rawValue(glyph)), glyph);
        QCOMPARE(toolGlyphFromRawValue(u"openAPI"), ToolGlyph::openAPI);
        // Raw values are case-sensitive. The lower-case "openapi" is the icon key of the same
        // glyph, not its raw value.
        QVERIFY(!toolGlyphFromRawValue(u"openapi"));
    }

    // Follows a glyph through two names: the key it asks the icon library for, and the entry whose
    // shape is drawn. Keys may be shared, as secretKey and unlock both lead to "secret".
    void glyphIconNames_data()
    {
        QTest::addColumn<ToolGlyph>("glyph");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("drawn");
        QTest::addRow("json") << ToolGlyph::json << "json" << "data_object";
        QTest::addRow("openAPI") << ToolGlyph::openAPI << "openapi" << "api";
        QTest::addRow("crypto") << ToolGlyph::crypto << "hash" << "tag";
        QTest::addRow("logs") << ToolGlyph::logs << "log" << "receipt_long";
        QTest::addRow("generators") << ToolGlyph::generators << "gen" << "library_add";
        QTest::addRow("secretKey") << ToolGlyph::secretKey << "secret" << "visibility_off";
        QTest::addRow("unlock") << ToolGlyph::unlock << "secret" << "visibility_off";
        QTest::addRow("token") << ToolGlyph::token << "jwt" << "key";
        QTest::addRow("info") << ToolGlyph::info << "error" << "error";
        QTest::addRow("download") << ToolGlyph::download << "curl" << "download";
        QTest::addRow("play") << ToolGlyph::play << "enter" << "keyboard_return";
        QTest::addRow("xCircle") << ToolGlyph::xCircle << "invalid" << "cancel";
        QTest::addRow("copy") << ToolGlyph::copy << "copy" << "content_copy";
    }
    void glyphIconNames()
    {
        QFETCH(ToolGlyph, glyph);
        QFETCH(QString, icon);
        QFETCH(QString, drawn);
        QCOMPARE(iconName(glyph), icon);
        // The glyph drawn is the catalogue's entry for that key.
        const auto resolved = LibraryIcon::resolve(icon);
        // The resolved name must have a glyph of its own; otherwise the path comparison below
        // would prove little.
        QVERIFY(LibraryIcon::hasGlyph(resolved.name));
        const auto parts = LibraryIcon::parts(resolved.name, 1);
        const auto reference = LibraryIcon::parts(drawn, 1);
        QVERIFY(!parts.isEmpty());
        // Glyphs reached only through a key have no entry of their own to compare with.
        if (!reference.isEmpty())
            QCOMPARE(parts.front().path, reference.front().path);
    }

    // A tool kind has one glyph for itself and one for its main action. They may differ, as for
    // json, or coincide, as for diff, and some kinds borrow a glyph named after something else.
    void toolKindGlyphs()
    {
        QCOMPARE(toolGlyph(ToolKind::json), ToolGlyph::json);
        QCOMPARE(actionGlyph(ToolKind::json), ToolGlyph::format);
        QCOMPARE(actionGlyph(ToolKind::jwt), ToolGlyph::unlock);
        QCOMPARE(actionGlyph(ToolKind::diff), ToolGlyph::diff);
        QCOMPARE(toolGlyph(ToolKind::regex), ToolGlyph::format);
        QCOMPARE(toolGlyph(ToolKind::color), ToolGlyph::info);
        QCOMPARE(toolGlyph(ToolKind::units), ToolGlyph::diff);
        QCOMPARE(actionGlyph(ToolKind::units), ToolGlyph::refresh);
    }

    void toolIconColours()
    {
        // The glyph takes 68% of the box: 28 × 0.68 = 19.04.
        QCOMPARE(ToolIcon::glyphSize(28), 19.04);
        ToolIcon onDark(ToolGlyph::copy, 28, ToolIcon::Surface::dark);
        onDark.resize(28, 28);
        const QImage dark = grab(onDark);
        ToolIcon active(ToolGlyph::copy, 28, ToolIcon::Surface::dark, true);
        active.resize(28, 28);
        QCOMPARE(grab(active), dark); // active changes nothing drawn
        // One fully opaque white pixel is enough, and both loops stop at the first. Antialiased
        // edge pixels do not count, since their alpha differs from that of the opaque white.
        bool white = false;
        for (int y = 0; y < 28 && !white; ++y)
            for (int x = 0; x < 28 && !white; ++x)
                white = dark.pixelColor(x, y) == QColor(Qt::white);
        QVERIFY(white);
        ToolIcon tinted(ToolGlyph::copy, 28, ToolIcon::Surface::dark, false, QColor(Qt::red));
        tinted.resize(28, 28);
        const QImage red = grab(tinted);
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 28; ++x)
                if (qAlpha(red.pixel(x, y)) == 255)
                    QCOMPARE(red.pixelColor(x, y), QColor(Qt::red));
    }

    void statusTones()
    {
        QCOMPARE(ToolStatus::style(ToolStatus::Tone::warning).iconName, QStringLiteral("error"));
        QCOMPARE(ToolStatus::style(ToolStatus::Tone::error).iconName, QStringLiteral("error"));
        // Warning and error share one icon, so their foreground and background must both differ to
        // tell them apart.
        QVERIFY(!(ToolStatus::style(ToolStatus::Tone::warning).foreground == ToolStatus::style(ToolStatus::Tone::error).foreground));
        QVERIFY(!(ToolStatus::style(ToolStatus::Tone::warning).background == ToolStatus::style(ToolStatus::Tone::error).background));
        QCOMPARE(ToolStatus::style(ToolStatus::Tone::neutral).iconName, QStringLiteral("about"));
        QCOMPARE(ToolStatus::style(ToolStatus::Tone::success).iconName, QStringLiteral("valid"));
        for (const auto tone : ToolStatus::allTones)
            QCOMPARE(ToolStatus::toneFromRawValue(ToolStatus::rawValue(tone)), tone);
        QVERIFY(!ToolStatus::toneFromRawValue(u"Error"));

        ToolStatus status(QStringLiteral("short"), ToolStatus::Tone::error);
        const int oneLine = status.heightForWidth(400);
        // Each of the 40 letters becomes eleven characters, giving 440 in all, far too many for
        // one line at width 400.
        status.setText(QString(40, u'w').replace(u'w', QStringLiteral("long words ")));
        QVERIFY(status.heightForWidth(400) > oneLine); // wraps rather than truncating
        QCOMPARE(status.accessibleName(), status.text());
    }

    void badgeTones()
    {
        QCOMPARE(ToolBadge::style(ToolBadge::Tone::accent).fill, CraftelColor::accentSoft);
        QCOMPARE(ToolBadge::style(ToolBadge::Tone::success).text, CraftelColor::positive);
        QCOMPARE(ToolBadge::style(ToolBadge::Tone::danger).fill, CraftelColor::dangerBackground);
        QCOMPARE(ToolBadge::style(ToolBadge::Tone::neutral).fill, CraftelColor::chipFill);
        ToolBadge badge(QStringLiteral("a rather long badge text"), ToolBadge::Tone::warning);
        QCOMPARE(badge.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        // With a fixed horizontal policy and a minimum equal to the size hint, a layout has no
        // room to squeeze the badge and cut its text.
        QCOMPARE(badge.minimumSizeHint(), badge.sizeHint());
    }

    // The trailing slot depends on text and action together: text alone gives a label, text with
    // an action gives a button, and no text gives nothing. The accessors are asked again after
    // each change because the widget in the slot is replaced.
    void cardTrailing()
    {
        ToolCard card(QStringLiteral("Output"), new QLabel(QStringLiteral("body")));
        QCOMPARE(card.accessibleName(), QStringLiteral("Output"));
        QVERIFY(!card.trailingButton() && !card.trailingText());

        card.setTrailing(QStringLiteral("Copy"));
        QVERIFY(card.trailingText() && !card.trailingButton());
        QCOMPARE(card.trailingText()->text(), QStringLiteral("Copy"));

        int pressed = 0;
        card.setOnTrailing([&] { ++pressed; });
        QVERIFY(card.trailingButton() && !card.trailingText());
        QCOMPARE(card.trailingButton()->toolTip(), QStringLiteral("Copy"));
        // The button's title also picks its icon, so "Copy" must resolve to the library's "copy".
        QCOMPARE(LibraryIcon::resolve(card.trailingButton()->title()).name, QStringLiteral("copy"));
        card.trailingButton()->click();
        QCOMPARE(pressed, 1);

        card.setTrailing(QString());
        QVERIFY(!card.trailingButton() && !card.trailingText()); // an action alone shows nothing
    }

    void cardAccentChangesNothingDrawn()
    {
        ToolCard card(QStringLiteral("Input"));
        card.resize(240, 120);
        const QImage before = grab(card);
        // The signal count shows that the accent really was set; without it, the equal images
        // could also mean that the call did nothing.
        QSignalSpy spy(&card, &ToolCard::accentChanged);
        card.setAccent(Qt::magenta);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(grab(card), before);
    }

    void pageSubtitleSpacing()
    {
        ToolPageLayout page(ToolKind::json);
        // Visibility is judged on the wrapper around the text, so its spacing goes as well.
        // isHidden works here although the page is never shown, where isVisible would be false
        // either way.
        QVERIFY(page.subtitleText()->parentWidget()->isHidden());
        page.setSubtitle(QStringLiteral("one line"));
        QVERIFY(!page.subtitleText()->parentWidget()->isHidden());
        const ToolTextStyle& style = page.subtitleText()->style();
        QCOMPARE(style.maximumLines, 2);
        const QString three = QStringLiteral("first\nsecond\nthird");
        // Three lines measure as high as two, so the limit of 2 also holds for explicit line
        // breaks and not just for wrapping.
        QCOMPARE(style.height(three, 400), style.height(QStringLiteral("first\nsecond"), 400));
    }

    // Content that does not grow sits in the middle of the work area; content that grows fills it.
    void pageContentPlacement()
    {
        auto* badge = new ToolBadge(QStringLiteral("small"), ToolBadge::Tone::neutral);
        ToolPageLayout page(ToolKind::json, QString(), nullptr, badge);
        page.resize(600, 400);
        page.show();
        // Positions are only meaningful once the shown page has laid out its children.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QRect placed = badge->geometry();
        const QPoint centre = badge->parentWidget()->rect().center();
        // QRect::center works in whole pixels, so an odd and an even size can differ by one.
        QVERIFY(std::abs(placed.center().x() - centre.x()) <= 1);
        QVERIFY(std::abs(placed.center().y() - centre.y()) <= 1);

        auto* card = new ToolCard(QStringLiteral("Input"));
        page.setContent(card);
        // Replacing the content only requests a new layout; events have to run before the sizes
        // are read.
        QCoreApplication::processEvents();
        QCOMPARE(card->width(), card->parentWidget()->width());
        QCOMPARE(card->height(), card->parentWidget()->height());
        QCOMPARE(page.content(), card);
    }

    void primaryAction()
    {
        // Declared before the button whose callback holds a reference to it, so the counter
        // outlives the button.
        int runs = 0;
        ToolPrimaryAction format(QStringLiteral("Format"), QString(), ToolKind::json, [&] { ++runs; });
        QCOMPARE(format.toolTip(), QStringLiteral("Format"));
        QCOMPARE(format.accessibleName(), QStringLiteral("Format"));
        // With no symbol given, the icon is looked up from the title. The second button below
        // passes a symbol, which wins for the icon while the title remains the accessible name.
        QCOMPARE(format.resolvedIconName(), LibraryIcon::resolve(QStringLiteral("Format")).name);
        QCOMPARE(format.sizeHint(), QSize(28, 26));
        format.click();
        QCOMPARE(runs, 1);

        ToolPrimaryAction withSymbol(QStringLiteral("Format"), QStringLiteral("copy"), ToolKind::json);
        QCOMPARE(withSymbol.resolvedIconName(), QStringLiteral("copy"));
        QCOMPARE(withSymbol.accessibleName(), QStringLiteral("Format"));

        // The button is never shown, so it gets its size by hand; otherwise the image would not
        // match its hint.
        format.resize(format.sizeHint());
        QCOMPARE(maximumAlpha(grab(format)), 255);
        format.setEnabled(false);
        const int dimmed = maximumAlpha(grab(format));
        // 35% of 255 is about 89, and the range leaves a few levels for rounding. The check at 255
        // before disabling proves that the drop comes from the disabled state.
        QVERIFY2(dimmed >= 85 && dimmed <= 95, qPrintable(QString::number(dimmed))); // 35%

        ToolSecondaryAction secondary(QStringLiteral("Copy JSON"));
        QCOMPARE(secondary.toolTip(), QStringLiteral("Copy JSON"));
        QVERIFY(!secondary.showsTitle());
    }

    void segmentedIconTitles_data()
    {
        // Titles match an icon regardless of case, and braces with no space or one space count.
        // Two spaces do not, so such a title stays text.
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("icon");
        QTest::addRow("Tree") << "Tree" << true;
        QTest::addRow("TABLE") << "TABLE" << true;
        QTest::addRow("braces") << "{ }" << true;
        QTest::addRow("tight braces") << "{}" << true;
        QTest::addRow("wide braces") << "{  }" << false;
        QTest::addRow("Raw") << "Raw" << false;
    }
    void segmentedIconTitles()
    {
        QFETCH(QString, title);
        QFETCH(bool, icon);
        QCOMPARE(ToolSegmented::showsIcon(title), icon);
        ToolSegmented control(QStringLiteral("Layout"), 0, {{0, title}});
        if (icon)
            QCOMPARE(control.segments().front()->sizeHint().width(), 30);
    }

    // With a prefix, each segment's object name is the prefix followed by its title, such as
    // "json.layout." and "Tree". Without one the name stays empty, so no segment can be found by
    // it.
    void segmentedIdentifiers()
    {
        ToolSegmented prefixed(QStringLiteral("Layout"), 0, {{0, QStringLiteral("Tree")}, {1, QStringLiteral("Raw")}},
                               QStringLiteral("json.layout."));
        QVERIFY(prefixed.findChild<QAbstractButton*>(QStringLiteral("json.layout.Tree")));
        QVERIFY(prefixed.findChild<QAbstractButton*>(QStringLiteral("json.layout.Raw")));
        QCOMPARE(prefixed.accessibleName(), QStringLiteral("Layout"));
        QCOMPARE(prefixed.segments()[0]->accessibleName(), QStringLiteral("Tree"));
        QCOMPARE(prefixed.segments()[1]->toolTip(), QStringLiteral("Raw"));

        ToolSegmented plain(QStringLiteral("Layout"), 0, {{0, QStringLiteral("Tree")}});
        QCOMPARE(plain.segments()[0]->objectName(), QString());
    }

    // The chosen value lives in the caller's model; the control reads and writes it.
    void segmentedBindingRoundTrip()
    {
        ViewModel model;
        ToolSegmented control(QStringLiteral("Layout"), model.layout(),
                              {{0, QStringLiteral("Tree")}, {1, QStringLiteral("Raw")}, {1, QStringLiteral("Text")}},
                              QStringLiteral("layout."));
        // A click travels from selectionChanged to setLayout, on to layoutChanged and back into
        // setSelection. By then the control already holds the value, and the single change counted
        // below shows that the way back emits no second one.
        connect(&control, &ToolSegmented::selectionChanged, &model, [&](const QVariant& v) { model.setLayout(v.toInt()); });
        connect(&model, &ViewModel::layoutChanged, &control, [&](int v) { control.setSelection(v); });
        QSignalSpy changes(&control, &ToolSegmented::selectionChanged);
        QSignalSpy presses(&control, &ToolSegmented::segmentPressed);

        auto* raw = control.findChild<QAbstractButton*>(QStringLiteral("layout.Raw"));
        QVERIFY(raw);
        raw->click();
        QCOMPARE(model.layout(), 1);
        QCOMPARE(changes.count(), 1);
        // Two options with the same value are both shown selected.
        QVERIFY(control.segments()[1]->isChecked());
        QVERIFY(control.segments()[2]->isChecked());
        QVERIFY(!control.segments()[0]->isChecked());
        QVERIFY(QAccessible::queryAccessibleInterface(raw)->state().checked);

        raw->click(); // pressing the chosen one sets the same value: nothing changes
        QCOMPARE(changes.count(), 1);
        // Presses are counted even when the value stays the same, so segmentPressed cannot stand
        // in for a change of selection.
        QCOMPARE(presses.count(), 2);

        // The other direction: a change made in the model reaches the control without any click.
        model.setLayout(0);
        QVERIFY(control.segments()[0]->isChecked());
        QVERIFY(!control.segments()[1]->isChecked());
        QCOMPARE(control.selection().toInt(), 0);
    }

    void selectionMeasurement()
    {
        QCOMPARE(SelectionMeasurement::milliseconds(std::chrono::milliseconds(1500)), 1500.0);
        // Fractions must be kept: 250 microseconds cast to whole milliseconds would give 0 instead
        // of 0.25.
        QCOMPARE(SelectionMeasurement::milliseconds(std::chrono::microseconds(250)), 0.25);

        SelectionMeasurement measurement(QStringLiteral("Tool navigation"));
        QCOMPARE(measurement.subsystem(), QStringLiteral("com.craftel.Craftel"));
        // Ending a measurement that never began is allowed and leaves no result behind.
        measurement.end();
        QVERIFY(!measurement.lastMilliseconds());
        measurement.begin();
        QVERIFY(measurement.isRunning());
        measurement.begin(); // finishes the first one
        // A result and a running measurement exist at once: the second begin closed the first
        // measurement and started its own.
        QVERIFY(measurement.lastMilliseconds());
        QVERIFY(*measurement.lastMilliseconds() >= 0);
        QVERIFY(measurement.isRunning());
        measurement.end();
        QVERIFY(!measurement.isRunning());
    }

    void probeEndsOnTheNextLayoutPass()
    {
        // Declared before the screen, so it is destroyed after the screen and the probe inside it.
        SelectionMeasurement measurement(QStringLiteral("Tool navigation"));
        QWidget screen;
        auto* layout = new QVBoxLayout(&screen);
        auto* probe = new SelectionLayoutProbe(measurement, &screen);
        layout->addWidget(probe);
        screen.show();
        QCoreApplication::processEvents();
        // The first layout pass ran with nothing begun, so the probe had nothing to end and no
        // time was recorded.
        QVERIFY(!measurement.lastMilliseconds());

        measurement.begin();
        // Begin has to come before the change, since the layout pass this causes is the one that
        // ends the measurement.
        layout->addWidget(new QLabel(QStringLiteral("changed")));
        // The pass runs from a posted event, so the check keeps processing events until the
        // measurement stops or the wait times out.
        QTRY_VERIFY(!measurement.isRunning());
        const auto first = measurement.lastMilliseconds();
        QVERIFY(first);
        probe->invalidate();
        // Delivers the layout request at once instead of waiting for the event loop, so the
        // comparison really follows a second pass.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(measurement.lastMilliseconds(), first); // a second pass finds no measurement
    }
};

QTEST_MAIN(TestToolComponents)
#include "tst_toolcomponents.moc"
