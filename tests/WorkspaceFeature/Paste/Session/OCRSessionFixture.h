#pragma once

// A paste session over the hand-driven fakes, brought into the states the card's panels
// show: text read from an image, a fix running, failed or applied.
#include "PasteSessionFixture.h"

struct OCRSessionFixture : PasteSessionFixture
{
    // The session's input becomes `read`, as a recognised image.
    bool recognize(const WorkspaceFeature::OCRRecognition &read)
    {
        session.recognizeImage(WorkspaceFeature::OCRImageSource::data("image"));
        recognizer.answer(int(recognizer.calls.size()) - 1, read);
        return QTest::qWaitFor([&] { return session.isOCRResult() && session.input() == read.text; }, 5000);
    }

    // Typed input, analysed.
    bool type(const QString &text) { return paste(text); }

    // Starts a fix; the test answers it with `answerFix` or leaves it running.
    void startFix() { session.fixWithAI(); }
    bool answerFix(WorkspaceFeature::PasteAIFixing::Result result)
    {
        ai.answer(int(ai.calls.size()) - 1, std::move(result));
        return QTest::qWaitFor([&] { return !session.isFixingWithAI(); }, 5000);
    }
};
