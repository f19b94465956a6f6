#pragma once

#include "Engines/Paste/PasteTone.h"

#include <QList>
#include <QString>

namespace WorkspaceFeature {

// Text with colour roles and links over UTF-16 ranges, as the code view draws it. Text
// outside every run carries no colour of its own.
struct PasteStyledText
{
    struct Run
    {
        qsizetype start = 0;
        qsizetype length = 0;
        PasteTone tone = PasteTone::fg;
        bool operator==(const Run &) const = default;
    };
    struct Link
    {
        qsizetype start = 0;
        qsizetype length = 0;
        QString url;
        bool operator==(const Link &) const = default;
    };

    QString text;
    QList<Run> runs;   // in text order, never overlapping
    QList<Link> links; // in text order

    static PasteStyledText plain(QString text) { return PasteStyledText{std::move(text), {}, {}}; }
    void addRun(qsizetype start, qsizetype length, PasteTone tone);
    // Appends another styled text, moving its runs and links along.
    void append(const PasteStyledText &other);
    void appendPlain(const QString &more) { text.append(more); }

    bool operator==(const PasteStyledText &) const = default;
};

} // namespace WorkspaceFeature
