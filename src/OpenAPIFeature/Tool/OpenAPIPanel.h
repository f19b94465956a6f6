#pragma once

#include <QRectF>
#include <QWidget>

class QPainter;

namespace OpenAPIFeature {

// The explorer's pane look: surface fill, corner radius 14 and a hairline drawn inside the edge.
void paintOpenAPIPanel(QPainter &painter, const QRectF &rect);

// A plain container drawn as an explorer pane.
class OpenAPIPanel : public QWidget
{
    Q_OBJECT

public:
    explicit OpenAPIPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace OpenAPIFeature
