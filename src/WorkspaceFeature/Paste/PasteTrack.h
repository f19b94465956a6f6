#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <optional>

class QHBoxLayout;

namespace WorkspaceFeature {

// One button of a segmented picker or toggle row: the icon its title or symbol names in
// a 30 by 22 box, raised on the selected fill while it is on. A name with no glyph
// shows as text.
class PasteTrackButton : public QAbstractButton
{
    Q_OBJECT

public:
    PasteTrackButton(const QString &title, const std::optional<QString> &symbol, bool monospacedTitle,
                     QWidget *parent = nullptr);

    // The icon's name: the title when the library draws it, else the symbol, else the title.
    static QString iconName(const QString &title, const std::optional<QString> &symbol);

    void setOn(bool on);
    bool isOn() const { return m_on; }
    bool showsTitle() const { return m_showsTitle; }

    QSize sizeHint() const override { return {30, 22}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_iconName;
    bool m_monospaced = false;
    bool m_showsTitle = false;
    bool m_on = false;
};

// A row of track buttons, 1 apart, in 2 points of padding on the rounded track fill.
class PasteTrack : public QWidget
{
    Q_OBJECT

public:
    explicit PasteTrack(QWidget *parent = nullptr);

protected:
    void clearButtons();
    void addButton(PasteTrackButton *button);
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_row = nullptr;
};

} // namespace WorkspaceFeature
