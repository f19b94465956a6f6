#pragma once

#include "ScreenKit/QelColors.h"
#include "DesktopWorkspace/Tools/Utility/QelUnitNumbers.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"

#include <QPointer>

namespace DesktopWorkspace {

// The page builders of the utility model, one per tool; each fills the page that
// QelUtilityModel::content started.
struct UtilityPages
{
    QelUtilityModel &model;

    void text(const QString &input, QelUtilityContent &page) const;
    void encoding(const QString &input, QelUtilityContent &page) const;
    void url(const QString &input, const QString &trimmed, QelUtilityContent &page) const;
    void color(const QString &trimmed, QelUtilityContent &page) const;
    void environment(const QString &input, QelUtilityContent &page) const;
    void convert(const QString &input, QelUtilityContent &page) const;
    void dateTime(const QString &trimmed, const QDateTime &now, QelUtilityContent &page) const;
    void cron(const QString &trimmed, const QDateTime &now, QelUtilityContent &page) const;
    void units(QelUtilityContent &page) const;
    void numberBase(QelUtilityContent &page) const;
    void sql(const QString &input, const QString &trimmed, QelUtilityContent &page) const;

    // A value as the environment page shows it under the current "Mask secrets".
    QString maskedEnvValue(const QString &key, const QString &value) const;
    // The Table row of the assignment at `position`.
    QelOutputRow envRow(int position, const QString &key, const QString &value,
                        const QHash<QString, int> &counts) const;

    // A segmented or menu control that writes the chosen index through a weak reference.
    QelControl segmented(const QString &label, const QStringList &options, int selected,
                         void (QelUtilityModel::*setter)(int)) const;
    QelControl menu(const QString &label, const QStringList &options, int selected,
                    void (QelUtilityModel::*setter)(int)) const;
};

// A row as the utility pages make them unless they say otherwise: ink value, no raw,
// no swatch, no tag, clear fill.
QelOutputRow utilityRow(int id, const QString &label, const QString &value);

// A fraction as a whole percentage, halves away from zero: 0.824 gives "82%".
QString percentText(double fraction);
// The WCAG grade of a contrast ratio as the colour page tags it.
QelOutputRow::Tag contrastGrade(double ratio);

inline DesignSystem::CraftelDynamicColor utilityTone(QelTone tone)
{
    return toneColor(tone);
}

} // namespace DesktopWorkspace
