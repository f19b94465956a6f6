#pragma once

#include "DesktopWorkspace/Tools/Security/QelJWTPageKit.h"

#include <QStringList>

#include <functional>

namespace DesktopWorkspace {

// The builder's private key while it is hidden: the key's first begin line, three lines of
// bullets and its last end line, in the field's frame. It takes the keyboard focus so that a
// paste replaces the hidden key (the clipboard's text becomes the key, still hidden). Nothing
// of the key can be read or edited in it, and no key press clears it: that takes the reveal.
class QelJWTMaskedKey : public QelFieldFrame
{
    Q_OBJECT

public:
    // `replace` receives the key's new text, the pasted one.
    QelJWTMaskedKey(const QStringList &lines, std::function<void(const QString &)> replace, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::function<void(const QString &)> m_replace;
};

} // namespace DesktopWorkspace
