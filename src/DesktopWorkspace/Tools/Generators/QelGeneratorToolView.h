#pragma once

#include "ScreenKit/QelToolScreen.h"
#include "DesktopWorkspace/Tools/Generators/QelGeneratorModel.h"

#include <optional>

namespace DesktopWorkspace {

class QelBarIcon;
class QelGeneratorSegments;
class QelPopupChip;
class QelQueryBarPage;
class QelTxQueryTools;

namespace GeneratorPanes {
class Pane;
}

// The Generators page: the ribbon of kinds over the options and result of the selected kind,
// with the result's summary in the status line. It keeps no state of its own: every control
// writes to the model, and the page shows the model's output, built once per change and
// shared by the status line and the pane. Changing the kind builds the pane afresh.
class QelGeneratorToolView : public QelToolScreen
{
    Q_OBJECT

public:
    explicit QelGeneratorToolView(QelGeneratorModel &model, QWidget *parent = nullptr);

    QelGeneratorModel &model() const { return m_model; }
    QelGeneratorSegments *segments() const { return m_segments; }
    QelTxQueryTools *queryTools() const { return m_tools; }
    QWidget *pane() const;

private:
    void refresh();

    QelGeneratorModel &m_model;
    QelQueryBarPage *m_card;
    QelGeneratorSegments *m_segments;
    QelPopupChip *m_format;
    QelBarIcon *m_generate;
    QelTxQueryTools *m_tools;
    QWidget *m_paneHost;
    GeneratorPanes::Pane *m_pane = nullptr;
    std::optional<QelGeneratorModel::Kind> m_paneKind;
};

} // namespace DesktopWorkspace
