#pragma once

#include "ScreenKit/QelToolScreen.h"
#include "DesktopWorkspace/Tools/OCR/QelOCRLine.h"

class QMimeData;
class QScrollArea;
class QStackedWidget;

namespace DesktopWorkspace {

class QelBarIcon;
class QelDataTable;
class QelOCRDropZone;
class QelOCRImageCanvas;
class QelOCRModel;
class QelPaneCard;

// The image-to-text page: the image card (drop zone, fitted image with its line boxes, crop)
// beside the output card (numbered text or the amount table), over one status line. The image
// card is the screen's input: it goes while the shell hides the input.
class QelOCRToolView : public QelToolScreen
{
    Q_OBJECT

public:
    explicit QelOCRToolView(QelOCRModel &model, QWidget *parent = nullptr);

    QelOCRImageCanvas *canvas() const { return m_canvas; }
    // Reads a dropped file URL first, then image data; anything else is refused.
    bool takeDrop(const QMimeData &data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QelPaneCard *makeImageCard();
    QWidget *makeProgress();
    void refresh();
    void refreshImageCard();
    void refreshOutputHeader();
    void rebuildOutputHeader(bool hasLines, bool table, bool showsLanguage);
    void refreshResult();
    void refreshStatus();
    QWidget *idleButtons();
    void openFile();
    // Reads the clipboard's image, or says that it holds none.
    void pasteImage();

    QelOCRModel &m_model;
    QelBarIcon *m_crop = nullptr;
    QelOCRDropZone *m_dropZone = nullptr;
    QScrollArea *m_scroll = nullptr;
    QelOCRImageCanvas *m_canvas = nullptr;
    QWidget *m_strip = nullptr;
    QString m_headerKey;
    QStackedWidget *m_result = nullptr;
    QWidget *m_idle = nullptr;
    QWidget *m_progress = nullptr;
    QWidget *m_noText = nullptr;
    QWidget *m_failure = nullptr;
    QWidget *m_text = nullptr;
    QWidget *m_noRows = nullptr;
    QelDataTable *m_table = nullptr;
    QString m_failureShown;
    QList<QelOCRLine> m_shownLines;
    bool m_shownMarks = true;
};

} // namespace DesktopWorkspace
