#pragma once

#include "ScreenKit/QelBarButton.h"
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace DesktopWorkspace {

class QelLineText;

// The eye button that shows or hides a secret: a 24 × 22 glyph button ("mask-on" while
// hidden), or the ribbon face "Secrets" inside a ribbon container. Tooltip "Show" or "Hide",
// accessible name "Show value" or "Hide value".
class QelRevealButton : public QelBarButton
{
    Q_OBJECT

public:
    explicit QelRevealButton(bool revealed = false, QWidget *parent = nullptr);

    bool isRevealed() const { return m_revealed; }
    void setRevealed(bool revealed);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &) const override { return true; }

private:
    bool m_revealed;
};

// The reveal period both secret views share: a press while hidden shows the content for
// `seconds` from that press, a press while shown hides it at once, and leaving the screen
// hides it. Nothing else hides it early. The period is measured on a clock that counts
// sleep, so content shown before a suspend that outlasts it is hidden on waking.
class QelRevealPeriod : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<qint64()>; // milliseconds

    explicit QelRevealPeriod(double seconds, QObject *parent = nullptr);

    bool isRevealed() const { return m_revealed; }
    void toggle();
    void hide();
    // Replaces the continuous clock (tests).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Hides the content once the period has run out on the clock.
    void check();

Q_SIGNALS:
    void revealedChanged(bool revealed);

private:
    void setRevealed(bool revealed);

    QTimer m_hide;
    QTimer m_watch; // catches a wake from sleep, which the one-shot timer does not count
    Clock m_clock;
    qint64 m_length = 0;
    qint64 m_deadline = 0;
    bool m_revealed = false;
};

// An editable secret: the text shows as bullets until the user asks to see it, and only for
// `revealSeconds`. While masked the field offers nothing to copy, cut or drag, and neither its
// tooltip nor its accessible text carries the secret.
class QelSecretField : public QWidget
{
    Q_OBJECT

public:
    QelSecretField(const QString &placeholder, const QString &icon, std::optional<qreal> width, double revealSeconds,
                   QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    bool isRevealed() const { return m_period->isRevealed(); }
    void toggleReveal() { m_period->toggle(); }
    QLineEdit *lineEdit() const { return m_edit; }
    QelRevealButton *revealButton() const { return m_button; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void textEdited(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyReveal(bool revealed);

    QLineEdit *m_edit;
    QelRevealButton *m_button;
    QelRevealPeriod *m_period;
    std::optional<qreal> m_width;
};

// A read-only secret: a short prefix followed by 8 to 16 bullets (so the bullets never tell
// the length of a short secret), and the whole value while revealed. At least one character
// always stays hidden while masked, however long the prefix asked for.
class QelMaskedValue : public QWidget
{
    Q_OBJECT

public:
    static constexpr qsizetype displayLimit = 2000;

    QelMaskedValue(const QString &value, bool mono, int visiblePrefix, double revealSeconds, QWidget *parent = nullptr);

    // What is shown while masked.
    static QString maskedText(const QString &value, int visiblePrefix);

    QString value() const { return m_value; }
    void setValue(const QString &value);
    bool isRevealed() const { return m_period->isRevealed(); }
    void toggleReveal() { m_period->toggle(); }
    // The text shown now.
    QString shownText() const;
    QelRevealButton *revealButton() const { return m_button; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();

    QString m_value;
    int m_visiblePrefix;
    QelLineText *m_text;
    QelRevealButton *m_button;
    QelRevealPeriod *m_period;
};

} // namespace DesktopWorkspace
