#pragma once

#include "HostPlatform/JsonSerialization.h"

#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <expected>
#include <optional>

namespace JSONFeature {

struct JSONTreeRow
{
    enum class Kind { object, array, string, number, boolean, null };
    static constexpr std::array allCases{Kind::object, Kind::array, Kind::string,
                                         Kind::number, Kind::boolean, Kind::null};
    static QString rawValue(Kind kind);
    static std::optional<Kind> fromRawValue(QStringView raw);

    qsizetype id = 0;               // index in JSONTreeSnapshot::rows
    std::optional<qsizetype> parent; // absent only for the root
    QString key;                    // "$", a member name or a decimal index
    QString pointer;                // RFC 6901; empty for the root
    Kind kind = Kind::null;
    QString value;                  // short summary of the value
    int depth = 0;
    qsizetype endIndex = 0;         // one past the last row of the subtree

    bool hasChildren() const { return id + 1 < endIndex; }
    friend bool operator==(const JSONTreeRow &, const JSONTreeRow &) = default;
};

// A JSON text read once and flattened into an outline (depth-first pre-order) that a
// view can collapse, filter and copy from without parsing again.
class JSONTreeSnapshot
{
public:
    // Fails with the reader's error; a cancelled task ends the build with
    // HostPlatform::Cancelled.
    static std::expected<JSONTreeSnapshot, HostPlatform::JsonError> make(const QString &source);
    // The outline of a value already read from `source`.
    static JSONTreeSnapshot make(const QString &source, const HostPlatform::JsonValue &value);

    const QString &source() const { return m_source; }
    const QList<JSONTreeRow> &rows() const { return m_rows; }
    qsizetype fields() const { return m_fields; }
    int depth() const { return m_depth; }
    qsizetype byteCount() const { return m_byteCount; }

    // Matching rows with all their ancestors; empty when the task was cancelled.
    QSet<qsizetype> matchingRowIDs(const QString &search) const;
    QList<JSONTreeRow> visibleRows(const QSet<qsizetype> &expanded, const QString &search, bool reveal) const;
    // Pretty JSON of the row's value, or empty when it can no longer be found.
    QString subtreeJSON(const JSONTreeRow &row) const;

private:
    static JSONTreeSnapshot make(const QString &source, const HostPlatform::JsonValue &value, qsizetype byteCount);
    struct Child
    {
        const HostPlatform::JsonValue *value;
        QString key;
        QString pointer;
    };
    static QList<Child> children(const HostPlatform::JsonValue &value, const QString &pointer);
    void flattenRoot(const HostPlatform::JsonValue &value);
    void flatten(const HostPlatform::JsonValue &value, const QString &key, const QString &pointer,
                 std::optional<qsizetype> parent, int depth);
    // The row of one value without its children; its id.
    qsizetype appendRow(const HostPlatform::JsonValue &value, const QString &key, const QString &pointer,
                        std::optional<qsizetype> parent, int depth);

    QString m_source;
    QList<JSONTreeRow> m_rows;
    qsizetype m_fields = 0;
    int m_depth = 1;
    qsizetype m_byteCount = 0;
};

// The standard text ordering of member names: Unicode scalar values after canonical
// normalisation, no locale and no case folding.
bool textPrecedes(const QString &a, const QString &b);

} // namespace JSONFeature
