#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace WorkspaceFeature {

// Where the card would offer the AI but the model cannot answer: the sentence that says why,
// then the way on. What Settings mends (no model, a file that is missing, a folder or no
// GGUF, the model switched off) links to the Local model settings; a server that does not
// answer, a model still loading or short of memory may answer soon, so it offers Try again,
// which looks at the model at once.
class PasteAISetUpNote : public QWidget
{
    Q_OBJECT

public:
    enum class Way { settings, tryAgain };

    PasteAISetUpNote(const QString &sentence, Way way, std::function<void()> action, QWidget *parent = nullptr);

    // What the note for a place inside Quick Paste says now: none while the model can answer,
    // or while it needs the settings and nothing there leads to them.
    struct Content
    {
        QString sentence;
        Way way = Way::settings;
        friend bool operator==(const Content &, const Content &) = default;
    };
    static std::optional<Content> contentForQuickPaste(const QWidget *place);
    // The note for that place, or none. Try again does `retry`, else looks at the model again.
    static PasteAISetUpNote *forQuickPaste(QWidget *parent, std::function<void()> retry = {});

    const Content &content() const { return m_content; }

private:
    Content m_content;
};

} // namespace WorkspaceFeature
