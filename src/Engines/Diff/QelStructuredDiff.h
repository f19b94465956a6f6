#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <expected>
#include <optional>

namespace DesktopWorkspace {

// Field-by-field comparison of two documents, each change with a path from "$".
class QelStructuredDiff
{
public:
    enum class Kind { added, removed, changed };

    struct Change
    {
        QString path; // also the change's identity
        Kind kind = Kind::changed;
        std::optional<QelJSON> oldValue; // absent for added
        std::optional<QelJSON> newValue; // absent for removed

        friend bool operator==(const Change &, const Change &) = default;
    };

    struct Failure
    {
        QString message;

        friend bool operator==(const Failure &, const Failure &) = default;
    };

    // The changes from `oldValue` to `newValue` in document order. Arrays are matched by
    // position, object members by key; `keyOrder` also reports a changed order of the
    // keys both objects share. Never fails, however deep or wide the documents.
    static QList<Change> changes(const QelJSON &oldValue, const QelJSON &newValue,
                                 const QString &path = QStringLiteral("$"), bool keyOrder = false);

    // The text read in its detected format; failures name the side by `label`.
    static std::expected<QelJSON, Failure> document(QStringView text, QStringView label);
    // CSV or TSV rows as objects keyed by the header row; all values are strings.
    static std::expected<QelJSON, Failure> csvDocument(QStringView text, QStringView label);

    // Whether `key` may follow a full stop in a path: ^[A-Za-z_$][\w$]*$
    static bool isPlainPathKey(QStringView key);
    // The path of member `key` under `path`.
    static QString memberPath(const QString &path, const QString &key);

    QelStructuredDiff() = delete;
};

} // namespace DesktopWorkspace
