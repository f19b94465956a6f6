#pragma once

#include "Engines/AI/QelAIInput.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The AI actions the workspace offers per content kind or tool: a fixed table built once on
// first use (safe under concurrent first use) and read only through `actions`. Every task a
// catalogue action sends the model is its reason, a space and the instruction for its id.
namespace DesktopWorkspace::QelAIActionCatalog {

// The actions for `kind`, led by those the observed `signals` call for: the OAuth or else the
// HTTP error family, then the null, timeout and JWT expiry actions, then the kind's own list
// (after its alias), then the OCR review for image text; the first action of each id wins.
QList<QelAIAction> actions(QStringView kind, const QStringList &signals);

// The instruction sentence chosen by the first telling word the id contains.
QString instruction(QStringView id);

} // namespace DesktopWorkspace::QelAIActionCatalog
