#pragma once

// The shape of almost every line of a JSON log, read without the platform reader: one
// object on one line whose keys and strings hold no escapes, whose numbers are integers
// written as the writer writes them, and whose keys are distinct. Nested objects are
// taken as written when the writer writes them so; other nested objects and arrays are
// left to the platform reader. Any other text gets no answer, and the caller
// reads it the general way; an answer is always the one the general way would give.

#include "Engines/Log/LogRecords.h"

#include <QStringView>
#include <QVarLengthArray>

namespace LogFeature::LogPlainJSON {

struct Member
{
    QStringView key;
    QStringView value; // a string's inner text, or the written value
    LogField::Type type = LogField::Type::null;
    // An object of plain members in ascending key order written without white space:
    // the writer's compact form of it is its text as written.
    bool writtenCompact = false;
};
using Members = QVarLengthArray<Member, 16>;

// The members in written order, false when `line` is not such an object; a key written
// twice passes here (a line with one is still an object) and is refused by row().
bool read(QStringView line, Members &members);

} // namespace LogFeature::LogPlainJSON
