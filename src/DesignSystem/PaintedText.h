#pragma once

#include <QString>
#include <QWidget>

namespace DesignSystem {

// A widget that paints one text itself, which is also its accessible name. The badges, banners
// and captions of the design system and the screen kit build on it; each paints in its own way.
class PaintedText : public QWidget {
    Q_OBJECT

public:
    explicit PaintedText(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);

private:
    QString m_text;
};

} // namespace DesignSystem
