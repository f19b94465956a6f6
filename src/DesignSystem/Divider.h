#pragma once

#include <QWidget>

namespace DesignSystem {

// A 1-pixel separator between parts of a pane, in the divider colour.
class Divider : public QWidget {
    Q_OBJECT

public:
    explicit Divider(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace DesignSystem
