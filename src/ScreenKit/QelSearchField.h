#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QWidget>

#include <limits>

class QLineEdit;

namespace DesktopWorkspace {

// A bare one-line text field for filters and queries: tinted while idle, opaque with the accent
// ring while it has the keyboard focus. `text` is written on every keystroke.
class QelSearchField : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    static constexpr qreal infiniteWidth = std::numeric_limits<qreal>::infinity();
    static constexpr qreal maximumHeight = 26;

    // `fill` is accepted for the callers' sake; the background follows the focus alone.
    QelSearchField(const QString &placeholder, qreal width = infiniteWidth, qreal height = maximumHeight,
                   const DesignSystem::CraftelDynamicColor &fill = {}, bool mono = false, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QString placeholder() const { return m_placeholder; }
    bool isFocused() const;
    QLineEdit *lineEdit() const { return m_edit; }

Q_SIGNALS:
    void textChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyPalette();

    QLineEdit *m_edit;
    QString m_placeholder;
};

} // namespace DesktopWorkspace
