#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "Engines/Text/QelTone.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace DesktopWorkspace {

class QelTextArea;

// What the two token pages share: the colours of a token's three parts, the framed field
// they draw around editors and secret fields, and the coloured token text.

// Header #C4366B, payload #7A3FC2, signature #0A7AFF, the same in light and dark.
DesignSystem::CraftelDynamicColor qelJWTPartColor(int part);

// A field's frame: the field fill in a rounded rectangle, an optional halo around it, and a
// stroke drawn over the field's content.
class QelFieldFrame : public QWidget
{
    Q_OBJECT

public:
    // Adopts `content`.
    QelFieldFrame(QWidget *content, qreal radius, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    // None draws no stroke.
    void setStroke(std::optional<DesignSystem::CraftelDynamicColor> color, qreal width);
    void setHalo(std::optional<DesignSystem::CraftelDynamicColor> color);
    std::optional<DesignSystem::CraftelDynamicColor> stroke() const { return m_stroke; }
    std::optional<DesignSystem::CraftelDynamicColor> halo() const { return m_halo; }
    // With a fill the frame draws the field background; a secret field brings its own.
    void setFilled(bool filled);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Overlay;
    QWidget *m_content;
    Overlay *m_overlay;
    qreal m_radius;
    std::optional<DesignSystem::CraftelDynamicColor> m_stroke;
    qreal m_strokeWidth = 0.5;
    std::optional<DesignSystem::CraftelDynamicColor> m_halo;
    bool m_filled = true;
};

// A token in its part colours, dots in the muted colour; selectable. `tail` text (such as
// ".signature" of an unsigned preview) follows in its own colours, and `opacity` dims it all.
class QelTokenText : public QTextEdit
{
    Q_OBJECT

public:
    explicit QelTokenText(QWidget *parent = nullptr);

    void setToken(const QString &token, qreal opacity = 1.0, bool unsignedPreview = false);
    void setError(const QString &error);
    QString token() const { return m_token; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    QString m_token;
    QString m_error;
    qreal m_opacity = 1.0;
    bool m_unsigned = false;
};

// The 30-second schedule of the token pages: its date is the pages' "now", so relative times
// and expiry verdicts stay current without an edit.
class QelPageTimeline : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    explicit QelPageTimeline(QObject *parent = nullptr);

    QDateTime now() const { return m_now; }
    const QTimer &timer() const { return m_timer; }
    // Replaces the clock (tests) and ticks at once.
    void setClock(Clock clock);
    void tick();

Q_SIGNALS:
    void ticked();

private:
    Clock m_clock;
    QDateTime m_now;
    QTimer m_timer;
};

// Puts `replacement` where `current` stands in `layout` and lets `current` go once the event
// that asked for the swap is over (a control inside it may be the sender).
void qelReplaceInLayout(QBoxLayout *layout, QPointer<QWidget> &current, QWidget *replacement);

// The editors' shared settings of the token pages: no line numbers, the given sizes.
QelTextArea *qelJWTEditor(const QString &placeholder, qreal fontSize, qreal lineHeight, qreal horizontalInset,
                          qreal verticalInset, const QString &identifier);

} // namespace DesktopWorkspace
