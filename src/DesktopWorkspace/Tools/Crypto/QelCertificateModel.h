#pragma once

#include "DesktopWorkspace/Tools/QelModel.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityContent.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace DesktopWorkspace {

// The certificate tool's state: the pasted PEM blocks or bare Base64 DER, and the page of
// certificate fields built from it. A page is kept for its text for up to a minute, so the
// validity tags follow the clock without parsing on every redraw.
class QelCertificateModel : public QelModel
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    explicit QelCertificateModel(QObject *parent = nullptr);
    // Tests hand in a clock of their own.
    explicit QelCertificateModel(Clock clock, QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text) { update(m_text, text); }

    const QelUtilityContent &content() const;
    static QelUtilityContent makeContent(const QString &text, const QDateTime &now);

    QString outputText() const { return content().copyText(); }

private:
    struct Cached
    {
        QString text;
        QDateTime builtAt;
        QelUtilityContent page;
    };

    Clock m_clock;
    QString m_text;
    mutable std::optional<Cached> m_cached;
};

} // namespace DesktopWorkspace
