/*
 * Creates the work object as a child, so it dies with the options.
 */
#include "DesktopWorkspace/Tools/Convert/QelTextConvertState.h"

namespace DesktopWorkspace {

QelTextConvertState::QelTextConvertState(QObject *parent)
    : QelModel(parent)
    , m_work(new QelTxWork(this))
{
}

} // namespace DesktopWorkspace
