#pragma once

#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/ToolText.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QVBoxLayout;

namespace DesignSystem {

// A titled card holding one pane of a tool: a 40-pixel heading (title, an optional accessory,
// and at its right end an optional trailing text that becomes a button when a trailing action is
// set), a divider, then the content. Drawn as a hairline card surface of corner radius 12.
//
// The card keeps nothing of its own: title, accent and trailing text are the caller's values,
// and the trailing action is the caller's. The accent is carried for the caller and does not
// change what is drawn.
class ToolCard : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY accentChanged)
    Q_PROPERTY(QString trailing READ trailing WRITE setTrailing NOTIFY trailingChanged)

public:
    explicit ToolCard(const QString& title, QWidget* content = nullptr, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QColor accent() const { return m_accent; }
    void setAccent(const QColor& accent);
    // A null string means no trailing text.
    QString trailing() const { return m_trailing; }
    void setTrailing(const QString& trailing);
    // With a trailing text, the text becomes a button (its icon looked up from the same text)
    // that runs this action; an empty function removes the button.
    void setOnTrailing(std::function<void()> action);
    bool hasTrailingAction() const { return bool(m_onTrailing); }

    void setHeaderAccessory(QWidget* accessory);
    QWidget* headerAccessory() const { return m_accessory; }
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // The trailing button or text currently shown, if any (for callers that give the button its
    // accessibility identifier, and for tests).
    LibraryButton* trailingButton() const { return m_trailingButton; }
    ToolText* trailingText() const { return m_trailingText; }

    static constexpr int headerHeight = 40;
    static constexpr int cornerRadius = 12;

Q_SIGNALS:
    void titleChanged(const QString& title);
    void accentChanged(const QColor& accent);
    void trailingChanged(const QString& trailing);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildTrailing();

    QString m_title;
    QColor m_accent;
    QString m_trailing;
    std::function<void()> m_onTrailing;
    QVBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_header = nullptr;
    ToolText* m_titleText = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QPointer<QWidget> m_accessory;
    QPointer<QWidget> m_content;
    QPointer<LibraryButton> m_trailingButton;
    QPointer<ToolText> m_trailingText;
};

} // namespace DesignSystem
