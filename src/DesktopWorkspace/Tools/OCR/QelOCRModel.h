#pragma once

#include "DesktopWorkspace/Tools/OCR/QelOCRLine.h"
#include "DesktopWorkspace/Tools/QelModel.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/TextRecognition/TextRecognizer.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QPainter;

namespace AppContracts {
class ClipboardService;
}

namespace DesktopWorkspace {

// The image-to-text tool's state: one image at a time, read on the machine into lines with
// their confidence and position. Main thread only; recognition runs on one worker thread
// shared by every instance, and a result arrives only while its job is still the current one.
class QelOCRModel : public QelModel
{
    Q_OBJECT

public:
    enum class View { text, lines, json, table };

    struct Status
    {
        enum class Kind { failed, idle, running, done };
        Kind kind = Kind::idle;
        QString message; // the failure's text

        static Status failed(QString message) { return {Kind::failed, std::move(message)}; }
        friend bool operator==(const Status &, const Status &) = default;
    };

    struct TableRow
    {
        int id = 0;
        QString item;
        QString amount;
        friend bool operator==(const TableRow &, const TableRow &) = default;
    };

    struct Language
    {
        QString code;
        QString label;
        friend bool operator==(const Language &, const Language &) = default;
    };

    static constexpr int lowConfidence = 70;

    // Without a recogniser, Tesseract's.
    explicit QelOCRModel(std::shared_ptr<HostPlatform::TextRecognizer> recognizer = {}, QObject *parent = nullptr);
    ~QelOCRModel() override;

    const QImage &image() const { return m_image; }
    const QString &name() const { return m_name; }
    QSize pixelSize() const { return m_image.size(); }
    const Status &status() const { return m_status; }
    double progress() const { return m_progress; }
    const QList<QelOCRLine> &lines() const { return m_lines; }
    const QString &language() const { return m_language; }
    View view() const { return m_view; }
    bool marksUncertain() const { return m_marksUncertain; }
    bool showsBoxes() const { return m_showsBoxes; }
    std::optional<int> hoveredLine() const { return m_hoveredLine; }

    // A different code reads the loaded image again in it.
    void setLanguage(const QString &code);
    void setView(View view) { update(m_view, view); }
    void setMarksUncertain(bool on) { update(m_marksUncertain, on); }
    void setShowsBoxes(bool on) { update(m_showsBoxes, on); }
    void setHoveredLine(std::optional<int> id) { update(m_hoveredLine, id); }

    // Starts reading `image`; an image without pixels empties the model and fails.
    void load(const QImage &image, const QString &name);
    // Reads only the part `rect` (normalised, origin top-left) of the current image.
    void crop(const QRectF &rect);
    void clear();
    // Empties the model and shows `message` as the failure.
    void fail(const QString &message);

    // Loads the clipboard's first image file, else its image data; false when it holds neither.
    bool paste(const AppContracts::ClipboardService &clipboard);
    // Whether a paste should go to this tool: an image file, or image data without text.
    static bool canPasteImage(const AppContracts::ClipboardService &clipboard);
    // Loads an image file under its file name; false when it gives no image (nothing changes).
    bool loadFile(const QString &path);

    // The installed recognition languages. They are listed once per process, beside the main
    // thread since the engine loads a model to list them: empty until then, and `changed`
    // tells when they arrive. The listing starts at the first read, not with the model: the
    // engine's model takes tens of megabytes, which a session without the tool never needs.
    const QList<Language> &languages() const;
    static QList<Language> labelledLanguages(const QStringList &codes);

    // Observation indices top to bottom, rows left to right.
    static QList<int> readingOrder(const QList<QRectF> &boxes);
    static std::optional<QelOCRLine> makeLine(int id, const HostPlatform::TextObservation &observation);
    static QList<QelOCRLine> linesFrom(const QList<HostPlatform::TextObservation> &observations);

    // Texts derived from the lines, worked out on every read.
    QString plainText() const;
    int averageConfidence() const;
    int uncertainCount() const;
    QList<TableRow> tableRows() const;
    QString jsonText() const;
    QString outputText() const;
    QString statusText() const;
    QStringList confidenceNotes() const;

    // Draws the built-in sample, a small invoice, on a 1000 × 620 canvas with its origin at the
    // top-left; the item prices add up to the total.
    static bool sampleInvoice(QPainter &painter);
    // The sample drawn at `devicePixelRatio`.
    static QImage sampleInvoiceImage(qreal devicePixelRatio = 1);

private:
    void startRecognition();
    void finish(std::expected<QList<QelOCRLine>, QString> result);
    void reportProgress(double value);
    void cancelJob();
    void listLanguages();

    std::shared_ptr<HostPlatform::TextRecognizer> m_recognizer;
    QImage m_image;
    QString m_name;
    Status m_status;
    double m_progress = 0;
    QList<QelOCRLine> m_lines;
    QString m_language = QStringLiteral("en-US");
    QList<Language> m_languages;
    bool m_languagesAsked = false;
    View m_view = View::text;
    bool m_marksUncertain = true;
    bool m_showsBoxes = true;
    std::optional<int> m_hoveredLine;
    std::optional<HostPlatform::CancellationToken> m_job;
};

} // namespace DesktopWorkspace
