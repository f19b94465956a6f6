#pragma once

#include <QWidget>

class QHBoxLayout;
class QLineEdit;

namespace DesignSystem {

// A plain search field of the feature screens: a magnifying glass and a frameless line edit
// on the subtle surface in a rounded rectangle, 27 high. Callers may add controls after the
// text (a clear button) through trailingLayout().
class SearchField : public QWidget {
    Q_OBJECT

public:
    SearchField(const QString& placeholder, qreal radius, int spacing, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QHBoxLayout* trailingLayout() const { return m_layout; }

    static constexpr int height = 27;
    static constexpr int iconSize = 13;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_radius;
    QLineEdit* m_edit;
    QHBoxLayout* m_layout;
};

} // namespace DesignSystem
