#pragma once

#include "Engines/Log/LogRecords.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace LogFeature {

// The colours that give a level, an HTTP status and a value type the same look everywhere on
// the log screen.
QColor logLevelColor(QStringView level);   // upper-cased level words by rank: errors red, warnings amber, info blue
QColor logStatusColor(QStringView status); // 2xx green, 4xx amber, 5xx red
QColor logValueTypeColor(QStringView type);
inline const QColor logErrorColor{203, 52, 67};

// One field of an entry as the detail's field list draws it: a type badge and the name in a
// 180-wide column, then the value, wrapped as far as it needs.
namespace LogFieldRow {
QString typeBadge(QStringView type);
QColor valueColor(const LogField &field, const std::optional<QString> &level);
constexpr int nameColumnWidth = 180;
// The height of the row laid out `width` wide.
int height(const LogField &field, int width);
void paint(QPainter &painter, const LogField &field, const std::optional<QString> &level, const QRect &rect);
} // namespace LogFieldRow

// A level word as a coloured tag, shown as given.
class LogLevelBadge : public QWidget {
    Q_OBJECT

public:
    explicit LogLevelBadge(const QString &level = {}, QWidget *parent = nullptr);

    QString level() const { return m_level; }
    void setLevel(const QString &level);
    QSize sizeHint() const override;

    static QSize sizeFor(const QString &level);
    static void paint(QPainter &painter, const QString &level, const QPointF &topLeft);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_level;
};

} // namespace LogFeature
