#pragma once

#include <QWidget>


namespace WorkspaceFeature {

class CodeBlock;

// A request or response body: its example, or its schema once asked for, as a code block;
// the Example/Schema switch shows only when there are both.
class EndpointMediaView : public QWidget
{
    Q_OBJECT

public:
    // `showsSchema` is where the choice is kept while the row keeps its state.
    EndpointMediaView(const QString &example, const QString &schema, bool &showsSchema, bool wraps,
                      QWidget *parent = nullptr);

    CodeBlock *codeBlock() const { return m_code; }
    bool hasSwitch() const;
    void showSchema(bool schema);

private:
    void refresh();

    QString m_example;
    QString m_schema;
    bool &m_showsSchema;
    bool m_wraps;
    QWidget *m_switch = nullptr;
    CodeBlock *m_code = nullptr;
};

} // namespace WorkspaceFeature
