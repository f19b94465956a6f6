/*
 * Fills the launcher with a heading and a grid of flat chips, one for each entry of
 * PasteSamples::allCases. A click replaces the session's content with that sample's text.
 */
#include "WorkspaceFeature/Paste/PasteSampleLauncher.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"
#include "WorkspaceFeature/Inspection/PasteSample.h"

#include "DesignSystem/CraftelFont.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

PasteSampleLauncher::PasteSampleLauncher(PasteSession &session, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"quickSight.launcher"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 14);
    auto *heading = new QLabel(u"Try a sample"_s, this);
    heading->setFont(DesignSystem::CraftelFont::sectionLabel());
    heading->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(heading);
    auto *grid = new QGridLayout;
    grid->setSpacing(6);
    int index = 0;
    for (PasteSample sample : PasteSamples::allCases) {
        auto *chip = new QPushButton(PasteSamples::title(sample), this);
        chip->setObjectName(u"quickSight.sample."_s + PasteSamples::rawValue(sample));
        chip->setFlat(true);
        chip->setCursor(Qt::PointingHandCursor);
        // The lambda holds the session by reference, so the session must outlive the launcher's
        // chips. The time is read at the click, not when the chip is built, so a launcher left
        // open still loads a sample made for now.
        connect(chip, &QPushButton::clicked, this, [&session, sample] {
            session.replaceContent(PasteSamples::text(sample, QDateTime::currentDateTimeUtc()), std::nullopt);
        });
        // Seven chips to a row: index 9 lands in row 1, column 2.
        grid->addWidget(chip, index / 7, index % 7);
        ++index;
    }
    layout->addLayout(grid);
}

} // namespace WorkspaceFeature
