#pragma once

// A shown card over a session with hand-driven services, for the card's widget tests.

#include "Session/PasteSessionFakes.h"

#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include <QTest>

struct PasteCardFixture
{
    FakeClipboard clipboard;
    FakeTimers timers;
    FakeRecognizer recognizer;
    FakeAIFixing ai; // unavailable until a test says otherwise
    WorkspaceFeature::PasteSession session;
    WorkspaceFeature::PasteCard card;

    // `fixing` stands in for the fake, such as the local model's own provider.
    explicit PasteCardFixture(WorkspaceFeature::PasteCard::Options options = {QStringLiteral("Paste anything"), 500,
                                                                              true, false, {}},
                              WorkspaceFeature::PasteAIFixing *fixing = nullptr)
        : session(QString(), {&clipboard, &recognizer, fixing ? fixing : &ai, &timers})
        , card(session, clipboard, std::move(options))
    {
        ai.available = false;
        card.resize(760, 600);
        card.show();
    }

    // The visible widget of that name and type, or none.
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        for (T *widget : card.findChildren<T *>(name))
            if (widget->isVisibleTo(&card))
                return widget;
        return nullptr;
    }
    // Loads `text` and waits until the card shows its result.
    bool load(const QString &text)
    {
        const int analysis = session.analysisRevision();
        session.replaceContent(text, std::nullopt);
        return QTest::qWaitFor(
            [&] { return session.analysisRevision() > analysis && find(QStringLiteral("paste.copy")); }, 10000);
    }
};
