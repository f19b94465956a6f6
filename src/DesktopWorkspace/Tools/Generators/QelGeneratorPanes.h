#pragma once

#include "DesktopWorkspace/Tools/Generators/QelGeneratorModel.h"

#include <QWidget>

// The result panes of the Generators page, one per group of kinds: each lays out the kind's
// own options and shows the output it is handed. A pane lives as long as its kind is selected.
namespace DesktopWorkspace::GeneratorPanes {

class Pane : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Shows `output`, the model's output of this pane's kind.
    virtual void show(const QelGeneratorModel::Output &output) = 0;
};

Pane *make(QelGeneratorModel::Kind kind, QelGeneratorModel &model, QWidget *parent = nullptr);

} // namespace DesktopWorkspace::GeneratorPanes
