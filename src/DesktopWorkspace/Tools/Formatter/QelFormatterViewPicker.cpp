/*
 * Builds a row of three buttons, one for each formatter view, and hands a clicked button's index
 * to the caller's callback. A click does not change the row itself: the selection and the set of
 * visible buttons change in setState(), which the owner calls. The position in the button list is
 * the view number, so both directions use the same index.
 */
#include "DesktopWorkspace/Tools/Formatter/QelFormatterViewPicker.h"

#include "ScreenKit/QelBarIcon.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterScreen.h"

#include <QHBoxLayout>

namespace DesktopWorkspace {

QelFormatterViewPicker::QelFormatterViewPicker(std::function<void(int)> action, QWidget *parent)
    : QWidget(parent)
    , m_action(std::move(action))
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);
    struct Face
    {
        const char16_t *icon;
        const char16_t *title;
        const char16_t *help;
    };
    // The order is the view number: 0 is text, 1 the tree, 2 the table.
    static constexpr Face faces[] = {{u"notes", u"Text", u"Code"}, {u"account_tree", u"Tree", u"Tree"},
                                     {u"table_view", u"Table", u"Table"}};
    for (int index = 0; index < 3; ++index) {
        const Face &face = faces[index];
        auto *button = new QelBarIcon(QString::fromUtf16(face.icon), QString::fromUtf16(face.help),
                                      QString::fromUtf16(face.title), this);
        button->setObjectName(QStringLiteral("json.view.") + QString::fromUtf16(face.title).toLower());
        connect(button, &QAbstractButton::clicked, this, [this, index] { m_action(index); });
        m_layout->addWidget(button);
        m_buttons.append(button);
    }
    // Starts on view 0 with each view allowed, as an empty list forbids none.
    setState(0, {});
}

void QelFormatterViewPicker::setState(int selected, const QList<bool> &enabled)
{
    const QList<int> offered = QelFormatterScreen::offeredViews(enabled);
    for (int index = 0; index < m_buttons.size(); ++index) {
        m_buttons[index]->setVisible(offered.contains(index));
        m_buttons[index]->setOn(index == selected);
    }
}

QList<QelBarIcon *> QelFormatterViewPicker::buttons() const
{
    QList<QelBarIcon *> shown;
    // isHidden() reads the button's own hide flag, so the answer holds before the window is on
    // screen, when isVisible() would still be false.
    for (QelBarIcon *button : m_buttons) {
        if (!button->isHidden())
            shown.append(button);
    }
    return shown;
}

} // namespace DesktopWorkspace
