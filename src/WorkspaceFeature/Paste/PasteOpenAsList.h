#pragma once

#include <QWidget>

class QVBoxLayout;

namespace WorkspaceFeature {

class PasteCard;

// The compact lower part of the card: the ways to open the content, the current reading
// first. Hovering a row selects it; pressing it takes it.
class PasteOpenAsList : public QWidget
{
    Q_OBJECT

public:
    explicit PasteOpenAsList(PasteCard &card, QWidget *parent = nullptr);
    void refresh();

private:
    PasteCard &m_card;
    QVBoxLayout *m_layout = nullptr;
};

} // namespace WorkspaceFeature
