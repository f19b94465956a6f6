#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace WorkspaceFeature {

// The row that stands in for the input bar while an image is read ("paste.ocrProgress")
// or after reading or loading failed ("paste.ocrError"): a message and a close button.
class PasteStatusRow : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { progress, error };

    PasteStatusRow(Kind kind, std::function<void()> onClose, QWidget *parent = nullptr);
    void setMessage(const QString &message);

private:
    QLabel *m_message = nullptr;
};

} // namespace WorkspaceFeature
