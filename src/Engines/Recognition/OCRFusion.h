#pragma once

#include "Engines/Recognition/OCRPipeline.h"

#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

namespace WorkspaceFeature {

// Many readings of one image merged into one list of lines: candidates at the same place are
// grouped, one is chosen per place (JSON-like places by how well they read as a record, with
// the agreeing readings' characters voted in), and lines repeated within a row are dropped.
// Pure functions over values; safe on any thread.
namespace OCRFusion {

struct Candidate
{
    QString text;
    QRectF bounds;
    int priority = 0; // 10 × the reading's priority − the candidate's rank in its line
    float confidence = 0;
};

// `flaggedKeys` collects the quoted words another reading saw longer but that were kept short.
QList<VisionImageOCR::Line> fuse(QList<OCRPipeline::Reading> readings, QSet<QString> &flaggedKeys);
VisionImageOCR::Line chooseCandidate(const QList<Candidate> &group, QSet<QString> &flaggedKeys);
// The scalars of 128 and above, in order.
QString nonASCIIScalars(const QString &text);

// How much of a text reads as one JSON record; larger is better, may be negative.
int score(const QString &text);
// Whether the lines, repaired, make at least two strict JSON objects with the same field names
// and the repair doubts nothing.
bool acceptsRecords(const QList<VisionImageOCR::Line> &lines);

// One step of the alignment of a base text with another reading, by base character index.
struct Operation
{
    enum class Kind { match, substitute, insert, remove };
    Kind kind = Kind::match;
    qsizetype index = 0;
    QString text; // the other reading's character, or the inserted run

    friend bool operator==(const Operation &, const Operation &) = default;
};

// The edit steps that turn `base` into `other` (lists of characters), last step first. A run
// of inserted characters is one step; a substitution is preferred to an insertion and a deletion.
QList<Operation> align(const QStringList &base, const QStringList &other);
// slots[0] + characters[0] + slots[1] + … + characters[n − 1] + slots[n].
QString interleave(const QStringList &characters, const QStringList &slots);
// The base with the characters that enough closely agreeing readings vote for, when the text
// does not read worse for it. Bases and readings over 600 characters are left out.
QString mergeCharacters(const QString &base, const QStringList &others, QSet<QString> &flaggedKeys);
// A quoted word cut before its comma (`"war,`) completed from a reading that shows its last
// letters and its closing quote (`"warn"`).
QString restoreCutValues(const QString &text, const QStringList &readings);

} // namespace OCRFusion

} // namespace WorkspaceFeature
