/*
 * Builds one track button per segment and marks those whose value equals the selection. A click
 * just passes the segment's value to onSelect; the highlight moves when the owner calls
 * setSelection().
 */
#include "WorkspaceFeature/Paste/PasteSegmented.h"

#include "WorkspaceFeature/Paste/QuickTip.h"

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

PasteSegmented::PasteSegmented(QList<PasteSegment> options, QVariant selection,
                               std::function<void(const QVariant &)> onSelect, QWidget *parent)
    : PasteTrack(parent)
    , m_options(std::move(options))
{
    for (const PasteSegment &segment : std::as_const(m_options)) {
        // A title with a brace or an angle bracket, such as "{ }", is passed to the button as
        // code.
        const bool code = segment.title.contains(u'{') || segment.title.contains(u'<');
        auto *button = new PasteTrackButton(segment.title, segment.symbol, code, this);
        button->setToolTip(segment.help);
        button->setAccessibleName(segment.help);
        QuickTip::attach(button, tipText(segment));
        // The callback and the value are copied into the handler, so a click reads neither the
        // constructor's arguments nor m_options.
        connect(button, &QAbstractButton::clicked, this, [onSelect, value = segment.value] {
            if (onSelect)
                onSelect(value);
        });
        addButton(button);
        m_buttons.append(button);
    }
    setSelection(selection);
}

void PasteSegmented::setSelection(const QVariant &selection)
{
    m_selection = selection;
    // m_options and m_buttons run in parallel, filled in the same order, so one index serves both.
    // Segments with equal values would light up together.
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        const bool selected = m_options[i].value == selection;
        m_buttons[i]->setOn(selected);
        m_buttons[i]->setAccessibleDescription(selected ? u"Selected"_s : QString());
    }
}

QString PasteSegmented::tipText(const PasteSegment &segment)
{
    return segment.title == u"{ }" ? u"Code"_s : segment.title;
}

} // namespace WorkspaceFeature
