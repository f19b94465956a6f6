/*
 * Keeps the Home text and hands it to detection on each assignment, while signalling a change only
 * when the text differs.
 */
#include "DesktopWorkspace/Shell/QelPasteModel.h"

namespace DesktopWorkspace {

namespace {
bool isBlank(QStringView text)
{
    return text.trimmed().isEmpty();
}
} // namespace

QelPasteModel::QelPasteModel(QObject *parent)
    : QelModel(parent)
    , m_work(std::nullopt)
{
}

void QelPasteModel::setText(const QString &text)
{
    HostPlatform::assertMainThread();
    if (m_text != text) {
        m_text = text;
        Q_EMIT changed();
    }
    // Blank text does not keep the last detection on show.
    submit(!isBlank(m_text));
}

void QelPasteModel::receive(const QString &text)
{
    // Cleared before the text is set, so listeners to the text change do not see the old pick.
    setTarget(std::nullopt);
    setText(text);
}

bool QelPasteModel::hasText() const
{
    return !isBlank(m_text);
}

void QelPasteModel::submit(bool keepValue)
{
    // The task holds its own copy of the text, so later edits do not reach it.
    m_work.submit(keepValue, [text = m_text] { return QelPasteTarget::detect(text); });
}

} // namespace DesktopWorkspace
