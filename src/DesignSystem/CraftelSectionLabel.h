#pragma once

#include <QWidget>

namespace DesignSystem {

// The small upper-case caption above a group of controls: the title upper-cased, in the section
// label font with its letter spacing, in the caption colour. An empty title keeps the height.
class CraftelSectionLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)

public:
    explicit CraftelSectionLabel(const QString& title = {}, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // What is drawn: the title upper-cased.
    QString shownText() const { return m_title.toUpper(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void titleChanged(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
};

} // namespace DesignSystem
