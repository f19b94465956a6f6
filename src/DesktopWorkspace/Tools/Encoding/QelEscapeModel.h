#pragma once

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
    std::optional<int> format() const { return m_format; } // none: automatic
    void setFormat(std::optional<int> format) { update(m_format, format); }

    QString outputText() const { return {}; }

private:
    int m_mode = 0;
    std::optional<int> m_format;
};

} // namespace DesktopWorkspace
