// Every screen under large and hostile input, as a user pasting would feel it. The workspace
// shell shows each tool in turn; through the shell's table of tools each gets two inputs, 5 MB
// of realistic text of its kind (its own sample grown to that size) and 1 MB of hostile text
// (deep nesting, one long line, 100,000 repeats of the characters its format treats
// specially), and the event loop runs until the screen has nothing left to compute. For each
// screen the probe prints the longest gap of a 1 ms timer on the main thread in milliseconds
// (with the main thread's own CPU time in that stretch) and the seconds until the screen had
// finished its work, then the longest gap when the user leaves the screen with its 5 MB and
// comes back to it, and after every screen was cleared and closed again the resident memory
// beside the idle figure, at once and after a pause of 3 s. A kind whose size hides in its
// shape (a dependency graph, a tree of resources, schemas that refer to each other) gets a row
// per shape of the shape generator instead of its grown sample. Target: no gap over 100 ms;
// memory within 100 MB of idle after the pause.
//
//   bench/DesktopWorkspace/screenprobe [substring of a tool's name or id ...]
//
// Runs offscreen unless QT_QPA_PLATFORM names another platform. QELPROBE_SIZE_MB scales the
// realistic input (default 5); QELPROBE_DUMP=dir writes every input there too;
// QELPROBE_HOLD=1 leaves without tearing down, for heaptrack; QELPROBE_KEEP=1 leaves each
// screen with its input instead of clearing it.

#include "QelBenchShell.h"
#include "QelGapProbe.h"
#include "QelGraphQLSample.h"
#include "../Shapes/QelShapes.h"

#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelToolRows.h"
#include "DesktopWorkspace/Shell/QelToolSamples.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTModel.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/LargeBuffers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>

#include <malloc.h>

using namespace DesktopWorkspace;

namespace {

double residentMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024.0 * 1024.0) : 0;
}

enum class Shape { json, manifests, csv, xml, lines };

Shape shapeOf(ToolKind kind, const QString &sample)
{
    switch (kind) {
    case ToolKind::kubernetes:
        return Shape::manifests;
    case ToolKind::csv:
        return Shape::csv;
    case ToolKind::xml:
    case ToolKind::xpath:
        return Shape::xml;
    default:
        break;
    }
    const QString trimmed = sample.trimmed();
    if (trimmed.startsWith(u'{') && trimmed.endsWith(u'}'))
        return Shape::json;
    return Shape::lines;
}

// The sample grown to `size` UTF-16 units in a form the tool still reads as its kind: JSON
// objects in one array under a key, manifests a "---" apart, CSV rows under one header, XML
// elements under one root, anything else its lines again and again.
QString realistic(ToolKind kind, const QString &sample, qsizetype size)
{
    QString text;
    HostPlatform::reserveLarge(text, size + 2 * sample.size() + 64);
    switch (shapeOf(kind, sample)) {
    case Shape::json:
        text += u"{\"items\": ["_qs;
        while (text.size() < size)
            text += sample.trimmed() + u",\n"_qs;
        text += sample.trimmed() + u"]}\n"_qs;
        break;
    case Shape::manifests:
        for (int i = 0; text.size() < size; ++i) {
            QString document = sample.trimmed();
            document.replace(u"name: "_qs, u"name: r"_qs + QString::number(i) + u'-');
            text += document + u"\n---\n"_qs;
        }
        break;
    case Shape::csv: {
        const qsizetype headerEnd = sample.indexOf(u'\n');
        text += sample.left(headerEnd + 1);
        const QString rows = sample.mid(headerEnd + 1).trimmed() + u'\n';
        while (text.size() < size)
            text += rows;
        break;
    }
    case Shape::xml: {
        QString body = sample;
        if (body.startsWith(u"<?xml"))
            body = body.mid(body.indexOf(u"?>") + 2).trimmed();
        text += u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<probe>\n"_qs;
        while (text.size() < size)
            text += body + u'\n';
        text += u"</probe>\n"_qs;
        break;
    }
    case Shape::lines:
        while (text.size() < size)
            text += sample.trimmed() + u'\n';
        break;
    }
    return text;
}

// What the tool is fed as its realistic input: the JWT decoder reads a token, so its sample's
// claims are grown to about the size and signed.
QString realisticInput(ToolKind kind, const QString &sample, qsizetype size)
{
    if (kind != ToolKind::jwt)
        return realistic(kind, sample, size);
    return QelJWTModel::encode(realistic(kind, sample, size * 3 / 4), {}, u"HS256", u"probe-secret", false)
        .token.value_or(QString());
}

// A realistic input of a kind whose cost lies in its shape rather than its size, and what the
// screen's mode must be to read it (the GraphQL screen reads a schema in its Schema mode).
struct ShapedInput
{
    QString name;
    QString text;
    std::optional<qint64> mode;
};

