#pragma once

#include "ScreenKit/QelLayout.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace DesktopWorkspace {

// One column of a data table: its header text, its track in the row grid, where its text sits
// and whether it holds code-like values (read by the cell builder, not by the table).
struct QelTableColumn
{
    QString title;
    QelGridRow::Column width = QelGridRow::Column::fraction(1);
    Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignVCenter;
    bool mono = false;

    friend bool operator==(const QelTableColumn &, const QelTableColumn &) = default;

    // One column per title, widths from a track template such as "70px minmax(0,1fr) 120px":
    // "Npx" is fixed, "Nfr" a share, "minmax(a,b)" uses b; anything else is a share of 1, as is
    // every title beyond the template's tracks.
    static QList<QelTableColumn> columns(const QString &widthTemplate, const QStringList &titles,
                                         const QSet<int> &mono = {}, const QSet<int> &trailing = {});
    // The template's tracks in order; tracks are separated by plain spaces outside parentheses.
    static QList<QelGridRow::Column> parseTemplate(const QString &widthTemplate);
};

} // namespace DesktopWorkspace
