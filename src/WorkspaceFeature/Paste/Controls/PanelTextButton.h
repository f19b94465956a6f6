#pragma once

#include "DesignSystem/CraftelColor.h"

#include <QAbstractButton>

namespace WorkspaceFeature {

// A plain button of the card's panels: its title, after a library icon when it has a symbol,
// drawn in the accent colour with no frame, at the size of its font.
class PanelTextButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PanelTextButton(const QString &title, const QString &symbol = {}, QWidget *parent = nullptr);

    QString title() const { return text(); }
    void setTitle(const QString &title);
    const QString &symbol() const { return m_symbol; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal iconSize() const;

    QString m_symbol;
};

} // namespace WorkspaceFeature
