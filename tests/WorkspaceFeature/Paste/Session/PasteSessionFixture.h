#pragma once

// A session over the hand-driven services, with the driver that analyses its content.

#include "PasteSessionFakes.h"

#include "WorkspaceFeature/Paste/Session/PasteAnalysisDriver.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include <QTest>

struct PasteSessionFixture
{
    FakeClipboard clipboard;
    FakeTimers timers;
    FakeRecognizer recognizer;
    FakeAIFixing ai;
    WorkspaceFeature::PasteSession session{QString(), {&clipboard, &recognizer, &ai, &timers}};
    WorkspaceFeature::PasteAnalysisDriver driver{session};

    // The driver compares keys once the event loop turns.
    void settle() { QCoreApplication::processEvents(); }
    bool waitForAnalysis(int after)
    {
        return QTest::qWaitFor([&] { return session.analysisRevision() > after; }, 10000);
    }
    // New content, analysed.
    bool paste(const QString &text)
    {
        const int before = session.analysisRevision();
        session.replaceContent(text, std::nullopt);
        return QTest::qWaitFor([&] { return session.analysisRevision() > before && session.report(); }, 20000);
    }
};
