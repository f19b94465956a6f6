#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QHash>
#include <QLabel>
#include <QRectF>
#include <QWidget>

class QFont;
class QPainter;

namespace OpenAPIFeature {

// The explorer's pane look: surface fill, corner radius 14 and a hairline drawn inside the edge.
void paintOpenAPIPanel(QPainter &painter, const QRectF &rect);

// A card inside a pane: surface fill, corner radius 10 and a hairline inside the edge.
void paintOpenAPICard(QPainter &painter, const QRectF &rect);
// Clips a card and its children to its rounded shape, for each new size.
void clipOpenAPICard(QWidget &card);

// A plain container drawn as an explorer pane.
class OpenAPIPanel : public QWidget
{
    Q_OBJECT

public:
    explicit OpenAPIPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A label of text shown exactly as given, never read as rich text.
QLabel *openAPILabel(const QString &text, const QFont &font, const DesignSystem::CraftelDynamicColor &color,
                     QWidget *parent);

// A plain-text label that wraps and whose text the mouse selects. A selectable label lays its
// whole text out for every height asked of it, and a layout pass asks more than once for each
// width, so the height at each width is kept until the text or the look changes.
class OpenAPISelectableLabel : public QLabel
{
    Q_OBJECT

public:
    OpenAPISelectableLabel(const QString &text, const QFont &font, const DesignSystem::CraftelDynamicColor &color,
                           QWidget *parent);

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    mutable QString m_measured; // the text the heights are of
    mutable QHash<int, int> m_heights;
};

// A 1-point hairline across its width.
class OpenAPIDivider : public QWidget
{
    Q_OBJECT

public:
    explicit OpenAPIDivider(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A rounded fill behind its children.
class OpenAPIFill : public QWidget
{
    Q_OBJECT

public:
    OpenAPIFill(DesignSystem::CraftelDynamicColor color, qreal radius, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DesignSystem::CraftelDynamicColor m_color;
    qreal m_radius;
};

} // namespace OpenAPIFeature
