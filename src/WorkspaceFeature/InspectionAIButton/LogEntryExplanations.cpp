/*
 * Hands the log entry detail a factory that answers each request with a new embedded explanation
 * view, built with the caller's parent and given the caller's close callback afterwards.
 */
#include "WorkspaceFeature/InspectionAIButton/LogEntryExplanations.h"

#include "WorkspaceFeature/InspectionAIButton/InspectionAIExplanationView.h"
#include "WorkspaceFeature/Paste/PasteLogEntryDetail.h"

namespace WorkspaceFeature {

void installLogEntryExplanations()
{
    PasteLogEntryDetail::setExplanationFactory(
        [](const InspectionAIRequest &request, std::function<void()> onClose, QWidget *parent) -> QWidget * {
            auto *view = new InspectionAIExplanationView(request, {}, parent);
            view->setOnClose(std::move(onClose));
            return view;
        });
}

} // namespace WorkspaceFeature
