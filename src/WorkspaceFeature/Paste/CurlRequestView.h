#pragma once

#include "Engines/Paste/PasteReport.h"

#include <QWidget>

namespace WorkspaceFeature {

class CurlURLBar;
class PasteCard;

// The request line of the card's curl view: the URL bar and, while nothing is searched,
// the tab strip over the report's sections.
class CurlRequestLine : public QWidget
{
    Q_OBJECT

public:
    CurlRequestLine(PasteCard &card, const PasteReport &analysed, const PasteReport &presented,
                    QWidget *parent = nullptr);

    // The copy button's check follows the session's last copy.
    void updateCopied();

private:
    PasteCard &m_card;
    CurlURLBar *m_urlBar = nullptr;
};

// The head of the Body tab: what the report says of the body, the format toggle for a JSON
// body and the body's copy button.
class CurlBodyHeader : public QWidget
{
    Q_OBJECT

public:
    CurlBodyHeader(PasteCard &card, const PasteReport &analysed, const PasteSection &body, QWidget *parent = nullptr);
};

} // namespace WorkspaceFeature
