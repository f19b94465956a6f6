#pragma once

#include "Engines/Security/JWTDecoded.h"

#include <QWidget>

class QGridLayout;
class QLabel;

namespace JWTFeature {

// The header members in key order, two to a row: each its name in capitals over its value on
// one selectable line, on a rounded fill. "No decoded header" when there is no header.
class JWTHeaderGrid : public QWidget
{
    Q_OBJECT

public:
    explicit JWTHeaderGrid(QWidget *parent = nullptr);

    // No header: the notice; a header: its members (none when it is not a JSON object).
    void setHeader(bool decoded, const JWTDecoded::Fields &fields);
    QLabel *notice() const { return m_notice; }
    // The cells' name and value labels, in order.
    QList<QPair<QLabel *, QLabel *>> cells() const { return m_cells; }

private:
    void clearCells();

    QGridLayout *m_grid = nullptr;
    QLabel *m_notice = nullptr;
    QList<QPair<QLabel *, QLabel *>> m_cells;
    std::optional<JWTDecoded::Fields> m_shown;
};

} // namespace JWTFeature