// The shape generator's shapes of the kind at `size` bytes (GraphQL: a schema in SDL and as an
// introspection result); none for the kinds whose grown sample is realistic.
QList<ShapedInput> shapedInputs(ToolKind kind, qsizetype size)
{
    const auto reader = [kind]() -> QString {
        switch (kind) {
        case ToolKind::compose: return u"compose"_qs;
        case ToolKind::kubernetes: return u"kubernetes"_qs;
        case ToolKind::openAPI: return u"openapi"_qs;
        default: return {};
        }
    }();
    QList<ShapedInput> inputs;
    if (kind == ToolKind::graphql) {
        inputs.append({u"schema-sdl"_qs, QuillboxBench::sdl(size), 1});
        inputs.append({u"schema-introspection"_qs, QuillboxBench::introspection(size), 1});
    }
    if (!reader.isEmpty())
        for (const QuillboxShapes::Shape &shape : QuillboxShapes::shapesOf(reader))
            inputs.append({shape.name, QString::fromUtf8(shape.generate(size, 1)), std::nullopt});
    return inputs;
}

// The characters the tool's format gives a meaning to, repeated.
QString specials(ToolKind kind, const QString &sample)
{
    switch (kind) {
    case ToolKind::markdown:
        return u"[*_`>\"- "_qs;
    case ToolKind::regex:
        return u"(a|[b]*+?{2})\\"_qs;
    case ToolKind::csv:
        return u"\",\"\n"_qs;
    case ToolKind::sql:
        return u"('\"--/*"_qs;
    case ToolKind::cron:
        return u"*/,-"_qs;
    case ToolKind::url:
    case ToolKind::curl:
        return u"%&=?#\\'"_qs;
    case ToolKind::base64:
    case ToolKind::base64Inspector:
    case ToolKind::jwt:
    case ToolKind::jwtBuilder:
        return u".=-_{\""_qs;
    default:
        break;
    }
    switch (shapeOf(kind, sample)) {
    case Shape::json:
        return u"[{\"\\"_qs;
    case Shape::xml:
    case Shape::manifests:
        return u"<a>- [{: "_qs;
    default:
        return u"[{(<\"'\\"_qs;
    }
}

