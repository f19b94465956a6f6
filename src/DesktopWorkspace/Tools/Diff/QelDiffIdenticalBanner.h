#pragma once

#include <QWidget>

namespace DesktopWorkspace {

// The "No differences" capsule over the panes; clicks pass through it.
class QelDiffIdenticalBanner : public QWidget
{
    Q_OBJECT

public:
    // The look of one capsule: the text diff's larger one, or the data comparison's smaller one.
    struct Look
    {
        QString text;
        qreal glyphSize;
        qreal fontSize;
        int leadingPadding;
        int spacing;
        int shadowAlpha; // of 255
        qreal shadowBlur;
        qreal shadowOffset;
    };
    static Look textLook();
    static Look dataLook();

    explicit QelDiffIdenticalBanner(QWidget *parent = nullptr);
    explicit QelDiffIdenticalBanner(const Look &look, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace DesktopWorkspace
