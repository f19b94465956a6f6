#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QHBoxLayout;
class QPainter;
class QRectF;

namespace DesignSystem {
class LibraryIconView;
}

namespace DesktopWorkspace {

// The field surface: `field` filled with the pane colour at corner radius `radius`, over a
// halo of `halo` reaching 3 points outside it when one is given.
void qelPaintFieldBackground(QPainter &painter, const QRectF &field, qreal radius, const std::optional<QColor> &halo);
// A field's whole chrome by its state, the error state winning over focus: a red 1-point
// border with a red halo, an accent 1-point border with an accent halo, or a 0.5-point field
// border without one; the border is drawn inside the outline.
void qelPaintFieldChrome(QPainter &painter, const QRectF &field, qreal radius, bool focused, bool error);
// Gives a field's editor the text and prompt colours of the appearance the field is drawn in;
// called as the field paints, it sets the palette only when they changed.
void qelFollowAppearance(QLineEdit &edit);

// The workspace's single-line query input: an optional glyph, the text, and a trailing
// widget, on a rounded field whose border and halo follow focus and error (error wins).
// Return emits `submitted`. The widget reaches 3 points beyond the field on every side, room
// for the halo.
//
// The field holds at most `textLimit` characters. A longer text, pasted, dropped or set, is cut
// to its beginning, and the field tells its screen (QelQueryFieldCutKey) what it left out,
// until its text is whole again.
class QelQueryField : public QWidget
{
    Q_OBJECT

public:
    // QLineEdit lays its one line out anew at every key: at this length a key still takes a few
    // tens of milliseconds, ten times the text takes a quarter of a second, megabytes seconds.
    static constexpr int textLimit = 32'767;

    // How the field's text came to be cut: typed in by the user (pasted, dropped) or set by
    // the tool, whose own copy of the text is whole.
    enum class Cut { none, entered, set };

    QelQueryField(const QString &placeholder, const QString &icon, qreal height, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    Cut cut() const { return m_cut; }
    // The length of the text that was cut; 0 while nothing is.
    qsizetype offeredLength() const { return m_offered; }
    // What the status line says of the cut; empty while nothing is cut.
    QString cutNote() const;
    void setMono(bool mono);
    void setError(bool error);
    bool isError() const { return m_error; }
    // nothing: takes the width offered.
    void setFixedFieldWidth(std::optional<qreal> width);
    // Shown after the text; the field takes ownership.
    void setTrailing(QWidget *trailing);
    QLineEdit *lineEdit() const { return m_edit; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void textEdited(const QString &text);
    void submitted();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setCut(Cut cut, qsizetype offered);
    // The length the text would have had after an insertion the user is starting now.
    void noteOffer(const QString &inserted);

    QLineEdit *m_edit = nullptr;
    QHBoxLayout *m_row = nullptr;
    QWidget *m_trailing = nullptr;
    qreal m_height;
    std::optional<qreal> m_width;
    bool m_error = false;
    Cut m_cut = Cut::none;
    qsizetype m_offered = 0;
    qsizetype m_pending = 0;
};

// Environment key: what a screen does when one of its query fields cuts its text or holds a
// whole one again; nothing by default.
struct QelQueryFieldCutKey
{
    using Value = std::function<void(QelQueryField *)>;
    static Value defaultValue() { return {}; }
};

// A full-width bar of query controls at the top of a card: 61 points high with 8-point side
// padding and 4-point spacing in the ribbon style (which it sets for the controls inside), 48
// with 12 and 8 otherwise. It drags the window and answers a double click like the title bar.
class QelQueryBar : public QWidget
{
    Q_OBJECT

public:
    explicit QelQueryBar(bool ribbon, QWidget *parent = nullptr);

    bool isRibbon() const { return m_ribbon; }
    // Appends a control; the bar takes ownership.
    void addControl(QWidget *control, int stretch = 0);
    QHBoxLayout *controls() const { return m_row; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_ribbon;
    QHBoxLayout *m_row;
};

// A card made of a query bar over a content area that takes the rest of the space; the card
// has a pane state of its own.
class QelQueryBarPage : public QWidget
{
    Q_OBJECT

public:
    explicit QelQueryBarPage(bool ribbon, QWidget *parent = nullptr);

    QelQueryBar *bar() const { return m_bar; }
    // Replaces the content; the page takes ownership.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

private:
    QelQueryBar *m_bar;
    QWidget *m_content = nullptr;
    QWidget *m_body;
};

} // namespace DesktopWorkspace
