#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace HostPlatform {

// The desktop's screen colour picker: the portal's Screenshot.PickColor, which shows the
// desktop's own magnifier and answers with one sRGB colour, or nothing when the user cancels.
// Main thread only.
class ColorSampler : public QObject
{
    Q_OBJECT

public:
    explicit ColorSampler(QObject *parent = nullptr);

    // Whether the session has a portal whose Screenshot interface picks colours (version 2
    // on). Asked once and remembered.
    static bool isAvailable();

    // Starts one pick; `finished` follows exactly once.
    void pick();

    // The colour of a portal response: its "color" entry, three 0...1 components.
    static std::optional<QColor> colorOf(uint response, const QVariantMap &results);

Q_SIGNALS:
    // The picked colour, or an invalid colour when the user cancelled or the pick failed.
    void finished(const QColor &color);

private Q_SLOTS:
    void portalResponse(uint response, const QVariantMap &results);

private:
    void stopListening();

    QString m_requestPath;
};

} // namespace HostPlatform
