#pragma once

#include <QToolButton>

namespace WorkspaceFeature {

class PasteCard;
struct PasteSection;

// Switches a JSON body between the formatted JSON and the text as written. Sections without
// a body as written get no toggle (`make` gives none).
class PasteRawBodyToggle : public QToolButton
{
    Q_OBJECT

public:
    static PasteRawBodyToggle *make(PasteCard &card, const PasteSection &section, QWidget *parent);

private:
    PasteRawBodyToggle(PasteCard &card, const QString &title, QWidget *parent);
};

} // namespace WorkspaceFeature
