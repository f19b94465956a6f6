#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "DesignSystem/CraftelStatusGlyph.h"
#include "Engines/Contracts/ToolKind.h"
#include "ScreenKit/QelPopupChip.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"
#include "HostPlatform/Cancellation.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace DesktopWorkspace {

class QelBarIcon;
class QelPaneState;
class QelWorkbenchModel;

// The colours the network pages draw with beyond the kit's own.
namespace QelNetColors {
using DesignSystem::craftelDynamic;
inline constexpr DesignSystem::CraftelDynamicColor cardFill = craftelDynamic(0xF5F5F7, 0x2C2C2E);
inline constexpr DesignSystem::CraftelDynamicColor secondaryText = craftelDynamic(0x6E6E73, 0xA1A1A8);
inline constexpr DesignSystem::CraftelDynamicColor statusGreen = craftelDynamic(0x34C759, 0x30D158);
inline constexpr DesignSystem::CraftelDynamicColor statusRed = craftelDynamic(0xFF3B30, 0xFF453A);
inline constexpr DesignSystem::CraftelDynamicColor cautionText = craftelDynamic(0xB35F00, 0xE8AA4E);
inline constexpr DesignSystem::CraftelDynamicColor successTint = craftelDynamic(0x34C759, 0x30D158, 0.16f, 0.10f);
inline constexpr DesignSystem::CraftelDynamicColor errorTint = craftelDynamic(0xFF3B30, 0xFF453A, 0.15f, 0.08f);
inline constexpr DesignSystem::CraftelDynamicColor cautionFill = craftelDynamic(0xFFF0D4, 0x403012);
// Selected rows and cards; on a dark page a wash under a quarter strong is hard to find.
inline constexpr DesignSystem::CraftelDynamicColor accentWash = craftelDynamic(0x0A7AFF, 0x0A84FF, 0.18f, 0.24f);
inline constexpr DesignSystem::CraftelDynamicColor accentHighlight = craftelDynamic(0x0A7AFF, 0x0A84FF, 0.22f, 0.12f);
} // namespace QelNetColors

// The badge kind of an HTTP method: GET and HEAD ok, POST info, PUT and PATCH warn, DELETE
// err, anything else gray; compared upper-cased.
QelBadge::Kind httpMethodTint(QStringView method);
// The badge kind of a status code by its hundreds: 2xx ok, 3xx info, 4xx warn, 5xx err, else gray.
QelBadge::Kind httpStatusTint(qint64 code);

// Inputs from this many UTF-8 bytes on are worked on off the main thread, the previous result
// staying on show until the new one lands.
inline constexpr qsizetype qelNetBackgroundBytes = 32'000;
// Whether `text` reaches qelNetBackgroundBytes, measuring only texts that might.
bool qelNetRunsInBackground(const QString &text);

// A typed query as a heading quotes it: its first line, at most 40 characters, with "…" where
// more was cut, so that a pasted page never fills the heading.
QString qelNetQuotedQuery(QStringView query);

// A label in the system font (or the code font) whose colour follows the appearance.
QLabel *qelNetLabel(const QString &text, const QFont &font, const DesignSystem::CraftelDynamicColor &color,
                    QWidget *parent = nullptr);

// A heading over a group of cards: the title in 11.5-point semibold muted text, then `trailing`.
class QelNetSection : public QWidget
{
    Q_OBJECT

public:
    explicit QelNetSection(const QString &title, QWidget *trailing = nullptr, QWidget *parent = nullptr);
    QString title() const;

private:
    QLabel *m_title;
};

// Content padded 12 points on a rounded (radius 10) fill.
class QelNetCard : public QWidget
{
    Q_OBJECT

public:
    QelNetCard(const DesignSystem::CraftelDynamicColor &fill, QWidget *content, QWidget *parent = nullptr);
    DesignSystem::CraftelDynamicColor fill() const { return m_fill; }
    void setFill(const DesignSystem::CraftelDynamicColor &fill);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DesignSystem::CraftelDynamicColor m_fill;
};

