/*
 * Lets the user override how the pasted value is read, or drop it and start again. The menu's
 * entries are made anew each time it is about to open, so the check mark follows the session's
 * kind at that moment. A chosen entry calls straight into the session, and `refresh` must be
 * called separately to bring the button's own title up to date.
 */
#include "WorkspaceFeature/Paste/PasteReadAsMenu.h"
#include "WorkspaceFeature/Paste/PasteCardPresentation.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include "DesignSystem/CraftelFont.h"

#include <QMenu>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

PasteReadAsMenu::PasteReadAsMenu(PasteSession &session, QWidget *parent)
    : PasteMenuButton(parent)
    , m_session(session)
{
    setObjectName(u"home.minimal.readAs"_s);
    setAccessibleName(u"Read as"_s);
    setAutoRaise(true);
    setFont(DesignSystem::CraftelFont::system(13, QFont::DemiBold));
    auto *menu = new QMenu(this);
    menu->setObjectName(u"home.minimal.readAs.menu"_s);
    setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        auto add = [this, menu](const QString &title, std::optional<PasteKind> kind) {
            QAction *action = menu->addAction(title, this, [this, kind] { m_session.readAs(kind); });
            action->setCheckable(true);
            // Auto-detect carries a null kind, so it is checked only while the session's own kind
            // compares equal to null.
            action->setChecked(m_session.kind() == kind);
            action->setObjectName(u"home.minimal.readAs."_s + (kind ? PasteKinds::rawValue(*kind) : u"auto"_s));
        };
        add(u"Auto-detect"_s, std::nullopt);
        menu->addSeparator();
        for (PasteKind kind : PasteKinds::allCases)
            add(PasteKinds::title(kind), kind);
        menu->addSeparator();
        QAction *paste = menu->addAction(u"Paste a new value"_s, this, [this] { m_session.clear(); });
        paste->setObjectName(u"home.minimal.readAs.new"_s);
    });
}

void PasteReadAsMenu::refresh()
{
    setText(PasteCardPresentation::readAsTitle(m_session) + u"  ▾"_s);
}

} // namespace WorkspaceFeature
