/*
 * Builds a static page from fixed texts. rows() supplies the icon, title and body of each entry,
 * infoRow() turns one entry into a widget, and the constructor stacks a header and a settings
 * group of those widgets in the column provided by the base class. Wording that speaks of the Mac
 * passes through PlatformWords::adapt while the strings are built, so the widgets receive finished
 * text.
 */
#include "DesktopWorkspace/Settings/PrivacyView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/CraftelSectionLabel.h"
#include "DesignSystem/LibraryIconView.h"
#include "ScreenKit/QelTextColor.h"
#include "DesktopWorkspace/Settings/SettingsKit.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "HostPlatform/PlatformWords.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;
using HostPlatform::PlatformWords;

namespace {

const QString productName = QStringLiteral("Quillbox");

// Creates the host without a parent, so the caller has to hand it on; the constructor gives it to
// the settings group. The icon name is also the end of the object name: "home" gives
// "privacy.row.home", so changing an icon changes the name a lookup or style rule would need.
QWidget *infoRow(const PrivacyView::Row &row)
{
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("privacy.row.") + row.icon);
    // Title and body are joined so that the row can be announced as one sentence pair, "Local
    // processing. Every tool…".
    host->setAccessibleName(row.title + QStringLiteral(". ") + row.body);
    auto *layout = new QHBoxLayout(host);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(10);
    auto *icon = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(row.icon, 18));
    icon->setForeground(CraftelColor::secondaryText);
    icon->setContentsMargins(0, 1, 0, 0);
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(qelTextLabel(row.title, CraftelFont::system(13, QFont::DemiBold), CraftelColor::primaryText));
    QLabel *body = qelTextLabel(row.body, CraftelFont::system(12), CraftelColor::tertiaryText);
    body->setObjectName(QStringLiteral("privacy.body"));
    // Wrapping makes the label's height depend on its width, which the base page takes into
    // account when it sets the column's minimum height.
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(body);
    layout->addLayout(texts, 1);
    return host;
}

} // namespace

QList<PrivacyView::Row> PrivacyView::rows()
{
    const QString curl = QelToolInfo::forTool(ToolKind::curl).name;
    // The order here is the order on the page. Both names go into one arg() call, so a percent
    // sign inside the first value could not be taken for the second place marker.
    return {
        {QStringLiteral("home"), QStringLiteral("Local processing"),
         PlatformWords::adapt(QStringLiteral("Every tool processes your input on your Mac. Copy writes to your "
                                             "clipboard. Inputs, conversations and results stay in memory."))},
        {QStringLiteral("ask-ai"), QStringLiteral("On-device AI"),
         PlatformWords::adapt(QStringLiteral("Ask AI uses Apple's on-device model. Your input is never sent to a "
                                             "server, and there is no cloud fallback."))},
        {QStringLiteral("privacy"), PlatformWords::adapt(QStringLiteral("Nothing you copy leaves your Mac")),
         QStringLiteral("No analytics, no tracking. %1 goes online only to check for updates, and only when an update "
                        "feed is configured; that request sends nothing you copied. %2 converts commands without "
                        "running them.")
             .arg(productName, curl)},
    };
}

PrivacyView::PrivacyView(QWidget *parent)
    : QuillboxCentredPage(maximumColumnWidth, 18, parent)
{
    setObjectName(QStringLiteral("workspace.privacy"));
    QVBoxLayout *layout = columnLayout();
    auto *header = new QWidget;
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(4);
    headerLayout->addWidget(new DesignSystem::CraftelSectionLabel(QStringLiteral("Privacy")));
    headerLayout->addWidget(qelTextLabel(PlatformWords::adapt(QStringLiteral("Everything stays on your Mac")),
                                         CraftelFont::pageTitle(), CraftelColor::primaryText));
    // The product name is joined on outside adapt(), so the platform wording cannot alter it.
    QLabel *lead = qelTextLabel(
        productName + PlatformWords::adapt(QStringLiteral(" works offline. Nothing you paste leaves this Mac.")),
        CraftelFont::body(), CraftelColor::tertiaryText);
    lead->setWordWrap(true);
    headerLayout->addWidget(lead);
    layout->addWidget(header);

    auto *group = new QuillboxSettingsGroup(QString());
    for (const Row &row : rows())
        group->addRow(infoRow(row));
    layout->addWidget(group);
}

} // namespace DesktopWorkspace
