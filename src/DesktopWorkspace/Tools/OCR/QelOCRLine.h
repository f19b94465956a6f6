#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace DesktopWorkspace {

// One recognised line of the image-to-text tool.
struct QelOCRLine
{
    struct Word
    {
        QString text;
        QRectF box; // normalised to the image, origin top-left
        friend bool operator==(const Word &, const Word &) = default;
    };

    int id = 0; // position in reading order; a position that gave no line is skipped
    QString text;
    int confidence = 0; // whole percent
    QRectF box; // normalised to the image, origin top-left, y growing downwards
    QList<Word> words; // may be shorter than the word count when a word has no box

    friend bool operator==(const QelOCRLine &, const QelOCRLine &) = default;
};

} // namespace DesktopWorkspace
