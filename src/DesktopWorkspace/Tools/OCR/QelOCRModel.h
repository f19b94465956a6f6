#pragma once

#include "DesktopWorkspace/Tools/QelModel.h"

#include <QImage>
#include <QString>

class QPainter;

namespace DesktopWorkspace {

// The image-to-text tool's state: one image at a time and what was read from it.
class QelOCRModel : public QelModel
{
    Q_OBJECT

public:
    enum class View { text, json, table, image };

    using QelModel::QelModel;

    const QImage &image() const { return m_image; }
    const QString &imageName() const { return m_imageName; }
    void load(const QImage &image, const QString &name)
    {
        m_image = image;
        m_imageName = name;
        Q_EMIT changed();
    }
    void clear() { load({}, {}); }
    View view() const { return m_view; }
    void setView(View view) { update(m_view, view); }

    QString plainText() const { return {}; }

    // Draws the built-in sample, a small invoice, on a 1000 × 620 canvas with its origin at the
    // top-left; the item prices add up to the total.
    static bool sampleInvoice(QPainter &painter);
    QString outputText() const { return plainText(); }

private:
    QImage m_image;
    QString m_imageName;
    View m_view = View::text;
};

} // namespace DesktopWorkspace