// One line with a status glyph, or a library icon in the accent when `icon` is set.
class QelNetNote : public QWidget
{
    Q_OBJECT

public:
    QelNetNote(DesignSystem::CraftelStatusGlyph::Kind kind, const QString &text,
               const std::optional<QString> &icon = std::nullopt, QWidget *parent = nullptr);
    QString text() const { return m_text->text(); }

private:
    QLabel *m_text;
};

// A copy button that shows "copied" for 1.2 seconds after each click; a later click does not
// extend the flash of an earlier one.
class QelNetCopyGlyph : public QAbstractButton
{
    Q_OBJECT

public:
    QelNetCopyGlyph(const QString &value, const QString &title, QWidget *parent = nullptr);
    QString value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }
    bool isCopied() const { return m_copied; }
    QSize sizeHint() const override { return {22, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &) const override { return true; }

private:
    void copy();

    QString m_value;
    bool m_copied = false;
};

// A read-only one-line value, cut in the middle when long, with trailing controls; the field
// background and border unless a fill is given.
class QelNetValueField : public QWidget
{
    Q_OBJECT

public:
    QelNetValueField(const QString &value, const QString &placeholder, bool mono,
                     std::optional<DesignSystem::CraftelDynamicColor> fill, QWidget *trailing = nullptr,
                     QWidget *parent = nullptr);
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QString m_value;
    QString m_placeholder;
    std::optional<DesignSystem::CraftelDynamicColor> m_fill;
    QLabel *m_text;
};

// The trailing controls of a card header or query bar: the word-wrap toggle of the enclosing
// card's pane (only inside a card) and the shell's actions (only inside the shell).
class QelNetBarTrailing : public QWidget
{
    Q_OBJECT

public:
    explicit QelNetBarTrailing(bool showsWrap, QWidget *parent = nullptr);
    QelBarIcon *wrapButton() const { return m_wrap; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void syncWrap();

    bool m_showsWrap;
    QPointer<QelPaneState> m_pane;
    QelBarIcon *m_wrap = nullptr;
    QPointer<QWidget> m_actions;
};

// Content clipped to a rounded rectangle (radius 8) under a hairline border.
class QelNetBordered : public QWidget
{
    Q_OBJECT

public:
    explicit QelNetBordered(QWidget *content, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

// Read-only selectable text that wraps anywhere (a long URL has no spaces to break at) and is
// exactly as tall as its lines.
class QelNetWrappedText : public QTextEdit
{
    Q_OBJECT

public:
    QelNetWrappedText(const QString &text, const QFont &font, const DesignSystem::CraftelDynamicColor &color,
                      QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();
};

// A small muted caption: 12 points, one line.
class QelNetSmall : public QLabel
{
    Q_OBJECT

public:
    explicit QelNetSmall(const QString &text, QWidget *parent = nullptr);
};

// Keeps a workbench tool's published output following its draft: every change restarts a
// 100 ms single-shot wait, after which the model refreshes the tool for this page; a refresh
// still under way for an earlier wait is not published, nor one after the page went away.
class QelNetRefresh : public QObject
{
    Q_OBJECT

public:
    QelNetRefresh(QelWorkbenchModel &model, ToolKind tool, QObject *parent = nullptr);
    ~QelNetRefresh() override;
    void draftChanged();
    // Takes the tool's draft as the model holds it now: false when it is the one taken last
    // (nothing to show anew), otherwise keeps it, restarts the wait and returns true.
    bool follow();
    // The draft taken last.
    const QelWorkbenchDraft &draft() const { return m_draft; }
    bool isWaiting() const { return m_wait.isActive(); }

private:
    QelWorkbenchModel &m_model;
    ToolKind m_tool;
    QTimer m_wait;
    HostPlatform::CancellationToken m_caller;
    QelWorkbenchDraft m_draft;
    bool m_followed = false;
};

} // namespace DesktopWorkspace
