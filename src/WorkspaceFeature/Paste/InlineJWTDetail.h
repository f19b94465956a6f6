#pragma once

#include <QWidget>

namespace WorkspaceFeature {

// A token met as a row's value, decoded under its row: the header and payload as JSON.
// Text that does not read as a JWT shows nothing and takes no space.
class InlineJWTDetail : public QWidget
{
    Q_OBJECT

public:
    InlineJWTDetail(const QString &token, bool wraps, QWidget *parent = nullptr);

    bool hasContent() const { return m_hasContent; }

private:
    bool m_hasContent = false;
};

} // namespace WorkspaceFeature
