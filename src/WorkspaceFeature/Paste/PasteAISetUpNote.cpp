/*
 * Shows a sentence on why the AI can't be used yet, with one link that either opens the settings
 * or tries again. contentForQuickPaste picks the sentence and the way out, and forQuickPaste pairs
 * them with a matching action and builds the widget. When there is nothing to show, both return
 * empty: no content and a null pointer.
 */
#include "WorkspaceFeature/Paste/PasteAISetUpNote.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "Engines/AI/QelAskAI.h"
#include "Engines/AI/Paste/InspectionAIAvailability.h"
#include "HostPlatform/LocalModel/LocalModel.h"
#include "ScreenKit/QelPasteEnvironment.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

namespace {

// The reasons that may pass by themselves, with nothing changed in the settings.
bool mayPass(HostPlatform::LocalModelReason reason)
{
    using HostPlatform::LocalModelReason;
    return reason == LocalModelReason::serverUnreachable || reason == LocalModelReason::loading
           || reason == LocalModelReason::notEnoughMemory;
}

} // namespace

// The action must not be empty: it is called unchecked on a click, and an empty std::function
// throws. forQuickPaste sees to that for the notes it builds.
PasteAISetUpNote::PasteAISetUpNote(const QString &sentence, Way way, std::function<void()> action, QWidget *parent)
    : QWidget(parent)
    , m_content{sentence, way}
{
    setObjectName(u"ai.setUp"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *line = new QLabel(sentence, this);
    line->setObjectName(u"ai.setUp.text"_s);
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setFont(CraftelFont::system(11));
    QPalette colours = line->palette();
    colours.setColor(QPalette::WindowText, CraftelColor::secondaryText.resolve());
    line->setPalette(colours);
    layout->addWidget(line);
    const bool settings = way == Way::settings;
    auto *link = new QPushButton(settings ? DesktopWorkspace::askAISetUpTitle() : u"Try again"_s, this);
    link->setObjectName(settings ? u"ai.setUp.link"_s : u"ai.setUp.retry"_s);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFont(CraftelFont::system(11, QFont::Medium));
    link->setStyleSheet(u"QPushButton { color: %1; border: none; padding: 0; text-align: left; }"_s.arg(
        QColor(CraftelColor::accent).name()));
    connect(link, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    layout->addWidget(link, 0, Qt::AlignLeft);
}

std::optional<PasteAISetUpNote::Content> PasteAISetUpNote::contentForQuickPaste(const QWidget *place)
{
    // Settings can only be offered where the surroundings of this widget supply a callback for
    // them.
    const bool leadsToSettings =
        bool(DesktopWorkspace::QelEnvironment::find<DesktopWorkspace::QuickPasteLocalModelSettingsKey>(place));
    // The sentence the AI button and the palette show, where they offer the set-up.
    if (const std::optional<QString> setUp = DesktopWorkspace::askAISetUpSentence())
        return leadsToSettings ? std::optional(Content{*setUp, Way::settings}) : std::nullopt;
    // Reached only when no set-up sentence applies, so the set-up takes precedence over the
    // model's own state.
    HostPlatform::LocalModel &model = HostPlatform::LocalModel::shared();
    const std::optional<HostPlatform::LocalModelReason> reason = model.unavailableReason();
    if (!reason)
        return std::nullopt;
    const QString sentence = localModelUnavailableSentence(*reason, model.dataFolder(), model.chosenModelFile());
    // Trying again needs no settings callback, so this note appears anywhere; the other reasons
    // give a note only where settings can be opened.
    if (mayPass(*reason))
        return Content{sentence, Way::tryAgain};
    return leadsToSettings ? std::optional(Content{sentence, Way::settings}) : std::nullopt;
}

// The caller must expect null. A given retry is used only for the "Try again" way and is ignored
// when the link leads to the settings.
PasteAISetUpNote *PasteAISetUpNote::forQuickPaste(QWidget *parent, std::function<void()> retry)
{
    const std::optional<Content> content = contentForQuickPaste(parent);
    if (!content)
        return nullptr;
    std::function<void()> action;
    // This is the same lookup on the same widget that contentForQuickPaste tested before choosing
    // this way, so a callback is there.
    if (content->way == Way::settings)
        action = DesktopWorkspace::QelEnvironment::find<DesktopWorkspace::QuickPasteLocalModelSettingsKey>(parent);
    else if (retry)
        action = std::move(retry);
    else
        action = [] { HostPlatform::LocalModel::shared().recheck(); };
    return new PasteAISetUpNote(content->sentence, content->way, std::move(action), parent);
}

} // namespace WorkspaceFeature
