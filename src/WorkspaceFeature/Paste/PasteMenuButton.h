#pragma once

#include <QToolButton>

namespace WorkspaceFeature {

// A tool button that opens its menu on a click and draws no menu arrow. The arrow is left
// out when painting rather than by a style sheet of the button's own: each such sheet gives
// the button a style of its own, which the card's header row made again at each rebuild.
class PasteMenuButton : public QToolButton
{
    Q_OBJECT

public:
    explicit PasteMenuButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace WorkspaceFeature
