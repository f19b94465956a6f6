#pragma once

#include "DesktopWorkspace/Shell/QelPasteTarget.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class QMimeData;

namespace HostPlatform {
class UserDefaults;
}

namespace DesktopWorkspace {

// A proposed data conversion of clipboard text, in the data converter's stored form.
struct ClipboardConversion
{
    int from = 0; // 0 detects; otherwise the source's choice code plus one
    int to = 0;   // the target's choice code
    QString title;

    bool operator==(const ClipboardConversion &) const = default;
};

// What to do with text taken from the clipboard.
struct ClipboardDetection
{
    QString kind; // the target's short title
    QString toolID;
    QString toolName;
    QString detail; // one line about the content
    QString verb;   // "Decode", "Inspect" or "Open"
    std::optional<ClipboardConversion> conversion;

    QString iconKey() const;
    bool operator==(const ClipboardDetection &) const = default;
};

// The user's choices for clipboard detection, in the user defaults. Nothing in the app
// reads them yet: they wait for a clipboard watcher.
namespace ClipboardDetectionSettings {

inline constexpr char16_t detectKeyPrefix[] = u"quillbox.clipboard.detect";

enum class Category { structured, encoded, curl, logs };
inline constexpr Category allCategories[] = {Category::structured, Category::encoded, Category::curl, Category::logs};
QString rawValue(Category category);
QString title(Category category);
// The category a target is proposed under; none for targets never proposed.
std::optional<Category> category(QelPasteTarget target);

enum class Action { prompt, open };
QString rawValue(Action action);
QString title(Action action);

struct IgnoredApp
{
    QString bundleID;
    QString name;

    bool operator==(const IgnoredApp &) const = default;
};
QList<IgnoredApp> defaultIgnoredApps();

bool isEnabled(Category category, const HostPlatform::UserDefaults &defaults);
void setEnabled(Category category, bool enabled, HostPlatform::UserDefaults &defaults);
Action action(const HostPlatform::UserDefaults &defaults);
void setAction(Action action, HostPlatform::UserDefaults &defaults);
QList<IgnoredApp> ignoredApps(const HostPlatform::UserDefaults &defaults);
void setIgnoredApps(const QList<IgnoredApp> &apps, HostPlatform::UserDefaults &defaults);
// Linux cannot tell which application owns the clipboard, so a watcher has no identifier to
// pass; the list is kept and answered as stored.
bool isIgnored(const std::optional<QString> &bundleID, const HostPlatform::UserDefaults &defaults);

} // namespace ClipboardDetectionSettings

namespace ClipboardDetector {

// Whether the clipboard content is marked concealed, transient or generated (password
// managers mark what they copy); such content is left alone.
bool shouldIgnore(const QMimeData &content);

// The proposal for `text`; none for too much text, unrecognised text or a category the
// user switched off. `now` dates token expiry.
std::optional<ClipboardDetection> detect(const QString &text, const QDateTime &now,
                                         const HostPlatform::UserDefaults &defaults);

QString detail(QelPasteTarget target, const QString &text, const QDateTime &now);
std::optional<QString> jwtSummary(const QString &text, const QDateTime &now);
std::optional<QString> curlSummary(const QString &text);
std::optional<qsizetype> jsonKeyCount(const QString &text);
QString duration(double seconds);

} // namespace ClipboardDetector

} // namespace DesktopWorkspace
