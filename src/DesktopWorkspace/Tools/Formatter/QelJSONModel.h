#pragma once

#include "DesktopWorkspace/Tools/QelModel.h"

#include <QString>

namespace DesktopWorkspace {

// The formatter's state: one instance per source format (JSON, YAML, XML).
class QelJSONModel : public QelModel
{
    Q_OBJECT

public:
    enum class Source { json, yaml, xml };

    explicit QelJSONModel(Source source, QObject *parent = nullptr) : QelModel(parent), m_source(source) {}

    Source source() const { return m_source; }
    const QString &text() const { return m_text; }
    void setText(const QString &text) { update(m_text, text); }
    int indent() const { return m_indent; }
    void setIndent(int indent) { update(m_indent, indent); }

    // The formatted document; empty until the formatting engine produces one.
    QString outputText() const { return {}; }
    // The extension of the written output, for the suggested file name.
    QString outputExtension() const;

private:
    Source m_source;
    QString m_text;
    int m_indent = 2;
};

inline QString QelJSONModel::outputExtension() const
{
    switch (m_source) {
    case Source::yaml:
        return QStringLiteral("yaml");
    case Source::xml:
        return QStringLiteral("xml");
    case Source::json:
        break;
    }
    return QStringLiteral("json");
}

} // namespace DesktopWorkspace
