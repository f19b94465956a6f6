#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "DesignSystem/CraftelStatusGlyph.h"

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

class QLabel;
class QPainter;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelBarIcon;
class QelPaneState;
class QelTextArea;

// The heading above a group of report rows.
class QelDevOpsSection : public QWidget
{
    Q_OBJECT

public:
    explicit QelDevOpsSection(const QString &title, QWidget *parent = nullptr);
    QString title() const;

private:
    QLabel *m_label;
};

// One line of a check list: a status glyph, then the selectable text.
class QelDevOpsCheckRow : public QWidget
{
    Q_OBJECT

public:
    QelDevOpsCheckRow(DesignSystem::CraftelStatusGlyph::Kind kind, const QString &text, QWidget *parent = nullptr);
    QLabel *label() const { return m_label; }

private:
    QLabel *m_label;
};

// A report pane lists at most this many check rows: laying out thousands of them (a manifest
// set of thousands of documents) would hold the main thread for seconds.
inline constexpr qsizetype devOpsCheckRowLimit = 50;
// The line under a check list cut at the limit: how many checks it leaves out, and `where`
// they are all listed.
QLabel *devOpsMoreChecks(qsizetype hidden, const QString &where);

// The scrolling column of a report pane.
class QelDevOpsColumn : public QScrollArea
{
    Q_OBJECT

public:
    explicit QelDevOpsColumn(qreal spacing, QWidget *parent = nullptr);
    void addWidget(QWidget *widget);

private:
    QVBoxLayout *m_column;
};

// A small line drawing in the current text colour, on a 24-unit grid.
class QelDevOpsGlyph : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { check, dash, branch };

    QelDevOpsGlyph(Kind kind, qreal size, QWidget *parent = nullptr);
    Kind kind() const { return m_kind; }
    qreal lineWidth() const { return 1.6 * m_size / 24; }
    QSize sizeHint() const override;
    // Draws the glyph of `kind` in a square of `size` at `topLeft`, in `color`.
    static void draw(QPainter &painter, QPointF topLeft, qreal size, Kind kind, const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    qreal m_size;
};

// A rounded, filled panel around one piece of report content (a command, a service), with the
// selection outline while selected. The fill resolves when painted, so it follows the appearance.
class QelDevOpsBox : public QWidget
{
    Q_OBJECT

public:
    QelDevOpsBox(QWidget *content, const DesignSystem::CraftelDynamicColor &fill, bool selected,
                 QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    DesignSystem::CraftelDynamicColor fill() const { return m_fill; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_content;
    DesignSystem::CraftelDynamicColor m_fill;
    bool m_selected;
};

QelDevOpsBox *devOpsBox(QWidget *content, const DesignSystem::CraftelDynamicColor &fill, bool selected = false);

// The header buttons of a report card, "Wrap" and "Copy" on the card's pane state, then the
// shell's actions. With nothing recorded in the card both are dimmed, and Copy copies nothing.
// A card with no text to wrap (a grid and a list of facts) leaves Wrap out.
class QelDevOpsBarIcons : public QWidget
{
    Q_OBJECT

public:
    explicit QelDevOpsBarIcons(bool showsWrap = true, QWidget *parent = nullptr);

    QelBarIcon *wrapButton() const { return m_wrap; }
    QelBarIcon *copyButton() const { return m_copy; }
    void copy();
    void toggleWrap();

public Q_SLOTS:
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void attach();
    bool hasText() const;

    QPointer<QelPaneState> m_pane;
    QelBarIcon *m_wrap;
    QelBarIcon *m_copy;
    bool m_showsWrap;
    bool m_actionsAdded = false;
};

// The editor of a dev-ops input card: 12.5-point text on 20-point lines, wrapped, with line
// numbers, inset 14 by 12.
QelTextArea *devOpsEditor(const QString &placeholder, const QString &identifier);

// Records a report's text as the value of the card around `view`, for its copy button and the
// AI context; an unchanged text is not stored again. Nothing outside a card.
void reportsPaneText(QWidget *view, const QString &text);

// The outline of a selected report row; nothing for an unselected one.
void paintDevOpsSelection(QPainter &painter, const QRectF &rect, bool selected);

} // namespace DesktopWorkspace
