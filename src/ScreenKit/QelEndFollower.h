#pragma once

#include <QObject>

class QScrollBar;

namespace DesktopWorkspace {

// Keeps a scroll bar at its end while what it scrolls grows, for as long as the user has not
// moved it up from there; moving it back down to the end follows again. A streaming answer
// reads as it arrives and the user can still stop to read an earlier part.
class QelEndFollower : public QObject
{
    Q_OBJECT

public:
    explicit QelEndFollower(QScrollBar *bar);

    bool follows() const { return m_follows; }
    // Goes to the end now and follows from there.
    void follow();

private:
    QScrollBar *m_bar;
    bool m_follows = true;
};

} // namespace DesktopWorkspace
