#include "WorkspaceFeature/Paste/PasteAISetUpNote.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "Engines/AI/QelAskAI.h"
#include "ScreenKit/QelPasteEnvironment.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

PasteAISetUpNote::PasteAISetUpNote(const QString &sentence, std::function<void()> openSettings,
                                   const PasteLogPalette &palette, QWidget *parent)
    : QWidget(parent)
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
    colours.setColor(QPalette::WindowText, palette.secondary.resolve());
    line->setPalette(colours);
    layout->addWidget(line);
    auto *link = new QPushButton(DesktopWorkspace::askAISetUpTitle(), this);
    link->setObjectName(u"ai.setUp.link"_s);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFont(CraftelFont::system(11, QFont::Medium));
    link->setStyleSheet(u"QPushButton { color: %1; border: none; padding: 0; text-align: left; }"_s.arg(
        QColor(CraftelColor::accent).name()));
    connect(link, &QPushButton::clicked, this, [openSettings = std::move(openSettings)] { openSettings(); });
    layout->addWidget(link, 0, Qt::AlignLeft);
}

PasteAISetUpNote *PasteAISetUpNote::forQuickPaste(const PasteLogPalette &palette, QWidget *parent)
{
    const auto openSettings = DesktopWorkspace::QelEnvironment::find<DesktopWorkspace::QuickPasteLocalModelSettingsKey>(parent);
    if (!openSettings)
        return nullptr;
    const std::optional<QString> sentence = DesktopWorkspace::askAISetUpSentence();
    if (!sentence)
        return nullptr;
    return new PasteAISetUpNote(*sentence, openSettings, palette, parent);
}

} // namespace WorkspaceFeature
