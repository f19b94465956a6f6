/*
 * Converts tints by line index into resolved colours and gives them to a numbered text view.
 * applyLineTints finds the view's TintKeeper or makes one; the keeper stores the tints and
 * resolves them again whenever the appearance changes. One keeper serves a view for its whole
 * life, so repeated calls replace its tints instead of adding connections.
 */
#include "ScreenKit/QelLineTint.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/NumberedTextView.h"

namespace DesktopWorkspace {

namespace {
using DesignSystem::CraftelColor;

void resolveInto(const QelLineTints &tints, DesignSystem::NumberedTextView &view)
{
    DesignSystem::NumberedTextView::LineColors fills;
    DesignSystem::NumberedTextView::LineColors numbers;
    for (auto it = tints.cbegin(); it != tints.cend(); ++it) {
        // The view counts lines from 1.
        fills.insert(it.key() + 1, qelLineTintFill(it.value()).resolve());
        if (const auto number = qelLineTintNumberColor(it.value()))
            numbers.insert(it.key() + 1, number->resolve());
    }
    view.setLineTints(fills);
    view.setLineNumberColors(numbers);
}

// Keeps a view's tints in the current appearance.
class TintKeeper final : public QObject
{
public:
    // The view is the parent and deletes the keeper, so the raw m_view pointer stays valid as long
    // as the keeper can be called.
    explicit TintKeeper(DesignSystem::NumberedTextView *view)
        : QObject(view)
        , m_view(view)
    {
        // applyLineTints looks the keeper up by this name, so both strings must match. The class
        // has no Q_OBJECT, so the lookup cannot tell it from another QObject child of the same
        // name.
        setObjectName(QStringLiteral("qel.lineTints"));
        connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this,
                [this] { resolveInto(m_tints, *m_view); });
    }

    void set(const QelLineTints &tints)
    {
        m_tints = tints;
        resolveInto(m_tints, *m_view);
    }

private:
    DesignSystem::NumberedTextView *m_view;
    QelLineTints m_tints;
};
} // namespace

DesignSystem::CraftelDynamicColor qelLineTintFill(QelLineTint tint)
{
    switch (tint) {
    case QelLineTint::error: return CraftelColor::dangerFill;
    case QelLineTint::add: return CraftelColor::successFill;
    case QelLineTint::deleted: return CraftelColor::dangerFillSubtle;
    case QelLineTint::hit: break;
    }
    return CraftelColor::accentFill;
}

std::optional<DesignSystem::CraftelDynamicColor> qelLineTintNumberColor(QelLineTint tint)
{
    switch (tint) {
    case QelLineTint::error: return CraftelColor::danger;
    case QelLineTint::hit: return CraftelColor::accent;
    case QelLineTint::add:
    case QelLineTint::deleted: break;
    }
    return std::nullopt;
}

void applyLineTints(const QelLineTints &tints, DesignSystem::NumberedTextView &view)
{
    auto *keeper = view.findChild<TintKeeper *>(QStringLiteral("qel.lineTints"), Qt::FindDirectChildrenOnly);
    if (!keeper) {
        // With no keeper there is nothing to remember, so the view is cleared directly. An
        // existing keeper must receive the empty set, or its old tints would return at the next
        // appearance change.
        if (tints.isEmpty()) {
            resolveInto(tints, view);
            return;
        }
        keeper = new TintKeeper(&view);
    }
    keeper->set(tints);
}

} // namespace DesktopWorkspace
