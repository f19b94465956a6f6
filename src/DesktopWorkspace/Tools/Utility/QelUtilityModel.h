#pragma once

#include "DesktopWorkspace/Contracts/ToolKind.h"
#include "DesktopWorkspace/Tools/Convert/QelTextConvertState.h"
#include "DesktopWorkspace/Tools/QelModel.h"

#include <QHash>
#include <optional>
#include <QString>

namespace DesktopWorkspace {

// The one model behind the utility tools: each tool's input text and options.
class QelUtilityModel : public QelModel
{
    Q_OBJECT

public:
    explicit QelUtilityModel(QObject *parent = nullptr)
        : QelModel(parent)
        , m_textConvert(new QelTextConvertState(this))
    {
    }

    // The tools whose input lives here.
    static bool owns(ToolKind kind);

    // A missing entry reads as the empty text.
    QString input(ToolKind kind) const { return m_inputs.value(kind); }
    void setInput(ToolKind kind, const QString &text);
    int timeMode() const { return m_timeMode; }
    void setTimeMode(int mode) { update(m_timeMode, mode); }
    // The cron expression, shared by the date tool's cron mode and the cron tool.
    const QString &cronText() const { return m_cronText; }
    void setCronText(const QString &text) { update(m_cronText, text); }

    // The data converter's source: 0 detects it, otherwise the format's choice code plus one.
    int convertFrom() const { return m_convertFrom; }
    void setConvertFrom(std::optional<ConverterFormat> format)
    {
        update(m_convertFrom, format ? format->choiceCode() + 1 : 0);
    }
    // The data converter's target, as a choice code.
    int convertTo() const { return m_convertTo; }
    void setConvertTo(int code) { update(m_convertTo, code); }

    QString outputText(ToolKind) const { return {}; }

    // The convert pages' options, for the life of the workspace; never replaced.
    QelTextConvertState *textConvert() const { return m_textConvert; }

private:
    QHash<ToolKind, QString> m_inputs;
    int m_timeMode = 0;
    QString m_cronText;
    int m_convertFrom = 0; // detect
    int m_convertTo = 1;   // YAML
    QelTextConvertState *m_textConvert;
};

inline bool QelUtilityModel::owns(ToolKind kind)
{
    switch (kind) {
    case ToolKind::url:
    case ToolKind::dateTime:
    case ToolKind::color:
    case ToolKind::environment:
    case ToolKind::units:
    case ToolKind::convert:
    case ToolKind::sql:
    case ToolKind::text:
    case ToolKind::base64:
        return true;
    default:
        return false;
    }
}

inline void QelUtilityModel::setInput(ToolKind kind, const QString &text)
{
    if (input(kind) == text)
        return;
    m_inputs.insert(kind, text);
    Q_EMIT changed();
}

} // namespace DesktopWorkspace
