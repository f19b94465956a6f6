#pragma once

#include <QWidget>

namespace DesignSystem {

// Fills an area that has nothing to show: an icon (28, caption colour), a title (headline) and a
// message (body, tertiary colour), centred in the space left by a 32-pixel margin.
class EmptyState : public QWidget {
    Q_OBJECT

public:
    EmptyState(const QString& title, const QString& message, const QString& symbol, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QString symbol() const { return m_symbol; }
    void setTitle(const QString& title);
    void setMessage(const QString& message);
    void setSymbol(const QString& symbol);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int margin = 32;
    static constexpr int spacing = 8;
    static constexpr int iconSize = 28;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void changed();

    QString m_title;
    QString m_message;
    QString m_symbol;
};

} // namespace DesignSystem
