#include "NativeEditor/LongLineColoring.h"

#include "NativeEditor/SyntaxColors.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/SerialJobs.h"

#include <algorithm>
#include <utility>

namespace NativeEditor {

namespace {

// Typing pauses this long before the long lines are read again.
constexpr int pauseMs = 120;
// Past this many edits since the last reading its tokens are dropped rather than moved.
constexpr qsizetype editLimit = 256;

} // namespace

LongLineColoring::LongLineColoring(QObject* parent)
    : QObject(parent), m_jobs(new HostPlatform::SerialJobs(this))
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(pauseMs);
    connect(&m_pause, &QTimer::timeout, this, &LongLineColoring::read);
}

LongLineColoring::~LongLineColoring()
{
    release();
}

bool LongLineColoring::hasLongLine(const View* view)
{
    const QList<qsizetype>& starts = view->lineStarts();
    // A line's start and the next one's are at most a terminator further apart than its length.
    for (qsizetype line = 0; line < starts.size(); ++line) {
        const qsizetype end = line + 1 < starts.size() ? starts[line + 1] : view->text().size();
        if (end - starts[line] > longLineLength && isLong(view, int(line)))
            return true;
    }
    return false;
}

void LongLineColoring::restart(View* view, EditorLanguage language)
{
    HostPlatform::releaseInBackground(std::exchange(m_tokens, {}));
    m_edits.clear();
    m_sinceReading.clear();
    m_pause.stop();
    const bool colors = view && language != EditorLanguage::plainText && isLineIncremental(language)
        && hasLongLine(view);
    if (m_view != view || !colors)
        release();
    if (!colors)
        return;
    m_view = view;
    m_language = language;
    view->setLineFormatter([this](int line, qsizetype start, qsizetype length) { return formats(line, start, length); });
    read();
}

void LongLineColoring::noteEdit(qsizetype start, qsizetype removedLength, qsizetype insertedLength)
{
    if (!m_view)
        return;
    const Edit edit{start, removedLength, insertedLength};
    m_edits.append(edit);
    m_sinceReading.append(edit);
    if (m_edits.size() > editLimit) {
        HostPlatform::releaseInBackground(std::exchange(m_tokens, {}));
        m_edits.clear();
    }
    m_pause.start();
}

bool LongLineColoring::isReading() const
{
    return m_jobs->isRunning() || m_pause.isActive();
}

// Reads every long line of a copy of the text, as the highlighter would colour it on the main
// thread: from the line's start to the next one's.
void LongLineColoring::read()
{
    if (!m_view)
        return;
    m_pause.stop();
    m_sinceReading.clear();
    const QString text = m_view->text();
    const QList<qsizetype> starts = m_view->lineStarts();
    const QPointer<LongLineColoring> self(this);
    m_jobs->start([text, starts, self]() -> HostPlatform::SerialJobs::Publish {
        QList<TokenRun> tokens;
        for (qsizetype line = 0; line < starts.size(); ++line) {
            const qsizetype end = line + 1 < starts.size() ? starts[line + 1] : text.size();
            if (end - starts[line] > longLineLength)
                tokens += SyntaxTokens::json(text, starts[line], end);
        }
        return [self, tokens = std::move(tokens)]() mutable {
            if (self)
                self->publish(std::move(tokens));
        };
    });
}

void LongLineColoring::publish(QList<TokenRun> tokens)
{
    if (!m_view)
        return;
    HostPlatform::releaseInBackground(std::exchange(m_tokens, std::move(tokens)));
    m_edits = std::exchange(m_sinceReading, {});
    if (!m_edits.isEmpty())
        m_pause.start();
    // Lays the lines on screen out again with the new tokens.
    m_view->setLineFormatter([this](int line, qsizetype start, qsizetype length) { return formats(line, start, length); });
    Q_EMIT colored();
}

// The tokens over [start, start + length) of a long line: the range is taken back over the
// edits to the text that was read, and each token found there forward again, unless an edit
// touched it.
QList<QTextLayout::FormatRange> LongLineColoring::formats(int line, qsizetype start, qsizetype length) const
{
    QList<QTextLayout::FormatRange> out;
    if (!m_view || m_tokens.isEmpty() || !isLong(m_view, line))
        return out;
    qsizetype from = start;
    qsizetype to = start + length;
    for (auto edit = m_edits.crbegin(); edit != m_edits.crend(); ++edit) {
        const auto back = [&](qsizetype at, bool end) {
            if (at < edit->start)
                return at;
            if (at >= edit->start + edit->inserted)
                return at - edit->inserted + edit->removed;
            return end ? edit->start + edit->removed : edit->start;
        };
        from = back(from, false);
        to = back(to, true);
    }
    auto token = std::upper_bound(m_tokens.cbegin(), m_tokens.cend(), from,
                                  [](qsizetype at, const TokenRun& run) { return at < run.start + run.length; });
    for (; token != m_tokens.cend() && token->start < to; ++token) {
        qsizetype s = token->start;
        qsizetype e = token->start + token->length;
        bool touched = false;
        for (const Edit& edit : m_edits) {
            if (e <= edit.start)
                continue;
            if (s >= edit.start + edit.removed) {
                s += edit.inserted - edit.removed;
                e += edit.inserted - edit.removed;
                continue;
            }
            touched = true;
            break;
        }
        if (touched)
            continue;
        s = std::max(s, start);
        e = std::min(e, start + length);
        if (e > s)
            out.append({int(s - start), int(e - s), SyntaxColors::format(token->role)});
    }
    return out;
}

void LongLineColoring::release()
{
    m_jobs->cancel();
    m_pause.stop();
    if (m_view)
        m_view->setLineFormatter({});
    m_view = nullptr;
}

} // namespace NativeEditor
