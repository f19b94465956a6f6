#pragma once

#include "Engines/AI/QelAIInput.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace DesktopWorkspace {

class QelPaneState;

// A card of a tool screen: a header slot over the content. The card owns the content's
// QelPaneState and sets it (QelPaneStateKey) for everything inside; while the pane is marked
// cleared it blanks everything below the header; "kitbench.pane.toggleWrap" flips its wrap
// while it is on screen. With the standard frame it fills with the pane colour and draws its
// own trailing and bottom hairline, so cards tile a page; without it, it is only the behaviour,
// under the caller's own background.
class QelPaneCard : public QWidget
{
    Q_OBJECT

public:
    enum class Frame { standard, none };

    explicit QelPaneCard(QWidget *parent = nullptr, Frame frame = Frame::standard);

    // The notification of the application's word-wrap command.
    static QString toggleWrapName();

    QelPaneState *pane() const { return m_pane; }
    Frame frame() const { return m_frame; }

    // The card's header (a QelPaneHeaderSlot or a QelCardHeader), above the content; the
    // header records its own height in the pane. Replaces and deletes the old one.
    void setHeader(QWidget *header);
    QWidget *header() const { return m_header; }
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    // Where the blank cover of a cleared pane sits, in the card's coordinates; empty while the
    // pane is not cleared.
    QRect blankArea() const;

    // Flips the pane's wrap, as the word-wrap command does.
    void flipWrap();

public Q_SLOTS:
    // Compares the tool's AI input (through the pane context) with the one seen last; a
    // different one drops the cleared mark. The tool screen calls it when its input changes;
    // the card also checks when it is shown.
    void sourceMayHaveChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void placeOverlays();

    Frame m_frame;
    QelPaneState *m_pane = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_blank = nullptr;
    QWidget *m_hairlines = nullptr;
    // Outer: whether a source was seen yet; inner: the source seen.
    std::optional<std::optional<QelAIInput>> m_lastSource;
    // The source's revision seen, when the context tells one.
    std::optional<quint64> m_lastRevision;
};

} // namespace DesktopWorkspace
