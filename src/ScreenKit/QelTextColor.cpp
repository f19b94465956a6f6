/*
 * Keeps a widget's text colour in step with the appearance by attaching one keeper object to the
 * widget. qelSetTextColor finds or creates the keeper, which writes the resolved colour into the
 * widget's palette at once and again on each appearance change. qelTextLabel builds on this;
 * qelColourStyle makes a plain string that follows nothing.
 */
#include "ScreenKit/QelTextColor.h"

#include "DesignSystem/CraftelAppearance.h"

#include <QLabel>
#include <QWidget>

namespace DesktopWorkspace {

namespace {
// Without Q_OBJECT a findChild by type would match any child object (a selectable
// label's text control, say), so the keeper is found by its name.
const QString keeperName = QStringLiteral("qelTextColorKeeper");

class TextColorKeeper final : public QObject
{
public:
    TextColorKeeper(QWidget *widget, const DesignSystem::CraftelDynamicColor &color)
        : QObject(widget)
        , m_widget(widget)
        , m_color(color)
    {
        setObjectName(keeperName);
        // With the keeper as context, the connection ends when the keeper is destroyed along with
        // its widget.
        connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this,
                [this] { apply(); });
        apply();
    }

    void setColor(const DesignSystem::CraftelDynamicColor &color)
    {
        m_color = color;
        apply();
    }

private:
    void apply()
    {
        // Starting from the widget's own palette leaves its other roles as they are.
        QPalette palette = m_widget->palette();
        const QColor resolved = m_color.resolve();
        palette.setColor(QPalette::WindowText, resolved);
        palette.setColor(QPalette::Text, resolved);
        m_widget->setPalette(palette);
    }

    QWidget *m_widget;
    DesignSystem::CraftelDynamicColor m_color;
};
} // namespace

void qelSetTextColor(QWidget *widget, const DesignSystem::CraftelDynamicColor &color)
{
    // Reusing the keeper stops two of them from writing competing colours. Only direct children
    // are searched, because a child widget may have a keeper of its own.
    if (auto *keeper = widget->findChild<QObject *>(keeperName, Qt::FindDirectChildrenOnly))
        static_cast<TextColorKeeper *>(keeper)->setColor(color);
    else
        new TextColorKeeper(widget, color);
}

QLabel *qelTextLabel(const QString &text, const QFont &font, const DesignSystem::CraftelDynamicColor &color,
                     QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    qelSetTextColor(label, color);
    return label;
}

QString qelColourStyle(const DesignSystem::CraftelDynamicColor &color)
{
    return QStringLiteral("color: %1;").arg(QColor(color).name(QColor::HexArgb));
}

} // namespace DesktopWorkspace
