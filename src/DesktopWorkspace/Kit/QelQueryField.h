#pragma once

#include <QWidget>

#include <optional>

class QLineEdit;
class QHBoxLayout;

namespace DesignSystem {
class LibraryIconView;
}

namespace DesktopWorkspace {

// The workspace's single-line query input: an optional glyph, the text, and a trailing
// widget, on a rounded field whose border and halo follow focus and error (error wins).
// Return emits `submitted`. The widget reaches 3 points beyond the field on every side, room
// for the halo.
class QelQueryField : public QWidget
{
    Q_OBJECT

public:
    QelQueryField(const QString &placeholder, const QString &icon, qreal height, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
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
    QLineEdit *m_edit = nullptr;
    QHBoxLayout *m_row = nullptr;
    QWidget *m_trailing = nullptr;
    qreal m_height;
    std::optional<qreal> m_width;
    bool m_error = false;
};

} // namespace DesktopWorkspace
