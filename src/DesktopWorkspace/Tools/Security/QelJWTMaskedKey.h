#pragma once

#include "DesktopWorkspace/Tools/Security/QelJWTPageKit.h"

#include <QStringList>

#include <functional>

namespace DesktopWorkspace {

// The builder's private key while it is hidden: the key's first begin line, three lines of
// bullets and its last end line, in the field's frame. It takes the keyboard focus so that a
// paste replaces the hidden key (the clipboard's text becomes the key, still hidden), and
// Delete or Backspace clears it; nothing of the key can be read or edited in it.
class QelJWTMaskedKey : public QelFieldFrame
{
    Q_OBJECT

public:
    // `replace` receives the key's new text: the pasted text, or empty to clear it.
    QelJWTMaskedKey(const QStringList &lines, std::function<void(const QString &)> replace, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::function<void(const QString &)> m_replace;
};

} // namespace DesktopWorkspace
