#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QStringView>

#include <span>

namespace DesignSystem {

// The single palette of the application. Every fill, stroke and text colour a view draws is one
// of these members or one of them at an opacity. Each member resolves to its light or dark value
// when it is drawn (see CraftelDynamicColor); second names are references to the very member
// they repeat.
struct CraftelColor {
    static constexpr CraftelDynamicColor surface = craftelDynamic(0xFFFFFF, 0x1E1E1E); // fill of shadowed cards and rounded panels
    static constexpr CraftelDynamicColor canvas = craftelDynamic(0xFFFFFF, 0x1E1E1E); // window canvas behind the cards
    static constexpr CraftelDynamicColor surfaceSubtle = craftelDynamic(0xFAFAFA, 0x252527); // quiet panel fill; the neutral status banner background
    static constexpr CraftelDynamicColor surfaceSunken = craftelDynamic(0xECECEF, 0x2A2A2C); // deeper neutral fill used in the workspace shell
    static constexpr CraftelDynamicColor surfaceDeep = craftelDynamic(0xD9D9DF, 0x0E0E10); // deepest neutral fill of the scale
    static constexpr CraftelDynamicColor primaryText = craftelDynamic(0x1D1D1F, 0xF2F2F5); // primary text and titles; the default ink of highlighted text; the stroke colour of card surfaces
    static constexpr CraftelDynamicColor secondaryText = craftelDynamic(0x4A4A4E, 0xC7C7CC); // secondary text; the tint of the tool header icon
    static constexpr CraftelDynamicColor labelText = craftelDynamic(0x4A4A4E, 0xC7C7CC); // labels of rows, settings and secondary actions
    static constexpr CraftelDynamicColor tertiaryText = craftelDynamic(0x6E6E73, 0xA1A1A8); // tertiary text: empty-state messages, neutral status and badge text, dimmed code
    static constexpr CraftelDynamicColor captionText = craftelDynamic(0x86868B, 0x8E8E93); // captions and section labels; empty-state icons
    static constexpr CraftelDynamicColor faintText = craftelDynamic(0xB0B0B5, 0x6E6E76); // faint text; the faintest highlighting tone
    static constexpr CraftelDynamicColor hintText = craftelDynamic(0xB0B0B5, 0x6E6E76); // input hints and placeholders of the shell and chat inputs
    static constexpr CraftelDynamicColor hairline = craftelOverlay(0.08f, 0.1f); // 1-point dividers and hairline strokes
    static constexpr CraftelDynamicColor panelStroke = craftelOverlay(0.07f, 0.12f); // outline of floating panels and popovers
    static constexpr CraftelDynamicColor subtleFill = craftelOverlay(0.05f, 0.08f); // light neutral fill behind grouped content
    static constexpr CraftelDynamicColor activeFill = craftelOverlay(0.07f, 0.12f); // stronger hover fill for an active row
    static constexpr CraftelDynamicColor hoverFill = craftelOverlay(0.06f, 0.08f); // hover and pressed backgrounds
    static constexpr CraftelDynamicColor strongFill = craftelOverlay(0.12f, 0.14f); // strongest neutral overlay fill
    static constexpr CraftelDynamicColor chipFill = craftelOverlay(0.05f, 0.07f); // fill of neutral chips and the neutral badge
    static constexpr CraftelDynamicColor trackFill = craftelOverlay(0.055f, 0.07f); // fill behind grouped controls such as segmented options
    static constexpr CraftelDynamicColor thumbFill = craftelDynamic(0xFFFFFF, 0x46464C); // raised fill drawn with a shadow, such as the selected segment
    static constexpr CraftelDynamicColor paneFill = craftelDynamic(0xFAFAFA, 0x252527); // fill of panes and bands in the data tools
    static constexpr CraftelDynamicColor rowFill = craftelDynamic(0xFAFAFB, 0x232325); // background of rows in the data tools
    static constexpr CraftelDynamicColor borderStrong = craftelDynamic(0xD1D1D6, 0x48484E); // stronger borders and marks
    static constexpr CraftelDynamicColor inactiveText = craftelDynamic(0xAEAEB2, 0x6E6E76); // inactive marks and placeholder text; the ring of the none status glyph
    static constexpr CraftelDynamicColor markFill = craftelOverlay(0.22f, 0.24f); // small filled marks and strong outlines
    static constexpr CraftelDynamicColor dangerFill = craftelDynamic(0xFF3B30, 0xFF453A, 0.1f, 0.18f); // red wash behind an error item
    static constexpr CraftelDynamicColor dangerFillSubtle = craftelDynamic(0xFF3B30, 0xFF453A, 0.08f, 0.15f); // lighter red wash
    static constexpr CraftelDynamicColor successFill = craftelDynamic(0x34C759, 0x30D158, 0.1f, 0.16f); // green wash behind a passing item
    static constexpr CraftelDynamicColor accentFill = craftelDynamic(0x0A7AFF, 0x0A84FF, 0.09f, 0.18f); // blue wash behind a highlighted item
    static constexpr CraftelDynamicColor successTint = craftelDynamic(0x34C759, 0x30D158, 0.14f, 0.22f); // fill of a success pill
    static constexpr CraftelDynamicColor dangerTint = craftelDynamic(0xFF3B30, 0xFF453A, 0.12f, 0.22f); // fill of a danger pill
    static constexpr CraftelDynamicColor warningTint = craftelDynamic(0xFF9500, 0xFF9F0A, 0.14f, 0.22f); // fill of a warning pill
    static constexpr CraftelDynamicColor infoTint = craftelDynamic(0x0A7AFF, 0x0A84FF, 0.1f, 0.22f); // fill of an info pill
    static constexpr CraftelDynamicColor neutralTint = craftelOverlay(0.06f, 0.1f); // fill of a neutral pill
    static constexpr CraftelDynamicColor neutralTintStrong = craftelOverlay(0.12f, 0.16f); // stronger neutral pill fill
    static constexpr CraftelDynamicColor pageBackground = craftelDynamic(0xF2F2F4, 0x1E1E1F); // background of the About and settings pages
    static constexpr CraftelDynamicColor groupFill = craftelDynamic(0xF7F7F8, 0x2A2A2D); // fill of a settings group
    static constexpr CraftelDynamicColor toggleTrack = craftelDynamic(0x787880, 0x787880, 0.24f, 0.36f); // track of a toggle
    static constexpr CraftelDynamicColor menuPanel = craftelDynamic(0xF6F6F8, 0x2A2A2D, 0.98f, 0.98f); // background of the menu-bar window
    static constexpr CraftelDynamicColor floatingPanel = craftelDynamic(0xFAFAFC, 0x2C2C2E, 0.98f, 0.98f); // nearly opaque fill of a floating panel
    static constexpr CraftelDynamicColor favoriteStar = craftelDynamic(0xFFB300, 0xFFC233); // the star of a favourite tool
    static constexpr CraftelDynamicColor controlInactive = craftelDynamic(0xC7C7CC, 0x5C5C63); // inactive control marks, such as an unset favourite star
    static constexpr CraftelDynamicColor accent = craftelDynamic(0x0A7AFF, 0x0A84FF); // the accent colour of icons, marks and highlighted controls; the info status glyph
    static constexpr CraftelDynamicColor accentSoft = craftelDynamic(0x0A7AFF, 0x0A84FF, 0.12f, 0.22f); // soft accent fill: the accent badge background and accent hover backgrounds
    static constexpr CraftelDynamicColor accentInk = craftelDynamic(0x0A62C9, 0x8DB0FF); // accent-coloured text on light fills; info pill text
    static constexpr CraftelDynamicColor accentOn = craftelDynamic(0xFFFFFF, 0xFFFFFF); // text and glyphs on the accent colour
    static constexpr CraftelDynamicColor insetFill = craftelDynamic(0xF5F5F7, 0x2C2C2E); // inset boxes and the tool header icon tile
    static constexpr CraftelDynamicColor success = craftelDynamic(0x34C759, 0x30D158); // success green: ok glyphs and positive values
    static constexpr CraftelDynamicColor successBackground = craftelDynamic(0xE4F8E7, 0x1A3520); // background of a success banner or badge
    static constexpr CraftelDynamicColor successText = craftelDynamic(0x248A3D, 0x76CF8A); // text on success backgrounds
    static constexpr CraftelDynamicColor successBorder = craftelDynamic(0xC1E1C6, 0x235430); // stronger green for outlines
    static constexpr CraftelDynamicColor warning = craftelDynamic(0xF08A00, 0xFF9F0A); // warning orange: warning glyphs and badge text
    static constexpr CraftelDynamicColor warningBackground = craftelDynamic(0xFFF0D4, 0x403012); // background of a warning banner or badge
    static constexpr CraftelDynamicColor warningText = craftelDynamic(0xB35F00, 0xE8AA4E); // text in warning colour
    static constexpr CraftelDynamicColor danger = craftelDynamic(0xFF3B30, 0xFF453A); // danger red: error glyphs and destructive marks
    static constexpr CraftelDynamicColor dangerBackground = craftelDynamic(0xFFEBE8, 0x47211E); // background of a danger banner or badge
    static constexpr CraftelDynamicColor dangerText = craftelDynamic(0xD70015, 0xFB9890); // error and destructive text
    static constexpr CraftelDynamicColor dangerBorder = craftelDynamic(0xF7CBC7, 0x6C3531); // stronger red for outlines
    static constexpr CraftelDynamicColor matchHighlight = craftelDynamic(0xFFCC00, 0xFFCC00, 0.45f, 0.32f); // background of a search match
    static constexpr CraftelDynamicColor currentMatchHighlight = craftelDynamic(0xFFCC00, 0xFFCC00, 0.7f, 0.55f); // background of the current search match
    static constexpr CraftelDynamicColor syntaxKey = craftelDynamic(0x0B5CAD, 0x6CB0FF); // code highlighting: keys
    static constexpr CraftelDynamicColor syntaxString = craftelDynamic(0x1F7A3D, 0x5FD38A); // code highlighting: strings
    static constexpr CraftelDynamicColor syntaxNumber = craftelDynamic(0xB35A00, 0xFFB15C); // code highlighting: numbers
    static constexpr CraftelDynamicColor syntaxKeyword = craftelDynamic(0x7A3FC2, 0xC4A4FE); // code highlighting: keywords and literals
    static constexpr CraftelDynamicColor syntaxTeal = craftelDynamic(0x00858D, 0x5DCBD1); // code highlighting: the teal member of the set
    static constexpr CraftelDynamicColor syntaxPunctuation = craftelDynamic(0x8E8E93, 0x8E8E96); // code highlighting: punctuation
    static constexpr CraftelDynamicColor greenWash = craftelDynamic(0xE4FBE7, 0x1A3520); // light green wash
    static constexpr CraftelDynamicColor greenWashStrong = craftelDynamic(0xB2E7BC, 0x225A31); // strong green wash
    static constexpr CraftelDynamicColor greenWashMid = craftelDynamic(0xD5F5DA, 0x1C3E24); // middle green wash
    static constexpr CraftelDynamicColor greenInk = craftelDynamic(0x005E26, 0x76CF8A); // green ink on green washes
    static constexpr CraftelDynamicColor redWash = craftelDynamic(0xFFEDEB, 0x442321); // light red wash
    static constexpr CraftelDynamicColor redWashStrong = craftelDynamic(0xFFCAC4, 0x773733); // strong red wash
    static constexpr CraftelDynamicColor redWashMid = craftelDynamic(0xFFE4E1, 0x502825); // middle red wash
    static constexpr CraftelDynamicColor redInk = craftelDynamic(0xA5292B, 0xF7857D); // red ink on red washes
    static constexpr CraftelDynamicColor amberWash = craftelDynamic(0xFFF0D4, 0x403012); // light amber wash
    static constexpr CraftelDynamicColor amberInk = craftelDynamic(0xA16100, 0xEBB25F); // amber ink: warning banner text and a brown highlighting tone
    static constexpr CraftelDynamicColor blueWash = craftelDynamic(0xE8F3FF, 0x192A3C); // light blue wash
    static constexpr CraftelDynamicColor blueInk = craftelDynamic(0x32669A, 0x82B3E5); // blue ink on blue washes
    static constexpr const CraftelDynamicColor& windowBackground = canvas; // same colour as canvas
    static constexpr const CraftelDynamicColor& cardBackground = surface; // same colour as surface
    static constexpr const CraftelDynamicColor& mutedText = captionText; // same colour as captionText
    static constexpr const CraftelDynamicColor& subtleBackground = surfaceSubtle; // same colour as surfaceSubtle
    static constexpr const CraftelDynamicColor& accentBackground = accentSoft; // same colour as accentSoft
    static constexpr const CraftelDynamicColor& positive = success; // same colour as success
    static constexpr const CraftelDynamicColor& negative = danger; // same colour as danger

    struct Member {
        QStringView name;
        const CraftelDynamicColor* color;
    };
    // All 86 members in declaration order, second names included.
    static std::span<const Member> members();
};

} // namespace DesignSystem
