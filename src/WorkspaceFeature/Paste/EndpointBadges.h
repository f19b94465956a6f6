#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "Engines/Paste/PasteTone.h"

#include <QAbstractButton>
#include <QWidget>

#include <optional>

class QPainter;

namespace DesignSystem {
class LibraryLabel;
}

namespace WorkspaceFeature {

// A short text on a rounded wash of its own colour: the method and status badges and the
// chips of an endpoint row. Painted lists draw them with paint(); detail views place them.
class EndpointBadge : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { method, status, chip };

    EndpointBadge(Kind kind, const QString &text, std::optional<PasteTone> tone, QWidget *parent = nullptr);

    static EndpointBadge *method(const QString &method, QWidget *parent = nullptr);
    static EndpointBadge *status(const QString &status, QWidget *parent = nullptr);
    static EndpointBadge *chip(const QString &text, PasteTone tone, QWidget *parent = nullptr);

    // The text's colour: the tone's, or the card's ink at 0.7 without a tone or for `dim`.
    static QColor ink(std::optional<PasteTone> tone);
    static QSize size(Kind kind, const QString &text);
    static void paint(QPainter &painter, const QRectF &rect, Kind kind, const QString &text,
                      std::optional<PasteTone> tone);

    QString text() const { return m_text; }
    std::optional<PasteTone> tone() const { return m_tone; }
    QSize sizeHint() const override { return size(m_kind, m_text); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    QString m_text;
    std::optional<PasteTone> m_tone;
};

// The "Copy as curl" and "Copy path" buttons: an icon and title on a rounded ink wash.
class EndpointActionButton : public QAbstractButton
{
    Q_OBJECT

public:
    EndpointActionButton(const QString &title, const QString &symbol, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DesignSystem::LibraryLabel *m_label;
};

} // namespace WorkspaceFeature
