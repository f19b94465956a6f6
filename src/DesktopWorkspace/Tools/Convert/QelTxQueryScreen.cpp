/*
 * Wires a page that redraws itself from the utility model and its convert options, with a query
 * bar above a result widget. Both models' change signals lead to the derived page's refresh(),
 * which builds a fresh result and hands it to showBody().
 */
#include "DesktopWorkspace/Tools/Convert/QelTxQueryScreen.h"

#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelTxQueryTools.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"

#include <QHBoxLayout>

namespace DesktopWorkspace {

QelTxQueryScreen::QelTxQueryScreen(const QString &name, QelUtilityModel &utility, QWidget *parent)
    : QelToolScreen(name + QStringLiteral(".page"), {1.0}, parent)
    , m_name(name)
    , m_utility(utility)
    , m_queryPage(new QelQueryBarPage(true))
{
    m_queryPage->bar()->addControl(new QelTxQueryTools(false));
    // One card of its own: the query bar over the result.
    setPageContent(m_queryPage);
    // Only connected here, not called: refresh() is pure virtual and the derived page does not
    // exist yet while this constructor runs.
    connect(&m_utility, &QelModel::changed, this, [this] { refresh(); });
    connect(m_utility.textConvert(), &QelModel::changed, this, [this] { refresh(); });
}

QelTxQueryScreen::~QelTxQueryScreen() = default;

QelQueryField *QelTxQueryScreen::monoField(const QString &placeholder, const QString &icon, const QString &name)
{
    auto *field = new QelQueryField(placeholder, icon, 28);
    field->setObjectName(name);
    field->setMono(true);
    return field;
}

void QelTxQueryScreen::addControl(QWidget *control, int stretch)
{
    QHBoxLayout *controls = m_queryPage->bar()->controls();
    // The last slot belongs to the output tools, so controls added in turn line up before them in
    // call order.
    controls->insertWidget(controls->count() - 1, control, stretch);
}

void QelTxQueryScreen::showBody(QWidget *content)
{
    content->setObjectName(m_name + QStringLiteral(".result"));
    m_body = content;
    m_queryPage->setContent(content); // deletes the result it replaces
}

} // namespace DesktopWorkspace
