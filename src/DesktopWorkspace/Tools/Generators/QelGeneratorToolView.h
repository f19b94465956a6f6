#pragma once

#include "DesktopWorkspace/Tools/Generators/QelGeneratorModel.h"

#include <QWidget>

#include <optional>

namespace DesktopWorkspace {

class QelBarIcon;
class QelGeneratorSegments;
class QelPaneCard;
class QelPopupChip;
class QelStatus;
class QelTxQueryTools;

namespace GeneratorPanes {
class Pane;
}

// The Generators page: the ribbon of kinds over the options and result of the selected kind,
// with the result's summary in the status line. It keeps no state of its own: every control
// writes to the model, and the page shows the model's output, built once per change and
// shared by the status line and the pane. Changing the kind builds the pane afresh.
class QelGeneratorToolView : public QWidget
{
    Q_OBJECT

public:
    explicit QelGeneratorToolView(QelGeneratorModel &model, QWidget *parent = nullptr);

    QelGeneratorModel &model() const { return m_model; }
    QelGeneratorSegments *segments() const { return m_segments; }
    QelStatus *status() const { return m_status; }
    QelPaneCard *card() const { return m_card; }
    QelTxQueryTools *queryTools() const { return m_tools; }
    QWidget *pane() const;

private:
    void refresh();

    QelGeneratorModel &m_model;
    QelStatus *m_status;
    QelPaneCard *m_card;
    QelGeneratorSegments *m_segments;
    QelPopupChip *m_format;
    QelBarIcon *m_generate;
    QelTxQueryTools *m_tools;
    QWidget *m_paneHost;
    GeneratorPanes::Pane *m_pane = nullptr;
    std::optional<QelGeneratorModel::Kind> m_paneKind;
};

} // namespace DesktopWorkspace