// About a megabyte: 50,000 levels of nesting, 100,000 repeats of the specials, then one line of
// the rest without a break.
QString hostile(ToolKind kind, const QString &sample)
{
    const QString special = specials(kind, sample);
    QString text;
    HostPlatform::reserveLarge(text, 1'100'000);
    const QString open = shapeOf(kind, sample) == Shape::xml ? u"<a>"_qs : u"[{("_qs.left(1 + int(kind) % 3);
    for (int i = 0; i < 50'000; ++i)
        text += open;
    text += u'\n';
    for (int i = 0; i < 100'000; ++i)
        text += special;
    text += u'\n';
    while (text.size() < 1'000'000)
        text += u"x\"y'z\\u00e9 "_qs;
    return text;
}

bool idle()
{
    return QelLatestWorkBase::pool()->activeThreadCount() == 0 && QThreadPool::globalInstance()->activeThreadCount() == 0;
}

struct Figure
{
    double gap = 0;
    double cpu = 0;
    qint64 took = 0;
    bool finished = true;
};

// Runs the event loop until no background work is left for a stretch of 300 ms, at most a
// minute, and gives the longest gap meanwhile.
Figure settle(QuillboxBench::GapProbe &probe, QElapsedTimer &clock)
{
    QElapsedTimer quiet;
    quiet.start();
    while (clock.elapsed() < 60'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!idle())
            quiet.restart();
        else if (quiet.elapsed() > 300)
            break;
    }
    probe.tick();
    // QELPROBE_GAPS=1: when each longest gap began (CLOCK_MONOTONIC), to find it in a profile
    // recorded with `perf record -k CLOCK_MONOTONIC`.
    if (qEnvironmentVariableIsSet("QELPROBE_GAPS"))
        std::fprintf(stderr, "gap of %.1f ms began at %.6f\n", probe.worst(), probe.worstBegan());
    return {probe.worst(), probe.worstCpu(), clock.elapsed(), clock.elapsed() < 60'000};
}

Figure feed(QelvarWorkspace &workspace, ToolKind kind, const QString &text, const QString &name)
{
    // QELPROBE_DUMP=dir: each input also goes to dir/<tool>.<name>.txt, for the peers.
    if (const QString dump = qEnvironmentVariable("QELPROBE_DUMP"); !dump.isEmpty()) {
        QFile file(dump + u'/' + kind.rawValue() + u'.' + name + u".txt"_qs);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }
    QuillboxBench::GapProbe probe;
    QElapsedTimer clock;
    clock.start();
    // The builder's row hands its text to the token it shares with the decoder; a user pastes
    // into its payload.
    if (kind == ToolKind::jwtBuilder)
        workspace.jwt().setClaims(text);
    else if (QelToolRows::takesText(kind))
        QelToolRows::setInput(workspace, kind, text);
    else
        QelToolRows::loadSample(workspace, kind, QDateTime::currentDateTimeUtc());
    return settle(probe, clock);
}

// The user leaves the screen, with its input, for the paste page and comes back to it: the
// longest gap from the return until the screen has nothing left to compute.
Figure comeBack(QelvarWorkspace &workspace, ToolKind kind)
{
    workspace.setPage(QelPage::paste());
    QuillboxBench::runUntil(idle);
    QuillboxBench::GapProbe probe;
    QElapsedTimer clock;
    clock.start();
    workspace.selectTool(kind);
    return settle(probe, clock);
}

QString cell(const Figure &figure)
{
    // The time until the screen had nothing left to compute, less the 300 ms of quiet waited for.
    QString text = QString::asprintf("%9.1f %8.1f %7.1f", figure.gap, figure.cpu, std::max<qint64>(figure.took - 300, 0) / 1000.0);
    if (!figure.finished)
        text += u" (busy after 60 s)"_qs;
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    HostPlatform::configureAllocator();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList wanted = app.arguments().mid(1);
    const qsizetype size = qsizetype(qEnvironmentVariableIntValue("QELPROBE_SIZE_MB") ?: 5) * 1024 * 1024;
    const bool keepInputs = qEnvironmentVariableIsSet("QELPROBE_KEEP");

    QuillboxBench::Shell shell;
    QelvarWorkspace &workspace = shell.workspace;
    QelvarShellView &view = shell.view;
    if (!shell.show({1400, 900}))
        std::printf("the window was not shown\n");
    QuillboxBench::runUntil(idle);
    const double idleMB = residentMB();

    std::printf("%-48s %9s %8s %7s   %9s %8s %7s   %9s %8s %7s   %8s\n", "screen", "5MB gap", "cpu", "done s",
                "back gap", "cpu", "done s", "1MB gap", "cpu", "done s", "RSS MB");
    std::fflush(stdout);
    double worst = 0;
    for (const QelToolInfo &row : QelToolInfo::ordered()) {
        const ToolKind kind = row.id;
        if (!wanted.isEmpty()
            && std::none_of(wanted.begin(), wanted.end(), [&](const QString &w) {
                   return row.name.contains(w, Qt::CaseInsensitive) || kind.rawValue().contains(w, Qt::CaseInsensitive);
               }))
            continue;
        const QString sample = QelToolSample::of(kind, QDateTime::currentDateTimeUtc()).text;
        QList<ShapedInput> inputs = shapedInputs(kind, size);
        if (inputs.isEmpty())
            inputs.append({QString(), realisticInput(kind, sample, size), std::nullopt});
        for (const ShapedInput &input : inputs) {
            workspace.selectTool(kind);
            QuillboxBench::runUntil(idle);
            if (input.mode)
                workspace.workbench().setField(kind, &QelWorkbenchDraft::mode, *input.mode);
            const Figure large = feed(workspace, kind, input.text, input.name.isEmpty() ? u"large"_qs : input.name);
            const Figure back = comeBack(workspace, kind);
            const Figure bad = feed(workspace, kind, hostile(kind, sample), u"hostile"_qs);
            // QELPROBE_KEEP=1: each screen is left with its input, as a user who comes back
            // expects to find it; what is resident then is mostly what the screens rightly hold.
            if (!keepInputs) {
                QelToolRows::clear(workspace, kind);
                // Clear Input hands the builder an empty token, as it does the decoder; the
                // claims it was fed are emptied as a user empties them.
                if (kind == ToolKind::jwtBuilder)
                    workspace.jwt().setClaims({});
            }
            if (input.mode)
                workspace.workbench().setField(kind, &QelWorkbenchDraft::mode, qint64(0));
            QuillboxBench::runUntil(idle);
            workspace.setPage(QelPage::paste());
            QuillboxBench::runUntil(idle);
            worst = std::max({worst, large.gap, back.gap, bad.gap});
            const QString name = input.name.isEmpty() ? row.name : row.name + u" \u00B7 "_qs + input.name;
            std::printf("%-48s %s   %s   %s   %8.0f\n", qPrintable(name), qPrintable(cell(large)), qPrintable(cell(back)),
                        qPrintable(cell(bad)), residentMB());
            std::fflush(stdout);
        }
    }
    QuillboxBench::runUntil(idle);
    const double closedMB = residentMB();
    // The application gives freed memory back a little after the last large input went, once
    // the user pauses: the figure that counts is the one after that pause.
    QTest::qWait(3000);
    QuillboxBench::runUntil(idle);
    const double settledMB = residentMB();
    // What of that the allocator only keeps for reuse, against what is still held.
    malloc_trim(0);
    const struct mallinfo2 heap = mallinfo2();
    std::printf("idle after start %.0f MB; after every screen was %s and closed %.0f MB, %.0f MB after a pause of "
                "3 s (%.0f MB once the allocator gave back all its free pages, %.0f MB of it allocated); longest gap "
                "%.1f ms\n",
                idleMB, keepInputs ? "fed" : "cleared", closedMB, settledMB, residentMB(),
                double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0), worst);
    std::fflush(stdout);
    // QELPROBE_HOLD=1: leave without tearing the shell down, so that under heaptrack what the
    // cleared screens still hold shows as leaked.
    if (qEnvironmentVariableIsSet("QELPROBE_HOLD"))
        std::_Exit(0);
    return 0;
}
