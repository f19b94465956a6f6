#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "Engines/InputRepair/QelInputRepairState.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace DesktopWorkspace {

// One side of a fixed change: its title with a copy button over its text, the part that
// differs from the other side marked in `mark`.
class QelRepairSide : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumLines = 12;

    struct Segment
    {
        QString text;
        bool marked = false;
        friend bool operator==(const Segment &, const Segment &) = default;
    };

    QelRepairSide(const QString &title, const QString &text, const QString &other,
                  const DesignSystem::CraftelDynamicColor &mark, QWidget *parent = nullptr);

    // `text` against `other`: line by line when both have as many lines, otherwise as wholes.
    static QList<Segment> markedText(const QString &text, const QString &other);
    // Plain common prefix and suffix (in user-perceived characters) around a marked middle.
    static QList<Segment> markDifference(const QString &text, const QString &other);

    QString title() const { return m_title; }
    QLabel *textLabel() const { return m_textLabel; }

private:
    void showText();

    QString m_title;
    QString m_text;
    QString m_other;
    DesignSystem::CraftelDynamicColor m_mark;
    QLabel *m_textLabel;
};

// The strip that shows where a repair stands: a spinner while working, the review of a
// proposal that would remove content, the fix with its count, Show changes and Undo, or the
// failure sentence ("tool.fixInput.banner"). Built from one state; a new state makes a new
// banner, so Show changes starts hidden each time.
class QelInputRepairBanner : public QWidget
{
    Q_OBJECT

public:
    QelInputRepairBanner(const QelInputRepairState &state, QPointer<QelInputRepairDisplay> display,
                         QWidget *parent = nullptr);

    bool showsChanges() const { return m_showsChanges; }
    void setShowsChanges(bool shows);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeChanges(const QelInputRepairProposal &proposal);

    QelInputRepairState m_state;
    QPointer<QelInputRepairDisplay> m_display;
    bool m_showsChanges = false;
    QWidget *m_changes = nullptr;
};

// Shows the display's banner while the display is present, a fresh one for each state, with
// a hairline under it when asked. Hidden otherwise.
class QelRepairBannerHost : public QWidget
{
    Q_OBJECT

public:
    explicit QelRepairBannerHost(bool ruleBelow, QWidget *parent = nullptr);

    void setDisplay(QelInputRepairDisplay *display);
    // The host shows nothing while it is off, present display or not.
    void setEnabledHost(bool enabled);
    // Clips the banner to a rounded rectangle.
    void setCornerRadius(qreal radius);
    QelInputRepairBanner *banner() const { return m_banner; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();

    bool m_ruleBelow;
    qreal m_cornerRadius = 0;
    bool m_enabled = true;
    QPointer<QelInputRepairDisplay> m_display;
    QVBoxLayout *m_layout;
    QelInputRepairBanner *m_banner = nullptr;
    QWidget *m_rule = nullptr;
};

} // namespace DesktopWorkspace
