#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace WorkspaceFeature {

// One correction made, or one doubt found, by the rule-based repair of recognised text;
// the review panel lists them.
struct OCRNote
{
    enum class Kind { corrected, uncertain };

    Kind kind = Kind::corrected;
    std::optional<QString> field; // the record field concerned; none when tied to no field
    QString value;                // the text concerned
    QString reason;               // a sentence for the user

    friend bool operator==(const OCRNote &, const OCRNote &) = default;
};

inline size_t qHash(const OCRNote &note, size_t seed = 0)
{
    return qHashMulti(seed, int(note.kind), note.field.has_value(), note.field.value_or(QString()), note.value,
                      note.reason);
}

} // namespace WorkspaceFeature
