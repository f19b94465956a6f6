#pragma once

#include "DesktopWorkspace/Tools/QelModel.h"

#include <QString>
#include <QUrl>

namespace DesktopWorkspace {

// The crypto tool's state: mode 0 hashes, the others encrypt and decrypt.
class QelCryptoModel : public QelModel
{
    Q_OBJECT

public:
    using QelModel::QelModel;

    const QString &text() const { return m_text; }
    void setText(const QString &text) { update(m_text, text); }
    int mode() const { return m_mode; }
    void setMode(int mode) { update(m_mode, mode); }
    // The file whose digests are shown.
    const QUrl &hashedFile() const { return m_hashedFile; }
    void hashFile(const QUrl &url) { update(m_hashedFile, url); }

    QString outputText() const { return {}; }

private:
    QString m_text;
    int m_mode = 0;
    QUrl m_hashedFile;
};

} // namespace DesktopWorkspace
