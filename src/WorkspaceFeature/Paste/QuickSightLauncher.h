#pragma once

#include "Engines/Paste/PasteKind.h"
#include "Engines/Paste/PasteSample.h"

#include <QList>
#include <QWidget>

#include <utility>

namespace WorkspaceFeature {

class PasteSession;

// "Try a sample" under the input of an empty card ("quicksight.launcher"): four built-in
// samples, each loaded into the session made for the current moment, read as its own kind.
class QuickSightLauncher : public QWidget
{
    Q_OBJECT

public:
    explicit QuickSightLauncher(PasteSession &session, QWidget *parent = nullptr);

    // The samples and the kind each is read as, in the menu's order.
    static QList<std::pair<PasteSample, PasteKind>> samples();
};

} // namespace WorkspaceFeature
