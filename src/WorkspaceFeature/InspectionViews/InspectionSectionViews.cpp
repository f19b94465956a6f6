/*
 * Supplies two factories, for the SQL statement view and the regex tester, that pass the host's
 * parent on to each widget they make.
 */
#include "WorkspaceFeature/InspectionViews/InspectionSectionViews.h"

#include "WorkspaceFeature/InspectionViews/RegexPasteTester.h"
#include "WorkspaceFeature/InspectionViews/SQLVisualView.h"

namespace WorkspaceFeature {

PasteSectionViews inspectionSectionViews()
{
    return {
        [](QWidget *parent) -> PasteSQLStatements * { return new SQLVisualView(parent); },
        [](const QString &source, QWidget *parent) -> PasteRegexTesting * { return new RegexPasteTester(source, parent); },
    };
}

} // namespace WorkspaceFeature
