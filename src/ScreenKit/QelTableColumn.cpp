/*
 * Turns a width template into grid tracks and pairs them with column titles. splitTracks cuts the
 * string into pieces, parseTemplate reads each piece as a fixed width or a share, and columns()
 * matches tracks to titles by index.
 */
#include "ScreenKit/QelTableColumn.h"

#include "HostPlatform/Text.h"

namespace DesktopWorkspace {

namespace {
// The parenthesis depth keeps a space inside minmax(...) from ending the track. Runs of spaces
// give no empty tracks.
QStringList splitTracks(const QString &widthTemplate)
{
    QStringList tracks;
    QString current;
    int depth = 0;
    for (QChar c : widthTemplate) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        if (c == u' ' && depth == 0) {
            if (!current.isEmpty())
                tracks.append(current);
            current.clear();
            continue;
        }
        current.append(c);
    }
    if (!current.isEmpty())
        tracks.append(current);
    return tracks;
}
} // namespace

QList<QelGridRow::Column> QelTableColumn::parseTemplate(const QString &widthTemplate)
{
    QList<QelGridRow::Column> columns;
    for (QString track : splitTracks(widthTemplate)) {
        if (track.startsWith(u"minmax(")) {
            // For "minmax(0,1fr)" the part after the comma is "1fr)", and dropping the last
            // character leaves "1fr", which is then read like a plain track.
            const qsizetype comma = track.indexOf(u',');
            if (comma >= 0)
                track = track.mid(comma + 1).chopped(1);
        }
        if (track.endsWith(u"px")) {
            // "70px" becomes a fixed 70. If the number cannot be read, control falls through and
            // the track becomes a share of 1.
            if (const auto points = HostPlatform::Text::readCNumber(QStringView(track).chopped(2))) {
                columns.append(QelGridRow::Column::fixed(*points));
                continue;
            }
        }
        qreal share = 1;
        if (track.endsWith(u"fr")) {
            if (const auto value = HostPlatform::Text::readCNumber(QStringView(track).chopped(2)))
                share = *value;
        }
        columns.append(QelGridRow::Column::fraction(share));
    }
    return columns;
}

QList<QelTableColumn> QelTableColumn::columns(const QString &widthTemplate, const QStringList &titles,
                                              const QSet<int> &mono, const QSet<int> &trailing)
{
    const QList<QelGridRow::Column> tracks = parseTemplate(widthTemplate);
    QList<QelTableColumn> result;
    result.reserve(titles.size());
    // The titles set the number of columns, so surplus tracks are ignored. The indexes in mono and
    // trailing count from 0.
    for (int i = 0; i < titles.size(); ++i) {
        QelTableColumn column;
        column.title = titles[i];
        column.width = i < tracks.size() ? tracks[i] : QelGridRow::Column::fraction(1);
        column.alignment = (trailing.contains(i) ? Qt::AlignTrailing : Qt::AlignLeading) | Qt::AlignVCenter;
        column.mono = mono.contains(i);
        result.append(column);
    }
    return result;
}

} // namespace DesktopWorkspace
