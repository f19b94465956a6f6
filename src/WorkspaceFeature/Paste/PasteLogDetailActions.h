#pragma once

#include "WorkspaceFeature/Paste/PasteLogPalette.h"

#include <QWidget>

#include <functional>

class QAbstractButton;

namespace WorkspaceFeature {

// The bar over an expanded log entry: the parsed/raw switch, explain, copy and "Only
// <service>". It keeps no state; the host owns the switch and is told of every action.
class PasteLogDetailActions : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        bool canExplain = false;
        qint64 entryID = 0;
        QString serviceName;
        std::function<void()> onCopy;
        std::function<void()> onOnlyService; // empty: no only-service button
        std::function<void()> onExplain;
    };

    PasteLogDetailActions(bool showsRaw, Actions actions, const PasteLogPalette &palette, QWidget *parent = nullptr);

    void setShowsRaw(bool on);
    bool showsRaw() const { return m_showsRaw; }
    // 0, 1 or 2: one row, two rows or three rows, the first that fits the width.
    int arrangement() const { return arrangementFor(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void showsRawEdited(bool on);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int arrangementFor(int width) const;
    QList<QList<QWidget *>> rowsOf(int arrangement) const;
    void arrange(int width);

    bool m_showsRaw;
    PasteLogPalette m_palette;
    QWidget *m_switch;
    QAbstractButton *m_parsed;
    QAbstractButton *m_raw;
    QWidget *m_explain = nullptr;
    QWidget *m_copy;
    QWidget *m_onlyService = nullptr;
};

} // namespace WorkspaceFeature
