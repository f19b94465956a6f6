#pragma once

#include "DesignSystem/CraftelColor.h"

#include <QLabel>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace DesignSystem {
class ToolText;
}

namespace DesktopWorkspace {

// The rows the application hands the settings window, each made on demand, so that the
// workspace never names their types. A factory left empty stands for no rows.
struct QuillboxSettingsEnvironmentValues
{
    using Factory = std::function<QWidget *(QWidget *parent)>;
    Factory quillBoxStartupSettings;
    Factory quillBoxGlobalShortcuts;
    Factory quillBoxUpdateSettings; // only with a configured updater
    // The shortcut that inspects the clipboard in Quick Paste, as its row shows it; none
    // while it is off. Help names it too.
    std::function<std::optional<QString>()> quickPasteShortcut;
};

// The thin line between two rows of a settings card: the full width, half a point high.
class QuillboxSettingsRule : public QWidget
{
    Q_OBJECT

public:
    explicit QuillboxSettingsRule(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {0, 1}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A group's title above its card.
class QuillboxSettingsTitle : public QWidget
{
    Q_OBJECT

public:
    explicit QuillboxSettingsTitle(const QString &title, QWidget *parent = nullptr);
    QString title() const;

private:
    DesignSystem::ToolText *m_text;
};

// One row: an optional icon, the title with an optional hint, and the control at the
// trailing edge. At least 40 high; a hint adds 5 above and below.
class QuillboxSettingsRow : public QWidget
{
    Q_OBJECT

public:
    QuillboxSettingsRow(const QString &title, const std::optional<QString> &hint, const std::optional<QString> &icon,
                        QWidget *control, QWidget *parent = nullptr);
    QuillboxSettingsRow(const QString &title, QWidget *control, QWidget *parent = nullptr)
        : QuillboxSettingsRow(title, std::nullopt, std::nullopt, control, parent)
    {
    }

    QString title() const;
    QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(minimumSize()); }
    std::optional<QString> hint() const { return m_hint; }
    void setHint(const std::optional<QString> &hint);
    void setTint(const DesignSystem::CraftelDynamicColor &tint);
    QWidget *control() const { return m_control; }
    // Where the title starts, from the row's left edge.
    int titleLeft() const;

private:
    std::optional<QString> m_hint;
    QWidget *m_icon = nullptr;
    DesignSystem::ToolText *m_title;
    DesignSystem::ToolText *m_hintText;
    QWidget *m_control;
};

// A titled card of rows with a rule between each two visible rows. An empty title shows
// no title and no gap. Rows hidden later take their rule with them.
class QuillboxSettingsGroup : public QWidget
{
    Q_OBJECT

public:
    explicit QuillboxSettingsGroup(const QString &title, const QList<QWidget *> &rows = {}, QWidget *parent = nullptr);

    void addRow(QWidget *row);
    QList<QWidget *> rows() const { return m_rows; }
    QuillboxSettingsTitle *titleView() const { return m_title; }
    QWidget *card() const { return m_card; }
    // The rules now shown.
    int visibleRuleCount() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncRules();

    QuillboxSettingsTitle *m_title = nullptr;
    QWidget *m_card;
    QVBoxLayout *m_cardLayout;
    QList<QWidget *> m_rows;
    QList<QuillboxSettingsRule *> m_rules; // the rule above each row
};

// A read-only value, selectable and copyable.
class QuillboxSettingsValue : public QLabel
{
    Q_OBJECT

public:
    explicit QuillboxSettingsValue(const QString &text, QWidget *parent = nullptr);
};

// A muted note under a card, wrapped onto as many lines as it needs.
class QuillboxSettingsNote : public QWidget
{
    Q_OBJECT

public:
    QuillboxSettingsNote(const QString &text, const std::optional<QString> &icon = std::nullopt,
                         QWidget *parent = nullptr);
    QString text() const;
    void setText(const QString &text);

private:
    DesignSystem::ToolText *m_text;
};

// The card behind a group's rows (and the favourites' list): the surface in a rounded
// rectangle of radius 10, clipped to it, with a hairline border inside its edge.
class QuillboxSettingsCard : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace DesktopWorkspace
