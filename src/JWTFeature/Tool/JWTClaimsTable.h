#pragma once

#include "DesignSystem/PaintedRowList.h"
#include "Engines/Security/JWTDecoded.h"

#include <QWidget>

namespace JWTFeature {

// The claims in key order, one row each: name, type and value, selectable and copied by Ctrl+C.
class JWTClaimsList : public DesignSystem::PaintedRowList
{
    Q_OBJECT

public:
    struct Row
    {
        QString name;
        QString type;
        QString value;
    };

    explicit JWTClaimsList(QWidget *parent = nullptr);

    void setClaims(const JWTDecoded::Fields &claims);
    const QList<Row> &rows() const { return m_rows; }

    int rowCount() const override { return int(m_rows.size()); }
    QString rowText(int row) const override;
    QString rowAccessibleName(int row) const override;
    int uniformRowHeight() const override { return int(rowHeightValue); }
    void paintRow(QPainter &painter, int row, const QRect &bounds) const override;

    static constexpr qreal rowHeightValue = 40;
    static constexpr qreal nameWidth = 120;
    static constexpr qreal typeWidth = 84;
    static constexpr qreal spacing = 12;
    static constexpr qreal sideInset = 16;

private:
    JWTDecoded::Fields m_claims;
    QList<Row> m_rows;
};

// The claims table of the payload card: "CLAIM", "TYPE" and "VALUE" over the list.
class JWTClaimsTable : public QWidget
{
    Q_OBJECT

public:
    explicit JWTClaimsTable(QWidget *parent = nullptr);

    JWTClaimsList *list() const { return m_list; }

private:
    JWTClaimsList *m_list = nullptr;
};

} // namespace JWTFeature
