/*
 * Maps each data view to a word and back. The reverse lookup compares against `rawValue` for the
 * entries of `allCases`, so matching is case-sensitive and an unknown word gives nullopt.
 */
#include "Engines/Paste/PasteDataView.h"

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteDataViews {

QString rawValue(PasteDataView view)
{
    switch (view) {
    case PasteDataView::tree:
        return u"tree"_s;
    case PasteDataView::table:
        return u"table"_s;
    case PasteDataView::code:
        return u"code"_s;
    }
    return {};
}

std::optional<PasteDataView> fromRawValue(QStringView raw)
{
    for (PasteDataView view : allCases) {
        if (rawValue(view) == raw)
            return view;
    }
    return std::nullopt;
}

} // namespace WorkspaceFeature::PasteDataViews
