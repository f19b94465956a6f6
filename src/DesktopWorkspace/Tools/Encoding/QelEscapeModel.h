#pragma once

#include "Engines/Encoding/QelEscape.h"
#include "DesktopWorkspace/Tools/QelModel.h"

#include <optional>

namespace DesktopWorkspace {

// The Encode & Escape tool's choices; its input text lives in the utility model.
class QelEscapeModel : public QelModel
{
    Q_OBJECT

public:
    using QelModel::QelModel;

    int mode() const { return m_mode; } // 0 escape, 1 unescape
    void setMode(int mode) { update(m_mode, mode); }
    std::optional<QelEscape::Kind> format() const { return m_format; } // none: detected
    void setFormat(std::optional<QelEscape::Kind> format) { update(m_format, format); }

    // The kind unescaping uses for `text`: the chosen one, else the detected one.
    QelEscape::Kind kind(QStringView text) const;
    // The same for a text the workspace holds: the detection is kept for the text it was made
    // from, so the page and the AI input of one edit detect a 20 MB text once.
    QelEscape::Kind kind(const QString &text) const;
    // Escape mode: one "<title>: <escaped>" line per kind; unescape mode: the unescaped
    // text, or nothing when it cannot be unescaped.
    QString outputText(const QString &text) const;

private:
    int m_mode = 0;
    std::optional<QelEscape::Kind> m_format;
    // The text is held so that its buffer stays this one: an unchanged buffer is an unchanged text.
    mutable std::optional<std::pair<QString, QelEscape::Kind>> m_detected;
};

} // namespace DesktopWorkspace
