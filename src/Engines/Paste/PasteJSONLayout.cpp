/*
 * Maps each layout to its stored name and title, and rewrites the JSON text of a finished report
 * in a chosen layout. apply() copies the report, passes the text of each JSON section through
 * laidOut(), and puts the result back as both content and copy text. The caller's report is never
 * changed, so another layout can be applied to it later.
 */
#include "Engines/Paste/PasteJSONLayout.h"

#include "Engines/Paste/PasteFormat.h"
#include "Engines/Paste/PasteNextStep.h"

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteJSONLayouts {

// fromRawValue() compares against these names, so renaming one makes a setting stored under the
// old name read as no layout.
QString rawValue(PasteJSONLayout layout)
{
    switch (layout) {
    case PasteJSONLayout::twoSpaces:
        return u"twoSpaces"_s;
    case PasteJSONLayout::fourSpaces:
        return u"fourSpaces"_s;
    case PasteJSONLayout::tabs:
        return u"tabs"_s;
    case PasteJSONLayout::minified:
        return u"minified"_s;
    }
    Q_UNREACHABLE();
}

std::optional<PasteJSONLayout> fromRawValue(QStringView raw)
{
    for (const PasteJSONLayout layout : allCases) {
        if (rawValue(layout) == raw)
            return layout;
    }
    return std::nullopt;
}

QString title(PasteJSONLayout layout)
{
    switch (layout) {
    case PasteJSONLayout::twoSpaces:
        return u"2 spaces"_s;
    case PasteJSONLayout::fourSpaces:
        return u"4 spaces"_s;
    case PasteJSONLayout::tabs:
        return u"Tabs"_s;
    case PasteJSONLayout::minified:
        return u"Minified"_s;
    }
    Q_UNREACHABLE();
}

namespace {

QString laidOut(QStringView text, PasteJSONLayout layout)
{
    switch (layout) {
    case PasteJSONLayout::fourSpaces:
        return PasteFormat::reindentJSON(text, u"    ");
    case PasteJSONLayout::tabs:
        return PasteFormat::reindentJSON(text, u"\t");
    case PasteJSONLayout::minified:
        return minifyJSONText(text);
    case PasteJSONLayout::twoSpaces:
        break;
    }
    return text.toString();
}

} // namespace

PasteReport apply(const PasteReport &report, PasteJSONLayout layout)
{
    if (layout == PasteJSONLayout::twoSpaces || report.label != u"JSON")
        return report;
    PasteReport result = report;
    for (PasteSection &section : result.sections) {
        const QString *text = nullptr;
        if (const auto *json = std::get_if<PasteSection::Json>(&section.content))
            text = &json->text;
        else if (const auto *annotated = std::get_if<PasteSection::AnnotatedJson>(&section.content))
            text = &annotated->text;
        if (!text)
            continue;
        // Must run before content is assigned: text points into the very content that the
        // assignment replaces.
        QString written = laidOut(*text, layout);
        section.copyText = written;
        // An annotated section turns into a plain Json one here, so its annotations do not survive
        // a change of layout.
        section.content = PasteSection::Json{std::move(written)};
    }
    return result;
}

} // namespace WorkspaceFeature::PasteJSONLayouts
