#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QAbstractButton>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace DesktopWorkspace {

class QelSegmentButton;

// The workspace's segmented control: a row of segments showing the owner's selection. Tapping
// a segment only reports its id (`action` and `activated`); the look changes when the owner
// sets a new selection. Inside a ribbon container, with a glyph for every segment, it is drawn
// as a row of ribbon faces; otherwise as a tinted track with a raised thumb.
class QelSegmented : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QSet<int> selected READ selected WRITE setSelected NOTIFY selectedChanged)

public:
    enum class Style { regular, compact, small }; // all three draw alike

    struct Item
    {
        int id = 0;
        QString label;
        std::optional<QString> count;
        DesignSystem::CraftelDynamicColor countColor;
        std::optional<QString> help;
        std::optional<qreal> width;
        std::optional<DesignSystem::CraftelDynamicColor> selectedColor;
        bool mono = false;
        std::optional<QString> icon;
        std::optional<QString> ribbonIcon;
    };

    QelSegmented(QList<Item> items, QSet<int> selected, Style style, std::function<void(int)> action,
                 QWidget *parent = nullptr);
    // Segments from plain labels: item i has id i; nothing, or the one index, selected.
    QelSegmented(const QStringList &options, std::optional<int> selected, Style style,
                 std::function<void(int)> action, QWidget *parent = nullptr);

    // "code", "tree", "table", "stream", "inspect", "source", "{ }", "{}".
    static const QSet<QString> &glyphLabels();
    static bool allItemsDrawAsGlyphs(const QList<Item> &items);
    static bool usesRibbon(const QList<Item> &items, bool ribbonFlag);

    const QList<Item> &items() const { return m_items; }
    void setItems(QList<Item> items);
    QSet<int> selected() const { return m_selected; }
    void setSelected(const QSet<int> &selected);
    Style segmentStyle() const { return m_style; }
    void setSegmentStyle(Style style) { m_style = style; }
    void setAction(std::function<void(int)> action) { m_action = std::move(action); }

    // The look in effect: ribbon when the environment asks for it and every segment has a glyph.
    bool isRibbon() const;
    bool drawsAsGlyph(const Item &item) const;
    QList<QelSegmentButton *> buttons() const { return m_buttons; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void selectedChanged();
    void activated(int id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class QelSegmentButton;
    void rebuild();
    void relayout();

    QList<Item> m_items;
    QSet<int> m_selected;
    Style m_style;
    std::function<void(int)> m_action;
    QList<QelSegmentButton *> m_buttons;
    bool m_ribbon = false;
};

// One segment of a QelSegmented; it draws from its control's state.
class QelSegmentButton : public QAbstractButton
{
    Q_OBJECT

public:
    QelSegmentButton(QelSegmented *owner, int index);

    const QelSegmented::Item &item() const;
    bool isSelectedSegment() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &) const override { return true; }
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QelSegmented *m_owner;
    int m_index;
    bool m_hovering = false;
};

// A caption and a compact segmented control of plain options; `action` gets the option index.
class QelLabeledSegmented : public QWidget
{
    Q_OBJECT

public:
    QelLabeledSegmented(const QString &label, const QStringList &options, int selected,
                        std::function<void(int)> action, QWidget *parent = nullptr);

    QelSegmented *segmented() const { return m_segmented; }

private:
    QelSegmented *m_segmented;
};

} // namespace DesktopWorkspace
