// The card as a new user meets it after pasting a screenshot, and the review and fix panels
// over sessions set up in each state (no model ships, so no fix is offered for real).
//
//   ocr_panels_window [--dark] paste        a QPainter-drawn JSON Lines screenshot on the clipboard,
//                                           read once Ctrl+V reaches the window
//   ocr_panels_window [--dark] review       notes, banner, image and text of a reading
//   ocr_panels_window [--dark] fixed        an applied fix with its comparison shown
//   ocr_panels_window [--dark] running|failed
//
// Prints "ready" once the window shows what it is for.

#include "../../Paste/Session/OCRSessionFixture.h"

#include "WorkspaceFeature/OCRAIFix/Views/OCRAIFixPanel.h"
#include "WorkspaceFeature/Paste/PasteCard.h"
#include "Engines/Recognition/PipelineImageOCR.h"

#include "DesignSystem/CraftelAppearance.h"
#include "FilePlatform/SystemClipboardService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFontDatabase>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <iostream>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

const QStringList jsonLines{
    u"{\"ts\":\"2024-05-01T10:00:01Z\",\"level\":\"info\",\"status\":200,\"order\":\"ord_12a\"}"_s,
    u"{\"ts\":\"2024-05-01T10:00:02Z\",\"level\":\"warn\",\"status\":404,\"order\":\"ord_13b\"}"_s,
    u"{\"ts\":\"2024-05-01T10:00:03Z\",\"level\":\"info\",\"status\":201,\"order\":\"ord_14c\"}"_s,
};

// A screenshot of an editor holding JSON Lines, in small text as a zoomed-out window shows it.
QImage screenshot(int pixelSize)
{
    QFont font(u"DejaVu Sans Mono"_s);
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    int width = 0;
    for (const QString &line : jsonLines)
        width = std::max(width, metrics.horizontalAdvance(line));
    QImage image(width + 40, metrics.lineSpacing() * int(jsonLines.size()) + 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(0x1D1D1F));
    for (qsizetype index = 0; index < jsonLines.size(); ++index)
        painter.drawText(20, 15 + metrics.ascent() + int(index) * metrics.lineSpacing(), jsonLines[index]);
    return image;
}

QWidget *frame(QWidget *content)
{
    auto *window = new QWidget;
    window->resize(760, 640);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(content, 0, Qt::AlignTop);
    layout->addStretch(1);
    return window;
}

OCRRecognition reading()
{
    OCRRecognition read;
    read.text = jsonLines.join(u'\n').replace(u"ord_12a"_s, u"ord_l2a"_s).replace(u"404"_s, u"4O4"_s);
    read.image = screenshot(16);
    read.hint = OCRImageHint::smallText;
    read.notes = {
        {OCRNote::Kind::uncertain, u"status"_s, u"4O4"_s, u"“4O4” is not an HTTP status; it may be misread."_s},
        {OCRNote::Kind::uncertain, u"order"_s, u"ord_l2a"_s, u"Differs from the other records’ values; check it."_s},
        {OCRNote::Kind::uncertain, u"level"_s, u"warn"_s, u"Read with low confidence."_s},
        {OCRNote::Kind::uncertain, u"ts"_s, u"2024-05-01T10:00:03Z"_s, u"Read with low confidence."_s},
        {OCRNote::Kind::corrected, u"level"_s, u"info"_s, u"“inf0” read as “info”."_s},
    };
    return read;
}

void ready()
{
    QTimer::singleShot(1500, [] { std::cout << "ready" << std::endl; });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool dark = arguments.contains(u"--dark"_s);
    auto &appearance = DesignSystem::CraftelAppearance::instance();
    appearance.setChoice(dark ? DesignSystem::CraftelAppearanceChoice::dark : DesignSystem::CraftelAppearanceChoice::light);
    app.setPalette(DesignSystem::CraftelAppearance::palette(DesignSystem::CraftelAppearance::effective()));
    const QString mode = arguments.last();

    if (mode == u"paste") {
        static FilePlatform::SystemClipboardService clipboard;
        static PipelineImageOCR recognizer;
        static PasteSession session(QString(), {&clipboard, &recognizer});
        PasteCard::Options options;
        options.maxResultHeight = 580;
        auto *card = new PasteCard(session, clipboard, options);
        QWidget *window = frame(card);
        window->setWindowTitle(u"ocr paste"_s);
        window->show();
        // What a screenshot tool leaves on the clipboard: PNG data.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        screenshot(10).save(&buffer, "PNG");
        auto *data = new QMimeData;
        data->setData(u"image/png"_s, png);
        QGuiApplication::clipboard()->setMimeData(data);
        // The user presses Ctrl+V in the window (sent by the display's input, as a keyboard would).
        std::cout << "clipboard" << std::endl;
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll] {
            if (!session.isOCRResult() && !session.ocrError())
                return;
            poll->stop();
            if (session.ocrError())
                std::cerr << "recognition failed: " << session.ocrError()->toStdString() << std::endl;
            std::cerr << session.input().toStdString() << std::endl;
            // The toolbar's "Show the text read from the image" and "Compare with image".
            session.setShowsOCRText(true);
            session.setShowsOCRImage(true);
            ready();
        });
        poll->start(200);
        return app.exec();
    }

    static OCRSessionFixture f;
    if (!f.recognize(reading()))
        return 1;
    PasteCard::Options options;
    options.maxResultHeight = 580;
    auto *card = new PasteCard(f.session, f.clipboard, options);
    QWidget *window = frame(card);
    if (mode == u"review") {
        f.session.setShowsOCRImage(true);
        f.session.setShowsOCRText(true);
    } else if (mode == u"fixed") {
        f.startFix();
        f.answerFix(PasteAIFixResult{jsonLines.join(u'\n'), {u"ord_l2a → ord_12a"_s, u"4O4 → 404"_s}, true});
    } else if (mode == u"running") {
        f.startFix();
    } else if (mode == u"failed") {
        f.startFix();
        f.answerFix(std::unexpected(PasteAIFixError{true, u"This text is too long for the local model. Select a smaller part of the screenshot."_s}));
    }
    window->show();
    if (mode == u"fixed")
        QTimer::singleShot(300, [card] {
            if (auto *diff = card->findChild<QAbstractButton *>(u"ai.fix.diff"_s))
                diff->click();
        });
    ready();
    return app.exec();
}
