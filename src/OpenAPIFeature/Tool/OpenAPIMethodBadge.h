#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

namespace OpenAPIFeature {

// An HTTP method in white on its colour: compact in navigator rows, regular in the
// workspace header.
class OpenAPIMethodBadge : public QWidget
{
    Q_OBJECT

public:
    OpenAPIMethodBadge(const QString &method, bool compact, QWidget *parent = nullptr);

    // Chosen by exact comparison, so "get" takes the last colour.
    static QColor color(const QString &method);
    static QSizeF badgeSize(bool compact);
    static void paint(QPainter &painter, const QRectF &rect, const QString &method, bool compact);

    QString method() const { return m_method; }
    bool compact() const { return m_compact; }
    void setMethod(const QString &method);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_method;
    bool m_compact;
};

} // namespace OpenAPIFeature
